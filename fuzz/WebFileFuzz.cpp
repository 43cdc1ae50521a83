#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/bundles/CompressedFileStreamMemory.h"
#include "Runtime/bundles/UncompressedFileStream.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/ByteOrder.h"
#include "Tools/DataBuilder/WebFileWriter.h"

// Each input is one byte that sets the size of the arrivals (1 to 4096
// bytes), then the bytes of a download. They go through the header parser
// as they arrive; a parsed container's body through its body stream; and
// the same bytes, taken as a body, through both body streams and the
// directory reader. Nothing may crash, and no listed file may reach past
// what arrived. With ORVANE_FUZZ_SEEDS set, containers written by the tools'
// writer are put into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

// A decoded body stops being fed past this size: a small input may claim and
// decode to far more. LZMA bodies that claim more are left out: their
// decoder's dictionary is as large as the claim.
constexpr uint64_t kDecodedLimit = 64u << 20;

bool ClaimsAtMostTheLimit(const uint8_t* body, size_t length)
{
    if (length < 9)
        return true;
    return ReadLittleEndian32(body + 5) <= kDecodedLimit;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 27);
    }
    return bytes;
}

void WriteSeeds(const std::string& folder)
{
    const std::vector<WebFileWriter::File> files = {
        {"a", Pattern(300, 1)}, {"dir/b.txt", Pattern(5000, 2)}, {"c", {}}};
    std::vector<std::vector<uint8_t>> seeds;
    for (bool compressed : {false, true}) {
        for (uint32_t version : {1u, 2u, 3u}) {
            WebFileWriter::Options options;
            options.compressed = compressed;
            options.formatVersion = version;
            options.levelFiles = {1, 2};
            seeds.push_back(WebFileWriter::Container(files, options));
        }
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            const uint8_t piece = static_cast<uint8_t>(37 * i);
            std::fwrite(&piece, 1, 1, file);
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}

// Feeds the body to the stream in arrivals, reading the directory as it
// arrives, then finishes it; every listed file lies within what arrived.
void Stream(FileStream& stream, const uint8_t* body, size_t length, size_t piece)
{
    for (size_t at = 0; at < length && stream.GetProcessedSize() < kDecodedLimit; at += piece) {
        stream.Write(body + at, std::min(piece, length - at));
        stream.ReadDirectory(false);
    }
    stream.FinishStreaming();
    std::lock_guard<RecursiveMutex> guard(stream.GetLock());
    for (const FileStream::DirectoryEntry& entry : stream.GetDirectory())
        if (entry.start > entry.end || entry.end > stream.GetProcessedSize() ||
            entry.end > stream.GetExpectedSize() || entry.name.empty() || entry.name.front() == '/')
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = 1 + (size_t(data[0]) * 4095) / 255;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    // The header, parsed again as each arrival extends the bytes.
    WebFileHeader header;
    WebFileHeaderResult result = WebFileHeaderResult::kNeedsMoreData;
    for (size_t end = std::min(piece, length);; end = std::min(end + piece, length)) {
        result = ParseWebFileHeader(header, bytes, bytes + end);
        if (result != WebFileHeaderResult::kNeedsMoreData || end == length)
            break;
    }
    if (result == WebFileHeaderResult::kParsed) {
        if (header.headerSize > length || header.levelsNeeded > header.levels.size())
            __builtin_trap();
        const uint8_t* body = bytes + header.headerSize;
        const size_t bodyLength = length - header.headerSize;
        if (header.compressed) {
            if (ClaimsAtMostTheLimit(body, bodyLength)) {
                CompressedFileStreamMemory stream(0x1234);
                Stream(stream, body, bodyLength, piece);
            }
        } else if (header.completeFileSize >= header.headerSize) {
            UncompressedFileStream stream(0, header.completeFileSize - header.headerSize);
            Stream(stream, body, bodyLength, piece);
        }
    }
    // The bytes themselves as a body of each kind.
    if (ClaimsAtMostTheLimit(bytes, length)) {
        CompressedFileStreamMemory stream(0);
        Stream(stream, bytes, length, piece);
    }
    {
        UncompressedFileStream stream(1, length);
        Stream(stream, bytes, length, piece);
    }
    return 0;
}
