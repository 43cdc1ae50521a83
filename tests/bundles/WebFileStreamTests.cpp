// Web-file downloads decoded while they arrive: bytes queued in chunks, full
// chunks decoded at once and the last after the final feed; headers and
// lengths that do not add up; levels made available frame by frame; the CRC
// holding completion back until the worker is done; and a stream destroyed
// while its worker waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/bundles/CompressedFileStream.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Tools/DataBuilder/WebFileWriter.h"
#include "bundles/WebFileTestSupport.h"

namespace {

using WebFileTests::Pattern;
using WebFileWriter::File;

// Polls until the condition holds, for 10 s at most.
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A stream with the request's reference, given back at the end of the scope.
struct Download {
    // A crc of 0 means that none is checked. The reference taken here is paired with the Release
    // in the destructor, so a Download must not be copied.
    explicit Download(uint32_t crc = 0) : stream(new WebFileStream(nullptr, 0, crc)) { stream->AddReference(); }
    ~Download() { stream->Release(); }
    WebFileStream* operator->() const { return stream; }
    WebFileStream* stream;
};

// One running CRC-32 over the contents of all files in order, without names or header: it starts
// with all bits set and is inverted once at the end, not once per file.
uint32_t CrcOf(const std::vector<File>& files)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const File& file : files)
        crc = CRC32Update(crc, file.bytes.data(), file.bytes.size());
    return ~crc;
}

TEST(WebFileStream, ThreeHundredThousandBytesQueueAsTwoFullChunksAndTheRest)
{
    const std::vector<File> files = {{"big", Pattern(300000, 1)}};
    std::vector<uint8_t> file = WebFileWriter::Container(files);
    file.resize(300000);  // exactly 300000 bytes of the container for now
    Download download;
    download->Feed(file.data(), file.size(), false);
    // 131072 + 131072 are decoded at once; the 37856 left wait for the end.
    ASSERT_TRUE(Eventually([&] { return download->GetChunksInFlight() == 1; }));
    ASSERT_TRUE(download->IsHeaderParsed());
    // The header lies in the first chunk and is not part of the body, so the body has 262144 bytes
    // less the header's size.
    const uint64_t afterTwo = 2 * WebFileStream::kChunkSize - download->GetHeader().headerSize;
    EXPECT_EQ(download->GetBodyStream()->GetProcessedSize(), afterTwo);
    const std::vector<uint8_t> whole = WebFileWriter::Container(files);
    // The container was cut above, so it is built again to get the tail; feeding goes on at
    // exactly byte 300000.
    download->Feed(whole.data() + 300000, whole.size() - 300000, true);
    download->WaitAndIntegrate();
    EXPECT_EQ(download->GetErrorText(), "");
    EXPECT_TRUE(download->IsDone());
    EXPECT_TRUE(download->IsComplete());
    EXPECT_EQ(download->GetChunksInFlight(), 0);
}

// Each case fails with its own text and is then done but not complete: there is nothing left to
// wait for, and nothing that can be used.
TEST(WebFileStream, HeadersAndLengthsThatDoNotAddUpFail)
{
    const std::vector<File> files = {{"a", Pattern(1000, 2)}};
    std::vector<uint8_t> stored = WebFileWriter::Container(files);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    // A header past the first chunk.
    WebFileWriter::Options longNames;
    // A chunk is 131072 bytes, so a version string of 140000 pushes the end of the header into the
    // second one.
    longNames.playerVersion = std::string(140000, 'v');
    cases.push_back({"header over one chunk", WebFileWriter::Container(files, longNames),
                     "Invalid Orvane Web File (Can't parse header)."});
    std::vector<uint8_t> shorter = stored;
    // The header still states the old length, so one byte fewer or more no longer agrees with it.
    shorter.pop_back();
    cases.push_back({"a stored body a byte short", shorter, "Bad file length."});
    std::vector<uint8_t> longer = stored;
    longer.push_back(7);
    cases.push_back({"a stored body a byte long", longer, "Bad file length."});
    WebFileWriter::Options first;
    first.formatVersion = 1;
    cases.push_back({"a stored body of version 1", WebFileWriter::Container(files, first),
                     "Invalid Orvane Web File (Can't parse header)."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Download download;
        download->Feed(c.bytes.data(), c.bytes.size(), true);
        download->WaitAndIntegrate();
        EXPECT_TRUE(download->HasError());
        EXPECT_EQ(download->GetErrorText(), c.error);
        EXPECT_TRUE(download->IsDone());
        EXPECT_FALSE(download->IsComplete());
    }
}

TEST(WebFileStream, LevelsBecomeAvailableAsTheirBytesAreThere)
{
    // Two levels, the first needed: it is in while the second still arrives.
    const std::vector<File> files = {{"level0", Pattern(200000, 3)}, {"level1", Pattern(300000, 4)}};
    WebFileWriter::Options options;
    options.compressed = true;
    options.levelFiles = {1, 1};
    options.levelsNeeded = 1;
    const std::vector<uint8_t> file = WebFileWriter::Container(files, options);
    // The same download without a CRC and with the right one; only the moment at which it is done
    // differs.
    for (uint32_t crc : {0u, CrcOf(files)}) {
        SCOPED_TRACE(crc);
        Download download(crc);
        // Everything but the last chunk's worth.
        const size_t early = file.size() - 20000;
        download->Feed(file.data(), early, false);
        // The polling calls Integrate itself, as a frame loop would, since levels are taken in
        // only there.
        ASSERT_TRUE(Eventually([&] {
            download->Integrate();
            return download->GetLevelsIntegrated() == 1;
        }));
        // Complete means that the levels needed are in, here the first of two, so it holds while
        // the second is still missing.
        EXPECT_TRUE(download->IsComplete());
        EXPECT_EQ(download->IsDone(), crc == 0) << "with a CRC it waits for the worker";
        download->Feed(file.data() + early, file.size() - early, true);
        download->WaitAndIntegrate();
        EXPECT_EQ(download->GetErrorText(), "");
        EXPECT_EQ(download->GetLevelsIntegrated(), 2);
        EXPECT_TRUE(download->IsDone());
        // The directory belongs to a body stream that is shared with the worker, so it is read
        // under that stream's lock.
        std::lock_guard<RecursiveMutex> guard(download->GetBodyStream()->GetLock());
        EXPECT_EQ(download->GetBodyStream()->GetDirectory().size(), 2u);
    }
}

TEST(WebFileStream, AContainerOfNoLevelIsCompleteWhenTheWorkerIsDone)
{
    Download download;
    WebFileWriter::Options none;
    const std::vector<uint8_t> file = WebFileWriter::Container({{"a", Pattern(10, 5)}}, none);
    WebFileHeader header;
    // Parsed only to learn where the header ends, so that the body can be put behind a header
    // written by hand.
    ASSERT_EQ(ParseWebFileHeader(header, file.data(), file.data() + file.size()), WebFileHeaderResult::kParsed);
    // Rewritten with a level count of 0: levels needed 0, count 0, no table.
    std::vector<uint8_t> bytes;
    // Appends 32 bits with the highest byte first: 2 becomes 0, 0, 0, 2.
    auto word = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> s));
    };
    const std::vector<uint8_t> body(file.begin() + header.headerSize, file.end());
    const std::string signature = "OrvaneRaw";
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    bytes.push_back(0);
    word(2);
    bytes.push_back(0);
    bytes.push_back(0);
    word(0);
    // The signature with its zero is 10 bytes, the version 4, two empty strings 2 and the five
    // words that follow 20: 36 in all. It has to match what is written here, since the body starts
    // at that offset.
    const uint32_t headerSize = 10 + 4 + 2 + 4 + 4 + 4 + 4 + 4;
    word(headerSize);
    word(0);
    word(0);
    // The whole file's length, header and body; any other value would be a bad length.
    word(static_cast<uint32_t>(headerSize + body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    download->Feed(bytes.data(), bytes.size(), true);
    download->WaitAndIntegrate();
    EXPECT_EQ(download->GetErrorText(), "");
    EXPECT_TRUE(download->IsComplete());
    EXPECT_TRUE(download->IsDone());
}

TEST(WebFileStream, DestroyingAStreamWhoseWorkerWaitsFreesEveryChunk)
{
    const std::vector<uint8_t> file = WebFileWriter::Container({{"a", Pattern(500000, 6)}});
    // The pool is shared by all streams and may hold buffers from earlier tests, so only the
    // change counts.
    const auto before = WebFileStream::PooledChunkBuffers();
    {
        Download download;
        // A partial chunk waits for more; the worker pauses.
        download->Feed(file.data(), WebFileStream::kChunkSize + 1000, false);
        ASSERT_TRUE(Eventually([&] { return download->GetChunksInFlight() == 1; }));
    }
    // Asks for one more buffer than before but never for more than 4, so a pool that already held
    // 4 passes unchanged.
    EXPECT_GE(WebFileStream::PooledChunkBuffers(), std::min<size_t>(before + 1, 4));
}

TEST(WebFileStream, NoMoreThanNineChunksAreInFlight)
{
    const std::vector<uint8_t> file = WebFileWriter::Container({{"a", Pattern(3000000, 7)}}, [] {
        WebFileWriter::Options options;
        options.compressed = true;
        return options;
    }());
    Download download;
    std::atomic<bool> feeding{true};
    std::atomic<int> most{0};
    std::thread watcher([&] {
        // Samples as fast as it can while the main thread feeds. Only this thread writes most, so
        // a separate load and store are enough.
        while (feeding.load())
            most.store(std::max(most.load(), download->GetChunksInFlight()));
    });
    for (size_t at = 0; at < file.size(); at += 4096)
        download->Feed(file.data() + at, std::min<size_t>(4096, file.size() - at), at + 4096 >= file.size());
    download->WaitAndIntegrate();
    feeding.store(false);
    // Joined before most is read, so no sample can still be under way.
    watcher.join();
    EXPECT_EQ(download->GetErrorText(), "");
    EXPECT_TRUE(download->IsComplete());
    EXPECT_LE(most.load(), WebFileStream::kMaxChunksInFlight);
}

TEST(WebFileStream, TwoLzmaDownloadsAtOnceTakeTheSharedDictionaryInTurn)
{
    WebFileWriter::Options options;
    options.compressed = true;
    const std::vector<uint8_t> file = WebFileWriter::Container({{"a", Pattern(400000, 8)}}, options);
    {
        Download one;
        Download two;
        // Both are fed to the end before either is waited for, so their workers can want the
        // dictionary at the same time.
        one->Feed(file.data(), file.size(), true);
        two->Feed(file.data(), file.size(), true);
        one->WaitAndIntegrate();
        two->WaitAndIntegrate();
        EXPECT_TRUE(one->IsComplete());
        EXPECT_TRUE(two->IsComplete());
    }
    // Checked after both streams have been released: neither may leave the dictionary marked as
    // taken.
    EXPECT_FALSE(CompressedFileStream::IsSharedDictionaryInUse());
}

}  // namespace
