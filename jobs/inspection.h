#pragma once

#include <QList>
#include <QString>
#include <QThread>

// What a carrier holds, read without extracting anything: each entry's name, size and time.
struct ListedEntry {
    QString name;
    bool directory = false;
    quint64 size = 0;    // uncompressed bytes
    qint64 mtime = 0;    // seconds since the epoch
};

// Opens a carrier (or a legacy payload) on its own thread to list its entries or, with
// `verify`, to decrypt every entry and check its authentication code, writing nothing
// but its private stage files. Reports only through its signals; a stop request
// (requestInterruption) ends it like a Worker: children killed, stage files wiped, no
// result signalled.
class Inspection : public QThread {
    Q_OBJECT

public:
    enum class Kind { List, Verify };
    Inspection(Kind kind, const QString &carrier, const QString &password);

Q_SIGNALS:
    void progress(int pct, const QString &msg);
    void finished_ok(const QList<ListedEntry> &entries);
    void failed(const QString &msg);

protected:
    void run() override;

private:
    QList<ListedEntry> inspect(const QString &temp_dir);

    const Kind _kind;
    const QString _carrier;
    const QString _password;
};
