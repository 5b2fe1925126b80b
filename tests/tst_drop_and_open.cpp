/*
 * Tests how the main window takes in files, whether they are dropped onto one of its widgets or
 * passed to open_paths. The local drop helper builds a text/uri-list payload and sends a
 * drag-enter and then a drop to one widget, reporting whether both were accepted. Each test builds
 * a WindowFixture with files under its root, picks a tab, shows the window and then checks the
 * source rows, the input and output fields and the current tab. The tests use tab index 0 for the
 * seal page, 1 for the recover page and 2 for the intel page.
 */
#include "window_fixture.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

using namespace support;

namespace {

// The PNG file signature; the images written in files_given_on_the_command_line start with it so
// that they open as pictures.
const QByteArray PNG_SIGNATURE = QByteArray::fromHex("89504e470d0a1a0a");

// A drop of `urls` as a file manager makes it (text/uri-list), delivered to `target`.
bool drop(QWidget *target, const QList<QUrl> &urls)
{
    // The MIME data stays on the stack; both events only point at it, so it has to outlive both
    // sendEvent calls, and it does within this function.
    QMimeData data;
    data.setUrls(urls);
    // Centre of the target in its own coordinates, e.g. (100, 50) for a 200x100 widget; the
    // drag-enter wants a QPoint and the drop a QPointF.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag-enter means a real drag would never drop here, so the drop is not sent and
    // false reports the refusal.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // True needs both events accepted, since a refused enter returned above.
    return dropped.isAccepted();
}

}  // namespace

// Data-driven slots run once per row of their _data companion, with QFETCH reading that row's
// columns.
class DropAndOpenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dropped files and folders join the sources exactly as chosen ones do: resolved,
    // de-duplicated, the default output named after the first.
    void drops_on_the_seal_page_data()
    {
        // Names the widget that gets the drop, so the same drop is checked on the window, a line
        // edit, the log and the source list.
        QTest::addColumn<QString>("target");
        QTest::newRow("on the window") << "window";
        QTest::newRow("on the password field") << "enc_pw";
        QTest::newRow("on the log") << "enc_log";
        QTest::newRow("on the source list") << "sources";
    }
    void drops_on_the_seal_page()
    {
        QFETCH(QString, target);
        WindowFixture f;
        write_file(f.at("docs/a.txt"), "a");
        write_file(f.at("b.txt"), "b");
        // One source is already listed, so the drop has to merge with it instead of replacing it.
        f.w->_add_sources({f.at("b.txt")});
        // Cleared so that the output name checked below must come from the drop itself, after the
        // first row, b.txt.
        f.w->enc_output->clear();
        f.w->show();
        // The text edit and the source list take drag events on their viewports, which is where a
        // real drag would arrive.
        QWidget *widget = target == "window"    ? static_cast<QWidget *>(f.w.get())
                          : target == "enc_pw"  ? f.w->enc_pw
                          : target == "enc_log" ? f.w->enc_log->viewport()
                                                : f.w->sources->viewport();
        // A folder, a remote URL that must be skipped, b.txt again, and b.txt reached through
        // docs/.., which resolves to the same file and must not give a second row.
        QVERIFY(drop(widget, {QUrl::fromLocalFile(f.at("docs")), QUrl("https://example.org/remote.txt"),
                              QUrl::fromLocalFile(f.at("b.txt")), QUrl::fromLocalFile(f.at("docs/../b.txt"))}));
        // The existing b.txt keeps first place and docs is added once; the remote URL and both
        // repeats of b.txt leave no row.
        QCOMPARE(f.rows(), (QStringList{f.at("b.txt"), f.at("docs")}));
        // Default output after the first source: b.txt gives b_Vexmoor.png in the fixture's output
        // directory.
        QCOMPARE(f.w->enc_output->text(), f.output_dir() + "/b_Vexmoor.png");
        QCOMPARE(f.w->enc_pw->text(), QString());  // no URL text typed into the field
    }

    void only_remote_urls_are_refused()
    {
        WindowFixture f;
        f.w->show();
        // Nothing local in the list, so the drag-enter is expected to be refused and no row added.
        QVERIFY(!drop(f.w.get(), {QUrl("https://example.org/a.txt"), QUrl("sftp://host/b")}));
        QCOMPARE(f.rows(), QStringList());
    }

    void a_file_dropped_on_the_recover_page_becomes_its_carrier()
    {
        WindowFixture f;
        write_file(f.at("in/photo.png"), "carrier");
        QDir().mkpath(f.at("folder"));
        // The recover page, where a drop names the carrier instead of adding sources.
        f.w->tabs->setCurrentIndex(1);
        f.w->show();
        QVERIFY(!drop(f.w->dec_pw, {QUrl::fromLocalFile(f.at("folder"))}));  // a folder is no carrier
        // A folder next to a file no longer refuses the drop: the file is taken and the folder
        // skipped.
        QVERIFY(drop(f.w->dec_pw, {QUrl::fromLocalFile(f.at("folder")), QUrl::fromLocalFile(f.at("in/photo.png"))}));
        QCOMPARE(f.w->dec_input->text(), f.at("in/photo.png"));
        // The recovered output defaults to the carrier's path without its extension, with
        // _recovered appended.
        QCOMPARE(f.w->dec_output->text(), f.at("in/photo_recovered"));
        QCOMPARE(f.w->dec_pw->text(), QString());
        // A carrier drop never touches the seal page's sources.
        QCOMPARE(f.rows(), QStringList());
    }

    void nothing_is_taken_on_the_intel_page()
    {
        WindowFixture f;
        write_file(f.at("a.txt"), "a");
        f.w->tabs->setCurrentIndex(2);
        f.w->show();
        // With the intel page showing, even a local file is refused.
        QVERIFY(!drop(f.w.get(), {QUrl::fromLocalFile(f.at("a.txt"))}));
        QCOMPARE(f.rows(), QStringList());
    }

    // What "Open with" passes: a carrier opens on the Recover page, the rest are sources.
    void files_given_on_the_command_line_data()
    {
        // given lists file names under the fixture root; sources are the rows expected after
        // open_paths, carrier the expected recover input ("" for none) and page the tab then
        // showing.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<int>("page");
        QTest::newRow("a carrier") << QStringList{"c.png"} << QStringList{} << "c.png" << 1;
        QTest::newRow("a legacy payload") << QStringList{"old.k2l"} << QStringList{} << "old.k2l" << 1;
        // plain.png is only the image with nothing after it, so it counts as a source and not a
        // carrier.
        QTest::newRow("a plain picture is a source") << QStringList{"plain.png"} << QStringList{"plain.png"} << "" << 0;
        QTest::newRow("files and a folder") << QStringList{"notes.txt", "dir"} << QStringList{"notes.txt", "dir"} << ""
                                            << 0;
        // Only the first carrier is taken; c2.png, though it carries a payload too, becomes a
        // source beside notes.txt.
        QTest::newRow("a carrier among files") << QStringList{"notes.txt", "c.png", "c2.png"}
                                               << QStringList{"notes.txt", "c2.png"} << "c.png" << 1;
    }
    void files_given_on_the_command_line()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, sources);
        QFETCH(QString, carrier);
        QFETCH(int, page);
        WindowFixture f;
        // An image that ends after its final chunk; c.png and c2.png carry payload text behind it,
        // plain.png carries none.
        const QByteArray image = PNG_SIGNATURE + QByteArray::fromHex("0000000049454e44ae426082");
        write_file(f.at("c.png"), image + "U2FsdGVkX1+payload");
        write_file(f.at("c2.png"), image + "U2FsdGVkX1+other");
        write_file(f.at("plain.png"), image);
        // No image at all, only payload text: the legacy form, which opens as a carrier too.
        write_file(f.at("old.k2l"), "U2FsdGVkX1+legacy");
        write_file(f.at("notes.txt"), "notes");
        QDir().mkpath(f.at("dir"));
        QStringList absolute;
        for (const QString &name : given)
            absolute << f.at(name);
        // Absolute paths, as a desktop "Open with" passes them.
        f.w->open_paths(absolute);
        QStringList expected_rows;
        for (const QString &name : sources)
            expected_rows << f.at(name);
        QCOMPARE(f.rows(), expected_rows);
        // An empty carrier column means the recover input must stay empty.
        QCOMPARE(f.w->dec_input->text(), carrier.isEmpty() ? QString() : f.at(carrier));
        QCOMPARE(f.w->tabs->currentIndex(), page);
    }
};

QTEST_MAIN(DropAndOpenTest)
#include "tst_drop_and_open.moc"
