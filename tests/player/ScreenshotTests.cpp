/*
 * Checks what a screenshot request leaves behind: the PNG on disk, the console messages, the
 * lost-capture count and the calls made on the way. A typical test requests a path and a super
 * size, runs the capture, which reads pixels from a fake device, and joins the writer thread
 * before it decodes the file. The fake device and the recording pass append to one shared log, so
 * tile renders and read-backs can be compared as a single sequence. The blue channel of a decoded
 * pixel names the read-back it came from, which ties the content of a file to that log. The jitter
 * test at the end needs none of this and works on a bare matrix.
 */
#include "Runtime/player/Screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenshotRenderPass.h"
#include "Runtime/player/ScreenshotWriter.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "TemporaryFolder.h"
#include "player/ScreenshotTestSupport.h"

namespace {

// Draws a known frame per render: pixel (px, py) of render k is
// (px, py, k + 1). Can be told to fail one read-back.
class PatternDevice : public GfxDeviceNull {
public:
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override
    {
        // The counter doubles as the index of the render being read, and it advances even when the
        // read-back then fails. Resetting it to 0 makes the next frame's blue value 1 again.
        const int render = readbacks++;
        rects.push_back({x, y, width, height});
        log.push_back("read " + std::to_string(render));
        // With the default of -1 no read-back fails, as indices start at 0. A failing one leaves
        // the destination untouched.
        if (render == failingReadback)
            return false;
        // Rows are written from the bottom up, four bytes a pixel, which is why the tests look
        // pixels up with PixelFromBottom.
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px, destination += 4)
            {
                // Coordinates wrap at 256, so column 300 of a wide frame is stored as 44. Tests
                // that compare red and green keep to frames smaller than that.
                destination[0] = static_cast<uint8_t>(px);
                destination[1] = static_cast<uint8_t>(py);
                // The added 1 keeps the first frame's blue apart from zeroed memory.
                destination[2] = static_cast<uint8_t>(render + 1);
                destination[3] = 99;
            }
        return true;
    }

    int readbacks = 0;
    int failingReadback = -1;
    std::vector<std::vector<int>> rects;
    // Bound to the member declared after it. That is allowed because only its address is taken
    // here, and nothing is appended before both members exist.
    std::vector<std::string>& log = sharedLog;
    std::vector<std::string> sharedLog;
};

// Records what the capture asks of the rendering pipeline, with the
// anisotropy limits in force while the tiles render.
class RecordingPass : public ScreenshotRenderPass {
public:
    explicit RecordingPass(std::vector<std::string>& log) : m_Log(log) {}
    void Begin(int superSize) override { m_Log.push_back("begin " + std::to_string(superSize)); }
    void RenderTile(int column, int row, int superSize) override
    {
        // Read inside the call, so the log holds the limits of that very moment, for example "tile
        // 1,0/2 aniso 16-16".
        const AnisoLimits limits = GetAnisoLimits();
        m_Log.push_back("tile " + std::to_string(column) + "," + std::to_string(row) + "/" +
                        std::to_string(superSize) + " aniso " + std::to_string(limits.minimum) + "-" +
                        std::to_string(limits.maximum));
    }
    void End() override { m_Log.push_back("end"); }

private:
    std::vector<std::string>& m_Log;
};

// The sides differ, so an exchange of width and height shows up, and both fit a byte, so pixel
// coordinates survive unwrapped.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        CreateScreenManager();
        PlayerApi::SurfaceSizeChanged(kWidth, kHeight, 0);
        SetCurrentGfxDevice(&device);
        SetScreenshotRenderPass(&pass);
        // Differs from the 16-16 expected while tiles render, so both the raising of the limits
        // and their return can be observed.
        SetAnisoLimits(1, 8);
    }
    // Runs before the fixture's members are destroyed. The writer is joined first, so no file is
    // still being written when the temporary folder goes, and the pass and device are unregistered
    // while they still exist.
    void TearDown() override
    {
        JoinScreenshotWriter();
        SetScreenshotRenderPass(nullptr);
        SetCurrentGfxDevice(nullptr);
        ReleaseScreenManager();
    }

    // The name may contain folders, as in "no-such-folder/shot.png"; they are not created here.
    std::string PathOf(const char* name) const { return folder.Path() + "/" + name; }

    PatternDevice device;
    // Must stay below device: members are initialised in declaration order, and the pass takes its
    // log reference from the device.
    RecordingPass pass{device.log};
    TemporaryFolder folder;
};

}  // namespace

TEST_F(ScreenshotTest, BelowTwoCapturesExactlyTheWindowRectangle)
{
    // Factors of 1, 0 and below all have to take the plain path, with one read-back and no call to
    // the render pass.
    for (int superSize : {1, 0, -3})
    {
        const std::string path = PathOf(("shot" + std::to_string(superSize) + ".png").c_str());
        device.readbacks = 0;
        device.rects.clear();
        device.log.clear();
        RequestScreenshot(path.c_str(), superSize);
        ASSERT_TRUE(IsScreenshotRequested());

        CaptureScreenshotIfRequested();
        EXPECT_FALSE(IsScreenshotRequested());
        // The request is already cleared by now, but the file is written on another thread and may
        // only be decoded after this join.
        JoinScreenshotWriter();

        EXPECT_EQ(device.log, std::vector<std::string>{"read 0"}) << "no jittered renders";
        EXPECT_EQ(device.rects, (std::vector<std::vector<int>>{{0, 0, kWidth, kHeight}}));
        const DecodedPNG png = DecodePNGFile(path);
        // Has to be an ASSERT: after a failed decode the pixel buffer may be empty, and the
        // lookups below would read outside it.
        ASSERT_TRUE(png.ok) << superSize;
        ASSERT_EQ(png.width, kWidth);
        ASSERT_EQ(png.height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint8_t* pixel = png.PixelFromBottom(x, y);
                EXPECT_EQ(pixel[0], x);
                EXPECT_EQ(pixel[1], y) << "rows stay bottom-up";
                EXPECT_EQ(pixel[2], 1);
            }
    }
    // The last round left the counter at 1, so a capture without a request would raise it to 2.
    CaptureScreenshotIfRequested();
    EXPECT_EQ(device.readbacks, 1) << "nothing happens without a request";
}

TEST_F(ScreenshotTest, SuperSizeInterleavesJitteredRendersTileByTile)
{
    for (int n : {2, 3})
    {
        const std::string path = PathOf(("super" + std::to_string(n) + ".png").c_str());
        device.readbacks = 0;
        device.log.clear();
        RequestScreenshot(path.c_str(), n);
        CaptureScreenshotIfRequested();
        JoinScreenshotWriter();

        // Columns run fastest. For n = 2 the sequence is begin 2, tile 0,0, read 0, tile 1,0, read
        // 1, tile 0,1, read 2, tile 1,1, read 3, end.
        std::vector<std::string> expectedLog{"begin " + std::to_string(n)};
        for (int m = 0; m < n; ++m)
            for (int i = 0; i < n; ++i)
            {
                expectedLog.push_back("tile " + std::to_string(i) + "," + std::to_string(m) + "/" +
                                      std::to_string(n) + " aniso 16-16");
                expectedLog.push_back("read " + std::to_string(m * n + i));
            }
        expectedLog.push_back("end");
        EXPECT_EQ(device.log, expectedLog);
        EXPECT_EQ(GetAnisoLimits().minimum, 1) << "limits restored";
        EXPECT_EQ(GetAnisoLimits().maximum, 8);

        const DecodedPNG png = DecodePNGFile(path);
        ASSERT_TRUE(png.ok) << n;
        ASSERT_EQ(png.width, n * kWidth);
        ASSERT_EQ(png.height, n * kHeight);
        for (int m = 0; m < n; ++m)
            for (int i = 0; i < n; ++i)
                for (int py = 0; py < kHeight; ++py)
                    for (int px = 0; px < kWidth; ++px)
                    {
                        // Each render supplies one sample of every n by n block. With n = 2, pixel
                        // (3, 1) of tile (1, 0) lands at (7, 2) and holds (3, 1, 2), as it came
                        // from read-back 1.
                        const uint8_t* pixel = png.PixelFromBottom(px * n + i, py * n + m);
                        ASSERT_EQ(pixel[0], px);
                        ASSERT_EQ(pixel[1], py);
                        ASSERT_EQ(pixel[2], m * n + i + 1) << "tile (" << i << ", " << m << ") of " << n;
                    }
    }
}

TEST_F(ScreenshotTest, RefusedOrFailedCapturesLogAndClearTheRequest)
{
    struct Case {
        int superSize;
        int failingReadback;
        int screenWidth;
        int expectedReadbacks;
        const char* why;
    };
    // In the second case reads 0 and 1 succeed, read 2 fails and a fourth is not attempted. In the
    // last, 4 * 2^30 is 2^32, beyond a 32-bit int, and the refusal has to come before any
    // read-back. The one path is shared by all cases, so a file left by any of them is noticed.
    const Case cases[] = {
        {1, 0, kWidth, 1, "the read-back fails"},
        {2, 2, kWidth, 3, "the third tile's read-back fails"},
        {kMaxScreenshotSuperSize + 1, -1, kWidth, 0, "a factor above the cap"},
        {4, -1, 1 << 30, 0, "a super-sized width that overflows"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        const std::string path = PathOf("failed.png");
        // Set anew in each case, since the screen manager keeps the size between them.
        PlayerApi::SurfaceSizeChanged(c.screenWidth, kHeight, 0);
        device.readbacks = 0;
        device.log.clear();
        device.failingReadback = c.failingReadback;
        RequestScreenshot(path.c_str(), c.superSize);

        CaptureScreenshotIfRequested();
        JoinScreenshotWriter();

        EXPECT_FALSE(IsScreenshotRequested()) << c.why;
        EXPECT_EQ(ConsoleCapture::Count("Failed to capture screen shot"), 1u) << c.why << ": " << ConsoleCapture::Text();
        EXPECT_EQ(device.readbacks, c.expectedReadbacks) << c.why;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.why;
        // Only the failed tile case gets here. The refused cases expect no read-back and may leave
        // the log empty, where back() would be undefined.
        if (c.superSize >= 2 && c.expectedReadbacks > 0)
        {
            EXPECT_EQ(device.log.back(), "end") << "the pass is closed after a failed tile";
        }
        EXPECT_EQ(GetAnisoLimits().maximum, 8) << c.why;
    }
}

TEST_F(ScreenshotTest, AnUnwritableFileIsReportedByTheWriter)
{
    ConsoleCapture console;
    const std::string path = PathOf("no-such-folder/shot.png");
    RequestScreenshot(path.c_str(), 1);
    // The read-back itself succeeds; the missing folder only matters once the writer opens the
    // file, hence the "store" message and no "capture" message.
    CaptureScreenshotIfRequested();
    JoinScreenshotWriter();
    EXPECT_EQ(ConsoleCapture::Count("Failed to store screen shot"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("Failed to capture screen shot"), 0u);
}

// Each lost capture is reported with its path and the reason of the failing
// call, and counted: a file that cannot be stored (no folder, a file in the
// folder's place, a folder in the file's place) as well as a failed
// read-back. A capture that is stored counts nothing.
TEST_F(ScreenshotTest, ALostCaptureIsReportedWithItsPathAndReasonAndCounted)
{
    // The temporary stream closes at the end of the statement, so the file exists before a path
    // tries to use it as a folder.
    std::ofstream(PathOf("file")) << "x";
    std::filesystem::create_directory(PathOf("taken.png"));
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"absent/shot.png", ENOENT},
        {"file/shot.png", ENOTDIR},
        {"taken.png", EISDIR},
    };
    // Taken as a baseline because captures lost in earlier tests of the same process may already
    // be counted.
    int lost = LostScreenshotCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        const std::string path = PathOf(c.name);
        RequestScreenshot(path.c_str(), 1);
        CaptureScreenshotIfRequested();
        // No join comes before this: the count has to include the file still pending from the
        // capture just made, and its message has to be in the console by then too.
        EXPECT_EQ(LostScreenshotCount(), ++lost) << "counted once its file failed";
        const std::string message = "Failed to store screen shot \"" + path + "\": " + std::strerror(c.error);
        EXPECT_EQ(ConsoleCapture::Count(message), 1u) << ConsoleCapture::Text();
    }

    RequestScreenshot(PathOf("stored.png").c_str(), 1);
    CaptureScreenshotIfRequested();
    EXPECT_EQ(LostScreenshotCount(), lost);

    // The counter is not reset in this test, so its current value is the index the next read-back
    // will get.
    device.failingReadback = device.readbacks;
    {
        ConsoleCapture console;
        RequestScreenshot(PathOf("unread.png").c_str(), 1);
        CaptureScreenshotIfRequested();
    }
    EXPECT_EQ(LostScreenshotCount(), lost + 1);
}

// A stored PNG replaces the file at the path only once it is whole: a write
// that fails part way (past the file-size limit, as on a full disk) leaves
// the previous file as it was and nothing else beside it.
TEST_F(ScreenshotTest, AStoredPNGReplacesThePreviousFileOnlyWhenWhole)
{
    const std::string path = PathOf("capture.png");
    std::ofstream(path, std::ios::binary) << "previous capture";
    // Varied pixels: the PNG is larger than the limit.
    std::vector<uint8_t> rgb(64 * 48 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    const PixelImageRef image(64, 48, 64 * 3, TextureFormat::RGB24, rgb.data());

    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // EFBIG instead, which is the error expected in the message.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit again,
    // so lowering that would make the later restore fail.
    limit.rlim_cur = 64;
    bool stored = true;
    {
        ConsoleCapture console;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        stored = StoreScreenshotPNG(image, CoreString(path.c_str()));
        // Restored before any expectation runs, since the limit applies to every file the process
        // writes, including redirected test output.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        const std::string message = "Failed to store screen shot \"" + path + "\": " + std::strerror(EFBIG);
        EXPECT_EQ(ConsoleCapture::Count(message), 1u) << ConsoleCapture::Text();
    }
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(stored);
    std::ifstream previous(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), std::istreambuf_iterator<char>()),
              "previous capture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              1)
        << "no temporary is left beside the capture";

    // The same image and path succeed once the limit is lifted, which shows that the limit alone
    // caused the failure. The store runs directly on this thread, so no join is needed.
    ASSERT_TRUE(StoreScreenshotPNG(image, CoreString(path.c_str())));
    const DecodedPNG png = DecodePNGFile(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 64);
    EXPECT_EQ(png.height, 48);
}

TEST_F(ScreenshotTest, ASecondCaptureWaitsUntilTheFirstFileIsWritten)
{
    // A frame large enough that writing it keeps the writer busy well past the
    // second read-back: had the second capture not waited, the first file
    // (which appears only once complete) would not be there when it returns.
    constexpr int kLarge = 1024;
    PlayerApi::SurfaceSizeChanged(kLarge, kLarge, 0);
    const std::string first = PathOf("first.png");
    const std::string second = PathOf("second.png");

    RequestScreenshot(first.c_str(), 1);
    CaptureScreenshotIfRequested();
    EXPECT_EQ(device.readbacks, 1) << "the first capture returns while its file is pending";

    RequestScreenshot(second.c_str(), 1);
    CaptureScreenshotIfRequested();
    const DecodedPNG firstPng = DecodePNGFile(first);  // before the writer is joined
    ASSERT_TRUE(firstPng.ok) << "the second capture returned before the first file was written";
    EXPECT_EQ(firstPng.width, kLarge);
    EXPECT_EQ(firstPng.PixelFromBottom(0, 0)[2], 1);

    JoinScreenshotWriter();
    const DecodedPNG png = DecodePNGFile(second);
    ASSERT_TRUE(png.ok);
    // The counter was not reset between the captures, so the second frame carries blue 2.
    EXPECT_EQ(png.PixelFromBottom(0, 0)[2], 2) << "the second file holds the second frame";
}

TEST_F(ScreenshotTest, CapturesInARowEachWriteTheirOwnFrame)
{
    // Later captures read back into the memory of earlier ones; a supersized
    // one in between changes the size.
    const int superSizes[] = {1, 1, 2, 1};
    // Counts read-backs, of which a capture takes the square of its factor. For 1, 1, 2, 1 the
    // files start at renders 0, 1, 2 and 6, so their bottom-left pixels, which belong to tile (0,
    // 0), hold blue 1, 2, 3 and 7.
    int render = 0;
    std::vector<int> firstRenderOfFile;
    for (size_t i = 0; i < std::size(superSizes); ++i)
    {
        firstRenderOfFile.push_back(render);
        RequestScreenshot(PathOf(("shot" + std::to_string(i) + ".png").c_str()).c_str(), superSizes[i]);
        CaptureScreenshotIfRequested();
        JoinScreenshotWriter();
        render += superSizes[i] * superSizes[i];
    }
    for (size_t i = 0; i < std::size(superSizes); ++i)
    {
        SCOPED_TRACE(i);
        const DecodedPNG png = DecodePNGFile(PathOf(("shot" + std::to_string(i) + ".png").c_str()));
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, kWidth * superSizes[i]);
        EXPECT_EQ(png.PixelFromBottom(0, 0)[2], firstRenderOfFile[i] + 1);
    }
}

// The engine's clean-up ends the writer: no thread of it may still free a
// job once the heaps are torn down. A capture after that starts it again.
TEST_F(ScreenshotTest, FinishingEndsTheWriterThreadAndALaterCaptureStartsItAgain)
{
    // Linux lists one entry here for each thread of the process.
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    // A joined thread can still be listed for a moment after its join
    // returned: the count is taken once it has settled (within 2 s).
    const auto settled = [&](long most) {
        long count = threads();
        for (int attempt = 0; attempt < 1000 && count > most; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            count = threads();
        }
        return count;
    };
    // A runtime that starts a helper thread of its own with the process's
    // first thread (the thread sanitizer does) has done so before counting.
    std::thread([] {}).join();
    // Ends a writer that an earlier test may have left running, so that it is not part of the
    // baseline.
    FinishScreenshots();
    // If some other thread stays alive, this waits out the full two seconds and takes that higher
    // count as the baseline.
    const long before = settled(1);
    for (const char* name : {"first.png", "second.png"})
    {
        RequestScreenshot(PathOf(name).c_str(), 1);
        CaptureScreenshotIfRequested();
        // Called with the file possibly still pending. The decode below requires that it is
        // finished before the thread ends.
        FinishScreenshots();
        EXPECT_EQ(settled(before), before) << name;
        EXPECT_TRUE(DecodePNGFile(PathOf(name)).ok) << name;
    }
}

TEST_F(ScreenshotTest, ScriptPathsStayInsideThePersistentDataOrCacheFolders)
{
    namespace fs = std::filesystem;
    const fs::path documents = fs::path(folder.Path()) / "Documents";
    const fs::path caches = fs::path(folder.Path()) / "Caches";
    fs::create_directories(documents / "sub");
    fs::create_directories(caches);
    // A link inside an allowed folder that leads out of it, so "escape/outside.png" looks harmless
    // as text but resolves to the parent.
    fs::create_symlink(folder.Path(), documents / "escape");
    fs::create_symlink(fs::path(folder.Path()) / "outside.png", documents / "dangling.png");
    SetDocumentsFolder(documents.c_str());
    SetCachesFolder(caches.c_str());

    struct Case {
        std::string path;
        std::string expected;  // empty: refused
    };
    // Paths are judged by where they lead. "sub/../sub/./shot.png" stays inside, while the one
    // that begins with the Documents path and goes through Caches ends at x.png in the parent, so
    // comparing prefixes is not enough. The empty path and "." name no file.
    const Case cases[] = {
        {"shot.png", (documents / "shot.png").string()},
        {"sub/../sub/./shot.png", (documents / "sub/shot.png").string()},
        {(caches / "shot.png").string(), (caches / "shot.png").string()},
        {"../outside.png", ""},
        {"sub/../../outside.png", ""},
        {"escape/outside.png", ""},
        {(documents.string() + "/../Caches/../x.png"), ""},
        {"/etc/shot.png", ""},
        {"", ""},
        {".", ""},
        // A dangling link passes the check (its target does not exist yet);
        // the file replaces the link instead of following it out.
        {"dangling.png", (documents / "dangling.png").string()},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        device.readbacks = 0;
        const bool accepted = RequestScreenshotFromScript(c.path.c_str(), 1);
        EXPECT_EQ(accepted, !c.expected.empty()) << c.path;
        EXPECT_EQ(IsScreenshotRequested(), accepted) << c.path;
        EXPECT_EQ(ConsoleCapture::Count("Failed to capture screen shot"), accepted ? 0u : 1u) << c.path;
        CaptureScreenshotIfRequested();
        JoinScreenshotWriter();
        if (accepted)
        {
            // symlink_status does not follow links, so "dangling.png" passes only if the link
            // itself has become a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.expected))) << c.path;
        }
    }
    // One check for the "../" paths, the "escape" link and the target of the dangling link, which
    // all lead to this file.
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "outside.png"));
}

TEST(ScreenshotJitter, OffsetsFollowTheTileAndTheKindOfProjection)
{
    struct Case {
        bool orthographic;
        int column;
        int row;
        int entryX;  // where dx lands
        int entryY;
        float sign;
    };
    // The first case has dx and dy of -0.01, so entries 12 and 13 become 12.01 and 13.01; the
    // second turns 8 and 9 into 7.99 and 8.99. In the third, row 2 of 4 is the centre, so dy is 0
    // and only entry 12 moves.
    const Case cases[] = {
        {true, 0, 1, 12, 13, -1.0f},
        {false, 0, 1, 8, 9, 1.0f},
        {true, 3, 2, 12, 13, -1.0f},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f projection;
        // Every entry gets its own value, so a change to the wrong one is visible.
        for (int k = 0; k < 16; ++k)
            projection[k] = static_cast<float>(k);
        const Matrix4x4f before = projection;
        JitterProjectionForTile(projection, c.orthographic, c.column, c.row, 4, 100.0f, 50.0f);
        // Clip space is 2 units wide, so one of 100 pixels covers 0.02 and the division is by half
        // the width. Column 0 of 4 lies half a pixel to one side: -0.5 / 50 = -0.01.
        const float dx = (c.column / 4.0f - 0.5f) / 50.0f;
        const float dy = (c.row / 4.0f - 0.5f) / 25.0f;
        for (int k = 0; k < 16; ++k)
        {
            float expected = before[k];
            if (k == c.entryX)
                expected += c.sign * dx;
            if (k == c.entryY)
                expected += c.sign * dy;
            EXPECT_FLOAT_EQ(projection[k], expected) << "entry " << k;
        }
    }
}
