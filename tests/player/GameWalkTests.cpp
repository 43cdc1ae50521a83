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
// checked as a person would look at them (on the race's, the race screen's
// labels, its minimap and the frame rate), the progress the run stored is
// read back, a second run starts from it, and two walks from empty
// preferences save the same pictures, byte for byte.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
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

struct Colour {
    int r, g, b;
};

bool Near(const unsigned char* pixel, const Colour& colour, int tolerance)
{
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
           std::abs(pixel[2] - colour.b) <= tolerance;
}

long PixelsOfColour(const Image& image, const Colour& colour, int tolerance)
{
    long count = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        count += Near(&image.rgba[i], colour, tolerance) ? 1 : 0;
    return count;
}

// The separate patches of the colour (pixels touching side by side) of at
// least `smallest` pixels: the badges a person would count.
int PatchesOfColour(const Image& image, const Colour& colour, int tolerance, long smallest)
{
    std::vector<char> seen(static_cast<size_t>(image.width) * image.height, 0);
    int patches = 0;
    for (int start = 0; start < image.width * image.height; ++start) {
        if (seen[start] || !Near(&image.rgba[static_cast<size_t>(start) * 4], colour, tolerance))
            continue;
        long size = 0;
        std::vector<int> open{start};
        seen[start] = 1;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            ++size;
            const int x = at % image.width, y = at / image.width;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= image.width || n[1] >= image.height)
                    continue;
                const int index = n[1] * image.width + n[0];
                if (!seen[index] && Near(&image.rgba[static_cast<size_t>(index) * 4], colour, tolerance)) {
                    seen[index] = 1;
                    open.push_back(index);
                }
            }
        }
        patches += size >= smallest ? 1 : 0;
    }
    return patches;
}

// The pixels of the colour inside the rectangle (from the image's top-left
// corner, clipped to the image).
long PixelsOfColourIn(const Image& image, const Colour& colour, int tolerance, int left, int top, int width,
                      int height)
{
    long count = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, image.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, image.width); ++x)
            count += Near(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4], colour, tolerance) ? 1 : 0;
    return count;
}

struct Area {
    const char* what;
    Colour colour;
    int left, top, width, height;
};

// The race at 480 x 320: the race screen's groups in their corners, the
// minimap's icons inside its square, the frame rate between the driving
// buttons, and none of them over the overlay canvas's row or the options
// button.
void ExpectTheRaceScreenOnScreen(const Image& race)
{
    // The captions' lavender, the racers' orange icons, the player's cyan
    // arrow and the frame rate's green: colours the race's scene has not.
    constexpr Colour kCaption{170, 200, 255};
    constexpr Colour kIcon{255, 150, 30};
    constexpr Colour kPlayerArrow{0, 230, 255};
    constexpr Colour kFrameRate{120, 255, 120};
    constexpr int kExact = 8;
    const Area shown[] = {
        {"POS and LAP captions, top left", kCaption, 0, 50, 180, 26},
        {"TIME and LAP TIME captions, top right", kCaption, 300, 36, 180, 80},
        {"the speed's unit, bottom right", kCaption, 380, 200, 100, 40},
        {"the racers' icons in the minimap's square", kIcon, 8, 116, 96, 96},
        {"the player's arrow in the minimap's square", kPlayerArrow, 8, 116, 96, 96},
        {"the frame rate, bottom middle", kFrameRate, 150, 280, 180, 40},
    };
    for (const Area& area : shown)
        EXPECT_GE(PixelsOfColourIn(race, area.colour, kExact, area.left, area.top, area.width, area.height), 12)
            << area.what;
    const Area clear[] = {{"the overlay canvas's row", {}, 108, 22, 132, 24}, {"the options button", {}, 395, 6, 80, 28}};
    for (const Area& area : clear)
        for (const Colour& colour : {kCaption, kIcon, kPlayerArrow, kFrameRate})
            EXPECT_EQ(PixelsOfColourIn(race, colour, kExact, area.left, area.top, area.width, area.height), 0)
                << area.what << " is left clear (" << colour.r << "," << colour.g << "," << colour.b << ")";
}

// Car 1's body colour as the garage paints it ("Viper"), and the results' star colour.
constexpr Colour kCarOneBody{219, 20, 15};
constexpr Colour kStarGold{255, 190, 20};
constexpr int kTolerance = 40;

// The stars the progress names for level 1 (level index 0); 0 for none.
int StarsOfFirstLevel(const std::string& progress)
{
    const size_t at = progress.find("Level 1: ");
    return at == std::string::npos ? 0 : std::atoi(progress.c_str() + at + 9);
}

fs::path Frame(const fs::path& frames, const char* screen) { return frames / screen; }

void ExpectEveryScreenSavedAndNotOneColour(const fs::path& frames)
{
    for (const char* screen : kScreens) {
        SCOPED_TRACE(screen);
        Image image;
        ASSERT_TRUE(LoadPng(Frame(frames, screen), image));
        EXPECT_EQ(image.width, 480);
        EXPECT_EQ(image.height, 320);
        EXPECT_GT(ColourCounts(image).size(), 8u) << "more than a few colours";
        // A loading panel is its background but for a line of text.
        EXPECT_LT(CommonestShare(image), 0.999) << "no colour covers the whole screen";
    }
}

void ExpectTheScreensChange(const fs::path& frames)
{
    const auto bytes = [&](const char* screen) { return ReadText(Frame(frames, screen).string()); };
    const char* const walk[] = {"menu.png", "levels.png", "garage.png", "loading.png", "race.png", "results.png"};
    for (size_t i = 0; i + 1 < std::size(walk); ++i)
        EXPECT_TRUE(bytes(walk[i]) != bytes(walk[i + 1])) << walk[i] << " and " << walk[i + 1];
    EXPECT_TRUE(bytes("garage.png") != bytes("bought.png")) << "buying the car changes the garage";
}

class GameWalk : public testing::Test {
protected:
    void SetUp() override
    {
        m_App = Scratch() / "game";
        // The walk is about the game, not the race's look: its race is drawn
        // without multisampling, a fraction of the frame's cost on Mesa.
        ASSERT_EQ(RunProgram({Program("orvane-databuilder").string(), "-game", (m_App / "Data").string(),
                              "-noantialiasing"},
                             (Scratch() / "builder.log").string()),
                  0)
            << Log("builder.log");
        m_Walk = m_App / "Data" / "walk.json";
        ASSERT_TRUE(fs::is_regular_file(m_Walk)) << "the builder writes the walk beside the data";
        // The first walk's pictures stay in the build folder for a person to look at.
        m_Frames = ProgramFolder() / "frames";
        fs::remove_all(m_Frames);
    }

    fs::path Scratch() const { return m_Scratch.Path(); }
    std::string Log(const char* name) const { return ReadText((Scratch() / name).string()); }

    TemporaryFolder m_Scratch;
    fs::path m_App, m_Walk, m_Frames;
};

// One test: every step needs the walk before it, and a walk takes seconds.
TEST_F(GameWalk, FromTheMenuThroughARaceToSavedProgressAndBackTwice)
{
    ASSERT_EQ(Play(m_App, m_Walk, Scratch() / "first", m_Frames, Scratch() / "first.log"), 0) << Log("first.log");
    ExpectEveryScreenSavedAndNotOneColour(m_Frames);
    ExpectTheScreensChange(m_Frames);

    Image garage, bought;
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "garage.png"), garage));
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "bought.png"), bought));
    EXPECT_GT(PixelsOfColour(garage, kCarOneBody, 24), 1000) << "the garage shows car 1's body colour";
    Image race;
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "race.png"), race));
    ExpectTheRaceScreenOnScreen(race);

    // The progress stored when the run quit.
    const std::string progress = Progress(Scratch() / "first", Scratch() / "progress.log");
    EXPECT_NE(progress.find("Coins: 0\n"), std::string::npos) << progress;
    // Car 0 costs nothing: the record need not list it.
    EXPECT_TRUE(progress.find("Cars owned: 1\n") != std::string::npos ||
                progress.find("Cars owned: 0, 1\n") != std::string::npos)
        << progress;
    EXPECT_NE(progress.find("Car selected: 1\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("Levels open: 1, 2\n"), std::string::npos) << progress;
    const int stars = StarsOfFirstLevel(progress);
    EXPECT_GT(stars, 0) << "the race earned stars: " << progress;

    Image results, levels, levelsAfter;
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "results.png"), results));
    EXPECT_EQ(PatchesOfColour(results, kStarGold, kTolerance, 20), stars) << "one gold badge a star earned";
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "levels.png"), levels));
    ASSERT_TRUE(LoadPng(Frame(m_Frames, "levels-after.png"), levelsAfter));
    EXPECT_GT(PixelsOfColour(levelsAfter, kStarGold, kTolerance), PixelsOfColour(levels, kStarGold, kTolerance))
        << "level 0's stars show in the level selection";
    EXPECT_TRUE(ReadText(Frame(m_Frames, "levels.png").string()) !=
                ReadText(Frame(m_Frames, "levels-after.png").string()))
        << "level 1 opens";

    // A second run starts from what the first stored: its level selection
    // shows the stars, and the record stays as it was.
    const fs::path shortWalk = Scratch() / "to-levels.json";
    ASSERT_TRUE(WriteWalkUntil(m_Walk, "levels.png", shortWalk));
    ASSERT_EQ(Play(m_App, shortWalk, Scratch() / "first", Scratch() / "again", Scratch() / "again.log"), 0)
        << Log("again.log");
    Image levelsAgain;
    ASSERT_TRUE(LoadPng(Frame(Scratch() / "again", "levels.png"), levelsAgain));
    EXPECT_GT(PixelsOfColour(levelsAgain, kStarGold, kTolerance), PixelsOfColour(levels, kStarGold, kTolerance));
    EXPECT_EQ(Progress(Scratch() / "first", Scratch() / "after.log"), progress) << "read and kept as it was";

    // Another walk from empty preferences saves the same pictures, byte for byte.
    ASSERT_EQ(Play(m_App, m_Walk, Scratch() / "second", Scratch() / "second-frames", Scratch() / "second.log"), 0)
        << Log("second.log");
    for (const char* screen : kScreens) {
        const std::string first = ReadText(Frame(m_Frames, screen).string());
        EXPECT_TRUE(!first.empty() && first == ReadText(Frame(Scratch() / "second-frames", screen).string())) << screen;
    }
}

}  // namespace GameWalkTests
