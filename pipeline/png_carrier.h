#pragma once

#include <QString>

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

// Writes the carrier atomically: the old file at `carrier_path` stays untouched
// unless the carrier was written completely. Returns `carrier_path`; throws JobFailure.
QString build_image_carrier(const QString &k2l_path, const QString &carrier_path);

// Copies everything behind the first IEND chunk to `output_k2l`, streaming. A file
// without the PNG signature is a legacy payload and is copied whole. Throws JobFailure.
void extract_carrier_payload(const QString &carrier_path, const QString &output_k2l);
