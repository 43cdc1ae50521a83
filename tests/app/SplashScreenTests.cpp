// orvane-test: own-program
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/OrvaneAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "tests/TemporaryFolder.h"
#include "tests/app/RecordingPlayer.h"

namespace {

// Shows the splash screen for made-up devices and information dictionaries and checks the image or
// nib, the orientations, the status bar and the activity indicator that result. A test sets the
// device profile first, writes its dictionary as JSON, calls ShowSplashScreen and then reads the
// result through the Instance() functions. Profile, splash and indicator are shared by the whole
// process, so the fixtures put them back after each test. The last test goes through
// OrvaneAppController instead of calling the splash functions itself.
constexpr const char* kPortrait = "UIInterfaceOrientationPortrait";
constexpr const char* kUpsideDown = "UIInterfaceOrientationPortraitUpsideDown";
constexpr const char* kLandscapeRight = "UIInterfaceOrientationLandscapeRight";
constexpr const char* kLandscapeLeft = "UIInterfaceOrientationLandscapeLeft";

// Starts from the host's profile and replaces the idiom, scale and system version. Width and
// height are in points and as the device is held: 568 by 320 is a phone in landscape.
DeviceProfile Device(int idiom, int width, int height, float scale, const char* version)
{
    DeviceProfile device = HostDeviceProfile(width, height);
    device.idiom = idiom;
    device.scale = scale;
    device.systemVersion = version;
    return device;
}

// The information dictionary of the JSON text, read as the application reads it.
InfoDictionary InfoOf(const TemporaryFolder& folder, const std::string& json)
{
    const std::string path = folder.Path() + "/Info.json";
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before Load opens it. A later call overwrites the file of the one before.
    std::ofstream(path) << json;
    return InfoDictionary::Load(path);
}

// Names go in without escaping, so they must not contain quotes or backslashes. With kPortrait and
// "Main" the result is {"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"],
// "UILaunchStoryboardName": "Main"}; with a null storyboard the second key is left out altogether.
std::string InfoJson(const std::vector<const char*>& orientations, const char* storyboard)
{
    std::string json = "{\"UISupportedInterfaceOrientations\": [";
    for (size_t i = 0; i < orientations.size(); ++i)
        json += std::string(i > 0 ? ", \"" : "\"") + orientations[i] + "\"";
    json += "]";
    if (storyboard != nullptr)
        json += std::string(", \"UILaunchStoryboardName\": \"") + storyboard + "\"";
    return json + "}";
}

// The small tolerance accepts a 0 or 1 that float arithmetic left slightly off.
void ExpectTransform(const ViewTransform& actual, float a, float b, float c, float d)
{
    EXPECT_NEAR(actual.a, a, 1e-6f);
    EXPECT_NEAR(actual.b, b, 1e-6f);
    EXPECT_NEAR(actual.c, c, 1e-6f);
    EXPECT_NEAR(actual.d, d, 1e-6f);
}

class SplashScreenTest : public ::testing::Test {
protected:
    // GoogleTest runs this after a failed ASSERT too, so a test that stops halfway leaves nothing
    // on show for the next one. The indicator goes first because the splash can be its parent.
    void TearDown() override
    {
        HideActivityIndicator();
        HideSplashScreen();
        SetDeviceProfile(HostDeviceProfile(1280, 720));
    }
    // The fixture object is built anew for each test, and this folder with it.
    TemporaryFolder folder;
};

struct LaunchCase {
    const char* what;
    DeviceProfile device;
    std::vector<const char*> orientations;
    // Null for no storyboard key. In the rows below the nib is shown for phones on 8.0 that name
    // LaunchScreen; a tablet with that name, or a phone naming Main, keeps the image.
    const char* storyboard;
    // The image loaded, or empty for the nib's view.
    const char* image;
    // Numbered as in UIKit: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    int interfaceOrientation;
    // Orientation n is bit n: portrait alone is 1 << 1 = 2, portrait with upside down 2 + 4 = 6,
    // both landscapes 8 + 16 = 24.
    int supportedMask;
};

} // namespace

TEST_F(SplashScreenTest, TheLaunchImageFollowsTheDeviceTheSystemAndTheOrientations)
{
    // The image name is put together from the system, the layout and the scale. A 568-point phone
    // at scale 2 on 7.0 gives -700, -568h and @2x, while the 480-point phone at scale 1 on 6.1
    // gives the bare name. The suffix does not simply follow the scale: the 667-point phone and
    // the tablet at scale 3 both take @2x, and the 736-point phone takes @3x. The mask can be
    // narrower than the list: the phone listing portrait and both landscapes ends with 2, and the
    // landscape-only nib with 8.
    const LaunchCase cases[] = {
        {"667-point phone zoomed at scale 3", Device(DeviceProfile::kPhone, 375, 667, 3.0f, "9.0"), {kPortrait},
         nullptr, "LaunchImage-800-667h@2x", 1, 2},
        {"568-point phone on 7.0", Device(DeviceProfile::kPhone, 320, 568, 2.0f, "7.0"), {kPortrait}, nullptr,
         "LaunchImage-700-568h@2x", 1, 2},
        {"736-point phone: a large layout", Device(DeviceProfile::kPhone, 414, 736, 3.0f, "8.0"), {kPortrait},
         nullptr, "LaunchImage-800-Portrait-736h@3x", 1, 2},
        {"older phone before 7.0", Device(DeviceProfile::kPhone, 320, 480, 1.0f, "6.1"), {kPortrait}, nullptr,
         "LaunchImage", 1, 2},
        {"tablet held in landscape on 7.0", Device(DeviceProfile::kPad, 1024, 768, 2.0f, "7.0"),
         {kLandscapeLeft, kLandscapeRight}, nullptr, "LaunchImage-700-Landscape@2x~ipad", 3, 24},
        {"8.0 tablet with the storyboard uses the image", Device(DeviceProfile::kPad, 768, 1024, 2.0f, "8.0"),
         {kPortrait, kUpsideDown}, "LaunchScreen", "LaunchImage-700-Portrait@2x~ipad", 1, 6},
        {"tablet at scale 3 takes @2x", Device(DeviceProfile::kPad, 768, 1024, 3.0f, "9.0"), {kPortrait}, nullptr,
         "LaunchImage-700-Portrait@2x~ipad", 1, 2},
        {"phone held in landscape listing both shows portrait", Device(DeviceProfile::kPhone, 568, 320, 2.0f, "7.0"),
         {kPortrait, kLandscapeLeft, kLandscapeRight}, nullptr, "LaunchImage-700-568h@2x", 1, 2},
        {"8.0 phone with the storyboard shows the nib", Device(DeviceProfile::kPhone, 320, 568, 2.0f, "8.0"),
         {kPortrait}, "LaunchScreen", "", 1, 2},
        {"another storyboard name keeps the image", Device(DeviceProfile::kPhone, 320, 568, 2.0f, "8.0"),
         {kPortrait}, "Main", "LaunchImage-700-568h@2x", 1, 2},
        {"landscape-only nib keeps one landscape", Device(DeviceProfile::kPhone, 568, 320, 2.0f, "8.0"),
         {kLandscapeLeft, kLandscapeRight}, "LaunchScreen", "", 3, 8},
    };
    for (const LaunchCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Must come before the splash is shown, which chooses its image, orientation and content
        // scale by this profile.
        SetDeviceProfile(row.device);
        ShowSplashScreen(InfoOf(folder, InfoJson(row.orientations, row.storyboard)), folder.Path());
        const SplashScreen* splash = SplashScreen::Instance();
        // The lines below dereference splash, so the test has to stop here on null; TearDown still
        // cleans up.
        ASSERT_NE(splash, nullptr);
        if (*row.image != '\0') {
            ASSERT_NE(splash->ImageView(), nullptr);
            // The name is recorded even though the folder holds no picture of that name, so the
            // choice can be checked without real images.
            EXPECT_EQ(splash->ImageView()->imageName, row.image);
            EXPECT_TRUE(splash->ImageView()->image.IsEmpty()) << "no such resource: no image";
            EXPECT_EQ(splash->XibView(), nullptr);
        } else {
            EXPECT_EQ(splash->ImageView(), nullptr);
            ASSERT_NE(splash->XibView(), nullptr);
            EXPECT_EQ(splash->XibView()->frame, splash->Bounds()) << "the nib's view fills the splash";
        }
        EXPECT_EQ(SplashScreenController::Instance()->InterfaceOrientation(), row.interfaceOrientation);
        EXPECT_EQ(SplashScreenController::Instance()->SupportedInterfaceOrientations(), row.supportedMask);
        EXPECT_EQ(splash->ContentScale(), row.device.scale);
        // Hidden at the end of each row, so that the next device gets a splash of its own and not
        // one left from this row.
        HideSplashScreen();
        EXPECT_EQ(SplashScreen::Instance(), nullptr);
    }
}

TEST_F(SplashScreenTest, TheImageIsReadFromTheApplicationFolderAndFillsTheSplash)
{
    SetDeviceProfile(Device(DeviceProfile::kPhone, 320, 568, 2.0f, "7.0"));
    PixelImage picture(4, 8, TextureFormat::ARGB32);
    // 4 by 8 pixels of four bytes each, 128 bytes in all.
    std::memset(picture.GetData(), 0x7f, 4 * 8 * 4);
    ASSERT_TRUE(WriteImagePNGFile(picture, (folder.Path() + "/LaunchImage-700-568h@2x.png").c_str()));
    // This is the name looked for at scale 1, without @2x. Changing the device's scale is then
    // enough to go from the good picture to the damaged one.
    std::ofstream(folder.Path() + "/LaunchImage-700-568h.png") << "not a picture";

    ShowSplashScreen(InfoOf(folder, InfoJson({kPortrait}, nullptr)), folder.Path());
    const SplashSubview* image = SplashScreen::Instance()->ImageView();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image.GetWidth(), 4);
    EXPECT_EQ(image->image.GetHeight(), 8);
    // The frame is in points and covers the whole splash, whatever the picture's own size of 4 by
    // 8.
    EXPECT_EQ(image->frame, (ViewRect{{0, 0}, {320, 568}}));
    // The pointer image belongs to this splash, so the checks after the next show ask Instance()
    // again.
    HideSplashScreen();

    // A damaged resource is no image either.
    SetDeviceProfile(Device(DeviceProfile::kPhone, 320, 568, 1.0f, "7.0"));
    ShowSplashScreen(InfoOf(folder, InfoJson({kPortrait}, nullptr)), folder.Path());
    EXPECT_EQ(SplashScreen::Instance()->ImageView()->imageName, "LaunchImage-700-568h");
    EXPECT_TRUE(SplashScreen::Instance()->ImageView()->image.IsEmpty());
}

TEST_F(SplashScreenTest, TheSplashShowsTheStatusBarAsTheGameDoes)
{
    SetDeviceProfile(Device(DeviceProfile::kPhone, 320, 568, 2.0f, "8.0"));
    // An empty dictionary checks the defaults: status bar hidden, style 0.
    ShowSplashScreen(InfoOf(folder, "{}"), folder.Path());
    EXPECT_TRUE(SplashScreenController::Instance()->PrefersStatusBarHidden());
    EXPECT_EQ(SplashScreenController::Instance()->PreferredStatusBarStyle(), 0);
    // Shown again without hiding first: the new dictionary must replace the settings of the splash
    // before. The controller is fetched again for each check for the same reason.
    ShowSplashScreen(InfoOf(folder, R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})"),
                     folder.Path());
    EXPECT_FALSE(SplashScreenController::Instance()->PrefersStatusBarHidden());
    EXPECT_EQ(SplashScreenController::Instance()->PreferredStatusBarStyle(), 1);
}

TEST_F(SplashScreenTest, TheOrientationTransformTurnsTheBoundsWithIt)
{
    // The four numbers are cos, sin, -sin and cos of the turn. Orientation 3 is a quarter turn,
    // giving 0, 1, -1, 0, and 4 is the quarter turn the other way. 7 is no orientation and gives
    // the identity.
    ExpectTransform(TransformForOrientation(1), 1, 0, 0, 1);
    ExpectTransform(TransformForOrientation(2), -1, 0, 0, -1);
    ExpectTransform(TransformForOrientation(3), 0, 1, -1, 0);
    ExpectTransform(TransformForOrientation(4), 0, -1, 1, 0);
    ExpectTransform(TransformForOrientation(7), 1, 0, 0, 1);
    // From a quarter turn one way to a quarter turn the other way is a half turn, hence -1, 0, 0,
    // -1.
    ExpectTransform(TransformBetweenOrientations(3, 4), -1, 0, 0, -1);

    // A tablet held in portrait: on 8.0 the transform goes from the
    // controller's orientation to the target.
    SetDeviceProfile(Device(DeviceProfile::kPad, 768, 1024, 2.0f, "8.0"));
    ShowSplashScreen(InfoOf(folder, InfoJson({kPortrait, kLandscapeRight}, nullptr)), folder.Path());
    // Both references stay good to the end of the test because nothing below shows or hides the
    // splash.
    SplashScreen& splash = *SplashScreen::Instance();
    const SplashScreenController& controller = *SplashScreenController::Instance();
    EXPECT_EQ(splash.Bounds(), (ViewRect{{0, 0}, {768, 1024}}));
    // The controller stands at portrait, so going to 3 is a quarter turn and the bounds change
    // from 768 by 1024 to 1024 by 768.
    ApplyOrientationTransform(controller, splash, 3);
    ExpectTransform(splash.Transform(), 0, 1, -1, 0);
    EXPECT_NEAR(splash.Bounds().size.width, 1024, 1e-3f);
    EXPECT_NEAR(splash.Bounds().size.height, 768, 1e-3f);
    // Going to 1 gives the identity again. The transform is therefore set from the controller's
    // orientation and not added to the quarter turn already applied, which would have left the
    // splash turned.
    ApplyOrientationTransform(controller, splash, 1);
    ExpectTransform(splash.Transform(), 1, 0, 0, 1);
    EXPECT_NEAR(splash.Bounds().size.width, 768, 1e-3f);
    EXPECT_NEAR(splash.Bounds().size.height, 1024, 1e-3f);

    // A rotation of a large layout loads the image of the new orientation.
    SplashScreenController::Instance()->WillRotateToInterfaceOrientation(3);
    EXPECT_EQ(splash.ImageView()->imageName, "LaunchImage-700-Landscape@2x~ipad");
    // Portrait and landscape right were listed when the splash was shown, so 3 is allowed. 4 was
    // not listed, and 0 is UIKit's unknown orientation.
    EXPECT_TRUE(SplashAutorotateAllowed(3));
    EXPECT_FALSE(SplashAutorotateAllowed(4));
    EXPECT_FALSE(SplashAutorotateAllowed(0));
}

TEST_F(SplashScreenTest, TheIndicatorCentresOnItsParentAndIsShownOnce)
{
    SetDeviceProfile(Device(DeviceProfile::kPhone, 320, 568, 2.0f, "8.0"));
    ShowSplashScreen(InfoOf(folder, InfoJson({kPortrait}, nullptr)), folder.Path());
    // Checked before an indicator is up; afterwards a refused style could not be told from a
    // second show that is ignored.
    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr) << "a negative style shows none";
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    ShowActivityIndicator(SplashScreen::Instance(), 0);
    const ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->Style(), 2) << "a second show keeps the first";
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(indicator->Parent(), SplashScreen::Instance());
    // Half of 320 by 568. The centre is in points, so the scale of 2 does not enter into it and
    // appears just in ContentScale.
    EXPECT_EQ(indicator->Center(), (ViewPoint{160, 284}));
    EXPECT_EQ(indicator->ContentScale(), 2.0f);
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);

    // A splash shown again takes the indicator over the one before with it.
    ShowActivityIndicator(SplashScreen::Instance(), 1);
    ShowSplashScreen(InfoOf(folder, InfoJson({kPortrait}, nullptr)), folder.Path());
    // Nothing hid the indicator here: showing the splash again removed it, and no new one came up
    // by itself.
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
}

namespace {

class LaunchScreenControllerTest : public SplashScreenTest {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        // As the player settings ask at start-up.
        CreateScreenManager().RequestOrientation(ScreenManager::kPortrait);
        // The profile agrees with the 320, 568 and 2 that the test passes to CreateViewHierarchy.
        SetDeviceProfile(Device(DeviceProfile::kPhone, 320, 568, 2.0f, "8.0"));
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        // This override replaces the base one, so the base has to be called by name. Without it
        // the splash, the indicator and the device profile would carry over to the next test.
        SplashScreenTest::TearDown();
    }

    // Declared before rendering, which is built with player.calls; in the other order it would
    // refer to a list not yet constructed.
    RecordingPlayer player;
    RecordingFrameRendering rendering{player.calls};
    Application application;
    NotificationCenter notifications;
};

} // namespace

TEST_F(LaunchScreenControllerTest, TheViewHierarchyShowsTheLaunchScreenUntilTheGameUIIsShown)
{
    // The indicator needs a style that is a number and not negative. A missing key, -1 and the
    // string "1" give none; the number 1 does.
    struct Row {
        const char* info;
        bool indicator;
    } rows[] = {
        {R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"]})", false},
        {R"({"Orvane_LoadingActivityIndicatorStyle": -1})", false},
        {R"({"Orvane_LoadingActivityIndicatorStyle": "1"})", false},
        {R"({"Orvane_LoadingActivityIndicatorStyle": 1})", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.info);
        {
            // Lives just inside the inner braces, so that each row also checks what its
            // destruction leaves behind.
            OrvaneAppController controller{player, rendering, application, notifications};
            // Set before the view hierarchy is made, since the indicator's style is read from this
            // dictionary.
            controller.SetInfo(InfoOf(folder, row.info));
            controller.CreateViewHierarchy(320, 568, 2);
            EXPECT_NE(SplashScreen::Instance(), nullptr);
            EXPECT_EQ(ActivityIndicator::Instance() != nullptr, row.indicator);
            if (row.indicator) {
                EXPECT_EQ(ActivityIndicator::Instance()->Style(), 1);
                EXPECT_EQ(ActivityIndicator::Instance()->Parent(), SplashScreen::Instance());
            }
            // Must take down both the splash and the indicator, also in the rows where no
            // indicator was up.
            controller.ShowGameUI();
            EXPECT_EQ(SplashScreen::Instance(), nullptr);
            EXPECT_EQ(ActivityIndicator::Instance(), nullptr);

            // A controller that goes before the game's UI takes them with it.
            controller.CreateViewHierarchy(320, 568, 2);
        }
        // The second CreateViewHierarchy put the launch screen up again, so a null here is the
        // work of the controller's destruction at the brace above and not of ShowGameUI.
        EXPECT_EQ(SplashScreen::Instance(), nullptr);
        EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    }
}
