#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/BackupExclusion.h"
#include "Runtime/bundles/DownloadCache.h"
#include "tests/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

class DownloadCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCachesFolder(folder.Path().c_str());
        cache().ClearIndex();
    }
    void TearDown() override
    {
        cache().ClearIndex();
        cache().SetMaximumBytes(int64_t(4) << 30);
        SetCachesFolder("");
    }
    static DownloadCache& cache() { return GetDownloadCacheManager().GetCurrentCache(); }
    // An entry folder holding one file of size bytes, used at time.
    CoreString Entry(const char* name, size_t size, int64_t time)
    {
        const CoreString entry = cache().GetEntryFolder(name, true);
        std::ofstream(std::string(entry.c_str()) + "/data", std::ios::binary) << std::string(size, 'x');
        cache().TouchEntry(entry, time);
        return entry;
    }

    TemporaryFolder folder;
};

}  // namespace

TEST_F(DownloadCacheTest, EntryFoldersLieInTheSharedCacheAndKeepTheirFileListInInfo)
{
    const CoreString entry = cache().GetEntryFolder("abc", true);
    EXPECT_EQ(entry, (folder.Path() + "/OrvaneCache/Shared/abc").c_str());
    EXPECT_TRUE(fs::is_directory(entry.c_str()));
    const std::vector<CoreString> files = {"one.cache", "two.cache"};
    EXPECT_GT(WriteCacheEntryInfo(entry, files, 1234), 0u);
    std::ifstream info(std::string(entry.c_str()) + "/__info");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(info), {}), "-1\n1234\n2\none.cache\ntwo.cache\n");
    int64_t time = 0;
    std::vector<CoreString> read;
    ASSERT_TRUE(ReadCacheEntryInfo(entry, &time, &read));
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(read, files);
    std::ofstream(std::string(entry.c_str()) + "/__info") << "3\n1234\n0\n";
    EXPECT_FALSE(ReadCacheEntryInfo(entry, &time, &read));
    EXPECT_EQ(ExcludeFileFromBackup(entry), 0);
}

TEST_F(DownloadCacheTest, ReservingSpaceEvictsTheLeastRecentlyUsedEntriesFirst)
{
    cache().SetMaximumBytes(1000);
    const CoreString old = Entry("old", 400, 10);
    const CoreString recent = Entry("recent", 400, 30);
    const CoreString middle = Entry("middle", 100, 20);
    EXPECT_TRUE(cache().ReserveSpace(100));
    EXPECT_TRUE(fs::exists(old.c_str()));
    EXPECT_TRUE(cache().ReserveSpace(300));
    EXPECT_FALSE(fs::exists(old.c_str()));
    EXPECT_TRUE(fs::exists(middle.c_str()));
    EXPECT_TRUE(fs::exists(recent.c_str()));
    EXPECT_EQ(cache().GetUsedBytes(), 500);
    EXPECT_FALSE(cache().ReserveSpace(2000));
    EXPECT_EQ(cache().GetUsedBytes(), 0);
}
