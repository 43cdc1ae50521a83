/*
 * Runs GUI events through script behaviours and windows, one dispatch at a time. A dispatch lends
 * the kept focus and window state to the shared GUI state, collects the behaviours, runs a layout
 * pass that records and sorts their depths, then delivers the real event and takes the state back.
 * Input walks the sorted list from its start and repaint from its end, so what is drawn last is
 * asked first. The steps pass their results on through m_LayoutBehaviours and m_DispatchList, so
 * their order is fixed.
 */
#include "Runtime/IMGUI/IMGUIManager.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

IMGUIManager* s_IMGUIManager = nullptr;

// Room for the per-dispatch lists, so that a usual frame allocates nothing.
constexpr size_t kTypicalBehaviourCount = 32;

// Gives null once the object is gone. GUI code can destroy behaviours in the middle of a dispatch,
// so the lists hold IDs, and callers look each one up right before use.
ScriptBehaviour* ResolveBehaviour(InstanceID id)
{
    return static_cast<ScriptBehaviour*>(DynamicCastToScriptBehaviour(Object::FindInstanceID(id)));
}

bool IsTab(const GUIInputEvent& event)
{
    return event.type == GUIInputEvent::kKeyDown &&
           (event.keyCode == GUIInputEvent::kKeyTab || event.keyCode == GUIInputEvent::kKeyBackTab);
}

// The behaviours of one layout collection walk, and the event it runs on.
struct CollectWalk {
    std::vector<InstanceID>* layout;
    GUIInputEvent* event;
    bool used;
};

// Behaviours that use GUI layout are only recorded, since they need the layout pass first. The
// others get the event at once, in list order, until one uses it; the walk still goes on to
// collect later layout behaviours.
bool CollectOne(Behaviour& behaviour, void* context)
{
    CollectWalk& walk = *static_cast<CollectWalk*>(context);
    auto& script = static_cast<ScriptBehaviour&>(behaviour);
    if (script.GetUseGUILayout()) {
        walk.layout->push_back(script.GetInstanceID());
    } else if (!walk.used) {
        walk.used = script.CallOnGUI(false, 0);
    }
    return true;
}

}  // namespace

IMGUIManager::IMGUIManager()
{
    m_DispatchList.reserve(kTypicalBehaviourCount);
    m_LayoutBehaviours.reserve(kTypicalBehaviourCount);
    m_FocusOwners.reserve(kTypicalBehaviourCount);
}

IMGUIManager::~IMGUIManager()
{
    ORVANE_DELETE(m_Kept.windows, MemoryLabel::Default);
}

void IMGUIManager::AddBehaviour(BehaviourListNode& node)
{
    // Unlinking first moves an already registered node to the end. List order matters because it
    // settles ties between equal depths.
    node.Unlink();
    m_Behaviours.Append(node);
}

void IMGUIManager::DoGUIEvents()
{
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    const int32_t count = queue.GetCount();
    // With an empty queue the older event stays, so Repaint still has one to work from. A mouse
    // move counts here although the loop skips it.
    if (count > 0)
        m_LastEvent = queue.GetEvent(count - 1);
    m_UsedEvents.clear();
    for (int32_t i = 0; i < count; ++i) {
        if (queue.GetEvent(i).type == GUIInputEvent::kMouseMove)
            continue;
        GUIInputEvent event = queue.GetEvent(i);
        DispatchEvent(event, true);
        if (event.type == GUIInputEvent::kUsed)
            m_UsedEvents.push_back(i);
    }
    // The indices are ascending, so removing from the back keeps the rest valid: with 1 and 3
    // used, removing 3 first leaves 1 in place.
    for (size_t i = m_UsedEvents.size(); i-- > 0;)
        queue.RemoveEvent(m_UsedEvents[i]);
}

void IMGUIManager::Repaint()
{
    if (HasManagerInSlot(kInputManagerSlot))
        InputManagerInstance().ClearAxesResetRequest();
    GUIInputEvent event = m_LastEvent;
    // With the type replaced, a Tab press that was the last event cannot move the focus again
    // during the repaint.
    event.type = GUIInputEvent::kRepaint;
    DispatchEvent(event, false);
}

void IMGUIManager::LendKeptState(GUIState& state)
{
    state.keyboardControl = m_Kept.keyboardControl;
    state.showKeyboardControl = m_Kept.showKeyboardControl;
    state.windows = m_Kept.windows;
    // Ownership moves to the GUI state for the dispatch, so GetWindows returns null while GUI code
    // runs.
    m_Kept.windows = nullptr;
}

void IMGUIManager::TakeBackKeptState(GUIState& state)
{
    m_Kept.keyboardControl = state.keyboardControl;
    m_Kept.showKeyboardControl = state.showKeyboardControl;
    m_Kept.windows = state.windows;
    state.windows = nullptr;
    if (m_Kept.windows != nullptr)
        m_Kept.windows->ReleaseScriptReferences();
}

void IMGUIManager::DispatchEvent(GUIInputEvent& event, bool input)
{
    GUIState& state = GetGUIState();
    state.SetEvent(event);
    LendKeptState(state);
    ScriptBehaviour* dialog = GetUserAuthorizationDialog();
    // With nothing to call, the event type stays as it came in, but the kept state must still be
    // handed back or the manager would lose its windows.
    if (m_Behaviours.Count() == 0 && dialog == nullptr) {
        m_MouseUsed = false;
        TakeBackKeptState(state);
        return;
    }
    GUIInputEvent& current = *state.currentEvent;
    // The cursor is never locked on this platform, so the mouse position stays.
    const bool tab = IsTab(current);
    // Key and direction are taken before GUI code runs, because that code can change the current
    // event.
    const bool forward = (current.modifiers & GUIInputEvent::kModifierShift) == 0;

    CollectBehaviours(state, dialog);
    RunLayoutPass(state);
    if (input)
        DispatchInput(state);
    else
        DispatchRepaint(state);
    if (tab && current.type != GUIInputEvent::kUsed && !m_DispatchList.empty())
        CycleFocus(state, forward);

    TakeBackKeptState(state);
    m_MouseUsed = state.mouseUsed != 0;
    event.type = current.type;
}

void IMGUIManager::CollectBehaviours(GUIState& state, ScriptBehaviour* dialog)
{
    m_LayoutBehaviours.clear();
    if (dialog != nullptr) {
        m_LayoutBehaviours.push_back(dialog->GetInstanceID());
        return;
    }
    CollectWalk walk{&m_LayoutBehaviours, state.currentEvent, false};
    m_Behaviours.VisitEach(&CollectOne, &walk);
}

void IMGUIManager::RunLayoutPass(GUIState& state)
{
    // Cleared before the early return, so a dispatch without layout behaviours cannot deliver to
    // the previous list.
    m_DispatchList.clear();
    if (m_LayoutBehaviours.empty())
        return;
    GUIInputEvent& current = *state.currentEvent;
    // Put back at the end of the pass. An event already used by a non-layout behaviour comes back
    // as used, and DispatchInput then calls nobody.
    const int64_t type = current.type;
    current.type = GUIInputEvent::kLayout;
    if (state.windows != nullptr)
        state.windows->BeginWindows(state, false, false);
    for (InstanceID id : m_LayoutBehaviours) {
        ScriptBehaviour* behaviour = ResolveBehaviour(id);
        if (behaviour == nullptr)
            continue;
        behaviour->CallOnGUI(true, 0);
        // GUI code sets its depth while it runs, so the depth is read after the call.
        m_DispatchList.push_back(DispatchRecord{state.depth, id});
    }
    state.clipState.BeginFrame(current);
    if (state.windows != nullptr)
        state.windows->EndWindows(state, false);
    state.clipState.EndFrame(current);
    // The sort is stable so that behaviours of equal depth keep their list order.
    std::stable_sort(m_DispatchList.begin(), m_DispatchList.end(),
                     [](const DispatchRecord& a, const DispatchRecord& b) { return a.depth < b.depth; });
    current.type = type;
}

void IMGUIManager::DispatchInput(GUIState& state)
{
    GUIInputEvent& current = *state.currentEvent;
    const int64_t type = current.type;
    // Carried over from the last dispatch and only added to below, so an unused key press after a
    // used mouse down does not clear it.
    state.mouseUsed = m_MouseUsed ? 1 : 0;
    bool used = current.type == GUIInputEvent::kUsed;
    if (!used && !m_DispatchList.empty()) {
        // The windows take the event just before the first behaviour in front
        // of the default depth, before the last one when none is, and before
        // everything under a modal window.
        const bool modal = state.windows != nullptr && state.windows->GetModalWindow() != nullptr;
        size_t windowsAt = m_DispatchList.size() - 1;
        if (modal) {
            windowsAt = 0;
        } else {
            // For depths -1, 0, 2 the windows come in at index 2; for -1, 0 no depth is above 0
            // and the last index, 1, stays.
            for (size_t i = 0; i < m_DispatchList.size(); ++i)
                if (m_DispatchList[i].depth > 0) {
                    windowsAt = i;
                    break;
                }
        }
        for (size_t i = 0; i < m_DispatchList.size() && !used; ++i) {
            GUIWindowSet* windows = i == windowsAt ? state.windows : nullptr;
            if (windows != nullptr)
                windows->BeginWindows(state, true, false);
            if (ScriptBehaviour* behaviour = ResolveBehaviour(m_DispatchList[i].behaviour))
                used = behaviour->CallOnGUI(true, 0);
            if (windows != nullptr && state.windows != nullptr)
                state.windows->EndWindows(state, false);
            used = used || current.type == GUIInputEvent::kUsed;
        }
    }
    if (type == GUIInputEvent::kMouseDown && !used)
        state.keyboardControl = 0;
    if (type == GUIInputEvent::kMouseDown || type == GUIInputEvent::kMouseUp)
        state.mouseUsed |= used ? 1 : 0;
}

void IMGUIManager::DispatchRepaint(GUIState& state)
{
    GUIInputEvent& current = *state.currentEvent;
    state.mouseUsed = 0;
    m_MouseUsed = false;
    if (state.windows != nullptr)
        state.windows->BeginWindows(state, false, false);
    bool windowsDrawn = false;
    for (size_t i = m_DispatchList.size(); i-- > 0;) {
        if (ScriptBehaviour* behaviour = ResolveBehaviour(m_DispatchList[i].behaviour))
            behaviour->CallOnGUI(true, 0);
        // Mirrors the place DispatchInput gives the windows. For depths -1, 0, 2 they are drawn
        // right after index 2, because index 1 has depth 0, so they cover depth 2 and lie under
        // the other two. The backmost behaviour is drawn before them whatever its depth.
        if (!windowsDrawn && (i == 0 || m_DispatchList[i - 1].depth < 1)) {
            windowsDrawn = true;
            if (state.windows != nullptr) {
                state.clipState.BeginFrame(current);
                state.windows->EndWindows(state, false);
                state.clipState.EndFrame(current);
            }
        }
    }
    // Drawn after everything else, so the modal window ends up on top, just as it is the first to
    // get input.
    if (state.windows != nullptr && state.windows->GetModalWindow() != nullptr) {
        state.clipState.BeginFrame(current);
        state.windows->RepaintModalWindow(state);
        state.clipState.EndFrame(current);
    }
}

void IMGUIManager::CycleFocus(GUIState& state, bool forward)
{
    m_FocusOwners.clear();
    // A focused window keeps Tab among its own controls; otherwise focus moves through the
    // dispatched behaviours, front to back.
    if (GUIWindow* focused = state.windows == nullptr ? nullptr : state.windows->FindFocusedWindow()) {
        m_FocusOwners.push_back(&focused->guiState);
    } else {
        for (const DispatchRecord& record : m_DispatchList)
            if (ScriptBehaviour* behaviour = ResolveBehaviour(record.behaviour))
                m_FocusOwners.push_back(&behaviour->GetOwnerGUIState());
    }
    state.CycleKeyboardFocus(m_FocusOwners, forward);
}

void CreateIMGUIManager()
{
    if (s_IMGUIManager != nullptr)
        return;
    CreateGUIState();
    s_IMGUIManager = ORVANE_NEW(IMGUIManager, MemoryLabel::Default)();
}

void DestroyIMGUIManager()
{
    if (s_IMGUIManager == nullptr)
        return;
    // The manager goes before the GUI state, the reverse of creation, and the cleared pointer lets
    // CreateIMGUIManager run again.
    ORVANE_DELETE(s_IMGUIManager, MemoryLabel::Default);
    s_IMGUIManager = nullptr;
    DestroyGUIState();
}

IMGUIManager* GetIMGUIManager()
{
    return s_IMGUIManager;
}
