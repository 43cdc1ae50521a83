// orvane-test: own-program (runs the player and the data builder next to it)
// orvane-test: slow (races drawn headless)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"
#include "tests/player/ScreenshotTestSupport.h"

// The race's frames as the data builder's look options draw them through
// Mesa: the sun's shadow under the player's car, multisampled edges against
// the sky, and the race on the OpenGL ES 2.0 device.
namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kFramesTooSlow = true;
#else
constexpr bool kFramesTooSlow = false;
#endif
#else
constexpr bool kFramesTooSlow = false;
#endif

constexpr int kWidth = 480;
constexpr int kHeight = 320;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

Rgb At(const DecodedPNG& image, int x, int y)
{
    const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

int Distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The player's car is the blue one.
bool IsPlayerBlue(const Rgb& c)
{
    return c.b > 110 && c.b > c.r + 70 && c.b > c.g + 50;
}

// The road's grey, lit or in shadow; not the tyres' near black.
bool IsRoadGrey(const Rgb& c)
{
    return std::abs(c.r - c.g) <= 6 && c.b - c.r >= 0 && c.b - c.r <= 14 && c.Sum() >= 90;
}

// The sky's pale blue (of its gradient): blue above green above red.
bool IsSky(const Rgb& c)
{
    return c.b >= 200 && c.b > c.g && c.g > c.r && c.r >= 100;
}

// The columns across the middle half of the frame whose sky deepens towards
// the top: sky in the first row and `rows` rows below, the first row the
// bluer of the two (less red, less green). The camera's clear colour behind
// a missing sky is one flat colour.
int SkyDeepeningColumns(const DecodedPNG& image, int rows)
{
    int deepening = 0;
    for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
        const Rgb top = At(image, x, 0);
        const Rgb lower = At(image, x, rows);
        if (IsSky(top) && IsSky(lower) && top.r + 6 <= lower.r && top.g + 3 <= lower.g)
            ++deepening;
    }
    return deepening;
}

struct Box {
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    bool Empty() const { return right < left; }
};

// The box around the pixels of the colour.
Box ColourBox(const DecodedPNG& image, bool (*isColour)(const Rgb&))
{
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (isColour(At(image, x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

Box PlayerCarBox(const DecodedPNG& image) { return ColourBox(image, IsPlayerBlue); }

// The road's lit grey: the commonest road grey of the bottom rows.
int LitRoadSum(const DecodedPNG& image)
{
    std::vector<int> sums;
    for (int y = image.height * 7 / 8; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (const Rgb c = At(image, x, y); IsRoadGrey(c))
                sums.push_back(c.Sum());
    if (sums.empty())
        return 0;
    std::nth_element(sums.begin(), sums.begin() + static_cast<long>(sums.size() / 2), sums.end());
    return sums[sums.size() / 2];
}

// The road pixels of `flat` in the rows from `top` to `bottom` and the
// columns from `left` to `right` that `shadowed` shows darker. The two
// frames are the same moment of the same race, with and without the sun's
// shadow: the road's grain is the same in both, only the shadow differs.
int DarkenedRoad(const DecodedPNG& shadowed, const DecodedPNG& flat, int left, int right, int top, int bottom)
{
    int darkened = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, flat.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, flat.width); ++x)
            if (const Rgb c = At(flat, x, y); IsRoadGrey(c) && At(shadowed, x, y).Sum() < c.Sum() - 15)
                ++darkened;
    return darkened;
}

// The texts over the race have edges blended by their glyphs' coverage,
// multisampled or not: the title in the top-left corner, whose rows the
// scan starts below, and the red "START" over the start line, whose
// columns are left out where it meets the sky.
constexpr int kTitleRight = 120;
constexpr int kTitleBottom = 36;
bool IsLetterRed(const Rgb& c) { return c.r >= 160 && c.g <= 100 && c.b <= 100; }

// The columns whose last sky pixel going down meets what stands against the
// sky through a pixel of neither colour: a blend of the two.
int BlendedSkyEdgeColumns(const DecodedPNG& image)
{
    int blended = 0;
    for (int x = 0; x < image.width; ++x) {
        int y = x < kTitleRight ? kTitleBottom : 0;
        const int first = y;
        while (y + 2 < image.height && IsSky(At(image, x, y + 1)))
            ++y;
        if (y == first || y + 2 >= image.height)
            continue;
        const Rgb sky = At(image, x, y);
        const Rgb edge = At(image, x, y + 1);
        const Rgb below = At(image, x, y + 2);
        if (IsLetterRed(below) || IsLetterRed(At(image, x, std::min(y + 3, image.height - 1))))
            continue;
        auto between = [](int a, int v, int b) { return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2; };
        if (Distance(edge, sky) > 12 && Distance(edge, below) > 12 && between(sky.r, edge.r, below.r) &&
            between(sky.g, edge.g, below.g) && between(sky.b, edge.b, below.b))
            ++blended;
    }
    return blended;
}

class RaceLook : public testing::Test {
protected:
    void SetUp() override
    {
        if (kFramesTooSlow)
            GTEST_SKIP() << "the race's frames are too slow under the thread sanitizer";
    }

    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

    // The race's data (four cars, one lap, a countdown of 1 s unless given)
    // built with the data builder's flags into the application folder
    // `name`, returned.
    std::string BuildRace(const std::string& name, const std::vector<std::string>& flags, int countdown = 1)
    {
        const std::string application = Path(name);
        std::vector<std::string> build = {ProgramFolder() / "orvane-databuilder", "-race", application + "/Data",
                                          "4", "1", std::to_string(countdown)};
        build.insert(build.end(), flags.begin(), flags.end());
        EXPECT_EQ(RunProgram(build, Path(name + "-builder.log")), 0) << ReadText(Path(name + "-builder.log"));
        return application;
    }

    // Frame `frame` of the race (four cars, one lap, a 1 s countdown) built
    // with the data builder's flags, at 480 x 320.
    DecodedPNG Frame(const std::string& name, const std::vector<std::string>& flags, int frame)
    {
        const std::string application = BuildRace(name, flags);
        const std::string shot = Path(name + ".png");
        const std::string log = Path(name + ".log");
        EXPECT_EQ(RunProgram({ProgramFolder() / "orvane-player", "-appfolder", application, "-batchmode", "-frames",
                              std::to_string(frame), "-width", std::to_string(kWidth), "-height",
                              std::to_string(kHeight), "-captureframe", std::to_string(frame), "-capturefile", shot},
                             log),
                  0)
            << ReadText(log);
        const std::string output = ReadText(log);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        return DecodePNGFile(shot);
    }

    // The race's first 60 frames (a 1 s countdown) built with the data
    // builder's flags, at 480 x 320; frames 30 and 60 are saved into the
    // folder `name`-frames. Returns the player's log.
    std::string FirstSixtyFrames(const std::string& name, const std::vector<std::string>& flags)
    {
        return PlayFrames(name, BuildRace(name, flags), 60);
    }

    // The first `frames` frames of the race in the application folder, at
    // 480 x 320; every 30th is saved into the folder `name`-frames. Returns
    // the player's log.
    std::string PlayFrames(const std::string& name, const std::string& application, int frames)
    {
        const std::string log = Path(name + ".log");
        EXPECT_EQ(RunProgram({ProgramFolder() / "orvane-player", "-appfolder", application, "-batchmode", "-frames",
                              std::to_string(frames), "-width", std::to_string(kWidth), "-height",
                              std::to_string(kHeight), "-framesfolder", Path(name + "-frames")},
                             log),
                  0)
            << ReadText(log);
        return ReadText(log);
    }

    TemporaryFolder folder;
};

// Half a second into the race the sun's shadow darkens the road at the foot
// of the player's car, against the same frame without shadows; the road near
// the camera, where nothing stands between it and the sun, is the same in
// both (both without multisampling, whose blended edges would pass for
// darker road).
TEST_F(RaceLook, TheSunsShadowDarkensTheRoadUnderTheCar)
{
    const DecodedPNG shadowed = Frame("shadows", {"-noantialiasing"}, 90);
    const DecodedPNG flat = Frame("flat", {"-noantialiasing", "-noshadows"}, 90);
    ASSERT_TRUE(shadowed.ok);
    ASSERT_TRUE(flat.ok);
    const Box car = PlayerCarBox(flat);
    ASSERT_FALSE(car.Empty()) << "the player's car is in the frame";
    ASSERT_GT(LitRoadSum(flat), 0) << "the road is in the frame";
    // From a quarter of the car's height above its lowest row to a third
    // below, half its width to either side.
    const int width = car.right - car.left + 1;
    const int height = car.bottom - car.top + 1;
    EXPECT_GE(DarkenedRoad(shadowed, flat, car.left - width / 2, car.right + width / 2, car.bottom - height / 4,
                           car.bottom + height / 3),
              100);
    EXPECT_EQ(DarkenedRoad(shadowed, flat, 0, flat.width, flat.height * 7 / 8, flat.height), 0);
}

// The edges against the sky (the barriers', the grass's far edge, the flag
// pole's) are blended by the multisampled screen, resolved for the saved
// frame; without multisampling every edge pixel is one side's colour. A
// second into the race the camera has left the grid's pose, where the
// horizon lies on a row boundary.
TEST_F(RaceLook, MultisamplingBlendsTheEdgesAgainstTheSky)
{
    const DecodedPNG multisampled = Frame("multisampled", {}, 120);
    const DecodedPNG aliased = Frame("aliased", {"-noantialiasing"}, 120);
    ASSERT_TRUE(multisampled.ok);
    ASSERT_TRUE(aliased.ok);
    EXPECT_GE(BlendedSkyEdgeColumns(multisampled), kWidth / 4);
    EXPECT_LE(BlendedSkyEdgeColumns(aliased), kWidth / 50);
}

// The race plays its first 60 frames on the OpenGL ES 2.0 device (no
// shadows there) and draws them: the road, the player's car, the sky's
// gradient at the top of the frame, not one colour.
TEST_F(RaceLook, TheES2DeviceDrawsTheRace)
{
    const std::string output = FirstSixtyFrames("gles2", {"-gles2"});
    EXPECT_NE(output.find("Creating OpenGLES2.0 graphics device"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    for (const char* name : {"frame_00030.png", "frame_00060.png"}) {
        SCOPED_TRACE(name);
        const DecodedPNG frame = DecodePNGFile(Path("gles2-frames/") + name);
        ASSERT_TRUE(frame.ok);
        const Rgb first = At(frame, 0, 0);
        int differing = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                differing += Distance(At(frame, x, y), first) > 30 ? 1 : 0;
        EXPECT_GT(differing, frame.width * frame.height / 4) << "the frame is not one colour";
        EXPECT_FALSE(PlayerCarBox(frame).Empty()) << "the player's car shows";
        EXPECT_GT(LitRoadSum(frame), 0) << "the road shows";
        EXPECT_EQ(SkyDeepeningColumns(frame, kHeight / 16), frame.width / 2) << "the sky shows above the race";
    }
}


// The start-line flag's outer bone swings under its looping clip: on the
// grid, where the camera stands still, two frames half a second apart show
// the flag's cloth in different rows above the title's letters.
constexpr int kFlagBoxRight = kTitleRight;
constexpr int kFlagBoxBottom = 12;
bool IsFlagYellow(const Rgb& c) { return c.r >= 150 && c.g >= 110 && c.b <= 90 && c.r >= c.g; }

int FlagPixelsMoved(const DecodedPNG& before, const DecodedPNG& after)
{
    int moved = 0;
    for (int y = 0; y < kFlagBoxBottom; ++y)
        for (int x = 0; x < kFlagBoxRight; ++x)
            moved += IsFlagYellow(At(before, x, y)) != IsFlagYellow(At(after, x, y)) ? 1 : 0;
    return moved;
}

TEST_F(RaceLook, TheFlagWavesOnTheGrid)
{
    FirstSixtyFrames("flag", {});
    const DecodedPNG before = DecodePNGFile(Path("flag-frames/frame_00030.png"));
    const DecodedPNG after = DecodePNGFile(Path("flag-frames/frame_00060.png"));
    ASSERT_TRUE(before.ok);
    ASSERT_TRUE(after.ok);
    EXPECT_GE(FlagPixelsMoved(before, after), 150);
}

// The signal board on the flag pole is magenta, the only magenta of the
// frame; its demo script pulls its animator's trigger every second, the
// board starting down. With a 3 s countdown the camera stands still on the
// grid: at 0.5 s and 2.5 s the board is down, at 1.5 s up.
bool IsBoardMagenta(const Rgb& c) { return c.r >= 90 && c.b >= 90 && c.g + 50 <= std::min(c.r, c.b); }

Box BoardBox(const DecodedPNG& image) { return ColourBox(image, IsBoardMagenta); }

int BoardPixelsMoved(const DecodedPNG& before, const DecodedPNG& after)
{
    int moved = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            moved += IsBoardMagenta(At(before, x, y)) != IsBoardMagenta(At(after, x, y)) ? 1 : 0;
    return moved;
}

TEST_F(RaceLook, TheSignalBoardRisesAndFalls)
{
    const std::string output = PlayFrames("signal", BuildRace("signal", {}, 3), 150);
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    const DecodedPNG down = DecodePNGFile(Path("signal-frames/frame_00030.png"));
    const DecodedPNG up = DecodePNGFile(Path("signal-frames/frame_00090.png"));
    const DecodedPNG downAgain = DecodePNGFile(Path("signal-frames/frame_00150.png"));
    ASSERT_TRUE(down.ok);
    ASSERT_TRUE(up.ok);
    ASSERT_TRUE(downAgain.ok);
    const Box low = BoardBox(down);
    const Box high = BoardBox(up);
    ASSERT_FALSE(low.Empty()) << "the lowered board shows";
    ASSERT_FALSE(high.Empty()) << "the raised board shows";
    EXPECT_LT(low.right, kWidth / 4) << "the board stands by the road's left edge";
    EXPECT_LT(high.bottom, low.top) << "the raised board is wholly above the lowered one";
    // The board of some 40 x 22 pixels moves clear of itself; lowered
    // again, it is where it was, give or take the pixel or two the camera
    // drifts by on the grid.
    EXPECT_GE(BoardPixelsMoved(down, up), 1000);
    const Box lowAgain = BoardBox(downAgain);
    EXPECT_LE(std::abs(lowAgain.top - low.top), 2);
    EXPECT_LE(std::abs(lowAgain.bottom - low.bottom), 2);
    EXPECT_LE(BoardPixelsMoved(down, downAgain), 200);
}

}  // namespace
