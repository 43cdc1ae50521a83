// orvane-test: own-program (runs the data builder, the player and orvane-progress next to it)
// orvane-test: slow (two whole walks through the game and a short third run)
// The walk through the game as the player plays it headless: the data
// builder writes the game (-game) and its walk, an input script of taps on
// the screens' buttons and captures of each screen once it settled; the
// player plays it on the OpenGL ES 3.0 device on Mesa at 480 x 320 in batch
// mode (a fixed frame time) with its preferences in a fresh folder: menu,
// level selection, level 0, garage, buying car 1 with the 5 starting coins,
// play, loading, the race (one lap, the player's car on its autopilot against
// the AI opponents), the results and back to the menu. The screens are
// checked as a person would look at them, the progress the run stored is
// read back, a second run starts from it, and two walks from empty
// preferences save the same pictures, byte for byte.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

namespace GameWalkTests {

namespace fs = std::filesystem;

// The screens the walk captures, in the walk's order.
const char* const kScreens[] = {"menu.png",    "levels.png",  "garage.png",     "bought.png",      "loading.png",
                                "race.png",    "results.png", "menu-after.png", "levels-after.png"};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

bool LoadPng(const fs::path& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

// How many pixels of each colour (alpha left out).
std::map<uint32_t, long> ColourCounts(const Image& image)
{
    std::map<uint32_t, long> counts;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        ++counts[(image.rgba[i] << 16) | (image.rgba[i + 1] << 8) | image.rgba[i + 2]];
    return counts;
}

// The commonest colour's share of the pixels.
double CommonestShare(const Image& image)
{
    long most = 0;
    for (const auto& [colour, count] : ColourCounts(image))
        most = std::max(most, count);
    return image.width * image.height > 0 ? static_cast<double>(most) / (image.width * image.height) : 1.0;
}

fs::path Program(const char* name) { return ProgramFolder() / name; }

// One run of the player on the game's data with an input script, its
// preferences in `documents`, its captures into `frames`.
int Play(const fs::path& app, const fs::path& script, const fs::path& documents, const fs::path& frames,
         const fs::path& log)
{
    fs::create_directories(documents);
    setenv("XDG_DATA_HOME", documents.c_str(), 1);
    // Mesa draws on the player's thread, so its pictures do not depend on the threads' timing.
    setenv("LP_NUM_THREADS", "0", 1);
    return RunProgram({Program("orvane-player").string(), "-appfolder", app.string(), "-batchmode", "-frames",
                       "20000", "-width", "480", "-height", "320", "-inputscript", script.string(), "-framesfolder",
                       frames.string()},
                      log.string());
}

std::string Progress(const fs::path& documents, const fs::path& log)
{
    RunProgram({Program("orvane-progress").string(), "-all", (documents / "orvane").string()}, log.string());
    return ReadText(log.string());
}

// The walk's events up to the first capture of `file`, then a termination.
bool WriteWalkUntil(const fs::path& walk, const std::string& file, const fs::path& out)
{
    const nlohmann::json full = nlohmann::json::parse(ReadText(walk.string()), nullptr, false);
    if (!full.is_object() || !full.contains("events"))
        return false;
    nlohmann::json events = nlohmann::json::array();
    for (const nlohmann::json& event : full["events"]) {
        events.push_back(event);
        if (event.value("event", "") == "capture" && event.value("file", "") == file) {
            events.push_back({{"frame", event["frame"].get<int>() + 10}, {"event", "terminate"}});
            std::ofstream(out) << nlohmann::json{{"events", events}}.dump(1);
            return true;
        }
    }
    return false;
}

class GameWalk : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Scratch = std::make_unique<TemporaryFolder>();
        const fs::path scratch = s_Scratch->Path();
        s_App = scratch / "game";
        s_BuildStatus = RunProgram({Program("orvane-databuilder").string(), "-game", (s_App / "Data").string()},
                                   (scratch / "builder.log").string());
        s_Walk = s_App / "Data" / "walk.json";
        // The first walk's pictures stay in the build folder for a person to look at.
        s_Frames = ProgramFolder() / "frames";
        fs::remove_all(s_Frames);
        s_FirstStatus = Play(s_App, s_Walk, scratch / "first", s_Frames, scratch / "first.log");
        s_SecondStatus = Play(s_App, s_Walk, scratch / "second", scratch / "second-frames", scratch / "second.log");
    }
    static void TearDownTestSuite() { s_Scratch.reset(); }

    static fs::path Scratch() { return s_Scratch->Path(); }
    static std::string Log(const char* name) { return ReadText((Scratch() / name).string()); }

    static std::unique_ptr<TemporaryFolder> s_Scratch;
    static fs::path s_App, s_Walk, s_Frames;
    static int s_BuildStatus, s_FirstStatus, s_SecondStatus;
};

std::unique_ptr<TemporaryFolder> GameWalk::s_Scratch;
fs::path GameWalk::s_App, GameWalk::s_Walk, GameWalk::s_Frames;
int GameWalk::s_BuildStatus = -1, GameWalk::s_FirstStatus = -1, GameWalk::s_SecondStatus = -1;

TEST_F(GameWalk, EveryScreenIsCapturedAndNoneIsOneColour)
{
    ASSERT_EQ(s_BuildStatus, 0) << Log("builder.log");
    ASSERT_TRUE(fs::is_regular_file(s_Walk)) << "the builder writes the walk beside the data";
    ASSERT_EQ(s_FirstStatus, 0) << Log("first.log");
    for (const char* screen : kScreens) {
        SCOPED_TRACE(screen);
        Image image;
        ASSERT_TRUE(LoadPng(s_Frames / screen, image));
        EXPECT_EQ(image.width, 480);
        EXPECT_EQ(image.height, 320);
        EXPECT_GT(ColourCounts(image).size(), 8u) << "more than a few colours";
        EXPECT_LT(CommonestShare(image), 0.95) << "no colour covers the whole screen";
    }
}

TEST_F(GameWalk, TheScreensChangeAlongTheWalk)
{
    ASSERT_EQ(s_FirstStatus, 0) << Log("first.log");
    const std::string bytes[] = {ReadText((s_Frames / "menu.png").string()), ReadText((s_Frames / "levels.png").string()),
                                 ReadText((s_Frames / "garage.png").string()),
                                 ReadText((s_Frames / "race.png").string()),
                                 ReadText((s_Frames / "results.png").string())};
    for (size_t i = 0; i + 1 < std::size(bytes); ++i)
        EXPECT_NE(bytes[i], bytes[i + 1]) << "screen " << i << " and the next";
    EXPECT_NE(ReadText((s_Frames / "garage.png").string()), ReadText((s_Frames / "bought.png").string()))
        << "buying the car changes the garage";
    EXPECT_NE(ReadText((s_Frames / "levels.png").string()), ReadText((s_Frames / "levels-after.png").string()))
        << "the race's stars and the next level show in the level selection";
}

TEST_F(GameWalk, TheRunStoresTheCarBoughtTheStarsAndTheNextLevel)
{
    ASSERT_EQ(s_FirstStatus, 0) << Log("first.log");
    const std::string progress = Progress(Scratch() / "first", Scratch() / "progress.log");
    EXPECT_NE(progress.find("Coins: 0\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("Cars owned: 0, 1\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("Car selected: 1\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("Levels open: 1, 2\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("Level 1: "), std::string::npos) << "the race earned stars: " << progress;
}

TEST_F(GameWalk, ASecondRunReadsTheStoredProgress)
{
    ASSERT_EQ(s_FirstStatus, 0) << Log("first.log");
    const std::string before = Progress(Scratch() / "first", Scratch() / "before.log");
    const fs::path shortWalk = Scratch() / "to-levels.json";
    ASSERT_TRUE(WriteWalkUntil(s_Walk, "levels.png", shortWalk));
    ASSERT_EQ(Play(s_App, shortWalk, Scratch() / "first", Scratch() / "third-frames", Scratch() / "third.log"), 0)
        << Log("third.log");
    // The level selection of the next run shows what the race left: as after
    // the race, not as at the first start.
    const std::string levels = ReadText((Scratch() / "third-frames" / "levels.png").string());
    ASSERT_FALSE(levels.empty());
    EXPECT_NE(levels, ReadText((s_Frames / "levels.png").string()));
    EXPECT_EQ(Progress(Scratch() / "first", Scratch() / "after.log"), before) << "read and kept as it was";
}

TEST_F(GameWalk, TwoWalksFromEmptyPreferencesSaveTheSamePictures)
{
    ASSERT_EQ(s_FirstStatus, 0) << Log("first.log");
    ASSERT_EQ(s_SecondStatus, 0) << Log("second.log");
    for (const char* screen : kScreens) {
        const std::string first = ReadText((s_Frames / screen).string());
        ASSERT_FALSE(first.empty()) << screen;
        EXPECT_TRUE(first == ReadText((Scratch() / "second-frames" / screen).string())) << screen;
    }
}

}  // namespace GameWalkTests
