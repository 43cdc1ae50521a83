#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"

class ScriptObject;
struct GUIStyle;

// What GUI code passes when it declares a window.
struct GUIWindowDeclaration {
    int32_t id = 0;
    Rectf rect;
    ScriptObject* function = nullptr;  // the script window function
    const NativeGUIContent* title = nullptr;  // null: no title
    ScriptObject* style = nullptr;         // the script style, or null
    const GUIStyle* nativeStyle = nullptr;  // its native record, or null
    ScriptObject* skin = nullptr;
    bool forceRect = false;
    bool modal = false;
};

// One window: a rectangle whose contents a script window function draws.
// It holds its function, skin and style by strong handles from a
// declaration to the end of that dispatch. Main thread.
class GUIWindow {
public:
    explicit GUIWindow(int32_t windowID) : id(windowID) { matrix.MakeIdentity(); }
    ~GUIWindow() { ReleaseScriptReferences(); }
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // Takes a declaration: rect (unless a move request set it), title,
    // references, the GUI state's tints, enabled flag and matrix.
    void Declare(const GUIState& state, const GUIWindowDeclaration& declaration);
    // Runs the window function for the current event, inside the window's
    // clip, with the window's tints, matrix and control ids.
    void DoWindowGUI(GUIState& state);
    void ReleaseScriptReferences();
    bool HasFunction() const { return windowFunction != 0; }
    bool HasFocus(const GUIState& state) const;

    int32_t id;
    OwnerGUIState guiState;
    Rectf rect;
    int32_t depth = -1;
    NativeGUIContent title;  // an owned copy
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    uint32_t windowFunction = 0;
    uint32_t skin = 0;
    uint32_t style = 0;
    const GUIStyle* nativeStyle = nullptr;
    ColorRGBA color{1, 1, 1, 1};
    ColorRGBA backgroundColor{1, 1, 1, 1};
    ColorRGBA contentColor{1, 1, 1, 1};
    Matrix4x4f matrix;
    bool enabled = true;
};

// The windows that GUI code declares, in stacking order, with the focused
// window and at most one modal window. Owned by the GUI manager, lent to the
// GUI state for one dispatch. Index 0 of the array is the front-most
// window: it receives input first and is drawn last. Main thread.
class GUIWindowSet {
public:
    GUIWindowSet() = default;
    ~GUIWindowSet();
    GUIWindowSet(const GUIWindowSet&) = delete;
    GUIWindowSet& operator=(const GUIWindowSet&) = delete;

    // Declares a window (the state's window set is made on the first one) and
    // returns the rect it has now. A second modal window is refused: an
    // error is logged and the passed rect comes back.
    static Rectf DoWindow(GUIState& state, const GUIWindowDeclaration& declaration);

    // Routes the current event to the one window it concerns (layout: marks
    // every window undeclared; repaint: decides whether controls outside
    // windows may hover). clipFrame: within a clip frame of its own.
    void BeginWindows(GUIState& state, bool clipFrame, bool noModal);
    // Repaint: draws the windows back to front, those declared since the
    // last release of the script references (a repaint with no layout pass
    // before it passes over the windows it did not declare). Layout: forgets
    // the windows no GUI code declared and runs every window's function.
    void EndWindows(GUIState& state, bool noModal);
    // Repaint: draws the modal window, hover allowed (also only when declared).
    void RepaintModalWindow(GUIState& state);

    // The rect of the window with that id; (0, 0, 0, 0) for none.
    Rectf GetWindowRect(int32_t id) const;
    // The next declaration of that window keeps this rect.
    void MoveWindow(int32_t id, const Rectf& rect);
    // Puts the window in front of all others at the next sort.
    void BringWindowToFront(int32_t id);
    GUIWindow* FindFocusedWindow() const;
    GUIWindow* FindWindow(int32_t id) const;
    void ReleaseScriptReferences();

    const std::vector<GUIWindow*>& GetWindows() const { return m_Windows; }
    GUIWindow* GetModalWindow() const { return m_ModalWindow; }
    GUIWindow* GetCurrentWindow() const { return m_CurrentWindow; }
    int32_t GetFocusedWindowID() const { return m_FocusedWindowID; }

private:
    friend class GUIWindow;

    // Orders the array by depth, front first, and numbers depths from 0.
    void Sort();
    // M when the mouse is in it, else the front-most window containing the
    // mouse under its own matrix; null for none.
    GUIWindow* WindowUnderMouse(GUIState& state, GUIWindow* modal);

    std::vector<GUIWindow*> m_Windows;
    int32_t m_FocusedWindowID = -1;
    bool m_NeedsSort = false;
    GUIWindow* m_CurrentWindow = nullptr;
    GUIWindow* m_ModalWindow = nullptr;
};
