// libFuzzer target: cutting the payload out of a carrier (the PNG chunk walk).
#include "fuzz_support.h"
#include "pipeline/job_failure.h"
#include "pipeline/png_carrier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = fuzz::scratch() + "/carrier.png";
    const std::string output = fuzz::scratch() + "/payload.k2l";
    fuzz::write(input, std::string(reinterpret_cast<const char *>(data), size));
    try {
        extract_carrier_payload(QString::fromStdString(input), QString::fromStdString(output));
    } catch (const JobFailure &) {
    }
    return 0;
}
