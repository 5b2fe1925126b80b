/*
 * Lists or verifies a carrier without extracting it. run() checks the prerequisites, makes a job
 * temp directory and calls inspect(). inspect() cuts the payload into one stage file, decrypts it
 * into the other, and walks the ZIP's entries; for Verify it also reads each file entry and
 * discards the bytes. Afterwards run() wipes both stages and removes the directory, then signals
 * the failure or the entry list, or signals nothing when stopped.
 */
#include "jobs/inspection.h"

#include "jobs/job_outcome.h"
#include "jobs/job_temp_dir.h"
#include "jobs/worker.h"
#include "pipeline/job_failure.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/png_carrier.h"
#include "pipeline/secure_remove.h"
#include "pipeline/zip/zip_reader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

Inspection::Inspection(Kind kind, const QString &carrier, const QString &password)
    : _kind(kind), _carrier(carrier), _password(password)
{
}

void Inspection::run()
{
    // Clears directories left behind by killed jobs before this job makes its own.
    remove_stale_job_temp_dirs();
    std::optional<QString> temp_dir;
    QList<ListedEntry> entries;
    JobOutcome outcome = run_job_body([&] {
        if (!openssl_available())
            throw JobFailure{QCoreApplication::translate("Job", "OpenSSL was not found on this system.")};
        if (_carrier.isEmpty() || !QFileInfo::exists(_carrier))
            throw JobFailure{QCoreApplication::translate("Job", "Select a valid Vexmoor PNG or legacy .k2l file.")};
        if (const QString refusal = password_refusal(_password); !refusal.isEmpty())
            throw JobFailure{refusal};
        temp_dir = make_job_temp_dir();
        entries = inspect(*temp_dir);
    });
    // temp_dir is set only once the directory exists, so cleanup also runs when the body threw
    // later. A removal failure replaces any earlier failure message.
    if (temp_dir) {
        secure_remove(*temp_dir + '/' + Worker::ZIP_STAGE);
        secure_remove(*temp_dir + '/' + Worker::K2L_STAGE);
        try {
            remove_job_temp_dir(*temp_dir);
        } catch (const JobFailure &f) {
            outcome.failure = f.message;
        }
    }
    // A stopped job signals nothing, even when cleanup failed.
    if (outcome.stopped)
        return;
    if (outcome.failure)
        Q_EMIT failed(*outcome.failure);
    else
        Q_EMIT finished_ok(entries);
}

QList<ListedEntry> Inspection::inspect(const QString &temp_dir)
{
    const QString zip_path = temp_dir + '/' + Worker::ZIP_STAGE;
    const QString k2l_path = temp_dir + '/' + Worker::K2L_STAGE;
    Q_EMIT progress(10, QCoreApplication::translate("Job", "Extracting encrypted payload from carrier..."));
    extract_carrier_payload(_carrier, k2l_path);
    throw_if_stop_requested();
    Q_EMIT progress(20, QCoreApplication::translate("Job", "Unlocking OpenSSL wrapper..."));
    envelope_decrypt(k2l_path, zip_path, _password);
    // The encrypted stage is wiped as soon as the ZIP exists, before the slower entry walk.
    secure_remove(k2l_path);
    throw_if_stop_requested();
    Q_EMIT progress(62, QCoreApplication::translate("Job", "Opening encrypted ZIP..."));

    QList<ListedEntry> listed;
    try {
        const zip::ZipReader reader(zip_path);
        const QByteArray secret = _password.toUtf8();
        const int count = int(reader.entries().size());
        int index = 0;
        for (const zip::ZipEntry &entry : reader.entries()) {
            throw_if_stop_requested();
            if (_kind == Kind::Verify && !entry.directory) {
                reader.read(entry, secret, [](const uint8_t *, size_t) {});
                // Progress spans 62 to 97: with count 4, the first verified file gives 62 + 35*1/4
                // = 70. Directories are counted but never advance index, so the bar can stop short
                // of 97.
                Q_EMIT progress(62 + 35 * ++index / std::max(count, 1), QCoreApplication::translate("Job", "Verified: ") + entry.display_name());
            }
            listed.append({entry.display_name(), entry.directory, entry.uncompressed, entry.mtime});
        }
    } catch (const JobFailure &f) {
        // Reader failures get a prefix naming the ZIP step; other exceptions reach run_job_body
        // unchanged.
        throw JobFailure{QCoreApplication::translate("Job", "ZIP unlock/extraction failed: ") + f.message};
    }
    Q_EMIT progress(100, _kind == Kind::Verify ? QCoreApplication::translate("Job", "Every entry verified.")
                                               : QCoreApplication::translate("Job", "Entries listed."));
    return listed;
}
