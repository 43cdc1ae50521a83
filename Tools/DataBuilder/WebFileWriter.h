#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes web-file containers, stored or with an LZMA body, for the tests,
// the fuzz seeds and bundles.
namespace WebFileWriter {

struct File {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct Options {
    bool compressed = false;
    uint32_t formatVersion = 2;
    std::string playerVersion = "2.x";
    std::string engineVersion = "1.0.0f1";
    // Files in each level, in order (the last level takes the rest); none:
    // one level of every file.
    std::vector<size_t> levelFiles;
    uint32_t levelsNeeded = 1;
};

// The body: the directory, then each file's bytes.
std::vector<uint8_t> Body(const std::vector<File>& files);
// The body's LZMA form: the 13-byte header (properties, then the decoded
// length), then the compressed stream.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& body);
// The whole container.
std::vector<uint8_t> Container(const std::vector<File>& files, const Options& options = {});

}  // namespace WebFileWriter
