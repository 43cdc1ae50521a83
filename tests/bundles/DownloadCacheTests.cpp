#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/bundles/WebFile.h"
#include "tests/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay = 24 * 60 * 60;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Waits (at most ten seconds) for the start-up scan of the current cache.
bool WaitForScan()
{
    for (int i = 0; i < 1000; ++i) {
        if (GetCachingManager().GetCache().IsReady())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Holds an exclusive flock on a file, as a writer does.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : m_File(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_File >= 0)
            flock(m_File, LOCK_EX);
    }
    ~HeldLock()
    {
        if (m_File >= 0)
            ::close(m_File);
    }

private:
    int m_File;
};

class DownloadCacheTest : public testing::Test {
protected:
    void SetUp() override { SetCachesFolder(folder.Path().c_str()); }
    void TearDown() override { SetCachesFolder(""); }

    std::string Shared() const { return folder.Path() + "/OrvaneCache/Shared"; }
    // An entry folder on disk with one file of size bytes, last used at time
    // (no record for time < 0).
    std::string MakeEntry(const std::string& name, size_t size, int64_t time)
    {
        const std::string entry = Shared() + "/" + name;
        fs::create_directories(entry);
        WriteText(entry + "/data", std::string(size, 'x'));
        if (time >= 0)
            WriteText(entry + "/__info", "-1\n" + std::to_string(time) + "\n1\ndata\n");
        return entry;
    }
    // The caching manager set up over what is on disk, its scan finished.
    DownloadCache& OpenCache(uint64_t maximum)
    {
        GetCachingManager().SetCache("Shared", maximum, false);
        EXPECT_TRUE(WaitForScan());
        return GetCachingManager().GetCache();
    }

    TemporaryFolder folder;
};

}  // namespace

TEST_F(DownloadCacheTest, KeysHashTheLastPathComponentWithoutQueryAndTheVersion)
{
    DownloadCache& cache = OpenCache(1000);
    EXPECT_EQ(cache.EntryName("http://host/a/data.bundle?x=1", 0), ComputeSHA1Hex("data.bundle", 11).c_str());
    EXPECT_EQ(cache.EntryName("http://other/b/data.bundle", 3), ComputeSHA1Hex("data.bundle@3", 13).c_str());
    EXPECT_EQ(cache.EntryName("http://x/data.bundle", 0).size(), 40u);
    EXPECT_EQ(cache.EntryFolder("abc", true), (Shared() + "/abc").c_str());
    EXPECT_TRUE(fs::is_directory(Shared() + "/abc"));
    EXPECT_EQ(cache.EntryFolder("", false), Shared().c_str());
    EXPECT_EQ(CachePath("", false), (folder.Path() + "/OrvaneCache").c_str());
}

TEST_F(DownloadCacheTest, EntryRecordsRoundTripAndMalformedOnesAreNoFileList)
{
    const std::string entry = folder.Path() + "/entry";
    fs::create_directories(entry);
    const std::vector<CoreString> names = {"CAB-one", "BuildPlayer-Two"};
    EXPECT_EQ(WriteEntryInfo(entry.c_str(), names, 1234), 34u);
    EXPECT_EQ(ReadText(entry + "/__info"), "-1\n1234\n2\nCAB-one\nBuildPlayer-Two\n");
    int64_t time = 0;
    std::vector<CoreString> read;
    ASSERT_TRUE(ReadEntryInfo(entry.c_str(), &time, &read));
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(read, names);

    struct Case {
        const char* text;
        bool timeOnly;
        bool withNames;
        size_t count;
    };
    const Case cases[] = {
        {"-1\n77\n2\none\n", true, false, 0},            // N = 2, one name
        {"-1\n77\n0\n", true, false, 0},                 // N = 0: three lines
        {"-1\n\n77\n\n1\none\ntwo\n", true, true, 1},    // empty lines dropped, extra ignored
        {"-1\n77\n-1\none\n", true, false, 0},           // negative count
        {"1\n77\n1\none\n", false, false, 0},            // not an entry record
        {"-1\n77\n", false, false, 0},                   // too short
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(entry + "/__info", c.text);
        time = 0;
        EXPECT_EQ(ReadEntryInfo(entry.c_str(), &time, nullptr), c.timeOnly);
        if (c.timeOnly)
            EXPECT_EQ(time, 77);
        read.clear();
        EXPECT_EQ(ReadEntryInfo(entry.c_str(), nullptr, &read), c.withNames);
        EXPECT_EQ(read.size(), c.count);
    }
    EXPECT_FALSE(ReadEntryInfo((folder.Path() + "/missing").c_str(), &time, &read));
}

TEST_F(DownloadCacheTest, TheCacheRecordIsWrittenAfterTheScanAndReadByItsRules)
{
    // One reading of the clock: the record holds the oldest entry's own time.
    const int64_t oldest = CacheTimeNow() - 5 * kDay;
    MakeEntry("old", 10, oldest);
    MakeEntry("new", 10, oldest + 4 * kDay);
    DownloadCache& cache = OpenCache(1000);
    const std::string expected = std::to_string(cache.GetExpiryTime()) + "\n1\n" + std::to_string(oldest) + "\n";
    EXPECT_EQ(ReadText(Shared() + "/__info"), expected);

    struct Case {
        const char* text;
        bool readable;
        int64_t expiry;
    };
    const Case cases[] = {
        {"500\n1\n7\n", true, 500}, {"500\n", true, 500},      {"500\n0\n7\n", false, 0},
        {"500\n1\n", false, 0},     {"x\n1\n7\n", false, 0},   {"99999999999\n", false, 0},
    };
    const std::string other = folder.Path() + "/other";
    fs::create_directories(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(other + "/__info", c.text);
        int64_t expiry = 0;
        int64_t third = 0;
        EXPECT_EQ(ReadCacheInfo(other.c_str(), &expiry, &third), c.readable);
        if (c.readable)
            EXPECT_EQ(expiry, c.expiry);
    }
    // A later cache takes its expiry time from the record.
    WriteText(Shared() + "/__info", "4242\n1\n0\n");
    EXPECT_EQ(OpenCache(1000).GetExpiryTime(), 4242);
}

TEST_F(DownloadCacheTest, TheScanDropsExpiredEntriesAndIndexesUnreadableOnesFirst)
{
    const std::string expired = MakeEntry("expired", 100, CacheTimeNow() - 151 * kDay);
    const std::string kept = MakeEntry("kept", 100, CacheTimeNow() - 149 * kDay);
    const std::string unreadable = MakeEntry("unreadable", 50, -1);
    DownloadCache& cache = OpenCache(1000);
    EXPECT_FALSE(fs::exists(expired));
    const std::vector<CacheEntry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, unreadable.c_str());
    EXPECT_EQ(entries[0].time, 0);
    EXPECT_EQ(entries[1].path, kept.c_str());
    EXPECT_EQ(cache.GetUsedBytes(), 100u + (ReadText(kept + "/__info").size()) + 50u);
}

TEST_F(DownloadCacheTest, EnsureSpaceEvictsLeastRecentlyUsedEntriesNotInUse)
{
    const int64_t now = CacheTimeNow();
    const std::string oldest = MakeEntry("oldest", 300, now - 30);
    const std::string held = MakeEntry("held", 300, now - 20);
    const std::string recent = MakeEntry("recent", 300, now - 10);
    DownloadCache& cache = OpenCache(1000);
    const uint64_t record = ReadText(oldest + "/__info").size();
    ASSERT_EQ(cache.GetUsedBytes(), 3 * (300 + record));

    EXPECT_TRUE(cache.EnsureSpace(10));
    EXPECT_TRUE(fs::exists(oldest));
    {
        HeldLock lock(held + "/data");
        EXPECT_TRUE(cache.EnsureSpace(300));
        EXPECT_FALSE(fs::exists(oldest));
        EXPECT_TRUE(fs::exists(held));
        EXPECT_TRUE(fs::exists(recent));
        // The held entry stays; without it there is not room enough.
        EXPECT_FALSE(cache.EnsureSpace(990));
        EXPECT_TRUE(fs::exists(held));
        EXPECT_FALSE(fs::exists(recent));
        EXPECT_EQ(cache.GetUsedBytes(), 300 + record);
    }
    // A folder already gone is dropped without a removal.
    cache.AddEntry((Shared() + "/gone").c_str(), 400);
    EXPECT_TRUE(cache.EnsureSpace(1000));
    EXPECT_EQ(cache.GetUsedBytes(), 0u);
}

TEST_F(DownloadCacheTest, TouchedEntriesBecomeTheMostRecent)
{
    const int64_t now = CacheTimeNow();
    const std::string a = MakeEntry("a", 10, now - 30);
    const std::string b = MakeEntry("b", 10, now - 20);
    DownloadCache& cache = OpenCache(1000);
    cache.TouchEntry(a.c_str(), now);
    cache.TouchEntry("/unknown", now);
    const std::vector<CacheEntry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, b.c_str());
    EXPECT_EQ(entries[1].path, a.c_str());
    EXPECT_EQ(entries[1].time, now);
}

TEST_F(DownloadCacheTest, SetUpRemovesTemporaryFoldersNobodyWrites)
{
    const std::string temp = folder.Path() + "/OrvaneCache/Temp";
    for (const char* name : {"unlocked", "lockless", "held"})
        fs::create_directories(temp + "/" + name);
    WriteText(temp + "/unlocked/__lock", "");
    WriteText(temp + "/unlocked/part", "x");
    WriteText(temp + "/lockless/part", "x");
    HeldLock lock(temp + "/held/__lock");
    EXPECT_TRUE(GetCachingManager().GetEnabled());
    EXPECT_EQ(GetCachingManager().GetCache().GetMaximumBytes(), uint64_t(INT64_MAX));
    EXPECT_FALSE(fs::exists(temp + "/unlocked"));
    EXPECT_FALSE(fs::exists(temp + "/lockless"));
    EXPECT_TRUE(fs::exists(temp + "/held/__lock"));

    const CoreString made = NewTempDownloadFolder();
    EXPECT_EQ(fs::path(made.c_str()).parent_path(), temp);
    EXPECT_EQ(fs::path(made.c_str()).filename().string().size(), 32u);
    EXPECT_TRUE(fs::is_directory(made.c_str()));
    EXPECT_NE(NewTempDownloadFolder(), made);
}

TEST_F(DownloadCacheTest, TwoThreadsAskingFirstShareOneManager)
{
    CachingManager* seen[2] = {nullptr, nullptr};
    std::thread first([&] { seen[0] = &GetCachingManager(); });
    std::thread second([&] { seen[1] = &GetCachingManager(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(WaitForScan());
}

TEST_F(DownloadCacheTest, FolderSizesCountEveryFileBelowIn64Bits)
{
    const std::string big = folder.Path() + "/big";
    fs::create_directories(big + "/inner");
    WriteText(big + "/a", std::string(100, 'a'));
    WriteText(big + "/inner/b", std::string(23, 'b'));
    // A sparse file past 4 GiB.
    {
        std::ofstream sparse(big + "/sparse", std::ios::binary);
        sparse.seekp(int64_t(5) << 30);
        sparse.put('z');
    }
    EXPECT_EQ(FolderSize(big.c_str()), (uint64_t(5) << 30) + 1 + 123);
}
