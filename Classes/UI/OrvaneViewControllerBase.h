#pragma once

#include "Platform/Foundation/InfoDictionary.h"
#include "Platform/UIKit/ViewController.h"

class OrvaneView;
class ScreenManager;

// The root view controllers: which interface orientations the window may
// take and how the status bar looks. Supported-orientation masks: 2
// portrait, 4 upside down, 8 landscape left, 16 landscape right.
class OrvaneViewControllerBase : public ViewController {
public:
    enum Kind {
        kAutorotating,
        kPortraitOnly,
        kPortraitUpsideDownOnly,
        kLandscapeLeftOnly,
        kLandscapeRightOnly,
    };

    explicit OrvaneViewControllerBase(Kind kind) : m_Kind(kind) {}
    ~OrvaneViewControllerBase() override = default;

    Kind GetKind() const { return m_Kind; }
    void AssignOrvaneView(OrvaneView* view) { m_OrvaneView = view; }
    OrvaneView* GetOrvaneView() const { return m_OrvaneView; }
    // The interface orientation (1 to 4) the controller shows its view in:
    // a fixed controller's own, else the main view's content orientation (1
    // before it has one).
    int InterfaceOrientation() const;

    // The main view's appearance is posted as "kOrvaneMainViewWillAppear",
    // "kOrvaneMainViewDidAppear", "kOrvaneMainViewWillDisappear" and
    // "kOrvaneMainViewDidDisappear" (PostViewControllerNotification).
    void ViewWillAppear() override;
    void ViewDidAppear() override;
    void ViewWillDisappear() override;
    void ViewDidDisappear() override;

    // The fixed controllers' own mask; the autorotating one follows the
    // screen manager's request (SupportedOrientationsForRequest).
    virtual int SupportedInterfaceOrientations(const ScreenManager& screen) const;
    // Overridable: StatusBarHiddenInInfo.
    virtual bool PrefersStatusBarHidden(const InfoDictionary& info) const;
    // Overridable: StatusBarStyleInInfo.
    virtual int PreferredStatusBarStyle(const InfoDictionary& info) const;

private:
    Kind m_Kind;
    OrvaneView* m_OrvaneView = nullptr;
};

// The status bar the information dictionary asks for: "UIStatusBarHidden"
// as a flag (hidden when absent); style 1 for "UIStatusBarStyle"
// "UIStatusBarStyleBlackOpaque" or "UIStatusBarStyleBlackTranslucent", else 0.
bool StatusBarHiddenInInfo(const InfoDictionary& info);
int StatusBarStyleInInfo(const InfoDictionary& info);

// For a requested orientation of 5 (automatic rotation): 2 when portrait is
// in the autorotation mask, plus 4 for upside down, 8 for landscape left, 16
// for landscape right; otherwise the requested orientation's mask (2, 4, 8,
// 16 for 1 to 4; 2 for anything else).
int SupportedOrientationsForRequest(int requestedOrientation, int autorotationMask);
