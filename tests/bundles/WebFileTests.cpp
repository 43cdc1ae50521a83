// The web-file container's header, read as it arrives: complete, waiting for
// more bytes, or no container at all; the level table and the fields each
// format version adds; and the SHA-1 and CRC-32 helpers.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/bundles/WebFile.h"

namespace {

using Result = WebFileHeaderResult;

class Bytes {
public:
    // The string ends in a NUL, so an empty one still takes a byte: the two in SmallContainer move
    // the next word from offset 14 to 16.
    Bytes& Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        return *this;
    }
    Bytes& Word(uint32_t value)
    {
        // The highest byte goes first whatever the machine's own order: 44 becomes 00 00 00 2C.
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    // Adds no NUL, which lets a test stop in the middle of a string.
    Bytes& Raw(const std::string& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The reference is valid as long as the builder; callers that chain on a temporary copy the
    // vector within the same statement.
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// The stored container of version 2 with one level and one file "a" of 3
// bytes: 61 bytes, its header 44.
std::vector<uint8_t> SmallContainer()
{
    // The version is at offset 10, the header size at 20, the levels needed at 24, the level count
    // at 28, the level's pair at 32 and the complete size at 40, which ends the header at 44. The
    // body takes 4 + 2 + 4 + 4 + 3 = 17 bytes, so the level ends at 17, the data of "a" starts at
    // body offset 14, and 44 + 17 = 61.
    return Bytes()
        .Text("OrvaneRaw")
        .Word(2)
        .Text("")
        .Text("")
        .Word(0)
        .Word(44)
        .Word(1)
        .Word(1)
        .Word(0)
        .Word(17)
        .Word(61)
        .Word(1)
        .Text("a")
        .Word(14)
        .Word(3)
        .Raw("xyz")
        .Get();
}

Result Parse(const std::vector<uint8_t>& bytes, size_t count, WebFileHeader& header)
{
    // The parser takes a begin and an end pointer, so a smaller count plays a file that has
    // arrived only so far. The count must not exceed the vector's size.
    return ParseWebFileHeader(header, bytes.data(), bytes.data() + count);
}

Result Parse(const std::vector<uint8_t>& bytes)
{
    WebFileHeader header;
    return Parse(bytes, bytes.size(), header);
}

TEST(WebFileHeader, TheSmallContainerIsCompleteAtItsHeadersLastByte)
{
    const std::vector<uint8_t> file = SmallContainer();
    ASSERT_EQ(file.size(), 61u);
    WebFileHeader header;
    // One byte short, the last header word is incomplete: the parser waits and leaves the header
    // unmarked. The same object then takes the full parse.
    EXPECT_EQ(Parse(file, 43, header), Result::kNeedsMoreData);
    EXPECT_FALSE(header.parsed);
    ASSERT_EQ(Parse(file, 44, header), Result::kParsed);
    EXPECT_TRUE(header.parsed);
    EXPECT_FALSE(header.compressed);
    EXPECT_EQ(header.formatVersion, 2u);
    EXPECT_EQ(header.headerSize, 44u);
    EXPECT_EQ(header.completeFileSize, 61u);
    EXPECT_EQ(header.levelsNeeded, 1u);
    ASSERT_EQ(header.levels.size(), 1u);
    EXPECT_EQ(header.levels[0].uncompressedEnd, 17u);
    // Every shorter prefix waits for more.
    for (size_t count = 0; count < 44; ++count)
        EXPECT_EQ(Parse(file, count, header), Result::kNeedsMoreData) << count;
}

TEST(WebFileHeader, FirstStringsThatAreNoSignatureAreRefusedAtOnce)
{
    // The waiting cases still agree with a signature as far as they go. The refused ones already
    // differ, by an early NUL, a letter too many or the first character, and no later byte could
    // mend that.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        Result result;
    } cases[] = {
        {"the start of a signature", Bytes().Raw("OrvaneWe").Get(), Result::kNeedsMoreData},
        {"a stored signature and 3 bytes", Bytes().Text("OrvaneRaw").Raw("abc").Get(), Result::kNeedsMoreData},
        {"another string", Bytes().Text("Orvane").Get(), Result::kNotAWebFile},
        {"another string, longer", Bytes().Text("OrvaneWebX").Get(), Result::kNotAWebFile},
        {"no signature can start so", Bytes().Raw("<html>").Get(), Result::kNotAWebFile},
        {"a signature's letters and more, no NUL", Bytes().Raw("OrvaneRawX").Get(), Result::kNotAWebFile},
        {"empty", {}, Result::kNeedsMoreData},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.result) << c.name;
}

// A header of the version with a level table as given, padded to
// `headerSize` bytes.
std::vector<uint8_t> Header(uint32_t version, uint32_t levelsNeeded, std::vector<WebFileLevel> levels,
                            uint32_t headerSize)
{
    Bytes bytes;
    bytes.Text("OrvaneWeb").Word(version).Text("5.x").Text("1.0.0f1").Word(7).Word(headerSize).Word(levelsNeeded);
    bytes.Word(static_cast<uint32_t>(levels.size()));
    for (const WebFileLevel& level : levels)
        bytes.Word(level.firstWord).Word(level.uncompressedEnd);
    std::vector<uint8_t> result = bytes.Get();
    // The larger size is taken, so a small headerSize cannot cut off the level table. Fields that
    // follow the table are read from this padding, hence the complete file size of 0xEEEEEEEE
    // expected below.
    result.resize(std::max<size_t>(result.size(), headerSize), 0xEE);
    return result;
}

TEST(WebFileHeader, EachFormatVersionNeedsItsOwnWordsAfterTheLevelTable)
{
    // Fields up to the level table: 10 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 8 = 50 bytes.
    constexpr size_t kTableEnd = 50;
    for (uint32_t version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        // Version 1 ends with the table at byte 50, version 2 adds one word and ends at 54,
        // version 3 adds two and ends at 58. One byte less must wait.
        const size_t extra = version == 1 ? 0 : (version == 2 ? 4 : 8);
        std::vector<uint8_t> bytes = Header(version, 1, {{5, 300}}, static_cast<uint32_t>(kTableEnd + extra));
        WebFileHeader header;
        if (extra > 0)
            EXPECT_EQ(Parse(bytes, kTableEnd + extra - 1, header), Result::kNeedsMoreData);
        ASSERT_EQ(Parse(bytes, kTableEnd + extra, header), Result::kParsed);
        EXPECT_TRUE(header.compressed);
        EXPECT_EQ(header.playerVersion, "5.x");
        EXPECT_EQ(header.engineVersion, "1.0.0f1");
        EXPECT_EQ(header.reservedSize, 7u);
        EXPECT_EQ(header.levels[0].firstWord, 5u);
        EXPECT_EQ(header.levels[0].uncompressedEnd, 300u);
        EXPECT_EQ(header.completeFileSize, version == 1 ? 0u : 0xEEEEEEEEu);
    }
}

TEST(WebFileHeader, ImpossibleLevelTablesAreNoContainer)
{
    EXPECT_EQ(Parse(Header(2, 3, {{0, 1}, {0, 2}}, 80)), Result::kNotAWebFile) << "3 levels needed of 2";
    // A level count the header cannot hold is never waited for, nor allocated.
    std::vector<uint8_t> huge = Bytes()
                                    .Text("OrvaneRaw")
                                    .Word(2)
                                    .Text("")
                                    .Text("")
                                    .Word(0)
                                    .Word(36)
                                    .Word(0)
                                    .Word(0xFFFFFFFF)
                                    .Get();
    // The fields take 32 bytes, so a header size of 36 leaves 4 for the table, less than the 8 of
    // a single level.
    huge.resize(36);
    EXPECT_EQ(Parse(huge), Result::kNotAWebFile);
    // A header size past the bytes given waits, whatever else is there.
    std::vector<uint8_t> longer = Header(2, 1, {{0, 1}}, 1000);
    longer.resize(200);
    EXPECT_EQ(Parse(longer), Result::kNeedsMoreData);
}

TEST(WebFileHashes, Sha1IsFortyLowerCaseDigitsAndCrc32ContinuesZlibs)
{
    EXPECT_EQ(ComputeSHA1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    const std::string empty = ComputeSHA1Hex("", 0);
    EXPECT_EQ(empty.size(), 40u);
    EXPECT_EQ(empty.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The helper works on the raw CRC state: no input leaves it unchanged, and the caller supplies
    // the starting 0xFFFFFFFF and the final inversion. That lets a checksum go on over several
    // pieces, while zlib's crc32 inverts by itself and starts from 0.
    EXPECT_EQ(CRC32Update(0x12345678u, "", 0), 0x12345678u);
    const char text[] = "The quick brown fox jumps over the lazy dog";
    const size_t length = std::strlen(text);
    const uint32_t whole = ~CRC32Update(0xFFFFFFFFu, text, length);
    EXPECT_EQ(whole, 0x414FA339u);
    EXPECT_EQ(~CRC32Update(CRC32Update(0xFFFFFFFFu, text, 10), text + 10, length - 10), whole);
    EXPECT_EQ(whole, crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(length)));
}

}  // namespace
