/*
 * Builds the launch view, picks and loads its image, turns it to the wanted orientation and takes
 * it down again. ShowSplashScreen makes the controller, whose Create fills the shared flags,
 * chooses an orientation and has the view load, turn and lay out, in that order. Later rotations
 * come in through the controller, which reloads the image for large layouts and applies the
 * transform again for the others. The controller, the indicator and the flags live in file-level
 * variables; the indicator points at the splash without owning it, so it goes first when its
 * splash is hidden.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "Classes/UI/OrvaneViewControllerBase.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/PNGCodec.h"

namespace {

// The autoresizing mask of a view that keeps its width and height to its parent's.
constexpr int kFlexibleWidthAndHeight = 18;

// Create assigns every one of these flags, so a second splash inherits nothing from the first.
// Hiding the splash leaves them as they are.
SplashFlags g_SplashFlags;
std::unique_ptr<SplashScreenController> g_SplashController;
std::unique_ptr<ActivityIndicator> g_ActivityIndicator;

bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }
bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

bool ListHolds(const std::vector<std::string>& list, const char* text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The "png" resource of the name in the bundle folder; empty when it is
// missing or is no PNG.
PixelImage LoadBundleImage(const std::string& bundleFolder, const std::string& name)
{
    PixelImage image;
    std::ifstream file(std::string(JoinPath(bundleFolder.c_str(), (name + ".png").c_str()).c_str()), std::ios::binary);
    if (!file)
        return image;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PixelImageDecodeDestination destination(image);
    // A failed decode returns a fresh empty image, so nothing half decoded reaches the caller.
    if (!DecodePNGImage(bytes.data(), bytes.size(), destination))
        return PixelImage();
    return image;
}

// The orientation the device is held in, as the main screen's bounds show it.
int HeldInterfaceOrientation(const DeviceProfile& device)
{
    // 1024 x 768 gives 3, while 768 x 1024 or a square gives 1. The size cannot tell 1 from 2 or 3
    // from 4, so 2 and 4 are not reported.
    return device.screenWidth > device.screenHeight ? 3 : 1;
}

} // namespace

ViewTransform TransformForOrientation(int orientation)
{
    switch (orientation) {
    case 2: return ViewTransform::Rotation(std::numbers::pi_v<float>);
    case 3: return ViewTransform::Rotation(std::numbers::pi_v<float> / 2.0f);
    case 4: return ViewTransform::Rotation(-std::numbers::pi_v<float> / 2.0f);
    default: return ViewTransform::Identity();
    }
}

ViewTransform TransformBetweenOrientations(int from, int to)
{
    // From 3 to 4 this undoes π/2 and then turns by −π/2, half a turn in all. Equal orientations
    // cancel out to the identity.
    return TransformForOrientation(from).Inverted().Then(TransformForOrientation(to));
}

const SplashFlags& GetSplashFlags() { return g_SplashFlags; }

bool SplashAutorotateAllowed(int interfaceOrientation)
{
    switch (interfaceOrientation) {
    case 1: return g_SplashFlags.portraitAllowed;
    case 2: return g_SplashFlags.portraitUpsideDownAllowed;
    case 3: return g_SplashFlags.landscapeRightAllowed;
    case 4: return g_SplashFlags.landscapeLeftAllowed;
    default: return false;
    }
}

void ApplyOrientationTransform(const SplashScreenController& controller, SplashScreen& view, int target)
{
    ViewTransform transform;
    if (GetSystemVersionFlags().systemAtLeast8) {
        // An orientation outside 1 to 4 counts as portrait, which makes the transform the plain
        // one of the target.
        int from = controller.InterfaceOrientation();
        if (from < 1 || from > 4)
            from = 1;
        transform = TransformBetweenOrientations(from, target);
    } else {
        transform = TransformForOrientation(target);
    }
    // The bounds already match the old transform, so they turn by the difference alone; this has
    // to be worked out before SetTransform replaces the old one. Applying the same transform twice
    // changes nothing.
    const ViewTransform change = view.Transform().Inverted().Then(transform);
    const ViewSize size = view.Bounds().size;
    view.SetTransform(transform);
    // For a quarter turn a and d are about 0 and b and c are 1 and −1, so 320 x 568 becomes 568 x
    // 320. The absolute values drop the signs the rotation brings in.
    view.SetBounds({{0.0f, 0.0f},
                    {std::fabs(size.width * change.a + size.height * change.c),
                     std::fabs(size.width * change.b + size.height * change.d)}});
}

// ---- SplashScreen ----

SplashScreen* SplashScreen::Instance() { return g_SplashController != nullptr ? g_SplashController->View() : nullptr; }

SplashScreen::SplashScreen(const ViewRect& frame, float contentScale, std::string bundleFolder)
    : m_Bounds{{0.0f, 0.0f}, frame.size}, m_ContentScale(contentScale), m_BundleFolder(std::move(bundleFolder))
{
}

void SplashScreen::UnloadImage()
{
    // The view stays, with its frame and image name; UpdateOrientation relies on that to reuse it.
    if (m_ImageView != nullptr)
        m_ImageView->image = PixelImage();
}

std::string SplashScreen::LaunchImageName(const SplashFlags& flags, int orientation)
{
    const bool portraitFlag = flags.portraitAllowed || flags.portraitUpsideDownAllowed;
    const bool landscapeFlag = flags.landscapeRightAllowed || flags.landscapeLeftAllowed;
    const char* orientationSuffix = "";
    if (flags.isLargeLayout) {
        // The orientation counts if the application allows that side; otherwise portrait wins when
        // allowed. Orientation 3 with just portrait allowed gives "-Portrait".
        if (IsPortrait(orientation) && portraitFlag)
            orientationSuffix = "-Portrait";
        else if (IsLandscape(orientation) && landscapeFlag)
            orientationSuffix = "-Landscape";
        else
            orientationSuffix = portraitFlag ? "-Portrait" : "-Landscape";
    }
    const DeviceProfile& device = GetDeviceProfile();
    const bool systemAtLeast7 = GetSystemVersionFlags().systemAtLeast7;
    const auto scaleSuffix = [](float scale) { return scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x"; };
    // The longest names built here have 33 characters, such as
    // "LaunchImage-800-Landscape-736h@3x", so none is cut off.
    char name[96];
    if (device.idiom == DeviceProfile::kPad) {
        // The scale is capped at 2, so a pad name does not end in "@3x~ipad". System 7 at scale 2
        // in an allowed landscape gives "LaunchImage-700-Landscape@2x~ipad".
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", systemAtLeast7 ? "-700" : "", orientationSuffix,
                      scaleSuffix(std::min(device.scale, 2.0f)));
        return name;
    }
    const char* scalePart = scaleSuffix(std::min(device.scale, 3.0f));
    const char* versionPart = systemAtLeast7 ? "-700" : "";
    const char* screenPart = "";
    // Either side may match, so the result is the same whichever way round the screen size is
    // reported.
    const auto side = [&device](int points) { return device.screenWidth == points || device.screenHeight == points; };
    if (side(568)) {
        screenPart = "-568h";
    } else if (side(667)) {
        screenPart = "-667h";
        // The 667 and 736 point screens replace the version part whatever the system version is,
        // unlike the 568 point one, which at scale 2 on system 7 gives "LaunchImage-700-568h@2x".
        versionPart = "-800";
        // A 667-point screen above scale 2 is a larger phone zoomed: it takes the @2x image.
        if (device.scale > 2.0f)
            scalePart = "@2x";
    } else if (side(736)) {
        screenPart = "-736h";
        versionPart = "-800";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", versionPart, orientationSuffix, screenPart, scalePart);
    return name;
}

void SplashScreen::UpdateOrientation(int orientation)
{
    // The orientation plays no part for the nib: its view is made once, and later calls leave it
    // alone.
    if (g_SplashFlags.useLaunchScreenNib) {
        // The "LaunchScreen" nib's first object: a stand-in view of the bounds.
        if (m_XibView == nullptr) {
            m_XibView = std::make_unique<SplashSubview>();
            m_XibView->frame = m_Bounds;
            m_XibView->imageName = "LaunchScreen";
        }
        return;
    }
    std::string name = LaunchImageName(g_SplashFlags, orientation);
    PixelImage image = LoadBundleImage(m_BundleFolder, name);
    if (m_ImageView != nullptr) {
        UnloadImage();
    } else {
        m_ImageView = std::make_unique<SplashSubview>();
        // The frame starts at the image's own size, 0 x 0 when loading failed, until
        // LayoutSubviews sets it to the bounds. The size must be read before the image is moved
        // away below.
        m_ImageView->frame = {{0.0f, 0.0f}, {static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight())}};
    }
    m_ImageView->imageName = std::move(name);
    m_ImageView->image = std::move(image);
}

void SplashScreen::LayoutSubviews()
{
    // The nib view wins if both exist; before UpdateOrientation has run neither does, and nothing
    // happens.
    SplashSubview* view = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get();
    if (view != nullptr)
        view->frame = m_Bounds;
}

void SplashScreen::FreeSubviews()
{
    UnloadImage();
    m_ImageView.reset();
    m_XibView.reset();
}

// ---- SplashScreenController ----

SplashScreenController* SplashScreenController::Instance() { return g_SplashController.get(); }

void SplashScreenController::Create(const InfoDictionary& info, const std::string& bundleFolder)
{
    const DeviceProfile& device = GetDeviceProfile();
    m_StatusBarHidden = StatusBarHiddenInInfo(info);
    m_StatusBarStyle = StatusBarStyleInInfo(info);
    const std::vector<std::string> orientations = info.GetStringList("UISupportedInterfaceOrientations");
    SplashFlags& flags = g_SplashFlags;
    flags.portraitAllowed = ListHolds(orientations, "UIInterfaceOrientationPortrait");
    flags.portraitUpsideDownAllowed = ListHolds(orientations, "UIInterfaceOrientationPortraitUpsideDown");
    flags.landscapeRightAllowed = ListHolds(orientations, "UIInterfaceOrientationLandscapeRight");
    flags.landscapeLeftAllowed = ListHolds(orientations, "UIInterfaceOrientationLandscapeLeft");
    const bool phone = device.idiom == DeviceProfile::kPhone;
    flags.isLargeLayout = !phone || device.screenWidth == 736 || device.screenHeight == 736;
    // A missing storyboard name compares unequal, so the launch image is used then.
    flags.useLaunchScreenNib = info.GetString("UILaunchStoryboardName") == "LaunchScreen" &&
                               GetSystemVersionFlags().systemAtLeast8 && phone;
    flags.landscapeOnlyNib = flags.useLaunchScreenNib && !flags.portraitAllowed && !flags.portraitUpsideDownAllowed;

    const ViewRect screen{{0.0f, 0.0f}, {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)}};
    m_View = std::make_unique<SplashScreen>(screen, device.scale, bundleFolder);
    if (flags.isLargeLayout) {
        m_View->SetAutoresizingMask(kFlexibleWidthAndHeight);
        m_View->SetAutoresizesSubviews(true);
    } else if (flags.portraitAllowed || flags.portraitUpsideDownAllowed) {
        // A smaller phone that allows any portrait shows its splash in portrait alone. This must
        // come before the orientation search below, which reads the same flags through
        // SplashAutorotateAllowed.
        flags.landscapeRightAllowed = false;
        flags.landscapeLeftAllowed = false;
    }
    // With both landscapes allowed the nib keeps orientation 3 and gives up 4.
    if (flags.useLaunchScreenNib && flags.landscapeRightAllowed)
        flags.landscapeLeftAllowed = false;

    // The window takes the held orientation when the splash supports it.
    const int held = HeldInterfaceOrientation(device);
    // The first row serves a portrait screen, the second a landscape one. Held at 3 with just 4
    // and 1 allowed, the second row tries 3 and settles on 4. If no orientation is allowed, the
    // held one stays.
    const int preference[2][4] = {{1, 2, 3, 4}, {3, 4, 1, 2}};
    m_InterfaceOrientation = held;
    for (int candidate : preference[IsLandscape(held) ? 1 : 0]) {
        if (SplashAutorotateAllowed(candidate)) {
            m_InterfaceOrientation = candidate;
            break;
        }
    }
    // The order matters: UpdateOrientation makes the subview, ApplyTransform may swap the sides of
    // the bounds, and LayoutSubviews then fits the subview to the final bounds.
    m_View->UpdateOrientation(m_InterfaceOrientation);
    ApplyTransform();
    m_View->LayoutSubviews();
}

void SplashScreenController::ApplyTransform()
{
    const SplashFlags& flags = g_SplashFlags;
    // A large layout has an image for its orientation and turns to that; a smaller one is drawn
    // upright, or at 3 for a landscape-only nib. On system 8 a phone at 3 with a launch image has
    // target 1, so the view turns by −π/2 and 568 x 320 bounds become 320 x 568.
    const int target = flags.isLargeLayout ? m_InterfaceOrientation : flags.landscapeOnlyNib ? 3 : 1;
    ApplyOrientationTransform(*this, *m_View, target);
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation)
{
    // Just the large layouts have the orientation in their image name, so the others would load
    // the same file again.
    if (g_SplashFlags.isLargeLayout)
        m_View->UpdateOrientation(orientation);
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int /*orientation*/)
{
    if (!g_SplashFlags.isLargeLayout)
        ApplyTransform();
}

int SplashScreenController::SupportedInterfaceOrientations() const
{
    const SplashFlags& flags = g_SplashFlags;
    // This reads the flags after Create has narrowed them: a smaller phone listing portrait and
    // both landscapes answers 2, not 26.
    return (flags.portraitAllowed ? 2 : 0) | (flags.portraitUpsideDownAllowed ? 4 : 0) |
           (flags.landscapeRightAllowed ? 8 : 0) | (flags.landscapeLeftAllowed ? 16 : 0);
}

void ShowSplashScreen(const InfoDictionary& info, const std::string& bundleFolder)
{
    // A splash shown before goes, with an indicator over it.
    HideSplashScreen();
    g_SplashController = std::make_unique<SplashScreenController>();
    g_SplashController->Create(info, bundleFolder);
}

void HideSplashScreen()
{
    if (g_SplashController == nullptr)
        return;
    SplashScreen* splash = g_SplashController->View();
    // The indicator holds a plain pointer to the splash, which would dangle once the controller is
    // reset below. An indicator over another parent is left running.
    if (g_ActivityIndicator != nullptr && g_ActivityIndicator->Parent() == splash)
        HideActivityIndicator();
    if (splash != nullptr)
        splash->FreeSubviews();
    g_SplashController.reset();
}

// ---- ActivityIndicator ----

ActivityIndicator* ActivityIndicator::Instance() { return g_ActivityIndicator.get(); }

ActivityIndicator::ActivityIndicator(int style, float contentScale) : m_Style(style), m_ContentScale(contentScale) {}

void ActivityIndicator::Show(SplashScreen* parent)
{
    m_Parent = parent;
    m_Animating = true;
    // The parent has to be set first, since the centre comes from its bounds.
    LayoutSubviews();
}

void ActivityIndicator::LayoutSubviews()
{
    // Without a parent the centre keeps its last value.
    if (m_Parent == nullptr)
        return;
    const ViewSize size = m_Parent->Bounds().size;
    m_Center = {size.width * 0.5f, size.height * 0.5f};
}

void ShowActivityIndicator(SplashScreen* parent, int style)
{
    // An indicator already shown keeps its style and parent; to change them, hide it first.
    if (g_ActivityIndicator != nullptr || style < 0)
        return;
    g_ActivityIndicator = std::make_unique<ActivityIndicator>(style, GetDeviceProfile().scale);
    g_ActivityIndicator->Show(parent);
}

void HideActivityIndicator()
{
    if (g_ActivityIndicator == nullptr)
        return;
    g_ActivityIndicator->StopAnimating();
    g_ActivityIndicator.reset();
}
