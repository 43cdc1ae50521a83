#pragma once

#include "Runtime/core/math/Rectf.h"

class GUIState;
struct GUIStyle;
struct NativeGUIContent;

// The controls drawn natively on a style, run on the GUI state's current
// event (positions in the current clip's coordinates). Main thread.
namespace GUI {

// The control-id hint of a button.
constexpr int kButtonHint = 2001146706;

// Draws the content in the style during Repaint; nothing otherwise.
void DoLabel(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style);
// A push button: a press inside makes it hot, the release while hot ends it
// and clicks when inside; Space clicks while it has keyboard focus. Events
// it handles are used; a click sets the GUI's changed flag and returns true.
bool DoButton(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style);
// The button's behaviour under the caller's control id, drawn on while value
// is set; a click returns the inverted value.
bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const NativeGUIContent& content,
              const GUIStyle& style);

}  // namespace GUI
