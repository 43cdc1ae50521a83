/*
 * Parses the web-file header and provides the SHA-1 and CRC-32 helpers. The parser reads fields
 * strictly in order through a bounds-checked reader and keeps no state between calls, so a caller
 * with a partial download starts again from the first byte once more has arrived. Its result
 * separates input that is merely short from input that more bytes cannot repair.
 */
#include "Runtime/bundles/WebFile.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/core/utility/ByteOrder.h"

namespace {

// Reads the header's fields in order; every read first checks that its
// bytes lie before the end.
class HeaderReader {
public:
    HeaderReader(const uint8_t* begin, const uint8_t* end) : m_At(begin), m_End(end) {}

    bool Word(uint32_t& value)
    {
        // Compares the bytes left instead of advancing first, so the position never passes the
        // end. A failed read leaves it where it was.
        if (m_End - m_At < 4)
            return false;
        value = ReadBigEndian32(m_At);
        m_At += 4;
        return true;
    }
    bool String(std::string& value)
    {
        const uint8_t* nul = std::find(m_At, m_End, uint8_t(0));
        if (nul == m_End)
            return false;
        value.assign(reinterpret_cast<const char*>(m_At), static_cast<size_t>(nul - m_At));
        // Steps over the NUL, so an empty string still takes one byte.
        m_At = nul + 1;
        return true;
    }
    bool Skip(size_t count)
    {
        if (static_cast<size_t>(m_End - m_At) < count)
            return false;
        m_At += count;
        return true;
    }

private:
    const uint8_t* m_At;
    const uint8_t* m_End;
};

// Whether the bytes (without a NUL) can still grow into the signature.
bool CanStartSignature(const uint8_t* begin, const uint8_t* end, const char* signature)
{
    const size_t length = static_cast<size_t>(end - begin);
    // "Orv" can still become either signature, while "OrvX" can become neither. A complete
    // signature whose NUL has not arrived also counts as possible.
    return length <= std::strlen(signature) && (length == 0 || std::memcmp(begin, signature, length) == 0);
}

}  // namespace

WebFileHeaderResult ParseWebFileHeader(WebFileHeader& header, const uint8_t* begin, const uint8_t* end)
{
    using Result = WebFileHeaderResult;
    // Cleared first, so an early return cannot leave an earlier success standing.
    header.parsed = false;
    HeaderReader reader(begin, end);
    std::string signature;
    if (!reader.String(signature)) {
        // A download that cannot start a signature is no container, however
        // much more of it comes.
        const uint8_t* nameEnd = begin + std::min<ptrdiff_t>(end - begin, 16);
        const bool possible = CanStartSignature(begin, nameEnd, kWebFileCompressedSignature) ||
                              CanStartSignature(begin, nameEnd, kWebFileStoredSignature);
        return possible ? Result::kNeedsMoreData : Result::kNotAWebFile;
    }
    if (signature != kWebFileCompressedSignature && signature != kWebFileStoredSignature)
        return Result::kNotAWebFile;
    header.compressed = signature == kWebFileCompressedSignature;
    if (!reader.Word(header.formatVersion) || !reader.String(header.playerVersion) ||
        !reader.String(header.engineVersion) || !reader.Word(header.reservedSize))
        return Result::kNeedsMoreData;
    // Capped rather than cut to 32 bits: a plain cast would turn 4294967297 bytes into 1 and make
    // the header seem incomplete.
    const auto available = static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(end - begin),
                                                                  std::numeric_limits<uint32_t>::max()));
    if (!reader.Word(header.headerSize) || header.headerSize > available)
        return Result::kNeedsMoreData;
    uint32_t levelCount = 0;
    if (!reader.Word(header.levelsNeeded) || !reader.Word(levelCount))
        return Result::kNeedsMoreData;
    // More levels needed than listed could never be satisfied, so further bytes would not help.
    if (header.levelsNeeded > levelCount)
        return Result::kNotAWebFile;
    // Each entry is 8 bytes, so the header size bounds the table.
    if (levelCount > header.headerSize / 8)
        return Result::kNotAWebFile;
    // Allocated only after the bound above. A header size of 80 admits at most 10 levels, and that
    // size is itself no larger than the input.
    header.levels.assign(levelCount, WebFileLevel());
    for (WebFileLevel& level : header.levels)
        if (!reader.Word(level.firstWord) || !reader.Word(level.uncompressedEnd))
            return Result::kNeedsMoreData;
    header.completeFileSize = 0;
    // Version 1 ends after the level table, version 2 adds one word, and version 3 onwards adds
    // another 4 bytes, which are skipped.
    if (header.formatVersion >= 2) {
        if (!reader.Word(header.completeFileSize))
            return Result::kNeedsMoreData;
        if (header.formatVersion >= 3 && !reader.Skip(4))
            return Result::kNeedsMoreData;
    }
    header.parsed = true;
    return Result::kParsed;
}

std::string ComputeSHA1Hex(const void* bytes, size_t length)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(bytes), length, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(2 * SHA_DIGEST_LENGTH, '0');
    for (size_t i = 0; i < SHA_DIGEST_LENGTH; ++i) {
        // High half first: the byte 0xAF becomes "af".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    // zlib's crc32 takes and gives the finished value: the complements turn
    // it into a continuation of the running register.
    const auto* at = static_cast<const Bytef*>(bytes);
    // A start of 0xFFFFFFFF becomes 0, zlib's own starting value. Since the result is complemented
    // back, feeding two pieces in turn equals feeding them joined.
    uLong running = ~crc & 0xFFFFFFFFu;
    while (length > 0) {
        // zlib takes the length as uInt, which can be narrower than size_t, so longer ranges go in
        // several chunks.
        const auto chunk = static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
        running = crc32(running, at, chunk);
        at += chunk;
        length -= chunk;
    }
    return ~static_cast<uint32_t>(running);
}
