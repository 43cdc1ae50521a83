// orvane-test: own-program
// The hardware statistics report: the form it builds and the request it
// sends to a cpp-httplib server of the test's own on 127.0.0.1.
#include "Runtime/player/HardwareStatsReport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/Foundation/WWWConnection.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/PreferenceFlags.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "TemporaryFolder.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr const char* kSalt = "abcdefghijklmnopqrstuvwxyza-";

// What the server saw of the one report.
struct SeenReport {
    std::string body;
    std::vector<std::string> contentTypes;
};

// Answers POST /HWStats.cgi on 127.0.0.1, keeping every request it got.
class StatsServer {
public:
    StatsServer()
    {
        m_Server.Post("/HWStats.cgi", [this](const httplib::Request& request, httplib::Response& response) {
            SeenReport seen{request.body, {}};
            auto range = request.headers.equal_range("Content-Type");
            for (auto it = range.first; it != range.second; ++it)
                seen.contentTypes.push_back(it->second);
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Seen.push_back(seen);
            response.set_content("ok", "text/plain");
        });
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // Stopping a server that has not begun listening would leave it listening.
        while (!m_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StatsServer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/HWStats.cgi"; }
    std::vector<SeenReport> Seen()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Seen;
    }

private:
    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<SeenReport> m_Seen;
};

// A listening socket that never accepts: connections open and then hear nothing.
class SilentServer {
public:
    SilentServer()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_Socket, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_Socket); }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/HWStats.cgi"; }

private:
    int m_Socket = -1;
    int m_Port = 0;
};

// A port nothing listens on: a server is bound, its port noted, and stopped.
std::string RefusingURL()
{
    std::string url;
    {
        StatsServer closed;
        url = closed.URL();
    }
    return url;
}

std::vector<std::string> FieldNames(const std::string& body)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string field = body.substr(start, end - start);
        names.push_back(field.substr(0, field.find('=')));
        start = end + 1;
    }
    return names;
}

std::string FieldValue(const std::string& body, const std::string& name)
{
    const std::string key = name + "=";
    size_t at = body.rfind("&" + key);
    at = body.compare(0, key.size(), key) == 0 ? 0 : (at == std::string::npos ? at : at + 1);
    if (at == std::string::npos)
        return "(none)";
    const size_t end = body.find('&', at);
    return body.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Pumps the transfers until `done` holds or the bounded wait is over.
template <class Condition>
bool PumpUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        WaitForWWWConnections(0.01);
    }
    return true;
}

HardwareStatsFields SampleFields()
{
    HardwareStatsFields fields;
    fields.os = "Linux 9.0";
    fields.cpu = "x86_64";
    fields.gfxName = "Renderer";
    fields.gfxVendor = "Vendor";
    fields.gfxVersion = "OpenGL ES 2.0 DRV9";
    fields.gfxDriver = "DRV9";
    fields.cpuCount = 4;
    fields.ramMB = 2048;
    fields.vramMB = 256;
    fields.screenWidth = 640;
    fields.screenHeight = 480;
    fields.flags = HardwareStatsFlags(false, false);
    fields.appId = "com.example.game";
    fields.uuid = "0123-ABCD";
    fields.model = "x86_64";
    fields.engineVersion = "4.6.1f1";
    fields.buildVersion = "1.0";
    return fields;
}

class HardwareStatsReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDocumentsFolder(CoreString(m_Folder.Path().c_str()));
        PlayerPrefs::DeleteAll();
        StartSceneRuntime();
        InitializeManagerClassIDs();
        CreateScreenManager();
        m_Settings = CreateSceneObject<PlayerSettings>(ClassIDs::PlayerSettings);
        SetManagerSlot(kPlayerSettingsSlot, m_Settings);
        Arguments({});
    }
    void TearDown() override
    {
        ReleaseStatsRequest();
        SetManagerSlot(kPlayerSettingsSlot, nullptr);
        ReleaseScreenManager();
        ::unsetenv("ORVANE_STATS_URL");
        ::unsetenv("ORVANE_STATS_SALT");
    }
    void Arguments(std::vector<const char*> flags)
    {
        m_Arguments = {"player"};
        m_Arguments.insert(m_Arguments.end(), flags.begin(), flags.end());
        SetupCommandLine(int(m_Arguments.size()), m_Arguments.data());
    }
    static void Configure(const std::string& url)
    {
        ::setenv("ORVANE_STATS_URL", url.c_str(), 1);
        ::setenv("ORVANE_STATS_SALT", kSalt, 1);
    }

    TemporaryFolder m_Folder;
    PlayerSettings* m_Settings = nullptr;
    std::vector<const char*> m_Arguments;
};

}  // namespace

TEST(HardwareStatsFormat, FormUrlEscapeTable)
{
    struct Case {
        std::string text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a b&c", "a+b%26c"},
        {"\xC3", "%c3"},
        {"plain-Text_1.2~", "plain-Text_1.2~"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\x01\x1f\x7f", 3), "%01%1f%7f"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormUrlEscape(c.text), c.escaped) << c.text;
}

TEST(HardwareStatsFormat, DriverRemovalTable)
{
    struct Case {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const Case cases[] = {
        {"OpenGL ES 2.0 DRV9", "DRV9", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0 IMGSGX543", "IMGSGX543", "OpenGL ES 2.0"},
        {"DRV9 OpenGL ES 2.0", "DRV9", "DRV9 OpenGL ES 2.0"},   // position 0
        {"xDRV9 OpenGL ES 2.0", "DRV9", "xDRV9 OpenGL ES 2.0"}, // position 1
        {"OpenGL ES 2.0", "DRV9", "OpenGL ES 2.0"},             // absent
        {"OpenGL ES 2.0", "", "OpenGL ES 2.0"},
        {"ab DRV9 tail", "DRV9", "ab tail"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveDriverFromVersion(c.version, c.driver), c.expected) << c.version << " / " << c.driver;
}

TEST(HardwareStatsFormat, HashFollowsTheSixHashedTextsOnly)
{
    EXPECT_EQ(HardwareStatsHash(HardwareStatsFields{}, ""), "d41d8cd98f00b204e9800998ecf8427e");
    const HardwareStatsFields base = SampleFields();
    const std::string baseHash = HardwareStatsHash(base, kSalt);
    EXPECT_EQ(baseHash.size(), 32u);
    EXPECT_NE(HardwareStatsHash(base, "bbcdefghijklmnopqrstuvwxyza-"), baseHash);

    using Change = void (*)(HardwareStatsFields&);
    const Change hashed[] = {
        [](HardwareStatsFields& f) { f.uuid += "x"; },     [](HardwareStatsFields& f) { f.os += "x"; },
        [](HardwareStatsFields& f) { f.cpu += "x"; },      [](HardwareStatsFields& f) { f.gfxName += "x"; },
        [](HardwareStatsFields& f) { f.gfxVendor += "x"; }, [](HardwareStatsFields& f) { f.gfxVersion += "x"; },
    };
    for (Change change : hashed) {
        HardwareStatsFields fields = base;
        change(fields);
        EXPECT_NE(HardwareStatsHash(fields, kSalt), baseHash);
    }
    const Change unhashed[] = {
        [](HardwareStatsFields& f) { f.cpuCount += 1; },
        [](HardwareStatsFields& f) { f.ramMB += 1; },
        [](HardwareStatsFields& f) { f.vramMB += 1; },
        [](HardwareStatsFields& f) { f.screenWidth += 1; },
        [](HardwareStatsFields& f) { f.flags ^= 0x1000000; },
        [](HardwareStatsFields& f) { f.appId += "x"; },
        [](HardwareStatsFields& f) { f.model += "x"; },
        [](HardwareStatsFields& f) { f.engineVersion += "x"; },
        [](HardwareStatsFields& f) { f.buildVersion += "x"; },
        // The version text is hashed without the driver: the same text
        // reached through another driver hashes alike.
        [](HardwareStatsFields& f) { f.gfxVersion = "OpenGL ES 2.0 OTHER"; f.gfxDriver = "OTHER"; },
    };
    for (Change change : unhashed) {
        HardwareStatsFields fields = base;
        change(fields);
        EXPECT_EQ(HardwareStatsHash(fields, kSalt), baseHash);
    }
}

TEST(HardwareStatsFormat, EveryTextFieldIsEscapedSoNoneForgesAField)
{
    HardwareStatsFields fields = SampleFields();
    fields.engineVersion = "4.6&hash=0";
    fields.buildVersion = "1.0&platform=9";
    fields.model = "m=1";
    const std::string body = BuildHardwareStatsBody(fields, kSalt);
    EXPECT_EQ(FieldNames(body).size(), 18u);
    EXPECT_EQ(FieldValue(body, "orvane"), "4.6%26hash%3d0");
    EXPECT_EQ(FieldValue(body, "build"), "1.0%26platform%3d9");
    EXPECT_EQ(FieldValue(body, "model"), "m%3d1");
    EXPECT_EQ(FieldValue(body, "gfxversion"), "OpenGL+ES+2.0");
    EXPECT_EQ(FieldValue(body, "screen"), "640+x+480");
    EXPECT_EQ(FieldValue(body, "flags"), "-1073739584");  // bits 6, 7, 11, 30, 31
    EXPECT_EQ(FieldValue(body, "platform"), "8");
    EXPECT_EQ(HardwareStatsFlags(true, true) - HardwareStatsFlags(false, false), 0x3000000);
}

TEST_F(HardwareStatsReportTest, LocalServerReceivesTheEighteenFieldsInOrder)
{
    StatsServer server;
    Configure(server.URL());
    HardwareStatsReport();
    ASSERT_NE(StatsRequest(), nullptr);
    EXPECT_EQ(GetPrefString("StatsDone"), "yes");
    ASSERT_TRUE(PumpUntil([&] { return !server.Seen().empty(); }));

    const std::vector<SeenReport> seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    const std::vector<std::string> expected = {"os",       "cpu",  "gfxname", "gfxvendor", "gfxversion", "gfxdriver",
                                               "cpucount", "ram",  "vram",    "screen",    "platform",   "flags",
                                               "hash",     "appId", "uuid",   "model",     "orvane",     "build"};
    EXPECT_EQ(FieldNames(seen[0].body), expected);
    EXPECT_EQ(seen[0].contentTypes, std::vector<std::string>{"application/x-www-form-urlencoded"});
    EXPECT_EQ(FieldValue(seen[0].body, "build"), "0.0.0");
    EXPECT_EQ(FieldValue(seen[0].body, "hash").size(), 32u);

    // A later start finds the report sent.
    ReleaseStatsRequest();
    EXPECT_EQ(StatsRequest(), nullptr);
    HardwareStatsReport();
    EXPECT_EQ(StatsRequest(), nullptr);
}

TEST_F(HardwareStatsReportTest, SettingOffOrBatchRunSendsNothingAndStoresNothing)
{
    StatsServer server;
    Configure(server.URL());
    struct Case {
        bool enabled;
        const char* flag;
    };
    const Case cases[] = {{false, nullptr}, {true, "-batchmode"}, {true, "-automated"}};
    for (const Case& c : cases) {
        m_Settings->enableHWStatistics = c.enabled;
        Arguments(c.flag != nullptr ? std::vector<const char*>{c.flag} : std::vector<const char*>{});
        HardwareStatsReport();
        EXPECT_EQ(StatsRequest(), nullptr) << (c.flag ? c.flag : "setting off");
        EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone")) << (c.flag ? c.flag : "setting off");
    }
    WaitForWWWConnections(0.05);
    EXPECT_TRUE(server.Seen().empty());
}

TEST_F(HardwareStatsReportTest, WithoutEndpointAndSaltOneLineSaysNothingIsSent)
{
    ConsoleCapture console;
    ::setenv("ORVANE_STATS_URL", "http://127.0.0.1:1/HWStats.cgi", 1);
    HardwareStatsReport();
    EXPECT_EQ(StatsRequest(), nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone"));
    EXPECT_EQ(ConsoleCapture::Count("Hardware statistics not sent"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("\n"), 1u);
    EXPECT_EQ(ConsoleCapture::Text().find("127.0.0.1"), std::string::npos);
}

TEST_F(HardwareStatsReportTest, RefusingOrSilentServerLeavesTheReportDone)
{
    {
        Configure(RefusingURL());
        HardwareStatsReport();
        ASSERT_NE(StatsRequest(), nullptr);
        EXPECT_EQ(GetPrefString("StatsDone"), "yes");
        ASSERT_TRUE(PumpUntil([] { return StatsRequest()->IsRequestDone(); }));
        EXPECT_NE(StatsRequest()->GetError(), nullptr);
        ReleaseStatsRequest();
    }
    PlayerPrefs::DeleteAll();
    {
        SilentServer silent;
        Configure(silent.URL());
        HardwareStatsReport();
        ASSERT_NE(StatsRequest(), nullptr);
        EXPECT_EQ(GetPrefString("StatsDone"), "yes");
        // The player never waits for the answer: shutdown drops the request
        // while it is still unanswered.
        EXPECT_FALSE(PumpUntil([] { return StatsRequest()->IsRequestDone(); }, std::chrono::milliseconds(200)));
        ReleaseStatsRequest();
        EXPECT_EQ(StatsRequest(), nullptr);
        EXPECT_EQ(GetPrefString("StatsDone"), "yes");
    }
}
