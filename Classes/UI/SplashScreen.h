#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/InfoDictionary.h"
#include "Platform/UIKit/ViewGeometry.h"
#include "Runtime/textures/images/PixelImage.h"

// The launch screen: from launch until the engine shows its first frame the
// window shows the application's launch image (or the "LaunchScreen" nib's
// view) in the orientation the device is held, with an optional activity
// indicator on top. Orientations are numbered 1 portrait, 2 upside down, 3
// and 4 the two landscapes, for the interface and the engine alike; masks
// are 2, 4, 8 and 16 for interface orientations 1 to 4. Main thread only.

// The rotation of orientation 1 to 4 (1 identity, 2 by π, 3 by π/2, 4 by
// −π/2; any other value identity).
ViewTransform TransformForOrientation(int orientation);
// TransformForOrientation(from) undone, followed by TransformForOrientation(to).
ViewTransform TransformBetweenOrientations(int from, int to);

// The launch-screen flags, set once by SplashScreenController::Create from
// the information dictionary and the device, kept for the process.
struct SplashFlags {
    bool portraitAllowed = false;
    bool portraitUpsideDownAllowed = false;
    bool landscapeRightAllowed = false; // interface orientation 3
    bool landscapeLeftAllowed = false;  // interface orientation 4
    // Not a phone, or a screen 736 points wide or high.
    bool isLargeLayout = false;
    // "UILaunchStoryboardName" is "LaunchScreen", system 8.0 or later, a phone.
    bool useLaunchScreenNib = false;
    bool landscapeOnlyNib = false;
};
const SplashFlags& GetSplashFlags();

// A view of the launch screen: its frame, and the image it shows (empty
// when the resource was missing or unreadable).
struct SplashSubview {
    ViewRect frame;
    std::string imageName;
    PixelImage image;
};

// The launch screen's view.
class SplashScreen {
public:
    // The one shown; null when none is.
    static SplashScreen* Instance();

    SplashScreen(const ViewRect& frame, float contentScale, std::string bundleFolder);

    // The image view's image goes.
    void UnloadImage();
    // Shows the launch image (or the nib's view) for engine orientation o:
    // the image named after the device, the system, the orientation (large
    // layouts) and the scale, read as "<name>.png" from the application folder.
    void UpdateOrientation(int orientation);
    // The nib view (else the image view) takes the bounds as its frame.
    void LayoutSubviews();
    // The image view and the nib view go.
    void FreeSubviews();

    // The image name UpdateOrientation loads for orientation o under the flags.
    static std::string LaunchImageName(const SplashFlags& flags, int orientation);

    const ViewRect& Bounds() const { return m_Bounds; }
    void SetBounds(const ViewRect& bounds) { m_Bounds = bounds; }
    const ViewTransform& Transform() const { return m_Transform; }
    void SetTransform(const ViewTransform& transform) { m_Transform = transform; }
    float ContentScale() const { return m_ContentScale; }
    int AutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    bool AutoresizesSubviews() const { return m_AutoresizesSubviews; }
    void SetAutoresizesSubviews(bool autoresizes) { m_AutoresizesSubviews = autoresizes; }
    const SplashSubview* ImageView() const { return m_ImageView.get(); }
    // The nib's stand-in view.
    const SplashSubview* XibView() const { return m_XibView.get(); }

private:
    ViewRect m_Bounds;
    ViewTransform m_Transform;
    float m_ContentScale;
    int m_AutoresizingMask = 0;
    bool m_AutoresizesSubviews = false;
    std::string m_BundleFolder;
    std::unique_ptr<SplashSubview> m_ImageView;
    std::unique_ptr<SplashSubview> m_XibView;
};

// The launch screen's root controller: its rotation rules come from the
// information dictionary's orientations.
class SplashScreenController {
public:
    static SplashScreenController* Instance();

    // Reads the flags, makes the splash at the main screen's bounds and
    // shows it in the held orientation.
    void Create(const InfoDictionary& info, const std::string& bundleFolder);

    // The interface orientation the controller is in: the held one when the
    // splash supports it, else the first supported one (the held landscape
    // first when landscape is held, then portrait and upside down).
    int InterfaceOrientation() const { return m_InterfaceOrientation; }
    // The rotation rules.
    void WillRotateToInterfaceOrientation(int orientation);
    void DidRotateFromInterfaceOrientation(int orientation);
    bool ShouldAutorotate() const { return true; }
    int SupportedInterfaceOrientations() const;
    // The status bar as the game's controllers show it (StatusBarHiddenInInfo,
    // StatusBarStyleInInfo), read at Create.
    bool PrefersStatusBarHidden() const { return m_StatusBarHidden; }
    int PreferredStatusBarStyle() const { return m_StatusBarStyle; }

    SplashScreen* View() const { return m_View.get(); }

private:
    friend void HideSplashScreen();
    void ApplyTransform();

    std::unique_ptr<SplashScreen> m_View;
    int m_InterfaceOrientation = 1;
    bool m_StatusBarHidden = true;
    int m_StatusBarStyle = 0;
};

// Before system 6.0, whether the splash may take the interface orientation.
bool SplashAutorotateAllowed(int interfaceOrientation);

// The view takes transform T (system 8.0 or later: from the controller's
// interface orientation to `target`; before: TransformForOrientation(target))
// and its bounds turn with it.
void ApplyOrientationTransform(const SplashScreenController& controller, SplashScreen& view, int target);

// Makes the controller and its splash from the application's information
// dictionary and the device (one shown before goes first); the images are
// read from the bundle folder.
void ShowSplashScreen(const InfoDictionary& info, const std::string& bundleFolder);
// The splash and its controller go, with an indicator shown over the splash
// (nothing when none is shown).
void HideSplashScreen();

// The system's activity indicator over the launch screen.
class ActivityIndicator {
public:
    static ActivityIndicator* Instance();

    ActivityIndicator(int style, float contentScale);
    // Stores the parent, adds itself to it and starts animating.
    void Show(SplashScreen* parent);
    void StopAnimating() { m_Animating = false; }
    // Centres itself in the parent's bounds.
    void LayoutSubviews();

    int Style() const { return m_Style; }
    float ContentScale() const { return m_ContentScale; }
    bool IsAnimating() const { return m_Animating; }
    SplashScreen* Parent() const { return m_Parent; }
    ViewPoint Center() const { return m_Center; }

private:
    int m_Style;
    float m_ContentScale;
    bool m_Animating = false;
    SplashScreen* m_Parent = nullptr;
    ViewPoint m_Center;
};

// Nothing when an indicator is shown or the style is negative; else shows
// one of the style over the parent.
void ShowActivityIndicator(SplashScreen* parent, int style);
// Stops the indicator and lets it go (nothing when none is shown).
void HideActivityIndicator();
