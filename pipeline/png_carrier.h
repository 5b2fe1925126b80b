#pragma once

#include <QString>

// A carrier is the carrier image's bytes followed directly by the payload; PNG
// readers stop at IEND and never see what follows.

// Writes the carrier atomically: the old file at `carrier_path` stays untouched
// unless the carrier was written completely. Returns `carrier_path`; throws JobFailure.
QString build_image_carrier(const QString &k2l_path, const QString &carrier_path);

// Copies everything behind the first IEND chunk to `output_k2l`, streaming. A file
// without the PNG signature is a legacy payload and is copied whole. Throws JobFailure.
void extract_carrier_payload(const QString &carrier_path, const QString &output_k2l);
