/*
 * Gives immediate-mode GUI code its control ids, filters the events a control may see and moves
 * keyboard focus. StartGUICall selects an owner and rewinds its id list; id requests then walk
 * that list in order, so a pass that asks in the same sequence gets the same ids back. During a
 * key-down pass the walk also notes the focusable ids around the focused one, and
 * CycleKeyboardFocus reads those notes afterwards. New ids come from the control state's counter,
 * which DestroyGUIState leaves alone.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

GUIState* s_GUIState = nullptr;
GUIControlState* s_GUIControlState = nullptr;

constexpr int kFocusTypePassive = 2;

bool IsMouseOrDragEvent(int64_t type)
{
    return type == GUIInputEvent::kMouseDown || type == GUIInputEvent::kMouseUp ||
           type == GUIInputEvent::kDragUpdated || type == GUIInputEvent::kDragPerform;
}

}  // namespace

GUIControlState& GetGUIControlState()
{
    if (s_GUIControlState == nullptr)
        s_GUIControlState = new GUIControlState();
    return *s_GUIControlState;
}

// controlIDs is kept: rewinding position is what lets the next pass find its old ids again.
void OwnerGUIState::ResetForGUICall()
{
    keyboardScan = kScanSearching;
    firstKeyboardControl = -1;
    lastKeyboardControl = -1;
    previousKeyboardControl = -1;
    nextKeyboardControl = -1;
    hasKeyboardFocus = false;
    position = 0;
}

GUIState::GUIState() : controlState(&GetGUIControlState()), currentEvent(&m_OwnEvent) {}

GUIState::~GUIState() = default;

int GUIState::LookUpControlID(int hint, int focusType)
{
    OwnerGUIState* owner = currentObjectState;
    if (owner == nullptr)
        return int(controlState->nextControlID++);
    const int64_t type = currentEvent->type;
    // Returns before position is touched, so requests made during a used event neither consume nor
    // add entries.
    if (type == GUIInputEvent::kUsed)
        return -1;

    const bool focusable = focusType != 0 && focusType != kFocusTypePassive;
    // The same sequence of requests as last pass finds its entry first.
    const OwnerGUIState::ControlIDEntry* const begin = owner->controlIDs.data();
    const OwnerGUIState::ControlIDEntry* const end = begin + owner->controlIDs.size();
    uint32_t id = 0;
    // Entries skipped on the way to a match are out of reach for the rest of the pass. With hints
    // A, B, C holding ids 1, 2, 3, a first request for C returns 3 and moves position to 3; a
    // request for B after it finds nothing and gets a new id.
    for (const OwnerGUIState::ControlIDEntry* entry = begin + owner->position; entry < end; ++entry) {
        if (entry->hint == hint) {
            id = entry->id;
            if (id != 0)
                owner->position = uint32_t(entry - begin + 1);
            break;
        }
    }
    if (id == 0)
        id = AddControlID(*owner, hint, focusable);
    if (type == GUIInputEvent::kKeyDown && enabled == 1 && focusable)
        ScanForKeyboardFocus(*owner, id);
    return int(id);
}

uint32_t GUIState::AddControlID(OwnerGUIState& owner, int hint, bool focusable)
{
    const uint32_t id = controlState->nextControlID++;
    std::vector<OwnerGUIState::ControlIDEntry>& entries = owner.controlIDs;
    // Growing may move the array, so entry pointers taken before this call, as in LookUpControlID,
    // must not be used after it.
    if (entries.size() == entries.capacity())
        entries.reserve(entries.empty() ? 1 : entries.size() * 2);
    entries.push_back({hint, id, focusable});
    owner.position = uint32_t(entries.size());
    return id;
}

void GUIState::ScanForKeyboardFocus(OwnerGUIState& owner, uint32_t id) const
{
    // With focusable ids 5, 6, 7 and focus on 6: 5 becomes first and previous, 6 sets
    // hasKeyboardFocus, 7 becomes next and last. If the focused control is the first or last one,
    // previous or next stays -1, which sends CycleKeyboardFocus on to another owner.
    if (owner.keyboardScan == OwnerGUIState::kScanSawFocused) {
        owner.nextKeyboardControl = int32_t(id);
        owner.keyboardScan = OwnerGUIState::kScanDone;
    } else if (owner.keyboardScan == OwnerGUIState::kScanSearching) {
        if (owner.firstKeyboardControl == -1)
            owner.firstKeyboardControl = int32_t(id);
        if (id == keyboardControl) {
            owner.keyboardScan = OwnerGUIState::kScanSawFocused;
            owner.hasKeyboardFocus = true;
        } else {
            owner.previousKeyboardControl = int32_t(id);
        }
    }
    owner.lastKeyboardControl = int32_t(id);
}

int GUIState::GetControlID(int hint, int focusType, const Rectf&) { return GetControlID(hint, focusType); }

void GUIState::StartGUICall(OwnerGUIState& owner)
{
    currentObjectState = &owner;
    color = backgroundColor = contentColor = ColorRGBA(1, 1, 1, 1);
    enabled = 1;
    changed = 0;
    depth = 1;
    owner.ResetForGUICall();
    ++guiNesting;
}

void GUIState::EndGUICall()
{
    // Cleared before endedOwners is, so it never points at a freed owner.
    currentObjectState = nullptr;
    if (--guiNesting <= 0)
        endedOwners.clear();
}

void GUIState::KeepOwnerUntilGUICallsEnd(std::unique_ptr<OwnerGUIState> owner)
{
    if (owner != nullptr)
        endedOwners.push_back(std::move(owner));
}

void GUIState::SetEvent(const GUIInputEvent& event)
{
    if (const CommonScriptClasses* common = FindCommonScriptClasses();
        common != nullptr && common->makeMasterEventCurrent != nullptr) {
        ScriptingInvocation invocation(common->makeMasterEventCurrent);
        invocation.Invoke();
    }
    *currentEvent = event;
}

int64_t GUIState::GetEventType(const GUIInputEvent& event) const
{
    const int64_t type = event.type;
    if (enabled != 0) {
        // Types above kDragPerform skip the clip test by number, so this depends on the order of
        // the event constants.
        if (clipState.IsMouseInClip() || type > GUIInputEvent::kDragPerform)
            return type;
        return IsMouseOrDragEvent(type) ? GUIInputEvent::kIgnore : type;
    }
    if (type == GUIInputEvent::kRepaint || type == GUIInputEvent::kLayout || type == GUIInputEvent::kUsed)
        return type;
    return GUIInputEvent::kIgnore;
}

int64_t GUIState::GetEventTypeForControl(const GUIInputEvent& event, int controlID) const
{
    const int64_t type = event.type;
    const uint32_t hot = controlState->hotControl;
    if (hot == 0)
        return GetEventType(event);
    if (type > GUIInputEvent::kScrollWheel)
        return type;
    if (enabled == 0)
        return GUIInputEvent::kIgnore;
    const uint32_t id = uint32_t(controlID);
    if (clipState.IsMouseInClip() || id == hot)
        return type;
    if (type >= GUIInputEvent::kKeyDown && id == keyboardControl)
        return type;
    return GUIInputEvent::kIgnore;
}

uint32_t GUIState::CycleKeyboardFocus(std::span<OwnerGUIState* const> owners, bool forward)
{
    const int n = int(owners.size());
    int focused = -1;
    for (int i = 0; i < n; ++i) {
        if (owners[size_t(i)]->hasKeyboardFocus) {
            focused = i;
            break;
        }
    }
    int32_t result = -1;
    if (forward) {
        if (focused >= 0)
            result = owners[size_t(focused)]->nextKeyboardControl;
        // With three owners and focus on the last control of owner 1, the search tries owners 2,
        // 0, then 1 itself, so focus can wrap within a single owner. With no owners, focused is -1
        // and the modulo is not evaluated.
        const int start = focused >= 0 ? (focused + 1) % n : 0;
        for (int step = 0; result == -1 && step < n; ++step)
            result = owners[size_t((start + step) % n)]->firstKeyboardControl;
    } else {
        if (focused >= 0)
            result = owners[size_t(focused)]->previousKeyboardControl;
        // From the owner before the focused one back round to it, or from the
        // last owner down to the first.
        const int start = focused >= 0 ? (focused + n - 1) % n : n - 1;
        for (int step = 0; result == -1 && step < n; ++step)
            result = owners[size_t((start - step + n) % n)]->lastKeyboardControl;
    }
    // No focusable control in any owner clears the focus.
    keyboardControl = result == -1 ? 0u : uint32_t(result);
    return keyboardControl;
}

void CreateGUIState()
{
    if (s_GUIState == nullptr)
        s_GUIState = new GUIState();
}

void DestroyGUIState()
{
    delete s_GUIState;
    s_GUIState = nullptr;
}

GUIState& GetGUIState() { return *s_GUIState; }

GUIState* FindGUIState() { return s_GUIState; }
