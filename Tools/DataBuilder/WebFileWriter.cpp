/*
 * Packs a list of files into one web player container: a header, then a body that holds a
 * directory and the files' bytes, LZMA-compressed if asked. Body offsets and level ends both start
 * from DirectorySize, so that function must match what Body writes. Header fields that depend on
 * the final sizes are written as zero and patched once those are known.
 */
#include "Tools/DataBuilder/WebFileWriter.h"

#include <LzmaEnc.h>

#include <cstdlib>
#include <stdexcept>

namespace WebFileWriter {

namespace {

// Highest byte first: 0x01020304 is written as 01 02 03 04.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Four bytes for the file count, then for each file its name, the closing zero and two words. A
// single file named "a.bin" gives 4 + 5 + 1 + 8 = 18, the offset of its first byte.
size_t DirectorySize(const std::vector<File>& files)
{
    size_t size = 4;
    for (const File& file : files)
        size += file.name.size() + 1 + 8;
    return size;
}

void* Allocate(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* address) { std::free(address); }

}  // namespace

std::vector<uint8_t> Body(const std::vector<File>& files)
{
    std::vector<uint8_t> body;
    PutWord(body, static_cast<uint32_t>(files.size()));
    size_t offset = DirectorySize(files);
    for (const File& file : files) {
        PutText(body, file.name);
        PutWord(body, static_cast<uint32_t>(offset));
        PutWord(body, static_cast<uint32_t>(file.bytes.size()));
        offset += file.bytes.size();
    }
    for (const File& file : files)
        body.insert(body.end(), file.bytes.begin(), file.bytes.end());
    return body;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& body)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 5;
    properties.dictSize = 1 << 23;
    // The 13 bytes in front are 5 of LZMA properties and 8 for the unpacked size. The slack leaves
    // room for input that grows when encoded.
    std::vector<uint8_t> out(13 + body.size() + body.size() / 2 + 1024);
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    SizeT compressedSize = out.size() - 13;
    ISzAlloc allocator = {&Allocate, &Free};
    if (LzmaEncode(out.data() + 13, &compressedSize, body.data(), body.size(), &properties, out.data(),
                   &propertiesSize, 0, nullptr, &allocator, &allocator) != SZ_OK)
        throw std::runtime_error("LZMA encoding failed");
    // Lowest byte first, unlike the container's own words. No end mark is written, so a decoder
    // relies on this size to know where to stop.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = static_cast<uint8_t>(uint64_t(body.size()) >> (8 * i));
    out.resize(13 + compressedSize);
    return out;
}

std::vector<uint8_t> Container(const std::vector<File>& files, const Options& options)
{
    const std::vector<uint8_t> body = Body(files);
    const std::vector<uint8_t> stored = options.compressed ? Compress(body) : body;
    // The level table: the body size at which each level's files are all there.
    std::vector<uint32_t> levelEnds;
    size_t end = DirectorySize(files);
    size_t file = 0;
    for (size_t count : options.levelFiles) {
        // With a 40-byte directory, files of 100, 200 and 50 bytes and levelFiles {1, 1}, the ends
        // are 140 and 340. The last is then raised to the body size, 390, so files left over
        // belong to the last level.
        for (size_t i = 0; i < count && file < files.size(); ++i)
            end += files[file++].bytes.size();
        levelEnds.push_back(static_cast<uint32_t>(end));
    }
    if (levelEnds.empty())
        levelEnds.push_back(static_cast<uint32_t>(body.size()));
    levelEnds.back() = static_cast<uint32_t>(body.size());

    std::vector<uint8_t> header;
    PutText(header, options.compressed ? "OrvaneWeb" : "OrvaneRaw");
    PutWord(header, options.formatVersion);
    PutText(header, options.playerVersion);
    PutText(header, options.engineVersion);
    PutWord(header, 0);
    const size_t sizeAt = header.size();
    PutWord(header, 0);
    PutWord(header, options.levelsNeeded);
    PutWord(header, static_cast<uint32_t>(levelEnds.size()));
    for (uint32_t levelEnd : levelEnds) {
        PutWord(header, 0);
        PutWord(header, levelEnd);
    }
    const size_t completeAt = header.size();
    if (options.formatVersion >= 2)
        PutWord(header, 0);
    if (options.formatVersion >= 3)
        PutWord(header, 0);
    // Taken after the version-dependent words, so the header size covers them too.
    const auto headerSize = static_cast<uint32_t>(header.size());
    for (int i = 0; i < 4; ++i)
        header[sizeAt + i] = static_cast<uint8_t>(headerSize >> (24 - 8 * i));
    // The stored body is not appended yet, so its size is added by hand.
    const auto complete = static_cast<uint32_t>(header.size() + stored.size());
    if (options.formatVersion >= 2)
        for (int i = 0; i < 4; ++i)
            header[completeAt + i] = static_cast<uint8_t>(complete >> (24 - 8 * i));
    header.insert(header.end(), stored.begin(), stored.end());
    return header;
}

}  // namespace WebFileWriter
