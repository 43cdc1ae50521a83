// orvane-test: own-program
// Bundles through the download cache: the disk-cache body streams, opening a
// cached entry on the loading thread and the cached request against a
// cpp-httplib server the test starts on 127.0.0.1.
#include "Runtime/bundles/WWWCached.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/Foundation/WWWConnection.h"
#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/AsyncCachedOrvaneWebStream.h"
#include "Runtime/bundles/DiskCacheEntryWriter.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/PreloadManager.h"
#include "TemporaryFolder.h"
#include "bundles/BundleTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kFiles = {"CAB-1234", "CAB-1234-more"};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Serves one container under "/bundles/cars.orvane3d", counting requests.
class BundleServer {
public:
    explicit BundleServer(std::vector<uint8_t> container) : m_Container(std::move(container))
    {
        m_Server.set_keep_alive_max_count(1);
        m_Server.Get("/bundles/cars.orvane3d", [this](const httplib::Request&, httplib::Response& response) {
            ++m_Requests;
            response.set_content(std::string(m_Container.begin(), m_Container.end()), "application/octet-stream");
        });
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    }
    ~BundleServer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/bundles/cars.orvane3d"; }
    int Requests() const { return m_Requests.load(); }

private:
    std::vector<uint8_t> m_Container;
    httplib::Server m_Server;
    std::atomic<int> m_Requests{0};
    int m_Port = 0;
    std::thread m_Thread;
};

class CachedBundleTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartDataBuilderRuntime(); }
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        SetCachesFolder(caches.Path().c_str());
        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
    }
    void TearDown() override
    {
        PreloadManagerInstance().WaitForAllToComplete();
        PreloadManagerInstance().UpdatePerFrame();
        for (WebFileStream* stream : streams)
            stream->Release();
        SetPersistentManagerInstance(nullptr);
        manager.reset();
        SetCachesFolder("");
    }

    std::vector<uint8_t> Package(bool compressed = false)
    {
        return bundle_test::WritePackage(data.Path(), kFiles, true, compressed);
    }
    // A finished download of the container, written into the cache under the URL.
    WebFileStream* Download(const std::vector<uint8_t>& container, const std::string& url, uint32_t crc = 0)
    {
        auto* stream = new WebFileStream(url.c_str(), 0, crc);
        stream->AddReference();
        streams.push_back(stream);
        stream->Feed(container.data(), container.size(), true);
        stream->WaitAndIntegrate();
        return stream;
    }
    std::string EntryFolder(const std::string& url, int version = 0)
    {
        DownloadCache& cache = GetCachingManager().GetCache();
        return cache.EntryFolder(cache.EntryName(url.c_str(), version), false).c_str();
    }
    std::set<std::string> TemporaryFolders()
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(caches.Path() + "/OrvaneCache/Temp", error))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Runs frames of the request side and the preload queue until the
    // condition holds (at most twenty seconds).
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (Clock::now() > limit)
                return false;
            WaitForWWWConnections(0.02);
            IntegrateWebFileStreams();
            PreloadManagerInstance().UpdatePerFrame();
        }
        return true;
    }
    AsyncCachedOrvaneWebStream* Open(const std::string& url, uint32_t crc = 0)
    {
        AsyncCachedOrvaneWebStream* operation = OpenCachedAssetBundle(url, 0, crc);
        EXPECT_TRUE(PumpUntil([&] { return operation->IsDone(); }));
        return operation;
    }

    TemporaryFolder caches;
    TemporaryFolder data;
    std::unique_ptr<PathNamePersistentManager> manager;
    std::vector<WebFileStream*> streams;
};

}  // namespace

TEST_F(CachedBundleTest, DownloadsLandInTheCacheAndOpenFromThereOnTheLoadingThread)
{
    const std::string url = "http://user:secret@127.0.0.1/bundles/cars.orvane3d?x=1";
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const std::vector<uint8_t> container = Package(compressed);
        ConsoleCapture console;
        WebFileStream* stream = Download(container, url);
        ASSERT_FALSE(stream->HasError()) << stream->GetErrorText();
        EXPECT_TRUE(stream->IsCaching());
        const std::string entry = EntryFolder(url);
        EXPECT_EQ(ConsoleCapture::Count("http://127.0.0.1/bundles/cars.orvane3d?x=1 cached to " + entry), 1u);
        EXPECT_EQ(ConsoleCapture::Count("secret"), 0u);
        EXPECT_TRUE(TemporaryFolders().empty());
        const std::string record = ReadText(entry + "/__info");
        EXPECT_EQ(record.substr(record.find('\n', 3)), "\n2\nCAB-1234\nCAB-1234-more\n");
        EXPECT_EQ(fs::file_size(entry + "/CAB-1234") + fs::file_size(entry + "/CAB-1234-more") + record.size(),
                  GetCachingManager().GetCache().GetUsedBytes() / (compressed ? 2 : 1));

        AsyncCachedOrvaneWebStream* operation = Open(url);
        EXPECT_EQ(operation->GetError(), "");
        AssetBundle* bundle = PPtr<AssetBundle>(operation->GetBundleID()).Resolve();
        ASSERT_NE(bundle, nullptr);
        ASSERT_NE(bundle->GetCachedFiles(), nullptr);
        EXPECT_EQ(bundle->GetFileNames(), (std::vector<CoreString>{"CAB-1234", "CAB-1234-more"}));
        const auto range = bundle->GetContainerRange("textures/car.png");
        ASSERT_NE(range.first, range.second);
        auto* text = static_cast<TextAsset*>(range.first->second.asset.Resolve());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetScriptText(), "first");

        // A second open while the files are loaded is refused.
        AsyncCachedOrvaneWebStream* again = Open(url);
        EXPECT_TRUE(again->WasRefused());
        EXPECT_EQ(again->GetError(), "Cannot load cached AssetBundle. A file of the same name is already loaded from "
                                     "another AssetBundle.");
        again->DropReference();
        UnloadAssetBundle(bundle, true);
        operation->DropReference();
    }
}

TEST_F(CachedBundleTest, CachedEntriesAreCheckedAgainstTheirCRC)
{
    const std::vector<uint8_t> container = Package();
    const std::string url = "http://127.0.0.1/crc.orvane3d";
    ASSERT_FALSE(Download(container, url)->HasError());
    const uint32_t right = CRC32OfFiles(EntryFolder(url).c_str(), {"CAB-1234", "CAB-1234-more"});

    AsyncCachedOrvaneWebStream* wrong = Open(url, right ^ 1);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle",
                  right ^ 1, right);
    EXPECT_EQ(wrong->GetError(), expected);
    EXPECT_EQ(wrong->GetBundleID(), 0);
    EXPECT_FALSE(fs::exists(EntryFolder(url)));
    wrong->DropReference();

    AsyncCachedOrvaneWebStream* missing = Open(url, right);
    EXPECT_EQ(missing->GetError(), "Could not read __info file.");
    missing->DropReference();

    // A download with a CRC is checked before it becomes an entry.
    WebFileStream* checked = Download(container, url, right ^ 1);
    EXPECT_NE(checked->GetErrorText().find("CRC Mismatch. Provided"), std::string::npos);
    EXPECT_FALSE(fs::exists(EntryFolder(url)));
    EXPECT_TRUE(TemporaryFolders().empty());
}

TEST_F(CachedBundleTest, ACutShortDownloadLeavesNoEntryAndNoTemporaryFolder)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        std::vector<uint8_t> container = Package(compressed);
        container.resize(container.size() - 100);
        const std::string url = "http://127.0.0.1/short.orvane3d";
        WebFileStream* stream = Download(container, url);
        EXPECT_TRUE(stream->HasError());
        EXPECT_FALSE(fs::exists(EntryFolder(url)));
        EXPECT_TRUE(TemporaryFolders().empty());
    }
}

TEST_F(CachedBundleTest, RecordsNamingPathsOutsideTheEntryAreUnreadable)
{
    const std::string url = "http://127.0.0.1/escape.orvane3d";
    ASSERT_FALSE(Download(Package(), url)->HasError());
    for (const char* name : {"/etc/passwd", "../escape", "a/../../b"}) {
        SCOPED_TRACE(name);
        ASSERT_GT(WriteEntryInfo(EntryFolder(url).c_str(), {"CAB-1234", name}, CacheTimeNow()), 0u);
        AsyncCachedOrvaneWebStream* operation = Open(url);
        EXPECT_EQ(operation->GetError(), "Could not read __info file.");
        EXPECT_FALSE(manager->IsNamedFileLoaded("CAB-1234"));
        operation->DropReference();
    }
}

TEST_F(CachedBundleTest, WithoutRoomOrWithoutAWritableCacheNothingStays)
{
    const std::vector<uint8_t> container = Package();
    GetCachingManager().SetCache("Shared", 64, false);
    ASSERT_TRUE(PumpUntil([] { return GetCachingManager().GetCache().IsReady(); }));
    const std::string url = "http://127.0.0.1/full.orvane3d";
    {
        DiskCacheEntryWriter writer(url, 0);
        std::string error;
        EXPECT_FALSE(writer.CheckSpace(container.size(), error));
        EXPECT_EQ(error, "Not enough space in cache to write file.");
    }
    // The download goes on in memory, uncached.
    WebFileStream* full = Download(container, url);
    EXPECT_FALSE(full->HasError()) << full->GetErrorText();
    EXPECT_FALSE(full->IsCaching());
    EXPECT_FALSE(fs::exists(EntryFolder(url)));
    EXPECT_TRUE(TemporaryFolders().empty());

    // A cache that cannot be written: the download goes on in memory.
    GetCachingManager().SetCache("Shared", uint64_t(1) << 40, false);
    const std::string blocked = caches.Path() + "/blocked";
    std::ofstream(blocked) << "a file, not a folder";
    SetCachesFolder(blocked.c_str());
    WebFileStream* memory = Download(container, url);
    EXPECT_FALSE(memory->HasError()) << memory->GetErrorText();
    EXPECT_FALSE(memory->IsCaching());
    AssetBundle* bundle = ExtractAssetBundle(memory, url);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetCachedFiles(), nullptr);
}

TEST_F(CachedBundleTest, EntryFilesAreWrittenBlockByBlock)
{
    using Entry = FileStream::DirectoryEntry;
    const std::vector<Entry> directory = {
        {"first", 20, nullptr, 10}, {"empty", 20, nullptr, 20}, {"second", 30, nullptr, 20}};
    std::vector<uint8_t> body(30);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t('a' + i % 26);
    std::string temporary;
    {
        DiskCacheEntryWriter writer("http://127.0.0.1/blocks.orvane3d", 0);
        ASSERT_TRUE(writer.IsOpen());
        temporary = writer.GetTemporaryFolder().c_str();
        std::string error;
        // The first block ends inside "first"; the second ends where "second" begins.
        ASSERT_TRUE(writer.WriteEntryFiles(directory, body.data(), 0, 15, error)) << error;
        EXPECT_EQ(ReadText(temporary + "/first"), "klmno");
        EXPECT_FALSE(fs::exists(temporary + "/second"));
        ASSERT_TRUE(writer.WriteEntryFiles(directory, body.data() + 15, 15, 5, error)) << error;
        EXPECT_EQ(ReadText(temporary + "/first"), "klmnopqrst");
        EXPECT_TRUE(fs::exists(temporary + "/empty"));
        EXPECT_TRUE(fs::exists(temporary + "/second"));
        EXPECT_EQ(fs::file_size(temporary + "/second"), 0u);
        ASSERT_TRUE(writer.WriteEntryFiles(directory, body.data() + 20, 20, 10, error)) << error;
        EXPECT_EQ(ReadText(temporary + "/second"), "uvwxyzabcd");
        EXPECT_EQ(fs::file_size(temporary + "/empty"), 0u);
        EXPECT_EQ(writer.GetBytesWritten(), 20u);
        // The lock is held while the folder is written.
        EXPECT_TRUE(IsPathLocked(temporary.c_str()));
    }
    EXPECT_FALSE(fs::exists(temporary)) << "a folder never moved into the cache goes";
}

TEST_F(CachedBundleTest, WithoutItsBundleObjectACachedPackageOpensAsAnEmptyCompatibleBundle)
{
    const std::string url = "http://127.0.0.1/plain.orvane3d";
    ASSERT_FALSE(Download(bundle_test::WritePackage(data.Path(), kFiles, false, false), url)->HasError());
    AsyncCachedOrvaneWebStream* operation = Open(url);
    EXPECT_EQ(operation->GetError(), "");
    AssetBundle* bundle = PPtr<AssetBundle>(operation->GetBundleID()).Resolve();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_TRUE(bundle->m_Container.empty());
    CoreString error;
    EXPECT_TRUE(bundle->CheckCompatibility(url, error)) << error;
    UnloadAssetBundle(bundle, true);
    operation->DropReference();
}

// The cache is enabled as the caching manager is set up, and nothing turns it
// off; a cache that cannot be written is what sends the request down its
// plain path, as the disabled cache would.
TEST_F(CachedBundleTest, ARequestWhoseCacheCannotBeWrittenDownloadsPlainlyAndKeepsTheBundleInMemory)
{
    BundleServer server(Package());
    ASSERT_TRUE(PumpUntil([] { return GetCachingManager().GetCache().IsReady(); }));
    const std::string blocked = caches.Path() + "/blocked";
    std::ofstream(blocked) << "a file, not a folder";
    SetCachesFolder(blocked.c_str());
    ConsoleCapture console;
    auto* request = new WWWCached(server.URL().c_str(), 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return request->HasFinished(); }));
    EXPECT_EQ(request->GetError(), nullptr);
    AssetBundle* bundle = request->WWW::GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetCachedFiles(), nullptr);
    ASSERT_NE(bundle->GetWebStream(), nullptr);
    EXPECT_FALSE(bundle->GetWebStream()->IsCaching()) << "the bundle comes from memory";
    EXPECT_TRUE(manager->IsNamedFileLoaded("CAB-1234"));
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(ConsoleCapture::Count("starting www download: " + server.URL()), 1u);
    EXPECT_EQ(ConsoleCapture::Count("loading from cache"), 0u);
    EXPECT_EQ(ConsoleCapture::Count(" cached to "), 0u);
    UnloadAssetBundle(bundle, true);
    request->DropReference();
}

TEST_F(CachedBundleTest, ACachedRequestDownloadsOnceThenOpensFromDisk)
{
    BundleServer server(Package(true));
    {
        ConsoleCapture console;
        auto* request = new WWWCached(server.URL().c_str(), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return request->HasFinished(); }));
        EXPECT_EQ(request->GetError(), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("starting www download: " + server.URL()), 1u);
        EXPECT_EQ(ConsoleCapture::Count(server.URL() + " cached to " + EntryFolder(server.URL())), 1u);
        EXPECT_EQ(ConsoleCapture::Count("loading from cache: " + server.URL()), 1u);
        AssetBundle* bundle = request->WWW::GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
        EXPECT_NE(bundle->GetCachedFiles(), nullptr) << "the bundle comes from disk";
        EXPECT_EQ(server.Requests(), 1);

        // While its files are loaded, another request is refused and downloads nothing.
        auto* again = new WWWCached(server.URL().c_str(), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return again->HasFinished(); }));
        ASSERT_NE(again->GetError(), nullptr);
        EXPECT_STREQ(again->GetError(), "Cannot load cached AssetBundle. A file of the same name is already loaded "
                                        "from another AssetBundle.");
        EXPECT_EQ(ConsoleCapture::Count("starting www download"), 1u);
        EXPECT_EQ(server.Requests(), 1);
        again->DropReference();
        UnloadAssetBundle(bundle, true);
        request->DropReference();
    }
    {
        ConsoleCapture console;
        auto* request = new WWWCached(server.URL().c_str(), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return request->HasFinished(); }));
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_EQ(ConsoleCapture::Count("WWWCached data can only be accessed using the assetBundle property!"), 1u);
        EXPECT_EQ(ConsoleCapture::Count("starting www download"), 0u);
        EXPECT_EQ(server.Requests(), 1);
        // Cancelled before the bundle was handed out: it goes with its objects.
        const InstanceID bundle = PPtr<AssetBundle>(request->WWW::GetAssetBundle()).GetInstanceID();
        ASSERT_NE(bundle, 0);
        request->DropReference();
        UnloadAssetBundle(PPtr<AssetBundle>(bundle).Resolve(), true);
    }
    {
        auto* request = new WWWCached(server.URL().c_str(), 0, 0);
        request->Cancel();
        EXPECT_TRUE(request->HasFinished());
        EXPECT_FALSE(manager->IsNamedFileLoaded("CAB-1234"));
        request->DropReference();
    }
}
