// orvane-test: own-program
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "Classes/Orvane/VideoPlayer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/Video/AudioSessionNotifications.h"
#include "Platform/Video/FFmpegLibrary.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "TemporaryFolder.h"
#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/TextureTexel.h"
#include "platform/CapturedOutput.h"
#include "platform/video/VideoTestSupport.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Plays small movies, written by the tests themselves, through a VideoPlayer and tells by colour
// which frame came out. Time moves when a test advances the manual clock, and loading goes on
// while Application::RunTurn runs, so the steps are the test's to order. The usual path is Load,
// PlayToTexture, Advance, CurFrameTexture and then SampledFrame. The last group does the same with
// an OpenGL ES device current and reads the texture's texels.
class CountingDelegate : public VideoPlayerDelegate {
public:
    void OnPlayerReady() override { ++ready; }
    void OnPlayerDidFinishPlayingVideo() override { ++finished; }
    // Counts and not flags, so a callback that came twice would fail the tests.
    int ready = 0;
    int finished = 0;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VideoFixtureSpec spec;
        // Thirty frames last 3 seconds, so a frame takes 0.1 s. The colours repeat after ten
        // frames: frame 11 has colour 1.
        spec.frameCount = 30;
        ASSERT_TRUE(WriteVideoFixture(m_Movie, spec));
        m_Player.SetDelegate(&m_Delegate);
    }

    // Loads the URL and runs the turns that make the player ready.
    void Load(const std::string& url)
    {
        // On failure this leaves Load alone and the test goes on, so tests that need the player
        // check ReadyToPlay themselves.
        ASSERT_TRUE(m_Player.LoadVideo(url));
        for (int turn = 0; turn < 4; ++turn)
            m_Application.RunTurn();
    }

    // The colour index of the frame the last read sampled, -1 for none.
    int SampledFrame() const
    {
        // Looks at the picture the player already holds and samples nothing itself; call
        // CurFrameTexture first.
        const media::PixelBufferRef& picture = m_Player.VideoSampling().cvImageBuffer;
        if (picture == nullptr)
            return -1;
        const std::vector<FixtureColour>& colours = FixtureColours();
        for (size_t i = 0; i < colours.size(); ++i) {
            if (PictureIsColour(*picture, colours[i]))
                return static_cast<int>(i);
        }
        // A picture of no known colour, kept apart from -1 so that a wrong picture is not taken
        // for a missing one.
        return -2;
    }

    ManualHostClock m_Clock;
    TemporaryFolder m_Folder;
    // Uses m_Folder in its initialiser and so has to be declared after it.
    std::string m_Movie = m_Folder.Path() + "/colours.mp4";
    Application m_Application;
    NotificationCenter m_Notifications;
    CountingDelegate m_Delegate;
    // Declared last, as it is built with the application and the notification centre. It is thus
    // destroyed before them and before the delegate it was given.
    VideoPlayer m_Player{m_Application, m_Notifications};
};

TEST_F(VideoPlayerTest, ALoadedFileBecomesReadyAndPlaysItsFramesToATexture)
{
    EXPECT_FALSE(m_Player.PlayToTexture()) << "not ready yet";
    Load("file://" + m_Movie);
    EXPECT_EQ(m_Delegate.ready, 1);
    ASSERT_TRUE(m_Player.ReadyToPlay());
    EXPECT_EQ(m_Player.VideoSize().width, 32);
    EXPECT_EQ(m_Player.VideoSize().height, 32);
    EXPECT_FLOAT_EQ(m_Player.DurationSeconds(), 3.0f);
    ASSERT_TRUE(m_Player.PlayToTexture());
    EXPECT_TRUE(m_Player.IsPlaying());
    // The frame read at a time is the first one after it.
    for (int frame = 1; frame < 10; ++frame) {
        m_Clock.Advance(0.1);
        m_Player.CurFrameTexture();
        // At 0.1 s the frame is 2, and at 0.9 s it is frame 10, whose colour is 0 again.
        EXPECT_EQ(SampledFrame(), (frame + 1) % 10) << "at " << frame / 10.0 << " s";
    }
    // The same time again samples nothing new.
    const media::PixelBuffer* sampled = m_Player.VideoSampling().cvImageBuffer.get();
    m_Player.CurFrameTexture();
    EXPECT_EQ(m_Player.VideoSampling().cvImageBuffer.get(), sampled);
    EXPECT_EQ(SampledFrame(), 0);
}

TEST_F(VideoPlayerTest, SeekingToAFractionGoesToTheWholeSecond)
{
    Load("file://" + m_Movie);
    m_Player.PlayToTexture();
    m_Player.Pause();
    EXPECT_FALSE(m_Player.IsPlaying());
    // 1.7 is cut to 1 s, where frame 10 stands; the frame after it is 11, with colour 1. Had the
    // fraction been kept, frame 18 with colour 8 would come out.
    m_Player.SeekTo(1.7f);
    m_Player.CurFrameTexture();
    // The player stands at 1 s: the frame after it is frame 11.
    EXPECT_EQ(SampledFrame(), 1);
    m_Player.Rewind();
    m_Player.Resume();
    EXPECT_TRUE(m_Player.IsPlaying());
}

TEST_F(VideoPlayerTest, TheDelegateHearsTheEndOfTheItem)
{
    Load("file://" + m_Movie);
    m_Player.PlayToTexture();
    // Exactly the length of the movie. The turn after it lets the application deliver the end
    // before the count is read.
    m_Clock.Advance(3.0);
    m_Application.RunTurn();
    EXPECT_EQ(m_Delegate.finished, 1);
    EXPECT_FALSE(m_Player.IsPlaying());
}

TEST_F(VideoPlayerTest, ANonFileUrlPlaysToAViewButGivesNoFrames)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///movies/a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("/movies/a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/a.mp4"));
    EXPECT_FALSE(m_Player.LoadVideo(""));
    Load(m_Movie);
    ASSERT_TRUE(m_Player.ReadyToPlay());
    {
        VideoPlayerView view;
        EXPECT_TRUE(m_Player.PlayToView(&view));
        EXPECT_NE(view.Player(), nullptr);
    }
    // Starts here so that the captured text holds the reader's message and nothing from loading.
    // Comparing the whole text also shows that it is printed once.
    CapturedOutput output;
    // Playing succeeds even so. The lack of frames shows later, as texture 0 and no sampled
    // picture.
    EXPECT_TRUE(m_Player.PlayToTexture());
    m_Clock.Advance(0.5);
    EXPECT_EQ(m_Player.CurFrameTexture(), 0);
    EXPECT_EQ(output.Text(), "[prepareReader]Error: non-file url. no video to texture.\n");
    EXPECT_EQ(SampledFrame(), -1);
}

// A damaged file fails with FFmpeg's text, printed once; nothing plays or reads.
TEST_F(VideoPlayerTest, AGarbageOrTruncatedFileFailsWithFFmpegsTextOnce)
{
    const std::string garbage = m_Folder.Path() + "/garbage.mp4";
    std::ofstream(garbage) << std::string(2000, '\x5a');
    const std::string truncated = m_Folder.Path() + "/truncated.mp4";
    ASSERT_TRUE(WriteTruncatedCopy(m_Movie, truncated, std::filesystem::file_size(m_Movie) / 3));
    // Taken from FFmpeg itself, so the test does not depend on the wording of the library in use.
    const std::string text = FFmpegLibrary::Shared().ErrorText(AVERROR_INVALIDDATA);
    for (const std::string& path : {garbage, truncated}) {
        SCOPED_TRACE(path);
        // A new player for each file, so the failure of the first cannot affect the second.
        VideoPlayer player(m_Application, m_Notifications);
        CapturedOutput output;
        // LoadVideo accepts the file; the damage comes to light during the turns below.
        ASSERT_TRUE(player.LoadVideo("file://" + path));
        for (int turn = 0; turn < 4; ++turn)
            m_Application.RunTurn();
        EXPECT_FALSE(player.ReadyToPlay());
        EXPECT_FALSE(player.PlayToTexture());
        EXPECT_EQ(player.CurFrameTexture(), 0);
        const std::string printed = output.Text();
        EXPECT_EQ(printed.find("[prepareAsset]Error: " + text + "\n"), 0u) << printed;
        // The first and the last place of the text are the same when it occurs once. They would
        // also be equal if it were absent, which the check above rules out.
        EXPECT_EQ(printed.find(text), printed.rfind(text)) << printed;
    }
}

TEST_F(VideoPlayerTest, ARouteChangeResumesAStoppedPlayerOnce)
{
    Load("file://" + m_Movie);
    m_Player.PlayToTexture();
    m_Player.Pause();
    // Posted while the player is paused; playing is checked after the next frame read.
    m_Notifications.Post(kAudioSessionRouteChangeNotification, this);
    m_Clock.Advance(0.2);
    m_Player.CurFrameTexture();
    EXPECT_TRUE(m_Player.IsPlaying()) << "resumed after the route change";
    // Paused again with no new notification: the one from before must be used up and not resume
    // the player a second time.
    m_Player.Pause();
    m_Clock.Advance(0.2);
    m_Player.CurFrameTexture();
    EXPECT_FALSE(m_Player.IsPlaying()) << "a later pause holds";
}

TEST_F(VideoPlayerTest, ASecondVideoBecomesTheCurrentItem)
{
    Load("file://" + m_Movie);
    const std::string second = m_Folder.Path() + "/second.mp4";
    VideoFixtureSpec spec;
    spec.width = 64;
    spec.height = 48;
    // A single colour, so the time of the frame does not matter. At 0.15 s the first movie would
    // give colour 2, which tells the two apart, as does the size.
    spec.colours = {FixtureColours()[5]};
    ASSERT_TRUE(WriteVideoFixture(second, spec));
    Load("file://" + second);
    EXPECT_EQ(m_Player.VideoSize().width, 64);
    EXPECT_EQ(m_Player.VideoSize().height, 48);
    ASSERT_TRUE(m_Player.PlayToTexture());
    m_Clock.Advance(0.15);
    m_Player.CurFrameTexture();
    EXPECT_EQ(SampledFrame(), 5);
}

TEST_F(VideoPlayerTest, TheVolumeIsSetOnceReadyAndUnloadingClearsEverything)
{
    EXPECT_FALSE(m_Player.SetAudioVolume(0.5f));
    Load("file://" + m_Movie);
    EXPECT_TRUE(m_Player.SetAudioVolume(0.5f));
    m_Player.PlayToTexture();
    m_Clock.Advance(0.1);
    // Samples a frame first, so that the -1 at the end shows that unloading cleared it.
    m_Player.CurFrameTexture();
    m_Player.UnloadPlayer();
    EXPECT_FALSE(m_Player.ReadyToPlay());
    EXPECT_EQ(m_Player.VideoSize().width, 0);
    EXPECT_EQ(m_Player.DurationSeconds(), 0.0f);
    EXPECT_EQ(m_Player.CurFrameTexture(), 0);
    EXPECT_EQ(SampledFrame(), -1);
}

// With the OpenGL ES 3.0 device current, the frames become GL textures.
class VideoPlayerMesaTest : public VideoPlayerTest {
protected:
    VideoPlayerMesaTest() : m_Screen(8) {}

    void SetUp() override
    {
        // The skip leaves SetUp before the device is made, but TearDown still runs, which is why
        // it tests m_Device for null.
        if (!m_Screen.mesa.started || !m_Screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        VideoPlayerTest::SetUp();
        StartSceneRuntime();
        m_Device = std::make_unique<GfxDeviceGLES30>();
        // The device is made current before the display cache is built and before a test samples
        // frames.
        SetCurrentGfxDevice(m_Device.get());
        m_Displays = std::make_unique<CacheMainDisplay>(kApiOpenGLES3);
        ASSERT_TRUE(m_Displays->ready);
    }
    void TearDown() override
    {
        if (m_Device == nullptr)
            return;
        // m_Player belongs to the base class and outlives the members here. It is unloaded while
        // the device is still current; then the displays go, and the device is unset before it is
        // destroyed.
        m_Player.UnloadPlayer();
        m_Displays.reset();
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
    }

    // Declared before the device and the displays, so it is destroyed after them.
    MesaScreen m_Screen;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    std::unique_ptr<CacheMainDisplay> m_Displays;
};

TEST_F(VideoPlayerMesaTest, EachFrameReadIsATextureOfTheFixturesColour)
{
    Load("file://" + m_Movie);
    ASSERT_TRUE(m_Player.PlayToTexture());
    for (int frame = 1; frame < 4; ++frame) {
        m_Clock.Advance(0.1);
        const GLuint texture = static_cast<GLuint>(m_Player.CurFrameTexture());
        ASSERT_NE(texture, 0u) << "at " << frame / 10.0 << " s";
        EXPECT_EQ(m_Player.CurFrameTexture(), static_cast<intptr_t>(texture)) << "the same time: the same texture";
        // The loop stops at 3, so the index is 4 at most and needs no wrapping.
        const FixtureColour colour = FixtureColours()[frame + 1];
        // Two opposite corners and an inner point of the 32 by 32 picture, to catch a frame that
        // is only partly filled.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{12, 20}}) {
            const std::vector<uint8_t> texel = ReadTextureTexel(texture, x, y, m_Screen.framebuffer);
            // Compression and colour conversion shift the values a little, so the colour may
            // differ by 10. Alpha must be exact.
            EXPECT_NEAR(texel[0], colour.red, 10) << "frame " << frame + 1 << " (" << x << ", " << y << ")";
            EXPECT_NEAR(texel[1], colour.green, 10) << "frame " << frame + 1 << " (" << x << ", " << y << ")";
            EXPECT_NEAR(texel[2], colour.blue, 10) << "frame " << frame + 1 << " (" << x << ", " << y << ")";
            EXPECT_EQ(texel[3], 255);
        }
    }
}

TEST_F(VideoPlayerMesaTest, AGLErrorWhileSamplingAFrameIsReportedWithTheSamplingsSource)
{
    ConsoleCapture console;
    Load("file://" + m_Movie);
    ASSERT_TRUE(m_Player.PlayToTexture());
    m_Clock.Advance(0.1);
    // OpenGL keeps an error until glGetError fetches it, so this one, code 0x0500, is still
    // waiting when the frame is sampled. The sampling must report it and still return its texture.
    glEnable(0xFFFF);  // left pending: GL_INVALID_ENUM
    EXPECT_NE(m_Player.CurFrameTexture(), 0);
    EXPECT_EQ(ConsoleCapture::Count("OpenGLES error 0x0500 in Classes/Orvane/CMVideoSampling:"), 1u)
        << ConsoleCapture::Text();
    // Starts at -1, so that a query that wrote nothing is not read as unbound.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "the frame's texture is left unbound";
}

}  // namespace
