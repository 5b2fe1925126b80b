#include "jobs/worker.h"

#include "jobs/job_outcome.h"
#include "jobs/job_temp_dir.h"

#include "pipeline/child_process.h"
#include "pipeline/fifo.h"
#include "pipeline/file_system.h"
#include "pipeline/inner_archive.h"
#include "pipeline/job_failure.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/png_carrier.h"
#include "pipeline/secure_remove.h"
#include "pipeline/sibling_temp_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress within a span: the division first, then the multiplication, the fraction dropped.
int share_of(int base, int span, int done, int total)
{
    return base + int((double(done) / double(std::max(1, total))) * span);
}

}  // namespace

QString normalised_path(const QString &path)
{
    QStringList kept;
    for (const QString &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            kept << part;
    const QString joined = kept.join('/');
    if (path.startsWith('/'))
        return '/' + joined;
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

Worker::Worker(const QString &mode, const WorkerInputs &inputs)
    : mode(mode),
      sources(inputs.sources),
      password(inputs.password),
      output(inputs.output),
      input_file(inputs.input_file),
      extract_dir(inputs.extract_dir)
{
}

void Worker::run()
{
    remove_stale_job_temp_dirs();  // left by jobs that were killed outright
    JobOutcome outcome = run_job_body([this] {
        if (mode == QStringLiteral("encrypt"))
            _encrypt();
        else
            _decrypt();
    });

    if (_temp_dir) {
        try {
            remove_job_temp_dir(*_temp_dir);
        } catch (const JobFailure &f) {
            outcome.failure = f.message;
        }
    }
    if (outcome.failure && !outcome.stopped)
        Q_EMIT failed(*outcome.failure);
}

namespace {

// Renaming the carrier over a file the seal reads would destroy a source, or the carrier
// image every later seal needs.
void refuse_output_that_is_an_input(const QString &output, const QString &image, const QStringList &sources)
{
    struct stat out {};
    if (::stat(QFile::encodeName(output).constData(), &out) != 0)
        return;  // a new file
    const auto same_file = [&](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == out.st_dev &&
               st.st_ino == out.st_ino;
    };
    if (same_file(image))
        throw JobFailure{QCoreApplication::translate("Job", "The output file is the carrier image itself: ") + output};
    for (const QString &source : sources)
        if (same_file(source))
            throw JobFailure{QCoreApplication::translate("Job", "The output file is one of the sources: ") + output};
}

}  // namespace

void Worker::_make_temp_dir()
{
    _temp_dir = make_job_temp_dir();
}

void Worker::_encrypt()
{
    if (!openssl_available())
        throw JobFailure{QCoreApplication::translate("Job", "OpenSSL was not found on this system.")};
    if (sources.isEmpty())
        throw JobFailure{QCoreApplication::translate("Job", "No files or directories were selected.")};
    if (output.isEmpty())
        throw JobFailure{QCoreApplication::translate("Job", "No output file was selected.")};
    if (const QString refusal = password_refusal(password); !refusal.isEmpty())
        throw JobFailure{refusal};
    // The three stages run at once, so all they need is checked before anything starts.
    const CarrierTools tools = carrier_tools();
    refuse_output_that_is_an_input(output, tools.image, sources);

    create_directories(QFileInfo(output).absolutePath());
    _make_temp_dir();
    const QString zip_path = *_temp_dir + '/' + ZIP_STAGE;
    const QString k2l_path = *_temp_dir + '/' + K2L_STAGE;
    // The stages are pipes: the ZIP streams into openssl, openssl into cat, and no byte
    // of either stage reaches the disk.
    make_fifo(zip_path);
    make_fifo(k2l_path);
    ignore_broken_pipe_signal();

    Q_EMIT progress(10, QCoreApplication::translate("Job", "Creating encrypted inner ZIP..."));
    SiblingTempFile carrier(output);
    ChildProcess openssl(envelope_child(true, zip_path, k2l_path, password));
    ChildProcess cat(carrier_child(tools, k2l_path, carrier.path()));
    // A child that failed first leaves broken pipes behind: its own message wins, cat's
    // before openssl's (a dead cat makes openssl fail on its pipe, not the other way round).
    // A child that ended without opening the pipe between them would leave the other
    // waiting in open() for good, so that one is let go. Both then end within moments;
    // the bound is for a loaded machine, and only a hung child waits it out.
    constexpr int CHILD_GRACE_MS = 5000;
    const auto failure_of_children = [&]() -> std::optional<QString> {
        QElapsedTimer waited;
        waited.start();
        while (!(openssl.ended(20) && cat.ended(20)) && waited.elapsed() < CHILD_GRACE_MS) {
            release_waiting_reader(zip_path);  // the writer is done: an openssl waiting for it ends
            if (openssl.ended())
                release_waiting_reader(k2l_path);
            if (cat.ended())
                release_waiting_writer(k2l_path);
        }
        if (cat.ended()) {
            if (const ChildResult r = cat.wait(); !r.succeeded)
                return carrier_failure(r);
        }
        if (openssl.ended()) {
            if (const ChildResult r = openssl.wait(); !r.succeeded)
                return envelope_encrypt_failure(r);
        }
        return std::nullopt;
    };

    // Neither child can end before its input does, except by failing; one that failed
    // would leave the other blocked on its pipe for good.
    const auto a_child_ended = [&] {
        throw_if_stop_requested();
        return openssl.ended() || cat.ended();
    };
    std::optional<QString> writer_failure;
    qint64 zip_size = 0;
    const int zip_fd = open_fifo_for_writing(zip_path, a_child_ended);
    if (zip_fd < 0) {
        writer_failure = QCoreApplication::translate("Job", "OpenSSL encryption failed.");
    } else {
        try {
            ZipWriter zip(zip_fd, zip_path, password, [&] {
                if (a_child_ended())  // also drains their messages while the pipe is full
                    throw JobFailure{QCoreApplication::translate("Job", "OpenSSL encryption failed.")};
            });
            QSet<QString> used;
            const int count = int(sources.size());
            for (int i = 1; i <= count; ++i) {
                throw_if_stop_requested();
                const QString &source = sources[i - 1];
                if (!QFileInfo::exists(source))
                    throw JobFailure{QCoreApplication::translate("Job", "Source no longer exists: ") + source};
                add_path_to_zip(zip, source, unique_arcname(source, used));
                Q_EMIT progress(share_of(10, 45, i, count),
                                QCoreApplication::translate("Job", "Packing: ") + QFileInfo(normalised_path(source)).fileName());
            }
            zip.close();
            zip_size = qint64(zip.size());
        } catch (const JobFailure &f) {
            writer_failure = f.message;  // the pipe is closed now: openssl sees its input end
        }
    }
    if (writer_failure)
        throw JobFailure{failure_of_children().value_or(*writer_failure)};

    throw_if_stop_requested();
    Q_EMIT progress(62, QCoreApplication::translate("Job", "Applying Vexmoor OpenSSL wrapper..."));
    while (!openssl.ended(50)) {
        throw_if_stop_requested();
        // cat ends right after openssl has closed the payload, so give openssl a moment.
        if (cat.ended() && !openssl.ended(CHILD_GRACE_MS))
            throw JobFailure{failure_of_children().value_or(QCoreApplication::translate("Job", "OpenSSL encryption failed."))};
    }
    if (const ChildResult sealed = openssl.wait(); !sealed.succeeded)
        throw JobFailure{failure_of_children().value_or(envelope_encrypt_failure(sealed))};
    Q_EMIT progress(88, QCoreApplication::translate("Job", "Temporary encrypted payload complete."));

    throw_if_stop_requested();
    Q_EMIT progress(92, QCoreApplication::translate("Job", "Embedding encrypted payload inside Vexmoor carrier image..."));
    if (const ChildResult written = cat.wait(); !written.succeeded)
        throw JobFailure{carrier_failure(written)};
    // Both children said they succeeded; what they wrote must also be a recoverable carrier.
    verify_written_carrier(carrier.path(), tools.image, envelope_size(zip_size), true);
    carrier.commit();
    Q_EMIT progress(97, QCoreApplication::translate("Job", "Vexmoor carrier created: ") + QFileInfo(output).fileName());

    Q_EMIT progress(99, QCoreApplication::translate("Job", "Destroying temporary payload stages..."));
    secure_remove(zip_path);
    secure_remove(k2l_path);
    Q_EMIT progress(100, QCoreApplication::translate("Job", "Vexmoor sealed."));
    Q_EMIT finished_ok(normalised_path(output));
}

void Worker::_decrypt()
{
    if (!openssl_available())
        throw JobFailure{QCoreApplication::translate("Job", "OpenSSL was not found on this system.")};
    if (input_file.isEmpty() || !QFileInfo::exists(input_file))
        throw JobFailure{QCoreApplication::translate("Job", "Select a valid Vexmoor PNG or legacy .k2l file.")};
    if (extract_dir.isEmpty())
        throw JobFailure{QCoreApplication::translate("Job", "Select an extraction directory.")};
    if (const QString refusal = password_refusal(password); !refusal.isEmpty())
        throw JobFailure{refusal};

    create_directories(extract_dir);
    _make_temp_dir();
    const QString zip_path = *_temp_dir + '/' + ZIP_STAGE;
    const QString k2l_path = *_temp_dir + '/' + K2L_STAGE;

    Q_EMIT progress(10, QCoreApplication::translate("Job", "Extracting encrypted payload from carrier..."));
    const qint64 payload_offset = carrier_payload_offset(input_file);

    throw_if_stop_requested();
    Q_EMIT progress(20, QCoreApplication::translate("Job", "Unlocking OpenSSL wrapper..."));
    if (_decrypt_streamed(payload_offset, zip_path, k2l_path))
        return;

    // The same work again with stage files, which the strict reader takes in any order.
    extract_carrier_payload(input_file, k2l_path);
    envelope_decrypt(k2l_path, zip_path, password);

    throw_if_stop_requested();
    Q_EMIT progress(62, QCoreApplication::translate("Job", "Opening encrypted ZIP..."));
    const auto wipe_stages = [&] {
        secure_remove(zip_path);
        secure_remove(k2l_path);
    };
    try {
        extract_zip(zip_path, password, extract_dir, [this](int index, int count, const QString &name) {
            Q_EMIT progress(share_of(62, 35, index, count), QCoreApplication::translate("Job", "Extracting: ") + name);
        });
    } catch (const JobFailure &f) {
        wipe_stages();
        throw JobFailure{QCoreApplication::translate("Job", "ZIP unlock/extraction failed: ") + f.message};
    } catch (...) {
        wipe_stages();
        throw;
    }
    wipe_stages();
    Q_EMIT progress(100, QCoreApplication::translate("Job", "Drosk recovered."));
    Q_EMIT finished_ok(normalised_path(extract_dir));
}

bool Worker::_decrypt_streamed(qint64 payload_offset, const QString &zip_path, const QString &k2l_path)
{
    // The payload streams from the carrier into openssl, openssl's output into the
    // reader; no stage byte reaches the disk, and every file waits under a hidden name
    // until openssl has vouched for the whole payload and the archive checked out.
    make_fifo(k2l_path);
    make_fifo(zip_path);
    ignore_broken_pipe_signal();
    {
        ChildProcess openssl(envelope_child(false, k2l_path, zip_path, password));
        CarrierPayloadStream payload(input_file, payload_offset, k2l_path);
        StreamedExtraction extraction(extract_dir, password);
        const int zip_fd = ::open(QFile::encodeName(zip_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (zip_fd < 0)
            throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), zip_path)};
        ::fcntl(zip_fd, F_SETPIPE_SZ, 1024 * 1024);  // fewer wake-ups; the default stays if refused
        bool streamed = false;
        try {
            extraction.read(zip_fd, zip_path, [&] {
                if (openssl.ended())  // it ended without ever opening its output
                    throw JobFailure{QCoreApplication::translate("Job", "OpenSSL ended early.")};
            });
            streamed = true;
        } catch (const JobFailure &) {
            // Damage, or an archive a stream cannot follow: openssl's verdict first.
        }
        const ChildResult decrypted = openssl.wait();
        if (const std::optional<QString> failure = payload.finish())
            throw JobFailure{*failure};
        if (!decrypted.succeeded)
            throw JobFailure{
                QCoreApplication::translate("Job", "Unable to decrypt. The password may be incorrect or the file may be damaged.")};
        if (streamed) {
            throw_if_stop_requested();
            Q_EMIT progress(62, QCoreApplication::translate("Job", "Opening encrypted ZIP..."));
            try {
                extraction.commit([this](int index, int count, const QString &name) {
                    Q_EMIT progress(share_of(62, 35, index, count), QCoreApplication::translate("Job", "Extracting: ") + name);
                });
            } catch (const JobFailure &f) {
                throw JobFailure{QCoreApplication::translate("Job", "ZIP unlock/extraction failed: ") + f.message};
            }
            Q_EMIT progress(100, QCoreApplication::translate("Job", "Drosk recovered."));
            Q_EMIT finished_ok(normalised_path(extract_dir));
            return true;
        }
    }
    ::unlink(QFile::encodeName(k2l_path).constData());
    ::unlink(QFile::encodeName(zip_path).constData());
    return false;
}
