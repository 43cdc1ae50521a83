/*
 * Shows a window that asks the player for camera or microphone access and passes the answer to the
 * application. Start must run first: it loads the icon, centres the window, builds a skin of its
 * own and binds the window callback. OnGUI then draws the window under that skin, and the callback
 * lays out the message and the buttons, whose clicks send the reply. OnDestroy gives the skin up
 * again.
 */
#include "Scripts/EngineApi/GUI/UserAuthorizationDialog.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIStyleState.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kTitle = "Permission request";
// The size in this text is the smallest that passes the check in Start (width over 384, height
// over 154); change the two together.
constexpr const char* kScreenTooSmall =
    "The screen is too small to show the permission request (it needs 385 x 155 pixels): the request is denied.";
constexpr const char* kDenyText = "Deny";
constexpr const char* kAlwaysAllowText = "Always allow";
constexpr const char* kAllowText = "Allow";

// These are lookup names of built-in resources, so the folder, the space in "button hover.png" and
// the extension must match exactly.
constexpr const char* kIconTexture = "AuthorizationDialog/icon.png";
constexpr const char* kBoxTexture = "AuthorizationDialog/box.png";
constexpr const char* kButtonTexture = "AuthorizationDialog/button.png";
constexpr const char* kButtonHoverTexture = "AuthorizationDialog/button hover.png";
constexpr const char* kButtonActiveTexture = "AuthorizationDialog/button active.png";
constexpr const char* kWindowTexture = "AuthorizationDialog/window.png";

constexpr Color kLightText(0.9f, 0.9f, 0.9f, 1.0f);
constexpr Color kWhiteText(1.0f, 1.0f, 1.0f, 1.0f);
// Tints the message row only; kPlainBackground is set again before the buttons are drawn.
constexpr Color kMessageBackground(0.9f, 0.9f, 0.9f, 0.7f);
constexpr Color kPlainBackground(1.0f, 1.0f, 1.0f, 1.0f);

// The built-in 2D texture of that name: null when there is none, an
// invalid-cast exception for an object of another class.
Texture2D* BuiltinTexture(const char* name)
{
    return ScriptCasts::StrictCast<Texture2D>(
        Resources::GetBuiltinResource(ScriptCasts::TypeOf<Texture2D>(), ScriptString::NewUtf8(name)));
}

// The order is left, right, top, bottom, which matters for the uneven offsets of the window style.
void SetOffset(RectOffset* offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

void SetState(GUIStyleState* state, const char* texture, Color textColor)
{
    // A texture that is not found leaves the state with a null background; only an object of
    // another class raises.
    state->set_background(BuiltinTexture(texture));
    state->set_textColor(textColor);
}

void SetUpBox(GUIStyle* box)
{
    SetState(box->get_normalState(), kBoxTexture, kLightText);
    SetOffset(box->get_padding(), 6, 6, 4, 4);
    SetOffset(box->get_border(), 6, 6, 6, 6);
    SetOffset(box->get_margin(), 4, 4, 4, 4);
}

void SetUpButton(GUIStyle* button)
{
    SetState(button->get_normalState(), kButtonTexture, kLightText);
    SetState(button->get_hoverState(), kButtonHoverTexture, kWhiteText);
    SetState(button->get_activeState(), kButtonActiveTexture, kLightText);
    SetOffset(button->get_border(), 6, 6, 6, 6);
    SetOffset(button->get_padding(), 8, 8, 4, 4);
    SetOffset(button->get_margin(), 4, 4, 4, 4);
}

void SetUpLabel(GUIStyle* label)
{
    // Sets the colour alone and not a whole state, so the label's background is left as the new
    // skin has it.
    label->get_normalState()->set_textColor(kLightText);
    SetOffset(label->get_padding(), 6, 6, 4, 4);
    SetOffset(label->get_margin(), 4, 4, 4, 4);
    label->set_alignment(TextAnchor::UpperLeft);
}

void SetUpWindow(GUIStyle* window)
{
    SetState(window->get_normalState(), kWindowTexture, kWhiteText);
    SetOffset(window->get_border(), 8, 8, 18, 8);
    // The top padding and the content offset below work as a pair: the padding of 20 keeps the
    // contents clear of the title bar, and the offset of -18 lifts the title back into it, 20 - 18
    // = 2 from the top.
    SetOffset(window->get_padding(), 8, 8, 20, 5);
    window->set_alignment(TextAnchor::UpperCenter);
    window->set_contentOffset(Vector2(0.0f, -18.0f));
}

// A button of the button row that, when clicked, answers the request.
void AnswerButton(const char* text, bool allowed, bool remember)
{
    if (GUIAutoLayout::DrawButton(ScriptString::NewUtf8(text)))
        Application::ReplyToUserAuthorizationRequest(allowed, remember);
}

}  // namespace

// The pointers stay null until Start fills them, and OnDestroy relies on that to tell whether
// there is a skin to destroy.
UserAuthorizationDialog::UserAuthorizationDialog()
    : m_WindowRect(), m_Icon(nullptr), m_Skin(nullptr), m_WindowFunction(nullptr)
{
}

void UserAuthorizationDialog::Start()
{
    // Unlike BuiltinTexture this uses the testing cast, so an object of another class gives a null
    // icon and no exception.
    m_Icon = ScriptCasts::TestCast<Texture2D>(
        Resources::GetBuiltinResource(ScriptCasts::TypeOf<Texture2D>(), ScriptString::NewUtf8(kIconTexture)));
    const int32_t width = Screen::get_width();
    const int32_t height = Screen::get_height();
    if (width <= 384 || height <= 154) {
        Debug::LogErrorMessage(ScriptString::NewUtf8(kScreenTooSmall));
        Application::ReplyToUserAuthorizationRequest(false);
    }
    // Integer halves keep the corner on whole pixels: 1280 x 720 gives 448, 283. The smallest
    // accepted screen, 385 x 155, gives 192 - 192 = 0 and 77 - 77 = 0, so the window just fits.
    m_WindowRect = Rect(static_cast<float>(width / 2 - 192), static_cast<float>(height / 2 - 77), kWindowWidth,
                        kWindowHeight);
    m_Skin = CreateSkin();
    // The method is found by its name and its one parameter, so renaming DrawWindowContents or
    // changing its parameters must be followed here.
    m_WindowFunction = GUI::WindowFunction::New(
        this, ScriptClassOf<UserAuthorizationDialog*>()->FindMethod("DrawWindowContents", 1, kSearchInstanceOnly));
}

void UserAuthorizationDialog::OnGUI()
{
    // The current skin is shared by all GUI code, so it is saved and put back; otherwise whatever
    // draws next would take on the dialog's look.
    GUISkin* previous = GUI::get_skin();
    GUI::set_skin(m_Skin);
    // The returned rectangle is stored, so a change the window call makes to it carries over to
    // the next draw.
    m_WindowRect = GUI::DrawWindow(0, m_WindowRect, m_WindowFunction, ScriptString::NewUtf8(kTitle));
    GUI::set_skin(previous);
}

// The window id is left unnamed because the callback serves one window only, drawn with id 0.
// Every row and column opened here must be closed here too, in reverse order.
void UserAuthorizationDialog::DrawWindowContents(int32_t)
{
    const int32_t requested = Application::GetUserAuthorizationRequestMode();
    GUIAutoLayout::AddFlexibleGap();
    GUI::set_backgroundColor(kMessageBackground);
    GUIAutoLayout::OpenRow(GUISkin::StyleFromCurrentSkin(ScriptString::NewUtf8("box")), nullptr);

    GUIAutoLayout::AddFlexibleGap();
    // Flexible gaps above and below the icon share the spare height and so centre it; the message
    // column does the same, and the gaps between the columns spread them across the row.
    GUIAutoLayout::OpenColumn(nullptr);
    GUIAutoLayout::AddFlexibleGap();
    GUIAutoLayout::DrawLabel(m_Icon);
    GUIAutoLayout::AddFlexibleGap();
    GUIAutoLayout::CloseColumn();

    GUIAutoLayout::AddFlexibleGap();
    GUIAutoLayout::OpenColumn(nullptr);
    GUIAutoLayout::AddFlexibleGap();
    // An unknown set shows no message; the row and column still close, so
    // the layout stays balanced.
    if (const char* message = MessageFor(requested))
        GUIAutoLayout::DrawLabel(ScriptString::NewUtf8(message));
    GUIAutoLayout::AddFlexibleGap();
    GUIAutoLayout::CloseColumn();
    GUIAutoLayout::AddFlexibleGap();
    GUIAutoLayout::CloseRow();
    GUIAutoLayout::AddFlexibleGap();

    // Without this the buttons would be drawn with the message row's tint.
    GUI::set_backgroundColor(kPlainBackground);
    GUIAutoLayout::OpenRow(nullptr);
    AnswerButton(kDenyText, false, false);
    // Takes up the spare width, which leaves Deny at the left and pushes the two allowing buttons
    // to the right, a fixed 5 apart.
    GUIAutoLayout::AddFlexibleGap();
    AnswerButton(kAlwaysAllowText, true, true);
    GUIAutoLayout::AddGap(5.0f);
    AnswerButton(kAllowText, true, false);
    GUIAutoLayout::CloseRow();
    GUIAutoLayout::AddFlexibleGap();
}

void UserAuthorizationDialog::OnDestroy()
{
    // The skin was created by this dialog, so it is destroyed here, while the built-in icon is
    // left alone. Clearing the field makes a second call do nothing.
    if (m_Skin != nullptr)
        Object::Destroy(m_Skin);
    m_Skin = nullptr;
}

const char* UserAuthorizationDialog::MessageFor(int32_t requestedSet)
{
    // The set works as bits, 1 for the camera and 2 for the microphone, so 3 is both. Other
    // values, 0 included, give null, which the caller has to test for.
    switch (requestedSet) {
    case 1:
        return "This game asks to use your camera.";
    case 2:
        return "This game asks to use your microphone.";
    case 3:
        return "This game asks to use your camera and your microphone.";
    default:
        return nullptr;
    }
}

GUISkin* UserAuthorizationDialog::CreateSkin()
{
    GUISkin* skin = ScriptCasts::TestCast<GUISkin>(ScriptableObject::CreateInstance(ScriptCasts::TypeOf<GUISkin>()));
    // Stops before the style getters below would be called on a null skin.
    if (skin == nullptr)
        RaiseScriptException(nullptr);
    // Each helper changes the skin's own style object in place. Styles other than these four keep
    // what the new skin came with.
    SetUpBox(skin->get_box());
    SetUpButton(skin->get_button());
    SetUpLabel(skin->get_label());
    SetUpWindow(skin->get_window());
    return skin;
}

}  // namespace OrvaneEngine

// DrawWindowContents has to be listed under this very name, since Start looks it up by that text.
// CreateSkin and MessageFor are called directly from C++ and are not listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::UserAuthorizationDialog, OrvaneEngine::ScriptBehaviour,
                    PRIVATE_FIELD(m_WindowRect), PRIVATE_FIELD(m_Icon), PRIVATE_FIELD(m_Skin),
                    PRIVATE_FIELD(m_WindowFunction), METHOD(Start), METHOD(OnGUI), METHOD(DrawWindowContents),
                    METHOD(OnDestroy));
