// orvane-test: own-program (runs the data builder and the player next to it)
// The game's data as the data builder writes it (-game): the menu and the
// race scene files, the walk's input script beside them (its taps on the
// screen, its frames in order, every screen captured once), the command
// line it refuses, the options screen the main menu and the race open, its
// language list, the menu's answer to data that lacks the race's file, and
// the showcase beside the game (its agents walk, one of them over the link).
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

namespace GameDataTests {

namespace fs = std::filesystem;

std::string Builder() { return (ProgramFolder() / "orvane-databuilder").string(); }

// A picture's pixels, RGBA.
std::vector<unsigned char> LoadPng(const fs::path& path, int& width)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return {};
    png.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(png.width);
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};
    return pixels;
}

// The pixels of the driving buttons' border colour in the picture's lower
// left or lower right quarter.
long DrivingButtonPixels(const fs::path& path, bool left)
{
    int width = 0;
    const std::vector<unsigned char> pixels = LoadPng(path, width);
    const int height = width == 0 ? 0 : static_cast<int>(pixels.size() / 4 / static_cast<size_t>(width));
    long count = 0;
    for (int y = height / 2; y < height; ++y)
        for (int x = left ? 0 : width / 2; x < (left ? width / 2 : width); ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            count += std::abs(p[0] - 58) < 12 && std::abs(p[1] - 140) < 12 && std::abs(p[2] - 116) < 12 ? 1 : 0;
        }
    return count;
}

class GameData : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Scratch = new TemporaryFolder();
        s_Data = Scratch() / "game" / "Data";
        // The menu's and the race's behaviour is checked here, not the race's
        // look: its frames are drawn without multisampling, a fraction of
        // their cost on Mesa.
        s_Status = RunProgram({Builder(), "-game", s_Data.string(), "-noantialiasing"},
                              (Scratch() / "builder.log").string());
    }
    static void TearDownTestSuite()
    {
        delete s_Scratch;
        s_Scratch = nullptr;
    }
    static fs::path Scratch() { return s_Scratch->Path(); }
    static nlohmann::json Walk()
    {
        return nlohmann::json::parse(ReadText((s_Data / "walk.json").string()), nullptr, false);
    }

    static TemporaryFolder* s_Scratch;
    static fs::path s_Data;
    static int s_Status;
};

TemporaryFolder* GameData::s_Scratch = nullptr;
fs::path GameData::s_Data;
int GameData::s_Status = -1;

TEST_F(GameData, TheMenuTheRaceAndTheWalkAreWritten)
{
    ASSERT_EQ(s_Status, 0) << ReadText((Scratch() / "builder.log").string());
    for (const char* file : {"mainData", "level0", "walk.json"})
        EXPECT_TRUE(fs::is_regular_file(s_Data / file)) << file;
}

TEST_F(GameData, TheWalkTapsInsideTheScreenInFrameOrderAndCapturesEachScreenOnce)
{
    ASSERT_EQ(s_Status, 0);
    const nlohmann::json walk = Walk();
    ASSERT_TRUE(walk.is_object() && walk.contains("events"));
    int last = 0;
    int fingersDown = 0;
    std::vector<std::string> captures;
    for (const nlohmann::json& event : walk["events"]) {
        SCOPED_TRACE(event.dump());
        const int frame = event.at("frame").get<int>();
        EXPECT_GE(frame, last);
        last = frame;
        const std::string kind = event.at("event").get<std::string>();
        if (kind == "touch") {
            EXPECT_GE(event.at("x").get<int>(), 0);
            EXPECT_LT(event.at("x").get<int>(), 480);
            EXPECT_GE(event.at("y").get<int>(), 0);
            EXPECT_LT(event.at("y").get<int>(), 320);
            fingersDown += event.at("down").get<bool>() ? 1 : -1;
            EXPECT_GE(fingersDown, 0) << "a finger is lifted only after it went down";
            EXPECT_LE(fingersDown, 1);
        } else if (kind == "capture") {
            captures.push_back(event.at("file").get<std::string>());
        }
    }
    EXPECT_EQ(fingersDown, 0) << "every finger is lifted";
    EXPECT_EQ(walk["events"].back().at("event"), "terminate") << "the run quits";
    const std::vector<std::string> expected = {"menu.png",   "levels.png",  "garage.png",
                                               "bought.png", "loading.png", "race.png",
                                               "results.png", "menu-after.png", "levels-after.png"};
    EXPECT_EQ(captures, expected);
}

TEST_F(GameData, BuildingTwiceWritesTheSameFiles)
{
    ASSERT_EQ(s_Status, 0);
    const fs::path again = Scratch() / "again";
    ASSERT_EQ(RunProgram({Builder(), "-game", again.string(), "-noantialiasing"}, (Scratch() / "again.log").string()),
              0);
    for (const char* file : {"mainData", "level0", "walk.json"})
        EXPECT_TRUE(ReadText((s_Data / file).string()) == ReadText((again / file).string())) << file;
    // Without -noantialiasing the race's quality level, a global manager in
    // the menu's file, asks for multisampling.
    const fs::path multisampled = Scratch() / "multisampled";
    ASSERT_EQ(RunProgram({Builder(), "-game", multisampled.string()}, (Scratch() / "multisampled.log").string()), 0);
    EXPECT_TRUE(ReadText((s_Data / "mainData").string()) != ReadText((multisampled / "mainData").string()));
}

TEST(GameDataCommandLine, GameWithoutItsFolderOrWithMoreIsRefused)
{
    TemporaryFolder scratch;
    const std::string log = (fs::path(scratch.Path()) / "refused.log").string();
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"-game"}, "Missing value for -game"},
        {{"-game", "-frontend"}, "Missing value for -game"},
        {{"-game", (fs::path(scratch.Path()) / "a").string(), (fs::path(scratch.Path()) / "b").string()}, "usage:"},
        {{"-game", (fs::path(scratch.Path()) / "a").string(), "-bogus"}, "Unknown option: -bogus"},
        // Of the race's flags the game takes -noantialiasing alone.
        {{"-game", (fs::path(scratch.Path()) / "a").string(), "-noshadows"}, "usage:"},
        {{"-game", (fs::path(scratch.Path()) / "a").string(), "-noantialiasing", "-noantialiasing"}, "usage:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {Builder()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(RunProgram(arguments, log), 2);
        EXPECT_NE(ReadText(log).find(c.says), std::string::npos) << ReadText(log);
        EXPECT_FALSE(fs::exists(fs::path(scratch.Path()) / "a" / "mainData")) << "nothing is written";
    }
}

// The main menu's options button opens the options screen, showing the
// saved choices; a tap on the tilt steering switches the steering, and the
// quit stores it.
TEST_F(GameData, TheMainMenuOpensTheOptionsWhoseSteeringChangeIsSaved)
{
    ASSERT_EQ(s_Status, 0);
    // Where the menu's layout puts them on the 480 x 320 screen (y up): the
    // options button under play, the tilt switch and the back button.
    const auto tap = [](int frame, int x, int y) {
        return nlohmann::json::array({{{"frame", frame}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", true}},
                                      {{"frame", frame + 2}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", false}}});
    };
    nlohmann::json events = nlohmann::json::array();
    events.push_back({{"frame", 60}, {"event", "capture"}, {"file", "menu.png"}});
    for (const nlohmann::json& step : {tap(70, 240, 100), tap(120, 340, 200), tap(160, 330, 60)})
        events.insert(events.end(), step.begin(), step.end());
    events.push_back({{"frame", 110}, {"event", "capture"}, {"file", "options.png"}});
    events.push_back({{"frame", 150}, {"event", "capture"}, {"file", "tilt.png"}});
    events.push_back({{"frame", 210}, {"event", "capture"}, {"file", "back.png"}});
    events.push_back({{"frame", 220}, {"event", "terminate"}});
    const fs::path script = Scratch() / "options.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump(1);
    const fs::path documents = Scratch() / "options-documents";
    setenv("XDG_DATA_HOME", documents.c_str(), 1);
    setenv("LP_NUM_THREADS", "0", 1);
    const std::string log = (Scratch() / "options.log").string();
    const fs::path frames = Scratch() / "options-frames";
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", (Scratch() / "game").string(),
                          "-batchmode", "-frames", "1000", "-width", "480", "-height", "320", "-inputscript",
                          script.string(), "-framesfolder", frames.string()},
                         log),
              0)
        << ReadText(log);
    const std::string menu = ReadText((frames / "menu.png").string());
    const std::string options = ReadText((frames / "options.png").string());
    const std::string tilt = ReadText((frames / "tilt.png").string());
    ASSERT_FALSE(menu.empty());
    EXPECT_FALSE(options == menu) << "the options opened";
    EXPECT_FALSE(tilt == options) << "the steering switched";
    EXPECT_TRUE(ReadText((frames / "back.png").string()) == menu) << "back at the main menu";
    const std::string saved = ReadText((documents / "orvane" / "UserDefaults.dat").string());
    EXPECT_NE(saved.find("\"steerWithButtons\":false"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"autoAccelerate\":true"), std::string::npos) << "opening changed nothing else";
}

// Whether the two pictures differ inside the rectangle (pixels, rows from
// the top).
bool RegionDiffers(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1)
{
    int widthA = 0, widthB = 0;
    const std::vector<unsigned char> first = LoadPng(a, widthA), second = LoadPng(b, widthB);
    if (first.empty() || first.size() != second.size() || widthA != widthB)
        return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(widthA) + x) * 4 + c;
                if (first[i] != second[i])
                    return true;
            }
    return false;
}

// The options screen's language list (top right, beside the title) opens
// under its control on a tap; a tap on its second item, Deutsch, switches
// the language: the title is drawn with the other text, and the choice is
// stored.
TEST_F(GameData, TheOptionsLanguageListSwitchesTheLabelsLanguage)
{
    ASSERT_EQ(s_Status, 0);
    const auto tap = [](int frame, int x, int y) {
        return nlohmann::json::array({{{"frame", frame}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", true}},
                                      {{"frame", frame + 2}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", false}}});
    };
    // The options button, the language control, the list's second row and
    // the back button (480 x 320, y up).
    nlohmann::json events = nlohmann::json::array();
    for (const nlohmann::json& step : {tap(70, 240, 100), tap(120, 415, 290), tap(160, 415, 252), tap(210, 330, 60)})
        events.insert(events.end(), step.begin(), step.end());
    events.push_back({{"frame", 110}, {"event", "capture"}, {"file", "english.png"}});
    events.push_back({{"frame", 150}, {"event", "capture"}, {"file", "list.png"}});
    events.push_back({{"frame", 200}, {"event", "capture"}, {"file", "deutsch.png"}});
    events.push_back({{"frame", 240}, {"event", "terminate"}});
    std::sort(events.begin(), events.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a.at("frame").get<int>() < b.at("frame").get<int>();
    });
    const fs::path script = Scratch() / "language.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump(1);
    const fs::path documents = Scratch() / "language-documents";
    setenv("XDG_DATA_HOME", documents.c_str(), 1);
    setenv("LP_NUM_THREADS", "0", 1);
    const std::string log = (Scratch() / "language.log").string();
    const fs::path frames = Scratch() / "language-frames";
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", (Scratch() / "game").string(),
                          "-batchmode", "-frames", "1000", "-width", "480", "-height", "320", "-inputscript",
                          script.string(), "-framesfolder", frames.string()},
                         log),
              0)
        << ReadText(log);
    EXPECT_EQ(ReadText(log).find("Exception"), std::string::npos) << ReadText(log);
    // Under the control (rows from the top), the list's two rows; then closed.
    EXPECT_TRUE(RegionDiffers(frames / "english.png", frames / "list.png", 370, 45, 470, 90)) << "the list opened";
    EXPECT_FALSE(RegionDiffers(frames / "english.png", frames / "deutsch.png", 370, 60, 470, 90)) << "and closed";
    // The title, centred at the top.
    EXPECT_TRUE(RegionDiffers(frames / "english.png", frames / "deutsch.png", 170, 15, 310, 45))
        << "the title is drawn in German";
    const std::string saved = ReadText((documents / "orvane" / "UserDefaults.dat").string());
    EXPECT_NE(saved.find("Deutsch"), std::string::npos) << saved;
}

// In the race, the HUD's options button opens the options over it; a tap on
// the tilt steering and back: the race's driving input shows the tilt layout
// at once (with auto-accelerate on, the brake alone, bottom right): the left
// and right buttons of the bottom left are gone.
TEST_F(GameData, TheRacesOptionsChangeItsDrivingButtonsAtOnce)
{
    ASSERT_EQ(s_Status, 0);
    const auto tap = [](int frame, int x, int y) {
        return nlohmann::json::array({{{"frame", frame}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", true}},
                                      {{"frame", frame + 2}, {"event", "touch"}, {"finger", 0}, {"x", x}, {"y", y},
                                       {"down", false}}});
    };
    nlohmann::json events = nlohmann::json::array();
    int race = 0;
    const nlohmann::json walk = Walk();
    for (const nlohmann::json& event : walk["events"]) {
        events.push_back(event);
        if (event.value("file", "") == "race.png") {
            race = event.at("frame").get<int>();
            break;
        }
    }
    ASSERT_GT(race, 0);
    // The options button in the race's top right corner, then, as in the
    // menu, the tilt switch and the back button (480 x 320, y up).
    for (const nlohmann::json& step : {tap(race + 20, 435, 300), tap(race + 70, 340, 200), tap(race + 110, 330, 60)})
        events.insert(events.end(), step.begin(), step.end());
    events.push_back({{"frame", race + 60}, {"event", "capture"}, {"file", "race-options.png"}});
    events.push_back({{"frame", race + 150}, {"event", "capture"}, {"file", "race-back.png"}});
    events.push_back({{"frame", race + 160}, {"event", "terminate"}});
    std::sort(events.begin(), events.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a.at("frame").get<int>() < b.at("frame").get<int>();
    });
    const fs::path script = Scratch() / "race-options.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump(1);
    setenv("XDG_DATA_HOME", (Scratch() / "race-options-documents").c_str(), 1);
    setenv("LP_NUM_THREADS", "0", 1);
    const std::string log = (Scratch() / "race-options.log").string();
    const fs::path frames = Scratch() / "race-options-frames";
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", (Scratch() / "game").string(),
                          "-batchmode", "-frames", "5000", "-width", "480", "-height", "320", "-inputscript",
                          script.string(), "-framesfolder", frames.string()},
                         log),
              0)
        << ReadText(log);
    EXPECT_EQ(ReadText(log).find("Exception"), std::string::npos) << ReadText(log);
    EXPECT_FALSE(ReadText((frames / "race-options.png").string()) == ReadText((frames / "race.png").string()))
        << "the options opened over the race";
    EXPECT_GT(DrivingButtonPixels(frames / "race.png", true), 100) << "left and right, bottom left";
    EXPECT_GT(DrivingButtonPixels(frames / "race.png", false), 100) << "the brake, bottom right";
    EXPECT_LT(DrivingButtonPixels(frames / "race-back.png", true), 10) << "no steering buttons under tilt";
    EXPECT_GT(DrivingButtonPixels(frames / "race-back.png", false), 100) << "the brake stays";
}

// Data without the race's file: the walk's play button in the garage logs
// that the level cannot be loaded, the scene change's cover goes, and the
// menu comes back and answers: its play button opens the level selection
// as it did before, and the run plays on to its end.
TEST_F(GameData, WithoutTheRaceFileTheLoadFailsAndTheMenuAnswersAgain)
{
    ASSERT_EQ(s_Status, 0);
    const fs::path app = Scratch() / "broken";
    fs::create_directories(app);
    fs::copy(s_Data, app / "Data", fs::copy_options::recursive);
    fs::remove(app / "Data" / "level0");
    nlohmann::json events = nlohmann::json::array();
    nlohmann::json playTap = nlohmann::json::array();
    int loading = 0;
    const nlohmann::json walk = Walk();
    for (const nlohmann::json& event : walk["events"]) {
        events.push_back(event);
        if (event.value("event", "") == "touch" && playTap.size() < 2)
            playTap.push_back(event);
        if (event.value("file", "") == "loading.png") {
            loading = event.at("frame").get<int>();
            break;
        }
    }
    ASSERT_GT(loading, 0);
    ASSERT_EQ(playTap.size(), 2u);
    // The failed change, then the menu's own change back, each under 3 s.
    const int menuAgain = loading + 400;
    for (nlohmann::json tap : playTap) {
        tap["frame"] = menuAgain + tap.at("frame").get<int>() - playTap[0].at("frame").get<int>();
        events.push_back(tap);
    }
    events.push_back({{"frame", menuAgain + 60}, {"event", "capture"}, {"file", "levels-again.png"}});
    events.push_back({{"frame", menuAgain + 70}, {"event", "terminate"}});
    const fs::path script = Scratch() / "to-loading.json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump(1);
    setenv("XDG_DATA_HOME", (Scratch() / "broken-documents").c_str(), 1);
    setenv("LP_NUM_THREADS", "0", 1);
    const std::string log = (Scratch() / "broken.log").string();
    const fs::path frames = Scratch() / "broken-frames";
    EXPECT_EQ(RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", app.string(), "-batchmode",
                          "-frames", "5000", "-width", "480", "-height", "320", "-inputscript", script.string(),
                          "-framesfolder", frames.string()},
                         log),
              0);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("Level 'Race' (1) couldn't be loaded because its file 'level0' is missing from the data "
                        "folder."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("SceneLoadOverlay: no scene named Race"), std::string::npos) << "the cover goes";
    EXPECT_NE(text.find("applicationWillTerminate"), std::string::npos) << "the run plays on to its end";
    const std::string levels = ReadText((frames / "levels.png").string());
    ASSERT_FALSE(levels.empty()) << text;
    EXPECT_TRUE(ReadText((frames / "levels-again.png").string()) == levels)
        << "the menu came back and its play button opened the level selection\n"
        << text;
}

// The pixels of the showcase agent's magenta (the one bound for the island)
// on the picture's island, at the top in the middle.
long IslandMagentaPixels(const fs::path& path)
{
    int width = 0;
    const std::vector<unsigned char> pixels = LoadPng(path, width);
    const int height = width == 0 ? 0 : static_cast<int>(pixels.size() / 4 / static_cast<size_t>(width));
    long count = 0;
    for (int y = height / 8; y < height * 28 / 100; ++y)
        for (int x = width * 42 / 100; x < width * 58 / 100; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            count += p[0] > 150 && p[2] > 150 && p[1] < 120 ? 1 : 0;
        }
    return count;
}

// The pixels that differ by more than a few levels between two pictures of a size.
long ChangedPixels(const fs::path& a, const fs::path& b)
{
    int widthA = 0;
    int widthB = 0;
    const std::vector<unsigned char> first = LoadPng(a, widthA);
    const std::vector<unsigned char> second = LoadPng(b, widthB);
    if (widthA != widthB || first.size() != second.size())
        return -1;
    long count = 0;
    for (size_t i = 0; i + 3 < first.size(); i += 4)
        count += std::abs(first[i] - second[i]) + std::abs(first[i + 1] - second[i + 1]) +
                         std::abs(first[i + 2] - second[i + 2]) > 24
                     ? 1
                     : 0;
    return count;
}

TEST_F(GameData, TheShowcasesAgentsWalkAndOneTakesTheLinkToTheIsland)
{
    ASSERT_EQ(s_Status, 0);
    const fs::path app = s_Data / "Showcase";
    const fs::path frames = Scratch() / "showcase-frames";
    fs::create_directories(frames);
    setenv("XDG_DATA_HOME", (Scratch() / "showcase-documents").c_str(), 1);
    const std::string log = (Scratch() / "showcase.log").string();
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", app.string(), "-batchmode",
                          "-frames", "600", "-width", "480", "-height", "320", "-inputscript",
                          (app / "showcase.json").string(), "-framesfolder", frames.string()},
                         log),
              0)
        << ReadText(log);
    const std::string text = ReadText(log);
    EXPECT_EQ(text.find("no valid NavMesh"), std::string::npos) << text;
    EXPECT_EQ(text.find("SetDestination"), std::string::npos) << text;
    EXPECT_EQ(text.find("rror"), std::string::npos) << text;
    const fs::path start = frames / "showcase-start.png";
    const fs::path crossing = frames / "showcase-crossing.png";
    const fs::path later = frames / "showcase-later.png";
    ASSERT_TRUE(fs::is_regular_file(start) && fs::is_regular_file(crossing) && fs::is_regular_file(later)) << text;
    // The ground, the boxes and the effects stand still: what changes is the agents.
    EXPECT_GT(ChangedPixels(start, later), 2000) << "the agents moved";
    // At first only the target marker is magenta on the island; by the
    // second picture the agent stands on it (and by the third it has gone back).
    EXPECT_GT(IslandMagentaPixels(crossing), IslandMagentaPixels(start) + 100) << "the agent crossed the link";
}

}  // namespace GameDataTests
