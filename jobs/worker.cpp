#include "jobs/worker.h"

#include "pipeline/file_system.h"
#include "pipeline/inner_archive.h"
#include "pipeline/job_failure.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/png_carrier.h"
#include "pipeline/secure_remove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>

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
    std::optional<QString> failure;
    bool stopped = false;
    try {
        if (mode == QStringLiteral("encrypt"))
            _encrypt();
        else
            _decrypt();
    } catch (const JobFailure &f) {
        failure = f.message;
    } catch (const JobStopped &) {
        stopped = true;
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unexpected failure.");
    }

    if (_temp_dir && !QDir(*_temp_dir).removeRecursively())
        failure = QStringLiteral("Unable to remove temporary directory: ") + *_temp_dir;
    if (failure && !stopped)
        Q_EMIT failed(*failure);
}

void Worker::_make_temp_dir()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vexmoor_XXXXXX"));  // mode 0700
    if (!dir.isValid())
        throw JobFailure{QStringLiteral("Unable to create a temporary directory: ") + dir.errorString()};
    dir.setAutoRemove(false);
    _temp_dir = dir.path();
}

void Worker::_encrypt()
{
    if (!openssl_available())
        throw JobFailure{QStringLiteral("OpenSSL was not found on this system.")};
    if (sources.isEmpty())
        throw JobFailure{QStringLiteral("No files or directories were selected.")};
    if (output.isEmpty())
        throw JobFailure{QStringLiteral("No output file was selected.")};

    create_directories(QFileInfo(output).absolutePath());
    _make_temp_dir();
    const QString zip_path = *_temp_dir + '/' + ZIP_STAGE;
    const QString k2l_path = *_temp_dir + '/' + K2L_STAGE;

    Q_EMIT progress(10, QStringLiteral("Creating encrypted inner ZIP..."));
    {
        ZipWriter zip(zip_path, password);
        QSet<QString> used;
        const int count = int(sources.size());
        for (int i = 1; i <= count; ++i) {
            throw_if_stop_requested();
            const QString &source = sources[i - 1];
            if (!QFileInfo::exists(source))
                throw JobFailure{QStringLiteral("Source no longer exists: ") + source};
            add_path_to_zip(zip, source, unique_arcname(source, used));
            Q_EMIT progress(share_of(10, 45, i, count),
                            QStringLiteral("Packing: ") + QFileInfo(normalised_path(source)).fileName());
        }
        zip.close();
    }

    throw_if_stop_requested();
    Q_EMIT progress(62, QStringLiteral("Applying Vexmoor OpenSSL wrapper..."));
    envelope_encrypt(zip_path, k2l_path, password);
    Q_EMIT progress(88, QStringLiteral("Temporary encrypted payload complete."));

    throw_if_stop_requested();
    Q_EMIT progress(92, QStringLiteral("Embedding encrypted payload inside Vexmoor carrier image..."));
    const QString carrier = build_image_carrier(k2l_path, output);
    Q_EMIT progress(97, QStringLiteral("Vexmoor carrier created: ") + QFileInfo(carrier).fileName());

    Q_EMIT progress(99, QStringLiteral("Destroying temporary payload stages..."));
    secure_remove(zip_path);
    secure_remove(k2l_path);
    Q_EMIT progress(100, QStringLiteral("Vexmoor sealed."));
    Q_EMIT finished_ok(normalised_path(carrier));
}

void Worker::_decrypt()
{
    if (!openssl_available())
        throw JobFailure{QStringLiteral("OpenSSL was not found on this system.")};
    if (input_file.isEmpty() || !QFileInfo::exists(input_file))
        throw JobFailure{QStringLiteral("Select a valid Vexmoor PNG or legacy .k2l file.")};
    if (extract_dir.isEmpty())
        throw JobFailure{QStringLiteral("Select an extraction directory.")};

    create_directories(extract_dir);
    _make_temp_dir();
    const QString zip_path = *_temp_dir + '/' + ZIP_STAGE;
    const QString k2l_path = *_temp_dir + '/' + K2L_STAGE;

    Q_EMIT progress(10, QStringLiteral("Extracting encrypted payload from carrier..."));
    extract_carrier_payload(input_file, k2l_path);

    throw_if_stop_requested();
    Q_EMIT progress(20, QStringLiteral("Unlocking OpenSSL wrapper..."));
    envelope_decrypt(k2l_path, zip_path, password);

    throw_if_stop_requested();
    Q_EMIT progress(62, QStringLiteral("Opening encrypted ZIP..."));
    const auto wipe_stages = [&] {
        secure_remove(zip_path);
        secure_remove(k2l_path);
    };
    try {
        extract_zip(zip_path, password, extract_dir, [this](int index, int count, const QString &name) {
            Q_EMIT progress(share_of(62, 35, index, count), QStringLiteral("Extracting: ") + name);
        });
    } catch (const JobFailure &f) {
        wipe_stages();
        throw JobFailure{QStringLiteral("ZIP unlock/extraction failed: ") + f.message};
    } catch (...) {
        wipe_stages();
        throw;
    }
    wipe_stages();
    Q_EMIT progress(100, QStringLiteral("Drosk recovered."));
    Q_EMIT finished_ok(normalised_path(extract_dir));
}
