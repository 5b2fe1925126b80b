#include "pipeline/png_carrier.h"

#include "app/resource_path.h"
#include "pipeline/child_process.h"
#include "pipeline/fifo.h"
#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/sibling_temp_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

const QByteArray PNG_SIGNATURE = QByteArray::fromHex("89504e470d0a1a0a");
constexpr qint64 COPY_CHUNK = 1024 * 1024;

// The system's text for the failure that just happened, then the path, as every file
// failure reads. Read at once: errno still holds the failing call's reason.
QString file_error(const QFile &file)
{
    const int error = errno;
    return QStringLiteral("%1: %2").arg(error ? system_error_text(error) : file.errorString(), file.fileName());
}

// Copies from the current position of `in` to its end; returns the bytes copied.
qint64 copy_rest(QFile &in, QFile &out)
{
    QByteArray buffer(COPY_CHUNK, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        throw_if_stop_requested();
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw JobFailure{file_error(in)};
        if (n == 0)
            return total;
        if (out.write(buffer.constData(), n) != n)
            throw JobFailure{file_error(out)};
        total += n;
    }
}

}  // namespace

CarrierTools carrier_tools()
{
    CarrierTools tools{carrier_image_path(), find_command(QStringLiteral("cat"))};
    if (!QFileInfo::exists(tools.image))
        throw JobFailure{QCoreApplication::translate("Job", "Carrier image not found: ") + tools.image};
    if (tools.cat.isEmpty())
        throw JobFailure{QCoreApplication::translate("Job", "The system `cat` command was not found.")};
    return tools;
}

ChildRun carrier_child(const CarrierTools &tools, const QString &k2l_path, const QString &carrier_file)
{
    ChildRun run;
    run.program = tools.cat;
    run.arguments = {tools.image, k2l_path};
    run.forward_input = true;
    run.standard_output_file = carrier_file;
    return run;
}

QString carrier_failure(const ChildResult &result)
{
    const QString message = error_text(result.standard_error);
    return message.isEmpty() ? QCoreApplication::translate("Job", "Unable to build Vexmoor image carrier.") : message;
}

namespace {

constexpr qint64 BASE64_LINE = 65;  // 64 characters and a line feed

bool base64_character(uchar c)
{
    return uchar(c - 'A') < 26 || uchar(c - 'a') < 26 || uchar(c - '0') < 10 || c == '+' || c == '/' || c == '=';
}

// Whether 64 bytes are all of the Base64 alphabet. The whole payload passes through here,
// so on x86-64 it tests 16 bytes at a time.
bool base64_characters_64(const uchar *p)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    // 0xff where (c - low) mod 256 < count.
    const auto in_range = [&](__m128i v, char low, char count) {
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8(low)), _mm_set1_epi8(char(count - 1))),
                              zero);
    };
    for (int k = 0; k < 64; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        const __m128i ok = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(in_range(v, 'A', 26), in_range(v, 'a', 26)), in_range(v, '0', 10)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))),
                         _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
        if (_mm_movemask_epi8(ok) != 0xffff)
            return false;
    }
    return true;
#else
    for (int k = 0; k < 64; ++k)
        if (!base64_character(p[k]))
            return false;
    return true;
#endif
}

// Whether `size` bytes, starting at a line's start, are lines of openssl's Base64: 64
// characters of the alphabet and a line feed each, the payload's last (`last`) shorter.
bool base64_lines(const uchar *data, size_t size, bool last)
{
    size_t at = 0;
    for (; at + BASE64_LINE <= size; at += BASE64_LINE)
        if (data[at + 64] != '\n' || !base64_characters_64(data + at))
            return false;
    if (at == size)
        return true;
    // A partial line is the payload's last, ending in its line feed; anywhere else the file
    // ended early, which the size check reports.
    if (!last)
        return true;
    if (data[size - 1] != '\n')
        return false;
    for (size_t k = at; k + 1 < size; ++k)
        if (!base64_character(data[k]))
            return false;
    return true;
}

}  // namespace

void verify_written_carrier(const QString &carrier_file, const QString &image, qint64 payload_size,
                            bool openssl_base64)
{
    const auto incomplete = [] {
        return JobFailure{QCoreApplication::translate("Job", "Unable to build Vexmoor image carrier: the written carrier is incomplete.")};
    };
    QFile image_file(image);
    if (!image_file.open(QIODevice::ReadOnly))
        throw JobFailure{file_error(image_file)};
    const QByteArray image_bytes = image_file.readAll();
    QFile carrier(carrier_file);
    if (!carrier.open(QIODevice::ReadOnly))
        throw JobFailure{file_error(carrier)};
    const bool whole = carrier.size() == image_bytes.size() + payload_size;
    if (carrier.read(image_bytes.size()) != image_bytes || (!whole && !openssl_base64))
        throw incomplete();
    if (!openssl_base64)
        return;

    const auto garbled = [] {
        return JobFailure{QCoreApplication::translate("Job", "OpenSSL encryption failed: its output is not an encrypted payload.")};
    };
    static const QByteArray SALTED_BASE64 = QByteArrayLiteral("Salted__").toBase64().left(10);  // "U2FsdGVkX1"
    // Whole lines per read, so that every line is checked in one piece.
    std::vector<char> buffer(static_cast<size_t>(BASE64_LINE * 16384));
    qint64 at = 0;  // position in the payload
    // The layout first, so that openssl's garbage is told from a short or long write.
    while (at < payload_size) {
        const qint64 n = carrier.read(buffer.data(), std::min(qint64(buffer.size()), payload_size - at));
        if (n <= 0)
            break;
        if (at == 0 && (n < SALTED_BASE64.size() ||
                        QByteArray::fromRawData(buffer.data(), SALTED_BASE64.size()) != SALTED_BASE64))
            throw garbled();
        if (!base64_lines(reinterpret_cast<const uchar *>(buffer.data()), size_t(n), at + n == payload_size))
            throw garbled();
        at += n;
    }
    if (!whole)
        throw incomplete();
}

QString build_image_carrier(const QString &k2l_path, const QString &carrier_path)
{
    const CarrierTools tools = carrier_tools();
    create_directories(QFileInfo(carrier_path).absolutePath());

    SiblingTempFile carrier(carrier_path);
    const ChildResult result = run_child(carrier_child(tools, k2l_path, carrier.path()));
    if (!result.succeeded) {
        carrier.discard();
        throw JobFailure{carrier_failure(result)};
    }
    verify_written_carrier(carrier.path(), tools.image, QFileInfo(k2l_path).size(), false);
    carrier.commit();
    return carrier_path;
}

qint64 carrier_payload_offset(const QString &carrier_path)
{
    // Only a regular file: reading a FIFO could wait forever, and a directory has no bytes.
    struct stat st {};
    if (::stat(QFile::encodeName(carrier_path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw JobFailure{QStringLiteral("%1: %2").arg(
            S_ISDIR(st.st_mode) ? system_error_text(EISDIR) : QCoreApplication::translate("Job", "Not a regular file"), carrier_path)};
    QFile carrier(carrier_path);
    if (!carrier.open(QIODevice::ReadOnly))
        throw JobFailure{file_error(carrier)};
    if (carrier.read(8) != PNG_SIGNATURE)
        return 0;
    for (;;) {
        const QByteArray length = carrier.read(4);
        if (length.size() < 4)
            throw JobFailure{QCoreApplication::translate("Job", "Invalid Vexmoor PNG carrier: IEND chunk not found.")};
        const QByteArray type = carrier.read(4);
        if (type.size() < 4)
            throw JobFailure{QCoreApplication::translate("Job", "Invalid Vexmoor PNG carrier.")};
        // Skip the data and the CRC without reading them; 64-bit sum, no overflow.
        const qint64 skip = qint64(qFromBigEndian<quint32>(length.constData())) + 4;
        if (!carrier.seek(carrier.pos() + skip))
            throw JobFailure{file_error(carrier)};
        if (type == "IEND")
            break;
    }
    if (carrier.pos() >= carrier.size())
        throw JobFailure{QCoreApplication::translate("Job", "This PNG does not contain a Vexmoor payload.")};
    return carrier.pos();
}

void extract_carrier_payload(const QString &carrier_path, const QString &output_k2l)
{
    const qint64 offset = carrier_payload_offset(carrier_path);
    QFile carrier(carrier_path);
    if (!carrier.open(QIODevice::ReadOnly) || !carrier.seek(offset))
        throw JobFailure{file_error(carrier)};
    QFile payload(output_k2l);
    if (!payload.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw JobFailure{file_error(payload)};
    copy_rest(carrier, payload);
    if (!payload.flush())
        throw JobFailure{file_error(payload)};
}

CarrierPayloadStream::CarrierPayloadStream(const QString &carrier_path, qint64 offset, const QString &fifo_path)
    : _carrier(carrier_path), _offset(offset), _fifo(fifo_path), _thread([this] { run(); })
{
}

CarrierPayloadStream::~CarrierPayloadStream()
{
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}

std::optional<QString> CarrierPayloadStream::finish()
{
    // Called once the reader has ended: what it has not taken by now, it never will.
    _stop = true;
    if (_thread.joinable())
        _thread.join();
    return _failure;
}

void CarrierPayloadStream::run()
{
    const auto system_failure = [this](int error, const QString &path) {
        _failure = QStringLiteral("%1: %2").arg(system_error_text(error), path);
    };
    const int in = ::open(QFile::encodeName(_carrier).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return system_failure(errno, _carrier);
    int out = -1;
    try {
        out = open_fifo_for_writing(_fifo, [this] { return _stop.load(); });
    } catch (const JobFailure &f) {
        _failure = f.message;
    }
    // splice() moves page references from the file into the pipe instead of copying.
    loff_t at = _offset;
    while (out >= 0 && !_stop) {
        const ssize_t n = ::splice(in, &at, out, nullptr, 1024 * 1024, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        if (n > 0)
            continue;
        if (n == 0)
            break;  // the end of the carrier
        if (errno == EAGAIN) {
            struct pollfd ready {out, POLLOUT, 0};
            ::poll(&ready, 1, 50);
        } else if (errno == EPIPE) {
            break;  // the reader has gone: its own failure tells why
        } else if (errno != EINTR) {
            system_failure(errno, _carrier);
            break;
        }
    }
    if (out >= 0)
        ::close(out);
    ::close(in);
}
