#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/GUI/GUI.h"

namespace OrvaneEngine {

class GUISkin;
class Texture2D;

// The dialog that asks the user for the permissions a script requested. The
// engine adds it, by the class name "UserAuthorizationDialog", to a hidden
// game object while a request is pending and destroys that object once none
// is; meanwhile the GUI manager runs only this behaviour's GUI code.
//
// It draws a small centred window, in a skin of its own so that it looks the
// same whatever skin the game uses: an icon, the message for the requested
// set (1, 2 or 3 = both) and three buttons, "Deny", "Always allow" and
// "Allow", which answer the request. Main thread only.
class UserAuthorizationDialog : public ScriptBehaviour {
public:
    // The window's rectangle: centred at start, then as the window call
    // returns it.
    Rect m_WindowRect;
    // The built-in "AuthorizationDialog/icon.png", or null.
    Texture2D* m_Icon;
    // The dialog's own skin, made once at start and made current for the
    // window only.
    GUISkin* m_Skin;
    // DrawWindowContents on this dialog.
    GUI::WindowFunction* m_WindowFunction;

    // The window's fixed size.
    static constexpr float kWindowWidth = 385.0f;
    static constexpr float kWindowHeight = 155.0f;

    UserAuthorizationDialog();

    // Loads the icon and builds the skin. A screen of at most 384 x 154
    // pixels cannot show the window: an error is logged and the request is
    // answered "not allowed" (the dialog still draws until it is removed).
    // The window is centred on the screen.
    void Start();
    // Draws the window in the dialog's skin; the skin current before is
    // current again after.
    void OnGUI();
    // The window's contents, automatically laid out: the icon and the
    // message in a box, the three buttons below. A set other than 1, 2 or 3
    // shows no message. The window id is not read.
    void DrawWindowContents(int32_t windowId);
    // The dialog's skin goes with it.
    void OnDestroy();

    // The message for a requested set; null for a set other than 1, 2, 3.
    static const char* MessageFor(int32_t requestedSet);

private:
    // A new skin set up as the dialog draws: box, button, label and window
    // styles over the dialog's built-in textures.
    static GUISkin* CreateSkin();
};

}  // namespace OrvaneEngine
