#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

// The named inputs of a job; an empty text means "not given".
struct WorkerInputs {
    QStringList sources;   // seal: files and directories, in the user's order
    QString password;
    QString output;        // seal: the carrier to write
    QString input_file;    // recover: a carrier or a legacy .k2l payload
    QString extract_dir;   // recover: where the sources come back
};

// Runs one seal job ("encrypt") or recover job (any other mode) on its own thread and
// reports only through its signals. A stop request (requestInterruption) ends the job:
// child processes are killed, temporary files removed, and no result is signalled.
class Worker : public QThread {
    Q_OBJECT

public:
    explicit Worker(const QString &mode, const WorkerInputs &inputs = {});

    const QString mode;
    const QStringList sources;
    const QString password;
    const QString output;
    const QString input_file;
    const QString extract_dir;

    // Names of the stage files inside the job's temporary directory.
    static inline const QString ZIP_STAGE = QStringLiteral("Payload.zip");
    static inline const QString K2L_STAGE = QStringLiteral("Payload.k2l");

Q_SIGNALS:
    void progress(int pct, const QString &msg);
    void finished_ok(const QString &path);
    void failed(const QString &msg);

protected:
    void run() override;

private:
    void _encrypt();
    void _decrypt();
    // Recovers with every stage streamed through pipes; false when the archive cannot be
    // followed that way and the job must read it from stage files instead.
    bool _decrypt_streamed(qint64 payload_offset, const QString &zip_path, const QString &k2l_path);
    // Creates the job's private temporary directory.
    void _make_temp_dir();

    std::optional<QString> _temp_dir;
};

// Path text with repeated separators, "." components and a trailing separator dropped.
QString normalised_path(const QString &path);
