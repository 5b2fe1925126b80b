#pragma once

#include <QString>

#include <atomic>
#include <optional>
#include <thread>

// A carrier is the carrier image's bytes followed directly by the payload; PNG
// readers stop at IEND and never see what follows.

struct ChildRun;
struct ChildResult;

// What writing a carrier needs: the carrier image and the `cat` command. Throws
// JobFailure naming the missing one.
struct CarrierTools {
    QString image;
    QString cat;
};
CarrierTools carrier_tools();

// `cat IMAGE K2L`, its standard output going into `carrier_file`.
ChildRun carrier_child(const CarrierTools &tools, const QString &k2l_path, const QString &carrier_file);

// The message of a failed `cat`: its own text, or "Unable to build Vexmoor image carrier.".
QString carrier_failure(const ChildResult &result);

// Checks what cat wrote before the carrier gets its name: the carrier image byte for
// byte, then exactly `payload_size` payload bytes. With `openssl_base64` the payload must
// also look like openssl's: Base64 of "Salted__" and the salt first, lines of 64
// characters. A short, long or garbled carrier fails here instead of being called sealed.
void verify_written_carrier(const QString &carrier_file, const QString &image, qint64 payload_size,
                            bool openssl_base64);

// Writes the carrier atomically: the old file at `carrier_path` stays untouched
// unless the carrier was written completely. Returns `carrier_path`; throws JobFailure.
QString build_image_carrier(const QString &k2l_path, const QString &carrier_path);

// Where the payload begins: behind the first IEND chunk, or 0 for a file without the PNG
// signature (a legacy payload). Throws JobFailure with the carrier's messages.
qint64 carrier_payload_offset(const QString &carrier_path);

// Streams a carrier's payload into a FIFO on a thread of its own, as its reader takes
// it. Never blocks on a reader that is gone or never came: it stops when told to.
class CarrierPayloadStream {
public:
    CarrierPayloadStream(const QString &carrier_path, qint64 offset, const QString &fifo_path);
    ~CarrierPayloadStream();  // stops and waits
    CarrierPayloadStream(const CarrierPayloadStream &) = delete;
    CarrierPayloadStream &operator=(const CarrierPayloadStream &) = delete;

    // Once the reader has ended: stops, then tells why copying failed, if it did.
    std::optional<QString> finish();

private:
    void run();

    QString _carrier;
    qint64 _offset;
    QString _fifo;
    std::atomic<bool> _stop{false};
    std::optional<QString> _failure;
    std::thread _thread;
};

// Copies everything behind the first IEND chunk to `output_k2l`, streaming. A file
// without the PNG signature is a legacy payload and is copied whole. Throws JobFailure.
void extract_carrier_payload(const QString &carrier_path, const QString &output_k2l);
