/*
 * Runs labels, buttons and toggles against the GUI state's current event. Buttons and toggles
 * share ClickableControl, which remembers a press in the global hotControl, so that a later call
 * with the release event and the same id can complete the click.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace {

// The right and bottom edges count as outside, so touching controls cannot both take one press.
bool MouseInside(const Rectf& r, const GUIInputEvent& event)
{
    const Vector2f p = event.mousePosition;
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The press-and-release behaviour shared by buttons and toggles; draws the
// control (on or not) during Repaint. Whether the control was clicked.
bool ClickableControl(GUIState& state, const Rectf& rect, int id, bool on, const NativeGUIContent& content,
                      const GUIStyle& style)
{
    GUIInputEvent& event = *state.currentEvent;
    GUIControlState& controls = GetGUIControlState();
    const uint32_t controlID = uint32_t(id);
    bool clicked = false;
    switch (state.GetEventTypeForControl(event, id))
    {
    case GUIInputEvent::kMouseDown:
        if (MouseInside(rect, event))
        {
            controls.hotControl = controlID;
            event.Use();
        }
        break;
    case GUIInputEvent::kMouseUp:
        // Only the control that took the press reacts, wherever the mouse is now; a release
        // outside still frees hotControl but does not click.
        if (controls.hotControl == controlID)
        {
            controls.hotControl = 0;
            clicked = MouseInside(rect, event);
            event.Use();
        }
        break;
    case GUIInputEvent::kMouseDrag:
        // Drags are consumed while the control is hot, even outside its rectangle, so that
        // controls run later do not act on them.
        if (controls.hotControl == controlID)
            event.Use();
        break;
    case GUIInputEvent::kKeyDown:
        if (event.keyCode == GUIInputEvent::kKeySpace && state.keyboardControl == controlID)
        {
            event.Use();
            clicked = true;
        }
        break;
    case GUIInputEvent::kRepaint: style.DrawWithControlID(state, rect, content, id, on); break;
    default: break;
    }
    if (clicked)
        state.changed = 1;
    return clicked;
}

}  // namespace

namespace GUI {

void DoLabel(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style)
{
    // A label has no control id, so it looks at the event type directly.
    if (state.currentEvent->type == GUIInputEvent::kRepaint)
        style.Draw(state, rect, content, false, false, false, false);
}

bool DoButton(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style)
{
    // The id is requested for every event, not just for presses, because press, release and
    // repaint must all refer to the same control.
    const int id = state.GetControlID(kButtonHint, 0, rect);
    return ClickableControl(state, rect, id, false, content, style);
}

bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const NativeGUIContent& content,
              const GUIStyle& style)
{
    // The value itself is not stored here; the caller must keep the result, or the next repaint
    // draws the old state.
    return ClickableControl(state, rect, controlID, value, content, style) ? !value : value;
}

}  // namespace GUI
