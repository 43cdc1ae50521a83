/*
 * Checks a byte stream that one side writes and another reads, as a ring shared by two threads, a
 * growing recording, a view of existing words or a ring in the caller's memory. The writer takes a
 * block, fills it and publishes with WriteSubmitData; the reader takes blocks of the same sizes
 * and alignments in the same order and gives them back with ReadReleaseData. Tests on one thread
 * must submit before reading and release before reusing ring space, or they would wait on
 * themselves. The final test runs both sides at once and compares contents and sums.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/threaded/CommandStreamBuffer.h"

namespace {

using Mode = CommandStreamMode;

// Turns a block's address into its distance from the start of the buffer, so tests can tell where
// a block was placed and whether it wrapped.
uint32_t OffsetOf(const CommandStreamBuffer& stream, const void* block)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(block) - stream.GetBuffer());
}

// Long enough for a thread that is going to block to have reached its wait.
void LetOtherThreadBlock()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(CommandStreamBuffer, BlockEndingAtTheSizeStaysAndOneByteMoreWrapsOnBothSides)
{
    CommandStreamBuffer stream;
    stream.Create(Mode::ThreadedRing, 64);
    EXPECT_EQ(OffsetOf(stream, stream.GetWriteDataPointer(60, 4)), 0u);
    EXPECT_EQ(OffsetOf(stream, stream.GetWriteDataPointer(4, 4)), 60u);  // ends at 64 exactly
    EXPECT_EQ(stream.GetWriterHeader().wrapCount, 0u);
    // Without this the read below would wait for bytes that nobody else is going to publish.
    stream.WriteSubmitData();
    stream.GetReadDataPointer(60, 4);
    EXPECT_EQ(OffsetOf(stream, stream.GetReadDataPointer(4, 4)), 60u);
    EXPECT_EQ(stream.GetReaderHeader().wrapCount, 0u);
    stream.ReadReleaseData();

    // A block that would end at 65 starts again at 0.
    stream.Reset();
    stream.GetWriteDataPointer(60, 4);
    stream.WriteSubmitData();
    stream.GetReadDataPointer(60, 4);
    // The release lets the writer go back to offset 0 below; with the first 60 bytes still held,
    // this single thread would block.
    stream.ReadReleaseData();
    // Alignment 1 adds no padding, so the block would run from 60 to 65, one byte past the end.
    auto* written = static_cast<uint8_t*>(stream.GetWriteDataPointer(5, 1));
    EXPECT_EQ(OffsetOf(stream, written), 0u);
    EXPECT_EQ(stream.GetWriterHeader().wrapCount, 1u);
    std::memcpy(written, "wrap", 5);
    stream.WriteSubmitData();
    // The reader is not told about the wrap: it applies the same size rule to the same request and
    // arrives at offset 0 by itself.
    const void* read = stream.GetReadDataPointer(5, 1);
    EXPECT_EQ(OffsetOf(stream, read), 0u);
    EXPECT_EQ(stream.GetReaderHeader().wrapCount, 1u);
    EXPECT_STREQ(static_cast<const char*>(read), "wrap");
}

TEST(CommandStreamBuffer, WriterFillsUpToTheReaderAndOneByteMoreWaitsForARelease)
{
    CommandStreamBuffer stream;
    stream.Create(Mode::ThreadedRing, 64);
    stream.GetWriteDataPointer(32, 4);
    stream.WriteSubmitData();
    stream.GetReadDataPointer(32, 4);
    stream.ReadReleaseData();  // the reader has given back [0, 32)
    // This block takes [32, 64) and the next one wraps to [0, 32), so the ring is then full, with
    // the writer standing exactly where the reader's released space ends.
    stream.GetWriteDataPointer(32, 4);
    EXPECT_EQ(OffsetOf(stream, stream.GetWriteDataPointer(32, 4)), 0u);  // fills up to 32 exactly
    EXPECT_EQ(stream.GetWriterHeader().position, 32u);

    std::atomic<bool> written{false};
    // One more byte would overwrite data not yet read at offset 32, so this call has to sleep, and
    // it needs its own thread because the main thread must play the reader.
    std::thread writer([&] {
        stream.GetWriteDataPointer(1, 1);
        written = true;
        stream.WriteSubmitData();
    });
    LetOtherThreadBlock();
    EXPECT_FALSE(written.load());
    // The waiting writer published its bytes: the reader finds them.
    stream.GetReadDataPointer(32, 4);
    // The first read took [32, 64); this one wraps to [0, 32). The release after it frees the room
    // the writer sleeps for.
    stream.GetReadDataPointer(32, 4);
    stream.ReadReleaseData();
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_GT(stream.GetWriterWaitTime(), 0.0);
}

TEST(CommandStreamBuffer, AfterTheReaderClosesTheWriterDropsWithoutWaiting)
{
    ConsoleCapture console;
    CommandStreamBuffer stream;
    stream.Create(Mode::ThreadedRing, 64);
    // The whole ring is taken and nothing is read, so the thread's first block already has to
    // wait.
    stream.GetWriteDataPointer(64, 4);
    // A writer asleep on the full ring wakes when the reader closes, then
    // laps the ring many times over without ever waiting again.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Five 12-byte blocks fit in 64 bytes, so 1000 blocks make about 200 laps, well over the
        // 100 checked below.
        for (uint32_t i = 0; i < 1000; ++i) {
            auto* block = static_cast<uint32_t*>(stream.GetWriteDataPointer(12, 4));
            // Dropped blocks are still written to, so the pointer must stay usable inside the ring
            // after the reader closes.
            block[0] = block[1] = block[2] = i;
            if (i % 7 == 0)
                stream.WriteSubmitData();
        }
        done = true;
    });
    LetOtherThreadBlock();
    EXPECT_FALSE(done.load());
    stream.CloseReader();
    writer.join();
    EXPECT_TRUE(stream.IsReaderClosed());
    EXPECT_LE(stream.GetWriterHeader().position, 64u);
    EXPECT_GT(stream.GetWriterHeader().wrapCount, 100u);
    // One message for the whole run, not one for each dropped block.
    EXPECT_EQ(ConsoleCapture::Count("the reader has stopped"), 1u) << ConsoleCapture::Text();
    // A fresh stream reads and writes again.
    stream.Create(Mode::ThreadedRing, 64);
    EXPECT_FALSE(stream.IsReaderClosed());
}

TEST(CommandStreamBuffer, CaughtUpReaderSleepsUntilTheNextSubmit)
{
    CommandStreamBuffer stream;
    stream.Create(Mode::ThreadedRing, 256);
    std::atomic<uint32_t> seen{0};
    std::thread reader([&] { seen = stream.ReadValue<uint32_t>(); });
    LetOtherThreadBlock();
    EXPECT_EQ(seen.load(), 0u);
    // Writing alone does not show the value to the reader; the submit that follows publishes it
    // and wakes the thread.
    stream.WriteValue<uint32_t>(77);
    stream.WriteSubmitData();
    reader.join();
    EXPECT_EQ(seen.load(), 77u);
    EXPECT_GT(stream.GetReaderWaitTime(), 0.0);
}

TEST(CommandStreamBuffer, RecordingGrowsOnFirstUseAndReportsTheBytesWritten)
{
    struct Case {
        uint32_t block;
        uint32_t capacity;
    };
    // The first growth gives at least 8192 bytes: 100 gets 8192, 8192 fits exactly, and 10000 gets
    // just what it needs.
    for (Case c : {Case{100, 8192}, Case{8192, 8192}, Case{10000, 10000}}) {
        CommandStreamBuffer stream;
        stream.Create(Mode::GrowableRecording, 0);
        EXPECT_EQ(stream.GetBuffer(), nullptr);
        std::memset(stream.GetWriteDataPointer(c.block, 4), 0xAB, c.block);
        EXPECT_EQ(stream.GetWriterHeader().limit, c.capacity) << c.block;
        // For a recording the current size is the number of bytes written, not the capacity. For a
        // ring it is the capacity, as the reset test below shows.
        EXPECT_EQ(stream.GetCurrentSize(), c.block);
    }
    // Growth keeps what was recorded.
    CommandStreamBuffer stream;
    stream.Create(Mode::GrowableRecording, 0);
    stream.WriteValue<uint32_t>(0xC0FFEE);
    // The first word ends at 4 and alignment 8 moves this block to 8, so it ends at 8 + 9000 =
    // 9008. That passes the first 8192 bytes and forces a growth, after which the buffer pointer
    // must be fetched again.
    stream.GetWriteDataPointer(9000, 8);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(stream.GetBuffer()), 0xC0FFEEu);
    EXPECT_EQ(stream.GetCurrentSize(), 9008u);
}

// An owner keeping a pointer to one written word: the handler reads the word
// each time the stream says written bytes may be reused.
struct WordWatcher {
    // Null means nothing is being watched, and the handler then records nothing.
    const uint32_t* word = nullptr;
    std::vector<uint32_t> seen;
    // Static because the stream takes a plain function and an owner pointer, which it passes back
    // as the argument.
    static void Saw(void* owner)
    {
        auto* watcher = static_cast<WordWatcher*>(owner);
        if (watcher->word != nullptr)
            watcher->seen.push_back(*watcher->word);
    }
};

TEST(CommandStreamBuffer, WrittenBytesHandlerRunsBeforeTheBytesCanBeReused)
{
    struct Case {
        const char* name;
        Mode mode;
        uint32_t size;
        void (*reuse)(CommandStreamBuffer&);
    };
    const Case cases[] = {
        {"ring wraps", Mode::ThreadedRing, 64,
         [](CommandStreamBuffer& s) {
             // The word and the spare block already fill 12 bytes, and 12 + 52 = 64.
             s.GetWriteDataPointer(52, 4);  // up to the end exactly
             s.WriteSubmitData();
             // The reads repeat the sizes of the three writes, and their release opens offset 0.
             // The next block wraps there and zeroes the watched word, so a handler that ran too
             // late would see 0.
             s.GetReadDataPointer(4, 4);
             s.GetReadDataPointer(8, 4);
             s.GetReadDataPointer(52, 4);
             s.ReadReleaseData();
             std::memset(s.GetWriteDataPointer(8, 4), 0, 8);
             EXPECT_EQ(s.GetWriterHeader().wrapCount, 1u);
         }},
        {"recording grows", Mode::GrowableRecording, 0,
         [](CommandStreamBuffer& s) { std::memset(s.GetWriteDataPointer(20000, 4), 0, 20000); }},
        {"writes dropped after the reader closed", Mode::ThreadedRing, 64,
         [](CommandStreamBuffer& s) {
             s.CloseReader();
             // 12 + 60 = 72 passes the end of the ring. With the reader closed the writer does not
             // wait but starts over, on top of the watched word.
             std::memset(s.GetWriteDataPointer(60, 4), 0, 60);
         }},
        {"reset", Mode::ThreadedRing, 64, [](CommandStreamBuffer& s) { s.Reset(); }},
        {"destroy", Mode::GrowableRecording, 0, [](CommandStreamBuffer& s) { s.Destroy(); }},
        {"created anew", Mode::GrowableRecording, 0,
         [](CommandStreamBuffer& s) { s.Create(Mode::ThreadedRing, 64); }},
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        // The watcher outlives the stream, whose destruction still calls it.
        WordWatcher watcher;
        CommandStreamBuffer stream;
        stream.Create(c.mode, c.size);
        stream.SetBeforeWrittenBytesReused(&WordWatcher::Saw, &watcher);
        auto* word = static_cast<uint32_t*>(stream.GetWriteDataPointer(4, 4));
        *word = 0xC0FFEE;
        watcher.word = word;
        stream.GetWriteDataPointer(8, 4);  // room enough: nothing is reused
        EXPECT_TRUE(watcher.seen.empty()) << c.name;
        c.reuse(stream);
        ASSERT_FALSE(watcher.seen.empty()) << c.name;
        // The first call is the one that matters, since later ones may already find the bytes
        // overwritten.
        EXPECT_EQ(watcher.seen.front(), 0xC0FFEEu) << c.name;
        // The word's memory may be gone by now, and the stream's destructor calls the handler once
        // more; null keeps it from reading a stale address.
        watcher.word = nullptr;
    }
}

TEST(CommandStreamBuffer, StreamingLayoutAndSkippingReads)
{
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    CommandStreamBuffer stream;
    stream.Create(Mode::GrowableRecording, 0);
    stream.WriteStreamingData(data.data(), 10000, 4, 4096);
    // Taken after the write, because growing past 8192 bytes can move the buffer.
    const uint8_t* bytes = stream.GetBuffer();
    auto word = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    EXPECT_EQ(word(0), 10000u);
    struct Chunk {
        uint32_t at, length;
    };
    uint32_t source = 0;
    // 10000 bytes split into 4096 + 4096 + 1808. After the length word at 0, each chunk is
    // followed by a 4-byte marker, so the second starts at 4 + 4096 + 4 = 4104 and the total is 4
    // + 10000 + 3 * 4 = 10016.
    for (Chunk chunk : {Chunk{4, 4096}, Chunk{4104, 4096}, Chunk{8204, 1808}}) {
        EXPECT_EQ(std::memcmp(bytes + chunk.at, data.data() + source, chunk.length), 0) << chunk.at;
        EXPECT_EQ(word(chunk.at + chunk.length), CommandStreamBuffer::kChunkMarker) << chunk.at;
        source += chunk.length;
    }
    EXPECT_EQ(stream.GetCurrentSize(), 10016u);
    // No submit was called here: the streaming write publishes its own bytes.
    EXPECT_EQ(stream.GetWriterHeader().committedPosition, 10016u);

    // Empty: the length word and one publish.
    stream.WriteStreamingData(nullptr, 0, 4, 4096);
    EXPECT_EQ(stream.GetCurrentSize(), 10020u);
    EXPECT_EQ(stream.GetWriterHeader().committedPosition, 10020u);
    stream.WriteValue<uint32_t>(5150);

    // Reading with and without a destination consumes the same bytes.
    std::vector<uint8_t> copy(10000);
    stream.ReadStreamingData(copy.data(), 10000, 4, 4096);
    EXPECT_EQ(copy, data);
    stream.ReadStreamingData(nullptr, 0, 4, 4096);
    EXPECT_EQ(stream.GetReaderHeader().committedPosition, 10016u);  // nothing released for 0 bytes
    // Getting 5150 proves that the empty read still consumed its length word. The value was never
    // submitted, which a recording's reader does not need.
    EXPECT_EQ(stream.ReadValue<uint32_t>(), 5150u);

    CommandStreamBuffer skipped;
    skipped.Create(Mode::GrowableRecording, 0);
    skipped.WriteStreamingData(data.data(), 10000, 4, 4096);
    // A null destination with a real length skips the data but moves past the length word, chunks
    // and markers just as a copy would.
    skipped.ReadStreamingData(nullptr, 10000, 4, 4096);
    EXPECT_EQ(skipped.GetReaderHeader().position, 10016u);
}

TEST(CommandStreamBuffer, DestroyResetAndViews)
{
    CommandStreamBuffer empty;
    empty.Destroy();  // never had a buffer
    EXPECT_EQ(empty.GetBuffer(), nullptr);

    uint32_t words[4] = {1, 2, 3, 4};
    CommandStreamBuffer view;
    // The words can be read at once, without any submit.
    view.CreateReadOnly(words, sizeof(words));
    EXPECT_EQ(view.ReadValue<uint32_t>(), 1u);
    EXPECT_EQ(view.ReadValue<uint32_t>(), 2u);
    view.Destroy();  // the words are not freed (the address checker would object)
    EXPECT_EQ(view.GetBuffer(), nullptr);
    EXPECT_EQ(words[3], 4u);

    CommandStreamBuffer ring;
    ring.Create(Mode::ThreadedRing, 128);
    uint8_t* buffer = ring.GetBuffer();
    ring.GetWriteDataPointer(100, 4);
    ring.WriteSubmitData();
    ring.Reset();
    EXPECT_EQ(ring.GetBuffer(), buffer);
    EXPECT_EQ(ring.GetCurrentSize(), 128u);
    EXPECT_EQ(ring.GetWriterHeader().position, 0u);
    EXPECT_EQ(ring.GetWriterHeader().limit, 128u);
    EXPECT_EQ(ring.GetWriterHeader().committedPosition, 0u);
    // A block of the full 128 bytes is granted without waiting, so the reset also forgot the 100
    // bytes that were submitted and never read.
    EXPECT_EQ(OffsetOf(ring, ring.GetWriteDataPointer(128, 4)), 0u);

    alignas(16) uint8_t block[40 + 64];
    CommandStreamBuffer inMemory;
    // The size passed covers the whole block. The first 40 bytes hold the stream's headers, which
    // leaves 104 - 40 = 64 for data.
    inMemory.CreateInMemory(Mode::CallerMemory, sizeof(block), block);
    EXPECT_EQ(inMemory.GetBuffer(), block + 40);
    EXPECT_EQ(inMemory.GetCurrentSize(), 64u);
    inMemory.WriteValue<uint32_t>(9);
    inMemory.WriteSubmitData();
    uint32_t writerCommitted;
    // The writer's header starts at byte 20 of the block and its committed position lies 12 bytes
    // in, so the layout in memory is fixed, not just the values the getters return.
    std::memcpy(&writerCommitted, block + 20 + 12, 4);
    EXPECT_EQ(writerCommitted, 4u);
    inMemory.Destroy();
}

// Record sizes both sides derive from the same seed, as the client and the
// render thread derive them from the command ids.
struct RecordShape {
    uint32_t size;
    uint32_t alignment;
};
// Uses exactly one random number per record, so two generators with the same seed stay in step.
// Sizes run from 4 to 300 and bit 16 picks the alignment: 65536 gives 4 + 196 = 200 bytes aligned
// to 8.
RecordShape NextShape(std::mt19937& random)
{
    uint32_t bits = random();
    return {4 + bits % 297, (bits >> 16) & 1 ? 8u : 4u};
}

// Record contents: a window of a fixed pattern chosen by the record's index,
// so that a record read out of place or torn does not compare equal.
const uint8_t* Pattern()
{
    static const std::vector<uint8_t> pattern = [] {
        // A window starts at 255 at the latest and is at most 300 bytes long, so it ends by 555,
        // inside the 600.
        std::vector<uint8_t> bytes(600);
        std::mt19937 random(7);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return pattern.data();
}

// Returns a small checksum of first byte, last byte and size. Check must compute the same formula,
// because the two sums are compared at the end.
uint64_t Fill(uint8_t* block, uint32_t size, uint32_t index)
{
    std::memcpy(block, Pattern() + index % 256, size);
    return uint64_t(block[0]) * 257 + block[size - 1] + size;
}

// Only ever clears the flag, so one damaged record stays visible after later good ones.
uint64_t Check(const uint8_t* block, uint32_t size, uint32_t index, bool& intact)
{
    if (std::memcmp(block, Pattern() + index % 256, size) != 0)
        intact = false;
    return uint64_t(block[0]) * 257 + block[size - 1] + size;
}

void PassRecordsBetweenThreads(CommandStreamBuffer& stream, int records)
{
    constexpr uint32_t kBulkBytes = 1 << 20;
    std::vector<uint8_t> bulk(kBulkBytes);
    // The low byte alone would be the same in every 4096-byte chunk; the shifted part makes
    // neighbouring chunks differ, so a swap of the two shows up.
    for (uint32_t i = 0; i < kBulkBytes; ++i)
        bulk[i] = static_cast<uint8_t>(i ^ (i >> 9));

    uint64_t writerSum = 0, readerSum = 0;
    bool inOrder = true;
    std::vector<uint8_t> received(kBulkBytes);
    // The sums, the flag and the received bytes are written here without locks, and the main
    // thread looks at them only after the join.
    std::thread reader([&] {
        std::mt19937 random(61);
        for (int i = 0; i < records; ++i) {
            RecordShape shape = NextShape(random);
            if (stream.ReadValue<uint32_t>() != static_cast<uint32_t>(i))
                inOrder = false;
            readerSum += Check(static_cast<const uint8_t*>(stream.GetReadDataPointer(shape.size, shape.alignment)),
                               shape.size, static_cast<uint32_t>(i), inOrder);
            // Both sides work in batches of 16 records. A batch takes at most about 5000 bytes
            // with index words and padding, which fits in the 8192-byte rings used below; a batch
            // larger than the ring would leave both threads waiting.
            if (i % 16 == 15)
                stream.ReadReleaseData();
        }
        // Gives back the last records when the count is not a multiple of 16.
        stream.ReadReleaseData();
        uint32_t length = stream.ReadValue<uint32_t>();
        stream.ReadStreamingData(received.data(), length, 4, 4096);
    });
    std::mt19937 random(61);
    for (int i = 0; i < records; ++i) {
        RecordShape shape = NextShape(random);
        stream.WriteValue<uint32_t>(static_cast<uint32_t>(i));
        writerSum += Fill(static_cast<uint8_t*>(stream.GetWriteDataPointer(shape.size, shape.alignment)),
                          shape.size, static_cast<uint32_t>(i));
        if (i % 16 == 15)
            stream.WriteSubmitData();
    }
    // Tells the reader how much to ask for. WriteStreamingData puts its own length word in as
    // well, which ReadStreamingData consumes.
    stream.WriteValue<uint32_t>(kBulkBytes);
    stream.WriteStreamingData(bulk.data(), kBulkBytes, 4, 4096);
    reader.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(readerSum, writerSum);
    EXPECT_EQ(received, bulk);
}

TEST(CommandStreamBuffer, TwoThreadsPassRecordsAndABulkBlockThroughASmallRing)
{
    CommandStreamBuffer ring;
    ring.Create(Mode::ThreadedRing, 8192);
    PassRecordsBetweenThreads(ring, 150000);
    // The bulk block alone is 128 times the size of the ring, so it cannot pass without many
    // wraps.
    EXPECT_GT(ring.GetWriterHeader().wrapCount, 100u);

    // Room for the headers is added on top, so this ring has the same 8192 data bytes as the
    // first.
    std::vector<uint8_t> block(8192 + CommandStreamBuffer::kCallerHeaderBytes);
    CommandStreamBuffer inMemory;
    inMemory.CreateInMemory(Mode::CallerMemory, static_cast<uint32_t>(block.size()), block.data());
    PassRecordsBetweenThreads(inMemory, 50000);
}

}  // namespace
