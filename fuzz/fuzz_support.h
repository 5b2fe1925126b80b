/*
 * Lets the fuzz targets stage inputs on disk. scratch() creates one private directory per process
 * on its first call, and write() fills a file in it, aborting on any failure.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzz {

// A private directory for this fuzzing process, removed by fuzz/run.
inline const std::string &scratch()
{
    static const std::string dir = [] {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vexmoor-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the path of the directory it
        // created.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return dir;
}

inline void write(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

}  // namespace fuzz
