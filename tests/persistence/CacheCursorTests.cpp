/*
 * Reads and writes through block-based cursors and checks the bytes, positions, locks and error
 * messages. A CacheReadCursor locks one block of its source at a time and is bounded by the range
 * given to Begin; CountingReader records which calls it makes, and GeneratedReader stands for a
 * source too large to store. Other tests call FileCacherRead directly to check which blocks stay
 * cached, and the last ones cover memory sources and the write cursor. In each case the expected
 * bytes come from a formula or a kept copy.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/CacheReadCursor.h"
#include "Runtime/persistence/CacheWriteCursor.h"
#include "Runtime/persistence/FileCacherRead.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"

namespace {

// Multiplying by 7 alone would repeat every 256 bytes. The added i / 251 shifts the later runs:
// byte 0 is 0 while byte 256 is 1792 + 1, which is 1 modulo 256, so a mix-up of distant blocks
// shows.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

// A memory source that records how it is used.
class CountingReader : public CacheReaderBase {
public:
    CountingReader(std::vector<uint8_t> data, size_t blockSize) : CacheReaderBase(blockSize), m_Data(std::move(data)) {}

    struct Direct {
        size_t position, length;
        bool operator==(const Direct&) const = default;
    };
    std::vector<Direct> directReads;
    std::vector<size_t> locks;
    // Locks minus unlocks. It is back at 0 once a cursor has ended and released its block.
    int lockedNow = 0;

    // No clamping is done here, so a caller must keep position + length within the data.
    void ReadDirect(void* buffer, size_t position, size_t length) override
    {
        directReads.push_back({position, length});
        std::memcpy(buffer, m_Data.data() + position, length);
    }
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override
    {
        locks.push_back(index);
        ++lockedNow;
        const size_t start = index * GetBlockSize();
        // Both ends are clamped to the data, so a short last block ends early and a block past the
        // end is empty, with begin equal to end. The pointers lead into m_Data itself, which
        // allows tests to compare against it.
        begin = m_Data.data() + std::min(start, m_Data.size());
        end = m_Data.data() + std::min(start + GetBlockSize(), m_Data.size());
    }
    void UnlockBlock(size_t) override { --lockedNow; }
    const char* GetPathName() const override { return "counting"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    const uint8_t* GetAddressOfMemory() override { return m_Data.data(); }

    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    std::vector<uint8_t> m_Data;
};

// A source of 16 GB whose bytes are computed from their position (with its
// high bits), made block by block as they are locked.
class GeneratedReader : public CacheReaderBase {
public:
    static constexpr size_t kLength = size_t(16) << 30;

    explicit GeneratedReader(size_t blockSize) : CacheReaderBase(blockSize) {}

    // The low byte of position * 13 does not change if the position loses its high 32 bits. The
    // second term makes that loss visible: position 100 gives 20, and 4 GB + 100 gives 20 + 101 =
    // 121.
    static uint8_t ByteAt(size_t position) { return static_cast<uint8_t>(position * 13 + (position >> 32) * 101); }

    void ReadDirect(void* buffer, size_t position, size_t length) override
    {
        for (size_t i = 0; i < length; ++i)
            static_cast<uint8_t*>(buffer)[i] = ByteAt(position + i);
    }
    void LockBlock(size_t index, uint8_t*& begin, uint8_t*& end) override
    {
        std::vector<uint8_t>& block = m_Blocks[index];
        const size_t start = index * GetBlockSize();
        // The inner minimum keeps the subtraction from wrapping for a block that starts past the
        // end; such a block becomes empty.
        block.resize(std::min(GetBlockSize(), kLength - std::min(start, kLength)));
        ReadDirect(block.data(), start, block.size());
        begin = block.data();
        end = block.data() + block.size();
    }
    // The bytes are freed on unlock, so pointers from LockBlock hold only until then. Other blocks
    // stay in place, because the map does not move its elements.
    void UnlockBlock(size_t index) override { m_Blocks.erase(index); }
    const char* GetPathName() const override { return "generated"; }
    size_t GetFileLength() const override { return kLength; }
    const uint8_t* GetAddressOfMemory() override { return nullptr; }

private:
    std::map<size_t, std::vector<uint8_t>> m_Blocks;
};

class CacheTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    std::string WriteTempFile(const std::vector<uint8_t>& bytes)
    {
        // This must be a writable array, since mkstemp replaces the X characters with the name it
        // chose.
        char path[] = "/tmp/orvane-cache-XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
        m_Files.push_back(path);
        return path;
    }
    // Runs after the test body, when the readers declared there are already destroyed, so no file
    // is removed while one of them still uses it.
    void TearDown() override
    {
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
    }

private:
    std::vector<std::string> m_Files;
};

// Copying through a locked block pays only for partial blocks. Block 1 is wanted whole and goes
// straight into the buffer, so it appears in directReads and not in locks. The seek to 100 stays
// in block 0 and causes no second lock.
TEST_F(CacheTest, ReadLargeGoesAroundTheCacheForWholeBlocks)
{
    CountingReader reader(Pattern(21504), 7168);
    CacheReadCursor cursor;
    cursor.Begin(reader, 0, 21504);
    cursor.Seek(100);
    std::vector<uint8_t> out(20000);
    cursor.ReadLarge(out.data(), out.size());

    // 7068 bytes from block 0, one direct read of block 1, 5764 bytes from block 2.
    ASSERT_EQ(1u, reader.directReads.size());
    EXPECT_EQ((CountingReader::Direct{7168, 7168}), reader.directReads[0]);
    EXPECT_EQ(std::vector<size_t>({0, 2}), reader.locks);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), reader.Data().begin() + 100));
    EXPECT_EQ(20100u, cursor.End());
    EXPECT_EQ(0, reader.lockedNow);
}

// Reaching the end of a block does not yet lock the next one; only a read that needs a byte beyond
// it does. Seeking back to 15 still finds block 0 locked, so it adds no lock either.
TEST_F(CacheTest, InlineReadsStopAtTheBlockEndAndCrossItInTwoParts)
{
    CountingReader reader(Pattern(64), 16);
    CacheReadCursor cursor;
    cursor.Begin(reader, 0, 64);
    uint8_t head[16];
    cursor.Read(head, 16); // ends exactly at the block end: stays inline
    EXPECT_EQ(std::vector<size_t>({0}), reader.locks);
    cursor.Seek(15);
    uint8_t across[3];
    cursor.Read(across, 3); // 1 byte from block 0, 2 from block 1
    EXPECT_EQ(std::vector<size_t>({0, 1}), reader.locks);
    EXPECT_EQ(0, std::memcmp(across, reader.Data().data() + 15, 3));
    EXPECT_EQ(18u, cursor.Position());
}

// The first failure puts the cursor into a lasting state: later reads give zeros, seeks are
// ignored, the position stays at 8 and nothing more is logged. A caller can thus finish parsing a
// broken file and check IsOutOfBounds once at the end.
TEST_F(CacheTest, OutOfRangeReadLogsOnceYieldsZerosAndFreezesTheCursor)
{
    ConsoleCapture log;
    CountingReader reader(Pattern(64), 16);
    CacheReadCursor cursor;
    cursor.Begin(reader, 4, 10); // range [4, 14)
    uint32_t first = 0;
    cursor.Read(&first, 4);
    uint64_t past = ~0ull;
    cursor.Read(&past, 8); // 8 .. 16 > 14
    EXPECT_EQ(0u, past);
    // The comparison stops at the first closing bracket, leaving out whatever the log appends
    // after the message.
    EXPECT_EQ("The file 'counting' is corrupted! Remove it and launch orvane again!\n"
              "[Position out of bounds! 16 > 14]",
              ConsoleCapture::Text().substr(0, ConsoleCapture::Text().find(']') + 1));
    EXPECT_EQ(8u, cursor.Position());
    uint64_t again = ~0ull;
    cursor.Read(&again, 8);
    cursor.Seek(0);
    EXPECT_EQ(0u, again);
    EXPECT_EQ(8u, cursor.Position());
    EXPECT_EQ(1u, ConsoleCapture::Count("corrupted"));
    EXPECT_TRUE(cursor.IsOutOfBounds());
}

// The range's end bounds every block the cursor reaches, not only the first:
// a read that stays inside a later block but runs past the range is caught.
TEST_F(CacheTest, ReadsPastTheRangeEndAreCaughtInEveryBlock)
{
    struct Case {
        const char* what;
        size_t start, size;
        size_t seekTo; // SIZE_MAX: no seek
        std::vector<size_t> reads; // all fit but the last
        const char* message;
    };
    const Case cases[] = {
        {"in the first block", 4, 10, SIZE_MAX, {4, 4, 4}, "[Position out of bounds! 16 > 14]"},
        {"in the block a crossing read reached", 10, 20, SIZE_MAX, {8, 8, 4, 2}, "[Position out of bounds! 32 > 30]"},
        {"in the block a seek reached", 2, 38, 36, {2, 2, 2}, "[Position out of bounds! 42 > 40]"},
        {"after a read that ended at a block end", 0, 20, SIZE_MAX, {16, 4, 1}, "[Position out of bounds! 21 > 20]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleCapture log;
        CountingReader reader(Pattern(64), 16);
        CacheReadCursor cursor;
        cursor.Begin(reader, c.start, c.size);
        size_t position = c.start;
        if (c.seekTo != SIZE_MAX) {
            cursor.Seek(c.seekTo);
            position = c.seekTo;
        }
        // Writing i + 1 on the left avoids subtracting from an unsigned size. The last read is
        // left for the failing part below.
        for (size_t i = 0; i + 1 < c.reads.size(); ++i) {
            std::vector<uint8_t> out(c.reads[i]);
            cursor.Read(out.data(), out.size());
            EXPECT_EQ(0, std::memcmp(out.data(), reader.Data().data() + position, out.size())) << i;
            position += out.size();
        }
        // An in-place take must respect the range too. It has no buffer to fill with zeros, so it
        // answers null and the position stays put.
        EXPECT_EQ(nullptr, cursor.TakeFromBlock(c.reads.back()));
        EXPECT_EQ(position, cursor.Position());
        // The filler shows that the failed read really writes zeros and does not just leave the
        // buffer alone.
        std::vector<uint8_t> last(c.reads.back(), 0xAA);
        cursor.Read(last.data(), last.size());
        EXPECT_EQ(std::vector<uint8_t>(last.size(), 0), last);
        EXPECT_EQ(1u, ConsoleCapture::Count(c.message)) << ConsoleCapture::Text();
        EXPECT_TRUE(cursor.IsOutOfBounds());
        cursor.End();
        EXPECT_EQ(0, reader.lockedNow);
    }
}

// TakeFromBlock hands out bytes of the locked block in place, up to its end
// exactly, and nothing that would cross into the next block.
TEST_F(CacheTest, BytesTakenInPlaceStayInsideTheLockedBlock)
{
    CountingReader reader(Pattern(64), 16);
    CacheReadCursor cursor;
    cursor.Begin(reader, 0, 64);
    cursor.Seek(20);
    const uint8_t* taken = cursor.TakeFromBlock(12);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(0, std::memcmp(taken, reader.Data().data() + 20, 12));
    EXPECT_EQ(32u, cursor.Position());
    // At the block end nothing but an empty run is in place.
    EXPECT_EQ(nullptr, cursor.TakeFromBlock(1));
    EXPECT_EQ(32u, cursor.Position());
    cursor.Seek(40);
    EXPECT_EQ(nullptr, cursor.TakeFromBlock(9));
    EXPECT_EQ(40u, cursor.Position());
    taken = cursor.TakeFromBlock(8);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(0, std::memcmp(taken, reader.Data().data() + 40, 8));
    EXPECT_EQ(48u, cursor.End());
}

// Positions on both sides of 4 GB find their block (the quotient is taken in
// 32 bits only where that is exact), also for reads that cross a block.
TEST_F(CacheTest, PositionsBeyondFourGigabytesFindTheirBlock)
{
    const size_t kFourGB = size_t(1) << 32;
    // The positions lie below 4 GB, just before it so that the first 16-byte read crosses it, and
    // above it. 4096 divides 4 GB evenly and 7168 does not, so the limit falls on a block boundary
    // for one size and inside a block for the other.
    const size_t positions[] = {100, kFourGB - 7168 * 2 - 3, kFourGB - 5, kFourGB + 5000, 3 * kFourGB + 7};
    for (size_t blockSize : {size_t(7168), size_t(4096)}) {
        for (size_t position : positions) {
            SCOPED_TRACE(std::to_string(position) + " in blocks of " + std::to_string(blockSize));
            GeneratedReader reader(blockSize);
            CacheReadCursor cursor;
            cursor.Begin(reader, position, 2 * blockSize);
            std::vector<uint8_t> out(blockSize + 16);
            cursor.Read(out.data(), 16);
            cursor.ReadLarge(out.data() + 16, blockSize);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(GeneratedReader::ByteAt(position + i), out[i]) << i;
            // This seek goes backwards, as the reads have already reached position + blockSize +
            // 16, and it must find the right block again from the full position.
            cursor.Seek(position + blockSize + 1);
            uint8_t byte = 0;
            cursor.ReadByte(byte);
            EXPECT_EQ(GeneratedReader::ByteAt(position + blockSize + 1), byte);
            EXPECT_EQ(position + blockSize + 2, cursor.End());
        }
    }
}

// The range starts at 20, so position 3 is refused although the source has a byte there. The
// message uses the lower bound and the opposite comparison sign.
TEST_F(CacheTest, SeekBeforeTheRangeIsReportedAsBelowItsStart)
{
    ConsoleCapture log;
    CountingReader reader(Pattern(64), 16);
    CacheReadCursor cursor;
    cursor.Begin(reader, 20, 10);
    cursor.Seek(3);
    EXPECT_EQ(1u, ConsoleCapture::Count("[Position out of bounds! 3 < 20]"));
}

// Block 1 holds only 10000 - 7168 = 2832 bytes. Locking it again makes block 0 the oldest,
// although block 0 was loaded later, so the order follows the last lock and not the loading. Block
// 2 starts past the file's end but still takes a cache entry and pushes block 0 out.
TEST_F(CacheTest, FileBlocksAreClampedToTheFileAndEvictedLeastRecentlyLockedFirst)
{
    const std::vector<uint8_t> bytes = Pattern(10000);
    FileCacherRead file(WriteTempFile(bytes).c_str(), 7168, 2);
    EXPECT_EQ(10000u, file.GetFileLength());
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    file.LockBlock(1, begin, end);
    EXPECT_EQ(2832, end - begin);
    EXPECT_EQ(0, std::memcmp(begin, bytes.data() + 7168, 2832));
    file.UnlockBlock(1);

    file.LockBlock(0, begin, end);
    file.UnlockBlock(0);
    file.LockBlock(1, begin, end); // block 0 is now the least recently locked
    file.UnlockBlock(1);
    file.LockBlock(2, begin, end);
    EXPECT_EQ(2u, file.GetCachedBlockCount());
    EXPECT_FALSE(file.IsBlockCached(0));
    EXPECT_TRUE(file.IsBlockCached(1));
    file.UnlockBlock(2);
}

// The limit of 2 gives way while all blocks are locked, because evicting one would invalidate
// pointers still in use. The first unlock makes block 0 the only one that can go, which brings the
// count back to 2.
TEST_F(CacheTest, LockedFileBlocksGrowTheCacheUntilUnlocked)
{
    FileCacherRead file(WriteTempFile(Pattern(30000)).c_str(), 7168, 2);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    for (size_t i = 0; i < 3; ++i)
        file.LockBlock(i, begin, end);
    EXPECT_EQ(3u, file.GetCachedBlockCount());
    for (size_t i = 0; i < 3; ++i)
        file.UnlockBlock(i);
    EXPECT_EQ(2u, file.GetCachedBlockCount());
    EXPECT_FALSE(file.IsBlockCached(0));
}

// Seven blocks pass through a cache of two, the last with only 100 bytes. Counting distinct begin
// pointers shows whether buffers are reused or newly allocated.
TEST_F(CacheTest, FileBlocksReadFrontToBackReuseTheBuffersOfEvictedBlocks)
{
    const std::vector<uint8_t> bytes = Pattern(7168 * 6 + 100);
    FileCacherRead file(WriteTempFile(bytes).c_str(), 7168, 2);
    std::set<const uint8_t*> buffers;
    for (size_t index = 0; index < 7; ++index) {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        file.LockBlock(index, begin, end);
        const size_t expected = index < 6 ? 7168 : 100;
        ASSERT_EQ(expected, static_cast<size_t>(end - begin)) << index;
        EXPECT_EQ(0, std::memcmp(begin, bytes.data() + index * 7168, expected)) << index;
        buffers.insert(begin);
        file.UnlockBlock(index);
        EXPECT_LE(file.GetCachedBlockCount(), 2u);
        EXPECT_TRUE(file.IsBlockCached(index));
    }
    // A block is evicted before the next one is read: two buffers in all.
    EXPECT_EQ(2u, buffers.size());
    // Going back re-reads an evicted block into a reused buffer.
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    file.LockBlock(0, begin, end);
    EXPECT_EQ(1u, buffers.count(begin));
    EXPECT_EQ(0, std::memcmp(begin, bytes.data(), 7168));
    file.UnlockBlock(0);
}

TEST_F(CacheTest, FileBlocksMatchTheFileInAnyReadingOrder)
{
    // Front to back (through several read-ahead fills, the last one cut by the
    // end of the file), back to front, strided, and front to back again from
    // the middle of a read-ahead span.
    constexpr size_t kBlock = 64;
    constexpr size_t kBlocks = FileCacherRead::kReadAheadBlocks * 2 + 3;
    const std::vector<uint8_t> bytes = Pattern(kBlock * (kBlocks - 1) + 10);
    FileCacherRead file(WriteTempFile(bytes).c_str(), kBlock, 2);
    std::vector<size_t> order;
    for (size_t i = 0; i < kBlocks; ++i)
        order.push_back(i);
    // The decrement happens in the condition, so the unsigned index runs from kBlocks - 1 down to
    // 0 and the loop still ends.
    for (size_t i = kBlocks; i-- > 0;)
        order.push_back(i);
    for (size_t i = 0; i < kBlocks; i += 3)
        order.push_back(i);
    for (size_t i = FileCacherRead::kReadAheadBlocks / 2 + 1; i < kBlocks; ++i)
        order.push_back(i);
    for (size_t index : order) {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        file.LockBlock(index, begin, end);
        const size_t expected = index + 1 < kBlocks ? kBlock : 10;
        ASSERT_EQ(expected, static_cast<size_t>(end - begin)) << index;
        EXPECT_EQ(0, std::memcmp(begin, bytes.data() + index * kBlock, expected)) << index;
        file.UnlockBlock(index);
    }
}

// Locks and unlocks interleaved so that the block locked last is evicted,
// moved to another entry by an eviction, or locked again while still locked:
// every lock must hand out the bytes of its own block, and the lock counts
// must keep locked blocks and evict the least recently locked unlocked one.
TEST_F(CacheTest, InterleavedLocksGetTheirOwnBlockAndKeepTheEvictionOrder)
{
    struct Case {
        const char* what;
        const char* steps; // L<index> locks, U<index> unlocks
        std::vector<size_t> cached;
    };
    const Case cases[] = {
        {"the block locked last moves when an older one is evicted", "L0 U0 L1 U1 L2 U2 L1 U1 L0 U0", {0, 1}},
        {"the block locked last is the one evicted", "L0 L1 U1 L2 U2 U0 L1 U1", {1, 2}},
        {"an unlock evicts and moves the block locked last", "L0 L1 L2 U0 U2 L3 U1 U3 L4 U4", {3, 4}},
        {"nested locks of one block while others come and go", "L1 L2 L3 U3 L1 U1 U2 L4 U1 U4 L5 U5", {4, 5}},
        {"a block locked twice stays until both unlock", "L0 L0 U0 L1 U1 L2 U2 L3 U3", {0, 3}},
    };
    constexpr size_t kBlock = 64;
    const std::vector<uint8_t> bytes = Pattern(kBlock * 6);
    const std::string path = WriteTempFile(bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileCacherRead file(path.c_str(), kBlock, 2);
        // A step is a letter and one digit, followed by a space or the end of the string. Indices
        // must therefore stay below 10, and the advance is 2 only for the last step so that it
        // lands on the terminator.
        for (const char* step = c.steps; *step != '\0'; step += step[2] == '\0' ? 2 : 3) {
            const size_t index = static_cast<size_t>(step[1] - '0');
            if (step[0] == 'U') {
                file.UnlockBlock(index);
                continue;
            }
            uint8_t* begin = nullptr;
            uint8_t* end = nullptr;
            file.LockBlock(index, begin, end);
            ASSERT_EQ(kBlock, static_cast<size_t>(end - begin)) << step;
            ASSERT_EQ(0, std::memcmp(begin, bytes.data() + index * kBlock, kBlock)) << step;
        }
        // The count together with the checks of each index means that exactly the expected blocks
        // are cached, with no others.
        EXPECT_EQ(c.cached.size(), file.GetCachedBlockCount());
        for (size_t index : c.cached)
            EXPECT_TRUE(file.IsBlockCached(index)) << index;
    }
}

// Reading 40 bytes at 80 of 100 gives 20 real bytes and 20 zeros, and one message from the file
// reader. The memory reader does the same at 90 with 10 and 30. The 0xAA filler makes untouched
// bytes stand out.
TEST_F(CacheTest, DirectReadsPastTheEndZeroFill)
{
    ConsoleCapture log;
    const std::vector<uint8_t> bytes = Pattern(100);
    FileCacherRead file(WriteTempFile(bytes).c_str(), 64, 2);
    std::vector<uint8_t> out(40, 0xAA);
    file.ReadDirect(out.data(), 80, 40);
    EXPECT_EQ(0, std::memcmp(out.data(), bytes.data() + 80, 20));
    EXPECT_EQ(std::vector<uint8_t>(20, 0), std::vector<uint8_t>(out.begin() + 20, out.end()));
    EXPECT_EQ(1u, ConsoleCapture::Count("m_FileSize - position < size"));

    LabeledArray<uint8_t> memory{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    memory.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(memory);
    std::fill(out.begin(), out.end(), 0xAA);
    reader.ReadDirect(out.data(), 90, 40);
    EXPECT_EQ(0, std::memcmp(out.data(), bytes.data() + 90, 10));
    EXPECT_EQ(std::vector<uint8_t>(30, 0), std::vector<uint8_t>(out.begin() + 10, out.end()));
}

// The failure is reported once on opening, and the object then acts as a file of length 0. The
// cursor's range is cut to that length, so the message says 4 > 0 although Begin asked for 8
// bytes.
TEST_F(CacheTest, UnopenableFileIsEmptyAndEveryReadIsOutOfRange)
{
    ConsoleCapture log;
    FileCacherRead file("/nonexistent/orvane-file", 7168, 2);
    EXPECT_EQ(1u, ConsoleCapture::Count("Could not open file /nonexistent/orvane-file for read"));
    EXPECT_EQ(0u, file.GetFileLength());
    CacheReadCursor cursor;
    cursor.Begin(file, 0, 8);
    uint32_t value = 7;
    cursor.Read(&value, 4);
    EXPECT_EQ(0u, value);
    EXPECT_EQ(1u, ConsoleCapture::Count("[Position out of bounds! 4 > 0]"));
}

TEST_F(CacheTest, MemoryBlocksAreReadAcrossTheirBoundaries)
{
    std::vector<uint8_t> bytes = Pattern(40);
    // The blocks hold 16, 16 and 8 bytes and point into one vector, which makes the expected
    // result easy to compare. The direct read of 20 bytes at 10 takes 6 from the first block and
    // 14 from the second.
    uint8_t* blocks[3] = {bytes.data(), bytes.data() + 16, bytes.data() + 32};
    MemoryCacherReadBlocks source(blocks, 40, 16);
    CacheReadCursor cursor;
    cursor.Begin(source, 0, 40);
    std::vector<uint8_t> out(40);
    cursor.ReadLarge(out.data(), 40);
    EXPECT_EQ(bytes, out);
    std::vector<uint8_t> direct(20);
    source.ReadDirect(direct.data(), 10, 20);
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), bytes.begin() + 10));
}

// The vector grows by whole blocks of 256 while writing, so its size runs ahead of the position.
// The bytes go from 256 to 956 with the large write, to 957 with the single byte and to 960 with
// the alignment.
TEST_F(CacheTest, WriteEndingAtABlockEndLocksTheNextBlock)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    CacheWriteCursor cursor;
    cursor.Begin(writer);
    std::vector<uint8_t> block(256, 5);
    cursor.Write(block.data(), 255);
    EXPECT_EQ(256u, bytes.size());
    cursor.WriteByte(9); // ends exactly at the block end: slow path
    EXPECT_EQ(512u, bytes.size());
    EXPECT_EQ(256u, cursor.Position());
    const std::vector<uint8_t> large = Pattern(700);
    cursor.WriteLarge(large.data(), large.size());
    cursor.WriteByte(1);
    cursor.AlignTo4();
    EXPECT_EQ(960u, cursor.Position());
    // Only completion cuts the vector from whole blocks to the 960 bytes written and releases the
    // last lock. Before that its size says nothing about the amount of data.
    EXPECT_TRUE(cursor.Complete());
    EXPECT_EQ(0, writer.GetLockCount());
    ASSERT_EQ(960u, bytes.size());
    EXPECT_EQ(bytes.size(), bytes.capacity());
    EXPECT_EQ(9, bytes[255]);
    EXPECT_TRUE(std::equal(large.begin(), large.end(), bytes.begin() + 256));
    // The three bytes added by the alignment are zeros, not leftovers of the block.
    EXPECT_EQ(std::vector<uint8_t>({1, 0, 0, 0}), std::vector<uint8_t>(bytes.begin() + 956, bytes.end()));
}

} // namespace
