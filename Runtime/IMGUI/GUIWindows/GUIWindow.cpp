/*
 * Keeps the declared GUI windows in front-to-back order, routes input to the window it concerns
 * and runs the script window functions. GUI code declares windows through DoWindow; BeginWindows
 * delivers an event to one target, and EndWindows draws the windows on repaint or, on layout,
 * drops the undeclared ones and runs the rest. A modal window lives outside the array and is
 * painted by RepaintModalWindow, after EndWindows. Script handles taken by a declaration outlast a
 * layout pass and are freed at the end of the next event of another type.
 */
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

constexpr const char* kWindowsSourceFile = "Runtime/IMGUI/GUIWindows";

void LogWindowError(const char* message, int line)
{
    ReportLogEntry(message, 0, kWindowsSourceFile, line, kLogModeError, 0, 0);
}

// The left and top edges are inside, the right and bottom ones are not: x 10 with width 20 covers
// 10 up to, but not including, 30. A zero or negative size contains nothing.
bool RectContains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// A null object gives 0, which HasFunction reads as no function. Otherwise the strong handle keeps
// the script object alive until FreeHandle.
uint32_t TakeHandle(ScriptObject* object)
{
    return object == nullptr ? 0 : ScriptApi::NewStrongHandle(object);
}

// Zeroes the caller's field, so a second release, such as the one in the window's destructor, does
// nothing.
void FreeHandle(uint32_t& handle)
{
    if (handle != 0)
        ScriptApi::FreeHandle(handle);
    handle = 0;
}

// Null until the scripting manager exists, so callers test the result before use.
const CommonScriptClasses* CommonClasses()
{
    return ScriptingManagerObject() == nullptr ? nullptr : &ScriptingManagerInstance().GetCommonClasses();
}

// Hands an exception that escaped a window function to the script GUI, which
// unwinds its own state; logged when the script side does not claim it.
void ReportWindowException(ScriptObject* exception, const CommonScriptClasses* classes)
{
    bool handled = false;
    if (classes != nullptr && classes->endGUIFromException != nullptr) {
        ScriptingInvocation end(classes->endGUIFromException);
        end.arguments.AddObject(exception);
        handled = end.InvokeReturningBool();
    }
    if (!handled)
        LogScriptException(exception, 0);
}

// Saves the GUI state's tints, enabled flag and matrix, and puts them back.
class ScopedGUITints {
public:
    explicit ScopedGUITints(GUIState& state)
        : m_State(state), m_Color(state.color), m_Background(state.backgroundColor), m_Content(state.contentColor),
          m_Enabled(state.enabled), m_Matrix(state.clipState.GetMatrix())
    {
    }
    ~ScopedGUITints()
    {
        m_State.color = m_Color;
        m_State.backgroundColor = m_Background;
        m_State.contentColor = m_Content;
        m_State.enabled = m_Enabled;
        // The matrix goes back through the current event, so currentEvent must still be valid when
        // the scope ends.
        m_State.clipState.SetMatrix(*m_State.currentEvent, m_Matrix);
    }
    ScopedGUITints(const ScopedGUITints&) = delete;
    ScopedGUITints& operator=(const ScopedGUITints&) = delete;

private:
    GUIState& m_State;
    ColorRGBA m_Color;
    ColorRGBA m_Background;
    ColorRGBA m_Content;
    int32_t m_Enabled;
    Matrix4x4f m_Matrix;
};

bool IsMouseRoutedType(int64_t type)
{
    return type == GUIInputEvent::kMouseUp || type == GUIInputEvent::kMouseMove || type == GUIInputEvent::kMouseDrag;
}

}  // namespace

// ---- GUIWindow ----

void GUIWindow::Declare(const GUIState& state, const GUIWindowDeclaration& declaration)
{
    // The mark is spent by one declaration: the rect from MoveWindow wins once, and later
    // declarations set the rect again unless another move comes in between.
    if (moved)
        moved = false;
    else
        rect = declaration.rect;
    // Compared first: a title that stays the same is not copied again.
    static const NativeGUIContent kNoTitle;
    const NativeGUIContent& declared = declaration.title != nullptr ? *declaration.title : kNoTitle;
    if (!(title.text == declared.text) || !(title.tooltip == declared.tooltip))
        title = declared;
    // The comparison covers only text and tooltip, so the image is assigned each time; a new image
    // under an unchanged text would otherwise be lost.
    title.image = declared.image;
    // Must precede the new handles, which overwrite these fields and would leak the old ones. It
    // also clears nativeStyle, so that is set afterwards.
    ReleaseScriptReferences();
    style = TakeHandle(declaration.style);
    nativeStyle = declaration.nativeStyle;
    windowFunction = TakeHandle(declaration.function);
    skin = TakeHandle(declaration.skin);
    used = true;
    enabled = state.enabled != 0;
    color = state.color;
    backgroundColor = state.backgroundColor;
    contentColor = state.contentColor;
    matrix = state.clipState.GetMatrix();
    forceRect = declaration.forceRect;
}

void GUIWindow::ReleaseScriptReferences()
{
    FreeHandle(windowFunction);
    FreeHandle(skin);
    FreeHandle(style);
    nativeStyle = nullptr;
}

bool GUIWindow::HasFocus(const GUIState& state) const
{
    return state.windows != nullptr && state.windows->m_FocusedWindowID == id;
}

// Overwrites the state's tints, enabled flag and matrix without putting them back, so callers hold
// a ScopedGUITints. The keyboard flag and the object state are outside that scope and are restored
// here.
void GUIWindow::DoWindowGUI(GUIState& state)
{
    GUIInputEvent& event = *state.currentEvent;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled ? 1 : 0;
    state.clipState.SetMatrix(event, matrix);
    GUIWindowSet* set = state.windows;
    if (set != nullptr)
        set->m_CurrentWindow = this;
    if (event.type == GUIInputEvent::kRepaint && RectContains(rect, event.mousePosition))
        state.mouseUsed = 1;
    const bool focused = HasFocus(state);
    const int32_t savedShowKeyboardControl = state.showKeyboardControl;
    state.showKeyboardControl = savedShowKeyboardControl != 0 && focused ? 1 : 0;
    // Drawn before the clip is pushed, while rect is still in the coordinates around the window.
    // Focus is passed as the "on" flag, so a focused window uses the style's "on" states.
    if (nativeStyle != nullptr && event.type == GUIInputEvent::kRepaint)
        nativeStyle->Draw(state, rect, title, RectContains(rect, event.mousePosition), false, focused, false);

    state.clipState.Push(event, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    OwnerGUIState* savedObjectState = state.currentObjectState;
    state.StartGUICall(guiState);
    // For the contents the flag follows window focus alone; for the background above, the saved
    // flag had to be set as well.
    state.showKeyboardControl = focused ? 1 : 0;

    const CommonScriptClasses* classes = CommonClasses();
    if (classes != nullptr && classes->callGUIWindowDelegate != nullptr) {
        ScriptingInvocation call(classes->callGUIWindowDelegate);
        call.arguments.AddObject(ScriptApi::HandleTarget(windowFunction));
        call.arguments.AddInt(id);
        call.arguments.AddObject(ScriptApi::HandleTarget(skin));
        call.arguments.AddBool(forceRect);
        call.arguments.AddFloat(rect.width);
        call.arguments.AddFloat(rect.height);
        call.arguments.AddObject(ScriptApi::HandleTarget(style));
        // Logging is off so that an exception comes back through the argument and is reported
        // once, by ReportWindowException.
        call.logException = false;
        ScriptObject* exception = nullptr;
        call.InvokeChecked(exception);
        if (exception != nullptr)
            ReportWindowException(exception, classes);
    }

    // Undoes the setup in reverse order. This also runs after a script exception or a skipped
    // call, so the caller gets its object state and clip back.
    state.EndGUICall();
    state.currentObjectState = savedObjectState;
    state.clipState.Pop(event);
    if (set != nullptr)
        set->m_CurrentWindow = nullptr;
    state.showKeyboardControl = savedShowKeyboardControl;
}

// ---- GUIWindowSet ----

GUIWindowSet::~GUIWindowSet()
{
    // The modal window is never in the array as well, so no window is deleted twice.
    for (GUIWindow* window : m_Windows)
        ORVANE_DELETE(window, MemoryLabel::Default);
    ORVANE_DELETE(m_ModalWindow, MemoryLabel::Default);
}

Rectf GUIWindowSet::DoWindow(GUIState& state, const GUIWindowDeclaration& declaration)
{
    if (state.windows == nullptr)
        state.windows = ORVANE_NEW(GUIWindowSet, MemoryLabel::Default)();
    GUIWindowSet& set = *state.windows;
    GUIWindow* window = set.FindWindow(declaration.id);
    if (window == nullptr) {
        // Refused before a window is created, so the set keeps no record of it.
        if (declaration.modal && set.m_ModalWindow != nullptr) {
            LogWindowError("You cannot show two modal windows at once", 146);
            return declaration.rect;
        }
        window = ORVANE_NEW(GUIWindow, MemoryLabel::Default)(declaration.id);
        if (declaration.modal) {
            set.m_ModalWindow = window;
        } else {
            set.m_Windows.push_back(window);
            set.m_NeedsSort = true;
        }
    } else if (declaration.modal && window != set.m_ModalWindow) {
        if (set.m_ModalWindow == nullptr) {
            // An ordinary window turning modal leaves the array, so it has one owner and is not
            // run twice. The sort closes the gap in the depths: 0, 1, 2 without the middle one is
            // 0, 2 until it becomes 0, 1.
            set.m_Windows.erase(std::find(set.m_Windows.begin(), set.m_Windows.end(), window));
            set.m_ModalWindow = window;
            set.m_NeedsSort = true;
        } else {
            // Unlike an unknown ID, this window stays in the array and is still declared below as
            // an ordinary one.
            LogWindowError("Attempting to show modal windows at once; the newer windows will not be modal", 184);
        }
    }
    window->Declare(state, declaration);
    return window->rect;
}

GUIWindow* GUIWindowSet::FindWindow(int32_t id) const
{
    for (GUIWindow* window : m_Windows)
        if (window->id == id)
            return window;
    if (m_ModalWindow != nullptr && m_ModalWindow->id == id)
        return m_ModalWindow;
    return nullptr;
}

GUIWindow* GUIWindowSet::FindFocusedWindow() const
{
    // -1 stands for no focus. An ID whose window is gone also gives null.
    return m_FocusedWindowID == -1 ? nullptr : FindWindow(m_FocusedWindowID);
}

Rectf GUIWindowSet::GetWindowRect(int32_t id) const
{
    const GUIWindow* window = FindWindow(id);
    return window == nullptr ? Rectf() : window->rect;
}

void GUIWindowSet::MoveWindow(int32_t id, const Rectf& rect)
{
    GUIWindow* window = FindWindow(id);
    // An unchanged rect sets no mark, so the next declaration's rect still applies.
    if (window == nullptr || window->rect == rect)
        return;
    window->rect = rect;
    window->moved = true;
}

void GUIWindowSet::BringWindowToFront(int32_t id)
{
    if (m_ModalWindow != nullptr && m_ModalWindow->id == id)
        return;
    GUIWindow* window = FindWindow(id);
    if (window == nullptr)
        return;
    // Starting at 0 puts the result at -1 or lower, in front of all sorted depths. With depths 0,
    // 1, 2 the window gets -1; if another already waits at -1, it gets -2.
    int32_t front = 0;
    for (const GUIWindow* other : m_Windows)
        front = std::min(front, other->depth);
    window->depth = front - 1;
    m_NeedsSort = true;
}

void GUIWindowSet::Sort()
{
    // Stable, so two new windows, both at depth -1, keep the order of their declaration.
    // Renumbering leaves -1 free for the next window brought forward: depths 0, 1, -1 become 1, 2,
    // 0.
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->depth = int32_t(i);
    m_NeedsSort = false;
}

void GUIWindowSet::ReleaseScriptReferences()
{
    // The windows stay in the set with their rect, depth and control state, but HasFunction is
    // false until a new declaration supplies a function.
    for (GUIWindow* window : m_Windows)
        window->ReleaseScriptReferences();
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseScriptReferences();
}

// The mouse position is read after each SetMatrix, because every window may have its own matrix.
// The last matrix tested stays set, so callers need a ScopedGUITints around the call.
GUIWindow* GUIWindowSet::WindowUnderMouse(GUIState& state, GUIWindow* modal)
{
    GUIInputEvent& event = *state.currentEvent;
    if (modal != nullptr) {
        state.clipState.SetMatrix(event, modal->matrix);
        if (RectContains(modal->rect, event.mousePosition))
            return modal;
    }
    for (GUIWindow* window : m_Windows) {
        state.clipState.SetMatrix(event, window->matrix);
        if (RectContains(window->rect, event.mousePosition))
            return window;
    }
    return nullptr;
}

void GUIWindowSet::BeginWindows(GUIState& state, bool clipFrame, bool noModal)
{
    GUIInputEvent& event = *state.currentEvent;
    GUIControlState& controls = GetGUIControlState();
    GUIWindow* modal = noModal ? nullptr : m_ModalWindow;
    GUIWindow* target = nullptr;
    {
        ScopedGUITints tints(state);
        if (clipFrame)
            state.clipState.BeginFrame(event);
        // Sorting first makes index order the stacking order for the hit tests and leaves no depth
        // below 0, so the -1 given on mouse down is in front of all others.
        if (m_NeedsSort)
            Sort();
        switch (event.type) {
            case GUIInputEvent::kMouseDown:
                // Cleared first, so a press outside all windows removes the focus. A modal window
                // becomes the target wherever the press lands.
                m_FocusedWindowID = -1;
                target = modal != nullptr ? modal : WindowUnderMouse(state, nullptr);
                if (target != nullptr) {
                    target->depth = -1;
                    m_FocusedWindowID = target->id;
                    Sort();
                }
                break;
            case GUIInputEvent::kMouseUp:
            case GUIInputEvent::kMouseMove:
            case GUIInputEvent::kMouseDrag:
                // While a control is hot, the focused window gets the event even if the mouse has
                // left it, so a drag keeps its target. After a press outside all windows the focus
                // is -1, and no window gets the drag.
                if (modal != nullptr)
                    target = modal;
                else if (controls.hotControl != 0)
                    target = FindFocusedWindow();
                else
                    target = WindowUnderMouse(state, nullptr);
                break;
            case GUIInputEvent::kScrollWheel:
            case GUIInputEvent::kDragUpdated:
            case GUIInputEvent::kDragPerform:
            case GUIInputEvent::kDragExited:
                target = modal != nullptr ? modal : WindowUnderMouse(state, nullptr);
                break;
            case GUIInputEvent::kRepaint:
                // The clip frame stays open: the next frame begin resets it.
                controls.hoverEnabled = modal == nullptr && WindowUnderMouse(state, nullptr) == nullptr;
                return;
            case GUIInputEvent::kLayout:
                // Declare sets the mark again; EndWindows deletes the windows still without it.
                for (GUIWindow* window : m_Windows)
                    window->used = false;
                if (m_ModalWindow != nullptr)
                    m_ModalWindow->used = false;
                break;
            default:
                target = modal != nullptr ? modal : FindFocusedWindow();
                break;
        }
        if (target != nullptr && target->HasFunction()) {
            target->DoWindowGUI(state);
            // Keeps mouse input from the GUI behind a modal window. The type is read after the
            // window function ran, since that may have changed it. Mouse up, move and drag pass
            // through while a control is hot, so its holder can still see the release.
            if (modal != nullptr) {
                const int64_t type = event.type;
                if (type == GUIInputEvent::kMouseDown || type == GUIInputEvent::kScrollWheel ||
                    (IsMouseRoutedType(type) && controls.hotControl == 0))
                    event.type = GUIInputEvent::kIgnore;
            }
        }
    }
    // Runs after the tints' scope has closed, so the matrix is restored while the frame is still
    // open.
    if (clipFrame)
        state.clipState.EndFrame(event);
}

void GUIWindowSet::EndWindows(GUIState& state, bool noModal)
{
    GUIInputEvent& event = *state.currentEvent;
    GUIControlState& controls = GetGUIControlState();
    GUIWindow* modal = noModal ? nullptr : m_ModalWindow;
    {
        ScopedGUITints tints(state);
        if (event.type == GUIInputEvent::kRepaint) {
            GUIWindow* hovered = modal != nullptr ? modal : WindowUnderMouse(state, nullptr);
            // Counts down so that the front-most window, index 0, paints last: with three windows
            // the order is 2, 1, 0.
            for (size_t i = m_Windows.size(); i-- > 0;) {
                GUIWindow* window = m_Windows[i];
                // A window this pass did not declare has no function: with no
                // layout pass before (which drops such windows) it is passed over.
                if (!window->HasFunction())
                    continue;
                // Only the window under the mouse may show hover, and none may while a modal
                // window is up.
                controls.hoverEnabled = window == hovered && modal == nullptr;
                window->DoWindowGUI(state);
            }
            controls.hoverEnabled = modal == nullptr;
        } else if (event.type == GUIInputEvent::kLayout) {
            // The predicate sees each pointer once, so deleting inside it leaves nothing that is
            // read again before the slot is removed.
            std::erase_if(m_Windows, [this](GUIWindow* window) {
                if (window->used)
                    return false;
                ORVANE_DELETE(window, MemoryLabel::Default);
                m_NeedsSort = true;
                return true;
            });
            if (m_ModalWindow != nullptr && !m_ModalWindow->used) {
                ORVANE_DELETE(m_ModalWindow, MemoryLabel::Default);
                m_ModalWindow = nullptr;
                modal = nullptr;
            }
            bool focusedRemains = false;
            for (const GUIWindow* window : m_Windows)
                focusedRemains |= window->id == m_FocusedWindowID;
            if (!focusedRemains)
                m_FocusedWindowID = -1;
            if (m_NeedsSort)
                Sort();
            if (m_ModalWindow != nullptr)
                m_ModalWindow->DoWindowGUI(state);
            // Indexed with the size read anew each time, because a window function may declare
            // another window and make the array grow; iterators would not survive that.
            for (size_t i = 0; i < m_Windows.size(); ++i)
                m_Windows[i]->DoWindowGUI(state);
        }
    }
    // After layout the handles stay, so that BeginWindows can still run a window function for the
    // next event. With a modal window the release is left to RepaintModalWindow, which needs the
    // function first.
    if (event.type != GUIInputEvent::kLayout && m_ModalWindow == nullptr)
        ReleaseScriptReferences();
}

void GUIWindowSet::RepaintModalWindow(GUIState& state)
{
    GUIInputEvent& event = *state.currentEvent;
    if (m_ModalWindow != nullptr && m_ModalWindow->HasFunction() && event.type == GUIInputEvent::kRepaint) {
        // EndWindows leaves hover off while a modal window is up, so it is turned on again here.
        GetGUIControlState().hoverEnabled = true;
        ScopedGUITints tints(state);
        m_ModalWindow->DoWindowGUI(state);
    }
    // Frees what EndWindows kept for the modal window; handles already freed are 0 and are passed
    // over.
    if (event.type != GUIInputEvent::kLayout)
        ReleaseScriptReferences();
}
