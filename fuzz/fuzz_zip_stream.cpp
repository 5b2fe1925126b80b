// libFuzzer target: the ZIP reader that follows an archive front to back, as recover
// does from openssl's pipe, then checks it whole and renames the files into place.
#include "fuzz_support.h"
#include "pipeline/inner_archive.h"
#include "pipeline/job_failure.h"

#include <filesystem>

#include <fcntl.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = fuzz::scratch() + "/stream.zip";
    const std::string out = fuzz::scratch() + "/out";
    fuzz::write(input, std::string(reinterpret_cast<const char *>(data), size));
    try {
        StreamedExtraction extraction(QString::fromStdString(out), QStringLiteral("fuzz-pass"));
        extraction.read(::open(input.c_str(), O_RDONLY | O_CLOEXEC), QString::fromStdString(input), [] {});
        extraction.commit({});
    } catch (const JobFailure &) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    return 0;
}
