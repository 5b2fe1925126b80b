// libFuzzer target: the inner ZIP reader and extraction, on arbitrary bytes.
// With VEXMOOR_FUZZ_MAKE_SEEDS=DIR set it writes seed archives made by our writer
// into DIR and exits.
#include "fuzz_support.h"
#include "pipeline/inner_archive.h"
#include "pipeline/job_failure.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Seeds are written and every fuzz input is read with this same password, so the seed archives'
// entries are read with the password they were made with.
const QString PASSWORD = QStringLiteral("fuzz-pass");

void make_seeds(const std::string &dir)
{
    const std::string src = fuzz::scratch() + "/seed-src";
    // The source tree holds a compressible text file, an empty file, a binary file and an empty
    // directory (sub/hollow), so the seed archive carries each kind of entry.
    std::filesystem::create_directories(src + "/sub/hollow");
    fuzz::write(src + "/text.txt", std::string(3000, 'a') + "some text that repeats, some text that repeats\n");
    fuzz::write(src + "/empty", "");
    fuzz::write(src + "/sub/b.bin", "\x01\x02\x03\xff\xfe binary");
    ZipWriter writer(QString::fromStdString(dir + "/ours.zip"), PASSWORD, 1);
    add_path_to_zip(writer, QString::fromStdString(src), QStringLiteral("src"));
    writer.close();
    // An archive closed with no entries added.
    ZipWriter empty(QString::fromStdString(dir + "/empty.zip"), PASSWORD, 1);
    empty.close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Seed mode replaces fuzzing: the process exits once the seeds are written.
    if (const char *seeds = std::getenv("VEXMOOR_FUZZ_MAKE_SEEDS")) {
        make_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = fuzz::scratch() + "/input.zip";
    const std::string out = fuzz::scratch() + "/out";
    fuzz::write(input, std::string(reinterpret_cast<const char *>(data), size));
    try {
        extract_zip(QString::fromStdString(input), PASSWORD, QString::fromStdString(out), {});
    } catch (const JobFailure &) {
    }
    // Each run's extracted tree is removed so the next input starts with no output directory;
    // errors are ignored because a failed run may have created nothing.
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    return 0;
}
