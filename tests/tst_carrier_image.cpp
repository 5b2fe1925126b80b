#include "app/resource_path.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

// The carrier image starts every carrier; recovery takes everything behind its
// first IEND as the payload, so the image must end exactly with that chunk.
class CarrierImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ends_exactly_with_its_iend_chunk()
    {
        QFile file(carrier_image_path());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(QByteArray::fromHex("89504e470d0a1a0a")));
        QVERIFY2(bytes.size() < 64 * 1024, "every carrier carries the image: keep it small");

        qsizetype pos = 8;
        QByteArray type;
        while (type != "IEND") {
            QVERIFY2(pos + 12 <= bytes.size(), "chunk runs past the end of the file");
            const quint32 length = qFromBigEndian<quint32>(bytes.constData() + pos);
            type = bytes.mid(pos + 4, 4);
            pos += 12 + qsizetype(length);
        }
        QCOMPARE(pos, bytes.size());
    }

    void loads_as_an_image()
    {
        const QImage image(carrier_image_path());
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 96 && image.height() >= 96);
    }
};

QTEST_GUILESS_MAIN(CarrierImageTest)
#include "tst_carrier_image.moc"
