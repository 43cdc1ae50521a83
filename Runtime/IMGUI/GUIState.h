#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Rectf.h"

class GUIWindowSet;

// What lives between GUI events beside the GUI state: the control-id counter
// (ids are never reused), the control that owns the mouse between press and
// release, and whether controls may show their hover state. One per process,
// made with the first GUI state and never destroyed.
struct GUIControlState {
    uint32_t nextControlID = 1;
    uint32_t hotControl = 0;  // 0: none
    bool hoverEnabled = true;
};
GUIControlState& GetGUIControlState();

// The control ids of one behaviour's (or one window's) GUI code, and what a
// key-down pass over it saw of keyboard focus. Made on the first GUI call and
// kept for the owner's life.
class OwnerGUIState {
public:
    struct ControlIDEntry {
        int32_t hint;  // the caller's hash of the control kind
        uint32_t id;
        bool keyboardFocusable;
    };
    // keyboardScan values.
    static constexpr int32_t kScanSearching = 1;   // the focused control not yet seen
    static constexpr int32_t kScanSawFocused = 2;  // the focused control was the last seen
    static constexpr int32_t kScanDone = 3;        // the control after it was recorded

    int32_t keyboardScan = kScanSearching;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    bool hasKeyboardFocus = false;
    // Every id handed out, in request order, across events and frames.
    std::vector<ControlIDEntry> controlIDs;
    uint32_t position = 0;  // where the next lookup starts

    // The start of a GUI call: the scan fields and the lookup position anew.
    void ResetForGUICall();
};

// The process-wide state of the immediate-mode GUI: tints, the enabled and
// changed flags, the depth, keyboard focus, the event being processed and the
// clip stack. Made with the GUI manager; keyboardControl, the window set and
// showKeyboardControl are the manager's, lent for one dispatch. Main thread.
class GUIState {
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    uint32_t keyboardControl = 0;  // 0: none
    GUIWindowSet* windows = nullptr;
    ColorRGBA color{1, 1, 1, 1};
    ColorRGBA backgroundColor{1, 1, 1, 1};
    ColorRGBA contentColor{1, 1, 1, 1};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t showKeyboardControl = 1;
    OwnerGUIState* currentObjectState = nullptr;  // null outside GUI code
    GUIClipStack clipState;
    int32_t mouseUsed = 0;
    GUIControlState* controlState = nullptr;
    GUIInputEvent* currentEvent = nullptr;  // the state's own event until set
    int32_t guiNesting = 0;
    std::vector<std::unique_ptr<OwnerGUIState>> endedOwners;  // see KeepOwnerUntilGUICallsEnd

    // The control id for the next request of the running GUI code: the same
    // id as last pass for the same sequence of hints; a fresh one from the
    // first request that no longer matches on. -1 during a used event;
    // straight from the counter outside GUI code. Focus types other than 0
    // and 2 take part in keyboard focus; a key-down pass records where focus
    // can move. The rectangle is not used.
    int GetControlID(int hint, int focusType)
    {
        // A pass that repeats the last one finds its entry at the position.
        OwnerGUIState* owner = currentObjectState;
        if (owner != nullptr && owner->position < owner->controlIDs.size()) {
            const int64_t type = currentEvent->type;
            const OwnerGUIState::ControlIDEntry& entry = owner->controlIDs[owner->position];
            if (entry.hint == hint && entry.id != 0 && type != GUIInputEvent::kUsed &&
                type != GUIInputEvent::kKeyDown) {
                ++owner->position;
                return int(entry.id);
            }
        }
        return LookUpControlID(hint, focusType);
    }
    int GetControlID(int hint, int focusType, const Rectf& rect);

    // Brackets one behaviour's or window's GUI code: fresh tints and flags,
    // depth 1, the owner's scan reset, nesting counted.
    void StartGUICall(OwnerGUIState& owner);
    void EndGUICall();
    // An owner destroyed while GUI code runs (a behaviour that destroys
    // itself from its GUI method) hands its state over: the running calls
    // still point at it, so it lives until the outermost call ends.
    void KeepOwnerUntilGUICallsEnd(std::unique_ptr<OwnerGUIState> owner);

    // Makes the script side's master event current, then copies the event
    // into the current event.
    void SetEvent(const GUIInputEvent& event);

    // The event's type as GUI code should see it: mouse and drag events
    // outside the clip, and everything but repaint, layout and used events
    // while the GUI is disabled, read as kIgnore.
    int64_t GetEventType(const GUIInputEvent& event) const;
    // The same for one control: while a control is hot, mouse events reach
    // only it (or any control while the mouse is in the clip), key and
    // scroll events also the keyboard-focused control.
    int64_t GetEventTypeForControl(const GUIInputEvent& event, int controlID) const;

    // Moves keyboard focus over the owners in dispatch order to the next
    // (forward) or previous focusable control, wrapping across owners; stores
    // and returns it (0: none).
    uint32_t CycleKeyboardFocus(std::span<OwnerGUIState* const> owners, bool forward);

private:
    // GetControlID beyond the entry at the position.
    int LookUpControlID(int hint, int focusType);
    // A fresh id appended to the owner's list (the miss path of GetControlID).
    [[gnu::noinline]] uint32_t AddControlID(OwnerGUIState& owner, int hint, bool focusable);
    // Records the focusable control in the owner's key-down scan.
    [[gnu::noinline]] void ScanForKeyboardFocus(OwnerGUIState& owner, uint32_t id) const;

    GUIInputEvent m_OwnEvent;
};

// The GUI state exists between CreateGUIState and DestroyGUIState (the GUI
// manager's life); both do nothing when there is nothing to do.
void CreateGUIState();
void DestroyGUIState();
// The GUI state; only while it exists.
GUIState& GetGUIState();
// The GUI state or null.
GUIState* FindGUIState();
