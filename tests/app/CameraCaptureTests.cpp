// orvane-test: own-program (the application layer's camera capture over the stand-in cameras)
// Webcam textures over the synthetic cameras: the capture's choices of
// preset, frame-rate range and rotation, and the frames on the OpenGL ES 3.0
// device over Mesa and on the Metal stand-in.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Orvane/CVTextureCache.h"
#include "Classes/Orvane/CameraCapture.h"
#include "ConsoleCapture.h"
#include "DisplaySurfaceTestSupport.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/Metal/MetalTexture.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/Video/CaptureDevice.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/TextureNamesGLES.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalTextures.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/sound/CameraCaptureRecord.h"
#include "Runtime/sound/VideoTextureRegistry.h"
#include "Runtime/sound/WebCamTexture.h"
#include "Runtime/textures/images/PixelImage.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/TextureTexel.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Ordered by rising width; the default for cameras whose test does not restrict them.
const std::vector<std::string> kAllPresets = {media::kPreset352x288, media::kPreset640x480, media::kPreset1280x720,
                                              media::kPreset1920x1080};

// Cameras are addressed by index in the order they are installed, which is how Capture(0, ...) and
// Capture(1, ...) find theirs. The returned reference lets a test inspect the settings that a
// capture applied to the device.
media::CaptureDeviceRef InstallCamera(const std::string& name, media::CapturePosition position,
                                      std::vector<std::string> presets = kAllPresets,
                                      std::vector<media::FrameRateRange> ranges = {{2, 30}})
{
    return media::InstallCaptureDevice({name, position, std::move(presets), std::move(ranges)});
}

// The frame pattern's pixel (B, G, R, A) at column x, row y (top first).
std::vector<uint8_t> FramePixel(uint32_t frame, int x, int y)
{
    // Frames count from 1. Coordinates keep only their low byte, so x = 300 gives 44 and x = 639
    // gives 127. Blue tells frames apart, green rows and red columns, which exposes a stale frame,
    // a flipped picture or swapped channels.
    return {static_cast<uint8_t>(frame & 0xFF), static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(x & 0xFF), 0xFF};
}

// The capture's choices, without a graphics device.
class CameraCaptureChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { InstallCameraCapture(&application); }
    // Captures stop before the application is uninstalled and the cameras are removed, so none is
    // left running without them. Releasing the screen manager is needed for the one test that
    // creates it.
    void TearDown() override
    {
        for (CameraCaptureController* controller : controllers)
            StopCameraCapture(controller);
        InstallCameraCapture(nullptr);
        media::RemoveAllCaptureDevices();
        ReleaseScreenManager();
    }
    // Keeps each capture that was made for TearDown to stop; a refused one is null and is not
    // stored. All captures of a test share one record, which is enough here because no frames are
    // examined.
    CameraCaptureController* Capture(int index, int width, int frameRate)
    {
        CameraCaptureController* controller = InitCameraCapture(index, width, 0, frameRate, &record);
        if (controller != nullptr)
            controllers.push_back(controller);
        return controller;
    }

    ConsoleCapture console;
    Application application;
    CameraCaptureRecord record;
    std::vector<CameraCaptureController*> controllers;
};

TEST_F(CameraCaptureChoiceTest, ThePresetIsTheOneOfTheNearestWidthTheCameraDelivers)
{
    InstallCamera("All", media::CapturePosition::kBack);
    InstallCamera("VGA only", media::CapturePosition::kBack, {media::kPreset640x480});
    struct Case {
        int camera;
        int width;
        const char* preset;
    };
    // The smallest distance in width wins, in either direction. For 500 the distances are 148 to
    // 352 and 140 to 640, so 640x480 is taken. Requests outside the list end at its nearest edge,
    // and a camera with one preset gives that one whatever is asked.
    const Case cases[] = {
        {0, 1000, media::kPreset1280x720},  // 280 beats 360
        {0, 500, media::kPreset640x480},
        {0, 0, media::kPreset352x288},
        {0, 4000, media::kPreset1920x1080},
        {1, 1920, media::kPreset640x480},
    };
    for (const Case& c : cases) {
        CameraCaptureController* controller = Capture(c.camera, c.width, 30);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->captureSession()->sessionPreset(), c.preset) << "width " << c.width;
    }
    // Checked before the camera without presets is installed, since that one prints the message on
    // purpose.
    EXPECT_EQ(ConsoleCapture::Count("Cannot pick capture preset"), 0u);

    InstallCamera("None", media::CapturePosition::kBack, {});
    CameraCaptureController* none = Capture(2, 640, 30);
    ASSERT_NE(none, nullptr);
    // With nothing to choose from, the capture is still made and falls back to the generic high
    // preset, with a message rather than a failure.
    EXPECT_EQ(none->captureSession()->sessionPreset(), media::kPresetHigh);
    EXPECT_NE(ConsoleCapture::Text().find("Classes/Orvane/CameraCapture:129: Cannot pick capture preset"),
              std::string::npos);
}

TEST_F(CameraCaptureChoiceTest, TheFrameRateRangeIsTheOneThatMovesTheRateLeast)
{
    media::CaptureDeviceRef camera = InstallCamera("Cam", media::CapturePosition::kBack, kAllPresets,
                                                   {{2, 30}, {2, 60}});
    struct Case {
        int rate;
        media::FrameRateRange range;
    };
    // Each range is judged by how far the rate must move to fit it. 60 fits the second unchanged;
    // 120 moves by 60 there but by 90 in the first. 24 fits both and 0 moves to 2 in both, and
    // such ties go to the first range.
    const Case cases[] = {{60, {2, 60}}, {24, {2, 30}}, {0, {2, 30}}, {120, {2, 60}}};
    for (const Case& c : cases) {
        ASSERT_NE(Capture(0, 640, c.rate), nullptr);
        // A duration is the inverse of a rate, so the shortest frame belongs to the highest rate.
        // Both ranges start at 2, which leaves the minimum duration as the value that tells them
        // apart.
        EXPECT_EQ(camera->activeMinFrameDuration(), c.range.MinFrameDuration()) << "rate " << c.rate;
        EXPECT_EQ(camera->activeMaxFrameDuration(), c.range.MaxFrameDuration()) << "rate " << c.rate;
    }
    // The device has to be locked while its durations are set; the lock must be given back
    // afterwards.
    EXPECT_FALSE(camera->IsLockedForConfiguration());
}

TEST_F(CameraCaptureChoiceTest, WithoutRangesTheOutputTakesTheRateAndARateOfZeroLeavesItAlone)
{
    InstallCamera("No ranges", media::CapturePosition::kBack, kAllPresets, {});
    CameraCaptureController* at24 = Capture(0, 640, 24);
    ASSERT_NE(at24, nullptr);
    // With no range to apply to the device, the rate goes to the output instead, as 1/24 of a
    // second per frame.
    EXPECT_EQ(at24->captureOutput()->minFrameDuration(), (media::Time{1, 24}));
    EXPECT_NE(ConsoleCapture::Text().find("Classes/Orvane/CameraCapture:160: Cannot pick frame rate range"),
              std::string::npos);
    // The default rate: no 1 / 0.
    CameraCaptureController* atZero = Capture(0, 640, 0);
    ASSERT_NE(atZero, nullptr);
    // An invalid time means that no duration was set, so the output keeps its own pace.
    EXPECT_FALSE(atZero->captureOutput()->minFrameDuration().IsValid());
    EXPECT_TRUE(atZero->captureOutput()->alwaysDiscardsLateVideoFrames());
}

TEST_F(CameraCaptureChoiceTest, TheRotationFollowsTheContentOrientationAndTheCameraSide)
{
    InstallCamera("Back", media::CapturePosition::kBack);
    InstallCamera("Front", media::CapturePosition::kFront);
    CameraCaptureController* back = Capture(0, 640, 30);
    CameraCaptureController* front = Capture(1, 640, 30);
    ASSERT_TRUE(back != nullptr && front != nullptr);
    // The rotation is read from the screen manager's orientation, so one must exist before the
    // loop.
    auto& screen = static_cast<ScreenManagerIPhone&>(CreateScreenManager());
    struct Case {
        int orientation;
        int back;
        int front;
    };
    // The front camera's angle is 180 minus the back camera's, modulo 360. Portrait therefore
    // agrees (180 - 90 = 90, and 180 - 270 wraps to 270), while the two landscape orientations
    // swap 0 and 180.
    const Case cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const Case& c : cases) {
        const bool portrait = c.orientation <= 2;
        // Width and height are swapped along with the orientation so that the surface always
        // matches it: 480x640 for 1 and 2, 640x480 for 3 and 4.
        screen.UpdateSurfaceSizeAndOrientation(portrait ? 480 : 640, portrait ? 640 : 480, c.orientation);
        EXPECT_EQ(OrvaneCameraCaptureVideoRotationDeg(back), c.back) << "orientation " << c.orientation;
        EXPECT_EQ(OrvaneCameraCaptureVideoRotationDeg(front), c.front) << "orientation " << c.orientation;
    }
    // Without a screen manager the orientation is none of the four known values, so the rotation
    // falls back to 0 and a message is printed. TearDown releases the manager again, so a second
    // release must do no harm.
    ReleaseScreenManager();
    EXPECT_EQ(OrvaneCameraCaptureVideoRotationDeg(back), 0);
    EXPECT_NE(ConsoleCapture::Text().find("bad orientation returned from OrvaneCurrentOrientation()"),
              std::string::npos);
}

TEST_F(CameraCaptureChoiceTest, AuthorizationAnswersAndADeniedCameraMakesNoCapture)
{
    InstallCamera("Cam", media::CapturePosition::kBack);
    struct Case {
        media::CaptureAuthorization status;
        int answer;
    };
    // Denied and restricted share the answer 2, so a caller cannot tell them apart.
    const Case cases[] = {{media::CaptureAuthorization::kNotDetermined, 0},
                          {media::CaptureAuthorization::kAuthorized, 1},
                          {media::CaptureAuthorization::kDenied, 2},
                          {media::CaptureAuthorization::kRestricted, 2}};
    for (const Case& c : cases) {
        media::SetAuthorizationStatusForMediaType(media::MediaType::kVideo, c.status);
        EXPECT_EQ(CaptureAuthorizationStatus(1), c.answer);
        // Only the answer 2 prevents a capture. An undetermined status still yields a controller.
        EXPECT_EQ(Capture(0, 640, 30) == nullptr, c.answer == 2);
    }
    EXPECT_EQ(CaptureAuthorizationStatus(2), 1);
    EXPECT_EQ(CaptureAuthorizationStatus(3), 2);
    EXPECT_EQ(Capture(1, 640, 30), nullptr) << "no camera at that index";
}

// Webcam textures on the OpenGL ES 3.0 device over Mesa.
class WebCamTextureMesaTest : public ::testing::Test {
protected:
    WebCamTextureMesaTest() : screen(8) {}

    void SetUp() override
    {
        // A skip here still runs TearDown, which recognises it by the missing device.
        if (!screen.mesa.started || !screen.complete)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        StartSceneRuntime();
        device = std::make_unique<GfxDeviceGLES30>();
        // The device must be current before the displays are made, and it stays current in
        // TearDown until they are gone.
        SetCurrentGfxDevice(device.get());
        displays = std::make_unique<CacheMainDisplay>(kApiOpenGLES3);
        ASSERT_TRUE(displays->ready);
        InstallCameraCapture(&application);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        // The texture goes first, while the device, the displays and the camera still exist. The
        // turn after it runs any frame task the capture left queued, before the application is
        // uninstalled.
        if (texture != nullptr)
            DestroyObjectAndFree(texture);
        application.RunTurn();
        InstallCameraCapture(nullptr);
        media::RemoveAllCaptureDevices();
        // Undoes the shortened extension list that one test installs, so that the driver's own
        // list counts again.
        SetGLESExtensionString(nullptr);
        displays.reset();
        SetCurrentGfxDevice(nullptr);
        device.reset();
    }

    // Remembers only the latest texture, for TearDown to destroy. A test that destroys it itself
    // must set the member back to null, or it would be destroyed twice.
    WebCamTexture* MakeTexture()
    {
        texture = CreateSceneObject<WebCamTexture>(ClassIDs::WebCamTexture);
        return texture;
    }
    // The next camera frame reaches the texture.
    void NextFrame()
    {
        // Two steps are needed: the turn runs the queued camera task, which hands over the frame,
        // and UpdateAll then lets the textures take it up.
        application.RunTurn();
        VideoTextures::UpdateAll();
    }
    // The RGBA bytes of the GL texture's pixel (x, y), its rows as uploaded.
    std::vector<uint8_t> ReadTexel(GLuint name, int x, int y) { return ReadTextureTexel(name, x, y, screen.framebuffer); }
    // Swaps blue and red, because the camera pattern is BGRA while GL reads back RGBA.
    static std::vector<uint8_t> AsRGBA(const std::vector<uint8_t>& bgra) { return {bgra[2], bgra[1], bgra[0], bgra[3]}; }

    // Declared first, so the GL context is created before the other members and destroyed after
    // them.
    MesaScreen screen;
    ConsoleCapture console;
    Application application;
    std::unique_ptr<GfxDeviceGLES30> device;
    std::unique_ptr<CacheMainDisplay> displays;
    WebCamTexture* texture = nullptr;
};

TEST_F(WebCamTextureMesaTest, EachFrameIsTheTexturesPictureInTheSameGLTextureWithAndWithoutBGRAUploads)
{
    // The same expectations hold for both upload paths. The normal list comes first because the
    // override stays in place until TearDown.
    for (const bool hideBGRA : {false, true}) {
        SCOPED_TRACE(hideBGRA ? "converted to RGBA" : "GL_BGRA_EXT");
        if (hideBGRA) {
            // The driver's list without the BGRA extension, as a context lacking it would give.
            std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
            const std::string bgra = "GL_EXT_texture_format_BGRA8888";
            ASSERT_NE(extensions.find(bgra), std::string::npos) << "the test expects Mesa to list it";
            extensions.erase(extensions.find(bgra), bgra.size());
            SetGLESExtensionString(extensions.c_str());
        }
        // The second pass would otherwise find the first pass's camera still installed.
        media::RemoveAllCaptureDevices();
        InstallCamera("Back Camera", media::CapturePosition::kBack);
        WebCamTexture* webcam = MakeTexture();
        webcam->SetRequestedWidth(640);
        webcam->Play();
        ASSERT_TRUE(webcam->IsCreated());
        EXPECT_TRUE(webcam->IsPlaying());

        NextFrame();
        // 640 was requested, and the preset of that width brings its own height of 480.
        EXPECT_EQ(webcam->GetDataWidth(), 640);
        EXPECT_EQ(webcam->GetDataHeight(), 480);
        EXPECT_EQ(webcam->GetGLWidth(), 640);
        EXPECT_TRUE(webcam->IsUpdatedThisFrame());
        EXPECT_FALSE(webcam->IsVideoVerticallyMirrored());
        const GLuint first = GLTextureNameOf(webcam->GetTextureID());
        ASSERT_NE(first, 0u);
        // The record carries the GL name itself as its native texture, and the engine's texture id
        // resolves to that same name.
        EXPECT_EQ(static_cast<intptr_t>(first), webcam->GetCaptureRecord()->nativeTexture);
        // Frame 1 at (5, 7) is B 1, G 7, R 5, so the RGBA bytes are 5, 7, 1, 255. The far corner
        // checked next gives 127, 223, 1, 255 and proves that the whole picture arrived.
        EXPECT_EQ(ReadTexel(first, 5, 7), AsRGBA(FramePixel(1, 5, 7)));
        EXPECT_EQ(ReadTexel(first, 639, 479), AsRGBA(FramePixel(1, 639, 479)));

        NextFrame();
        NextFrame();
        EXPECT_EQ(GLTextureNameOf(webcam->GetTextureID()), first) << "a stream of frames reuses its texture";
        // Two more frames make this the third: x = 300 keeps 44, so the bytes are 44, 200, 3, 255.
        EXPECT_EQ(ReadTexel(first, 300, 200), AsRGBA(FramePixel(3, 300, 200)));
        // An update with no turn before it brings no frame, so the flag must fall back to false
        // and not stay set from the last one.
        VideoTextures::UpdateAll();
        EXPECT_FALSE(webcam->IsUpdatedThisFrame()) << "no new frame";

        // Destroyed inside the loop, so each pass starts with a fresh capture; the turn below
        // drains the frame task that was still queued.
        DestroyObjectAndFree(webcam);
        texture = nullptr;
        application.RunTurn();
    }
    EXPECT_EQ(ConsoleCapture::Count("Error at"), 0u) << ConsoleCapture::Text();
}

TEST_F(WebCamTextureMesaTest, ThePixelsAreReadOncePerFrameBottomRowFirst)
{
    InstallCamera("Back Camera", media::CapturePosition::kBack, {media::kPreset352x288});
    WebCamTexture* webcam = MakeTexture();
    webcam->Play();
    EXPECT_EQ(webcam->GetImageBuffer(), nullptr) << "no frame yet";
    NextFrame();
    uint8_t* pixels = webcam->GetImageBuffer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(webcam->GetTextureWidth(), 352);
    EXPECT_EQ(webcam->GetPaddedHeight(), 288);
    // Copies out one four-byte pixel; the rows are tightly packed at 352 pixels each.
    const auto at = [&](int x, int row) { return std::vector<uint8_t>(pixels + (row * 352 + x) * 4, pixels + (row * 352 + x) * 4 + 4); };
    // Row 0 of the buffer is the camera's last row, 287, whose low byte is 31. Row 287 is in turn
    // the camera's top row, as the next check shows.
    EXPECT_EQ(at(0, 0), FramePixel(1, 0, 287));
    EXPECT_EQ(at(351, 287), FramePixel(1, 351, 0));

    // Leaves a mark over blue, which is 1 in this frame. A second read from the camera would
    // overwrite it.
    pixels[0] = 0xAB;
    EXPECT_EQ(webcam->GetImageBuffer(), pixels);
    EXPECT_EQ(pixels[0], 0xAB) << "the camera is read once in a frame";

    NextFrame();
    // A new frame refills the same buffer: the pointer stays the same while its contents change,
    // here replacing the mark with 2.
    EXPECT_EQ(webcam->GetImageBuffer(), pixels);
    EXPECT_EQ(at(0, 0), FramePixel(2, 0, 287));
    PixelImage copy(352, 288, 14);
    // The extracted image matches byte for byte, so it keeps both the channel order and the
    // bottom-first rows.
    ASSERT_TRUE(webcam->ExtractImage(copy));
    EXPECT_EQ(std::memcmp(copy.GetData(), pixels, 352 * 288 * 4), 0);
}

TEST_F(WebCamTextureMesaTest, AFrameQueuedBeforeAStopOrADestructionIsDropped)
{
    InstallCamera("Back Camera", media::CapturePosition::kBack);
    WebCamTexture* webcam = MakeTexture();
    webcam->Play();
    NextFrame();
    ASSERT_NE(GLTextureNameOf(webcam->GetTextureID()), 0u);
    // A frame is queued now; the stop frees the record it would report into.
    ASSERT_EQ(application.PendingTasks(), 1u);
    webcam->Stop();
    EXPECT_FALSE(webcam->IsCreated());
    EXPECT_FALSE(webcam->IsPlaying());
    EXPECT_EQ(GLTextureNameOf(webcam->GetTextureID()), 0u) << "the id lets go of the camera's texture";
    // The queued task still runs, which is why the turn counts 1, but it must neither report a
    // frame nor queue a successor.
    EXPECT_EQ(application.RunTurn(), 1u);
    EXPECT_EQ(application.PendingTasks(), 0u) << "no frame after the stop";

    // Playing after a stop creates a new capture; nothing of the stopped one is needed.
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    NextFrame();
    EXPECT_TRUE(webcam->IsUpdatedThisFrame());
    // Pause keeps the capture and lets no further frame be queued.
    webcam->Pause();
    EXPECT_TRUE(webcam->IsCreated());
    // The frame queued before the pause is consumed here, and no other takes its place.
    application.RunTurn();
    EXPECT_EQ(application.PendingTasks(), 0u);
    // Resuming has to queue a frame again, because the pause let the chain of tasks run out.
    webcam->Play();
    NextFrame();
    EXPECT_TRUE(webcam->IsUpdatedThisFrame());

    // Destroyed while capturing, with a frame queued.
    ASSERT_EQ(application.PendingTasks(), 1u);
    // Unlike the stop above, the texture itself is gone when the queued task runs, so the task
    // must not reach for it.
    DestroyObjectAndFree(webcam);
    texture = nullptr;
    EXPECT_EQ(application.RunTurn(), 1u);
    EXPECT_EQ(application.PendingTasks(), 0u);
}

TEST_F(WebCamTextureMesaTest, AMissingOrRefusedCameraLeavesTheTextureNotCreatedButPlaying)
{
    struct Case {
        const char* name;
        bool installCamera;
        media::CaptureAuthorization authorization;
        const char* message;
    };
    const Case cases[] = {
        {"X", true, media::CaptureAuthorization::kAuthorized, "Cannot find webcam device X."},
        {"", false, media::CaptureAuthorization::kAuthorized,
         "No available webcams are found. Either there is no webcam connected, or they are all in use by other "
         "applications (like Skype)."},
        {"", true, media::CaptureAuthorization::kDenied, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message != nullptr ? c.message : "denied");
        // Emptied for each case, so that the count of 1 below refers to this case's message alone.
        ConsoleCapture::Text().clear();
        media::RemoveAllCaptureDevices();
        if (c.installCamera)
            InstallCamera("Back Camera", media::CapturePosition::kBack);
        media::SetAuthorizationStatusForMediaType(media::MediaType::kVideo, c.authorization);
        WebCamTexture* webcam = MakeTexture();
        webcam->SetDeviceName(c.name);
        webcam->Play();
        EXPECT_FALSE(webcam->IsCreated());
        // Playing records what was asked for, while IsCreated tells whether a capture exists. Code
        // that needs frames must check the latter.
        EXPECT_TRUE(webcam->IsPlaying());
        EXPECT_EQ(webcam->GetCaptureRecord(), nullptr);
        if (c.message != nullptr)
            EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
        // Updating a playing texture that has no capture must be harmless: no new frame, no pixels
        // and nothing queued.
        NextFrame();
        EXPECT_FALSE(webcam->IsUpdatedThisFrame());
        EXPECT_EQ(webcam->GetImageBuffer(), nullptr);
        EXPECT_EQ(application.PendingTasks(), 0u);
        DestroyObjectAndFree(webcam);
        texture = nullptr;
    }
}

TEST_F(WebCamTextureMesaTest, ReadabilityCannotChangeWhilePlaying)
{
    InstallCamera("Back Camera", media::CapturePosition::kBack);
    WebCamTexture* webcam = MakeTexture();
    // Readability may change freely before Play and again after Stop; in between the call returns
    // false and prints a message.
    EXPECT_TRUE(webcam->SetReadable(false));
    webcam->Play();
    EXPECT_FALSE(webcam->SetReadable(true));
    EXPECT_EQ(ConsoleCapture::Count("Can't change readable state while already playing."), 1u);
    webcam->Stop();
    EXPECT_TRUE(webcam->SetReadable(true));
}

TEST_F(WebCamTextureMesaTest, TheCacheRefusesAWrongSizeAndKeepsRowStrides)
{
    CVTextureCache* cache = CreateCVTextureCache();
    ASSERT_NE(cache, nullptr);
    // Three pixels need 12 bytes, but each row takes 64, which leaves 52 bytes of padding. Reading
    // the rows as if they were packed would take the second row from that padding.
    std::shared_ptr<media::PixelBuffer> buffer = media::PixelBuffer::Create(3, 2, 64);
    ASSERT_NE(buffer, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::memcpy(buffer->MutableBytes() + y * 64 + x * 4, FramePixel(9, x, y).data(), 4);
    // The size asked for must be the buffer's own: 4x2 against 3x2 is refused with an error, not
    // cropped or stretched.
    EXPECT_EQ(CreateTextureFromCVTextureCache(cache, buffer.get(), 4, 2), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"), 1u);
    EXPECT_EQ(CreateTextureFromCVTextureCache(cache, nullptr, 3, 2), nullptr);

    CVTextureCacheTexture* made = CreateTextureFromCVTextureCache(cache, buffer.get(), 3, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(IsCVTextureFlipped(made));
    // A pixel of the second row comes out right only if the 64-byte stride was respected: B 9, G
    // 1, R 2 read back as 2, 1, 9, 255.
    EXPECT_EQ(ReadTexel(GetGLTextureFromCVTextureCache(made), 2, 1), AsRGBA(FramePixel(9, 2, 1)));
    // The buffer is locked only for the upload, so it must be unlocked once the texture exists.
    EXPECT_FALSE(buffer->IsLocked());
    // The cache was made for OpenGL ES, so asking its texture for a Metal object is an assertion
    // failure, not a null result.
    EXPECT_THROW(GetMetalTextureFromCVTextureCache(made), PlatformException);
    // A texture given back after its cache went is deleted then.
    ReleaseCVTextureCache(cache);
    ReleaseCVTextureCacheTexture(made);

    // Without the main display's context there is nothing to make textures in.
    displays.reset();
    EXPECT_EQ(CreateCVTextureCache(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Error at CVOpenGLESTextureCacheCreate: -6660"), 1u);
}

// Webcam textures on the Metal stand-in.
TEST(WebCamTextureMetalTest, ThePlaceholderStandsInUntilTheFirstFrameWhoseTextureTheIdThenHolds)
{
    ConsoleCapture console;
    StartSceneRuntime();
    GetHeadlessScreen().SetSurfaceSize(64, 32);
    InstallMetalStandIn(std::make_shared<mtl::Device>("Stand-in GPU"));
    std::unique_ptr<GfxDeviceMetal> device(CreateMetalGfxDevice());
    ASSERT_NE(device, nullptr);
    SetCurrentGfxDevice(device.get());
    auto displays = std::make_unique<CacheMainDisplay>(kApiMetal);
    ASSERT_TRUE(displays->ready);
    Application application;
    InstallCameraCapture(&application);
    InstallCamera("Front Camera", media::CapturePosition::kFront, {media::kPreset352x288});

    auto* webcam = CreateSceneObject<WebCamTexture>(ClassIDs::WebCamTexture);
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    MetalTextureEntry* entry = MetalFindTextureEntry(webcam->GetTextureID());
    ASSERT_TRUE(entry != nullptr && entry->texture != nullptr);
    // Before any frame arrives the id already resolves to a small valid texture, so drawing with
    // it early is possible.
    EXPECT_EQ(entry->texture->width(), 4) << "the placeholder";

    application.RunTurn();
    VideoTextures::UpdateAll();
    // Looked up again, because the first frame replaces the texture that the id stands for.
    entry = MetalFindTextureEntry(webcam->GetTextureID());
    ASSERT_TRUE(entry != nullptr && entry->texture != nullptr);
    const mtl::Texture& frame = *entry->texture;
    // On Metal the record's native texture is the object's address, where OpenGL ES has a texture
    // name.
    EXPECT_EQ(reinterpret_cast<intptr_t>(&frame), webcam->GetCaptureRecord()->nativeTexture);
    EXPECT_EQ(frame.width(), 352);
    EXPECT_EQ(frame.pixelFormat(), mtl::PixelFormat::BGRA8Unorm);
    const std::vector<uint8_t>& bytes = frame.Image(0, 0);
    // Byte offset of pixel (5, 7): (7 * 352 + 5) * 4 = 9876. The rows are stored top first, and
    // the channels stay BGRA as the pixel format says, so no swap is needed here.
    const size_t at = (7 * 352 + 5) * 4;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 4), FramePixel(1, 5, 7));
    EXPECT_EQ(webcam->GetDataWidth(), 352);
    EXPECT_FALSE(webcam->IsVideoVerticallyMirrored());

    DestroyObjectAndFree(webcam);
    application.RunTurn();
    InstallCameraCapture(nullptr);
    media::RemoveAllCaptureDevices();
    displays.reset();
    SetCurrentGfxDevice(nullptr);
    device.reset();
    InstallMetalStandIn(nullptr);
    // The graphics caps are shared state outside the device, so destroying the device does not
    // reset them.
    GetGraphicsCaps() = GraphicsCaps();
    EXPECT_EQ(ConsoleCapture::Count("Error at"), 0u) << ConsoleCapture::Text();
}

}  // namespace
