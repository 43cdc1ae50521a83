#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The web-file container that bundles and streamed levels are downloaded
// in: a header naming the format, the versions and a table of levels, then a
// body, stored ("OrvaneRaw") or LZMA-compressed ("OrvaneWeb"), that holds a
// directory and the files it lists. Integers are big-endian unsigned 32-bit
// words, strings end with a NUL byte.
//
// Body, once stored or decoded: the file count, then per file its name (a
// relative path), its offset from the body's first byte and its size; the
// files' bytes follow. The directory lies within the body's first
// kWebFileDirectoryLimit bytes.

constexpr const char* kWebFileCompressedSignature = "OrvaneWeb";
constexpr const char* kWebFileStoredSignature = "OrvaneRaw";
constexpr size_t kWebFileDirectoryLimit = 102400;

struct WebFileLevel {
    // Kept, not used.
    uint32_t firstWord = 0;
    // The body size, decoded, at which all of the level's files are there.
    uint32_t uncompressedEnd = 0;
};

struct WebFileHeader {
    uint32_t formatVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    uint32_t reservedSize = 0;
    // The body's offset from the start of the file.
    uint32_t headerSize = 0;
    // The whole file's size, header and stored body; 0 for format version 1.
    uint32_t completeFileSize = 0;
    // How many levels must be there before the download counts as complete.
    uint32_t levelsNeeded = 0;
    std::vector<WebFileLevel> levels;
    bool parsed = false;
    bool compressed = false;
};

enum class WebFileHeaderResult : int32_t {
    kParsed = 0,
    // The bytes end before the header does: parse again with more of them.
    kNeedsMoreData = 1,
    // Final: the bytes are no web-file container.
    kNotAWebFile = 2,
};

// Parses the header from [begin, end). A first string that cannot become one
// of the two signatures is refused at once, with or without its NUL; a
// header-size field larger than the bytes given needs more data even when
// every field is there.
WebFileHeaderResult ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end);

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
std::string ComputeSHA1Hex(const void* bytes, size_t length);

// The standard CRC-32 (as zlib's crc32) continued over the bytes. A whole
// computation starts from 0xFFFFFFFF and ends with the complement; an empty
// range returns `crc` as it is.
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);
