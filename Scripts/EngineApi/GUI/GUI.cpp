/*
 * Runs immediate-mode GUI controls: a call takes the control's current value, handles or paints it
 * for the event now being processed, and returns the value that results. Labels, buttons, toggles
 * and windows are handed to engine methods looked up by their script signature, while boxes,
 * images, groups and button grids do their event and layout work here. The default styles come
 * from the shared current skin, which is put back to the default at the start of a pass and is
 * swapped while a window's callback runs. Groups and grids push a clip rectangle, and the matching
 * pop has to follow, because positions inside the clip count from its corner.
 */
#include "Scripts/EngineApi/GUI/GUI.h"

#include <algorithm>
#include <string_view>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/GuiSliderHandler.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/FocusType.h"
#include "Scripts/EngineApi/GUI/GUIClip.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"

namespace OrvaneEngine {

// What the controls are made of; a named namespace, since the engine API's units are
// compiled together.
namespace GUIControlParts {

constexpr const char* kMissingImageText = "GUI.DrawImage: the texture is null or destroyed; nothing is drawn";
constexpr const char* kFewColumnsText = "GUI: a button grid needs at least one column";
constexpr const char* kNoSkinText = "GUI: the current skin is missing or destroyed; its styles cannot be found";

// The names the edge styles of a button row carry after the row style's.
constexpr const char* kFirstSuffix = "left";
// FindEdgeStyles looks this style up first, because it is the fallback for both the left and the
// right one.
constexpr const char* kMidSuffix = "mid";
constexpr const char* kLastSuffix = "right";

// Beyond this squared distance no cell counts as the nearest.
constexpr float kNearestCellLimit = 10000000.0f;

// Event types as plain integers, compared with what Event returns from get_type and
// GetTypeForControl. The values belong to the engine's event numbering, so changing one here sends
// events into the wrong branch.
constexpr int32_t kMouseDown = 0;
constexpr int32_t kMouseUp = 1;
constexpr int32_t kMouseDrag = 3;
constexpr int32_t kRepaint = 7;
constexpr int32_t kLayout = 8;
constexpr int32_t kUsed = 12;

// A fixed hint from a name, the same on every run.
constexpr int32_t HintOf(std::string_view name)
{
    // This is the 32-bit FNV-1a hash. The arithmetic is unsigned so that the multiplication wraps;
    // signed overflow would not be allowed in a constant expression. Each char goes through
    // uint8_t so that a byte above 127 is not sign-extended and the result does not depend on
    // whether char is signed.
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int32_t>(hash);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two cells
// that touch never both claim a point. A rectangle at x 0 with width 100 holds x 0 but not x 100,
// and one with zero width or height holds nothing.
bool Contains(const Rect& rect, Vector2 point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// Must be called while an event is current, since the event is read directly.
int32_t CurrentEventType() { return Event::get_current()->get_type(); }

bool IsRepaint() { return CurrentEventType() == kRepaint; }

Vector2 MousePosition() { return Event::get_current()->get_mousePosition(); }

// Lets a caller test and use a style in one expression: a null style raises a script exception
// before its members are read.
GUIStyle* Checked(GUIStyle* style)
{
    if (style == nullptr)
        RaiseScriptException(nullptr);
    return style;
}

// GetControlID takes the focus type as an integer, so the enum is converted here once for the
// controls of this unit.
int32_t ControlID(int32_t hint, FocusType focus, Rect position)
{
    return GUIUtility::GetControlID(hint, static_cast<int32_t>(focus), position);
}

// Clips to the position with both offsets zero. Until the matching pop, the clip's corner is the
// origin, which is why the grid lays its cells out from (0, 0) when it repaints.
void PushClip(Rect position) { GUIClip::Push(position, Vector2(0, 0), Vector2(0, 0), false); }

Material* BlendMaterial()
{
    // The callable is a static local, built from the signature on the first call and reused
    // afterwards. The template's parameter types have to agree with the signature text, as the
    // compiler cannot compare the two.
    static ScriptCallable<Material*()> call("OrvaneEngine.GUI::get_blendMaterial()");
    return call();
}

Material* BlitMaterial()
{
    static ScriptCallable<Material*()> call("OrvaneEngine.GUI::get_blitMaterial()");
    return call();
}

// The style of cell `index` of `count`.
GUIStyle* CellStyle(int32_t index, int32_t count, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                    GUIStyle* lastStyle)
{
    // The order of the tests matters: a lone cell is both first and last, and takes the plain
    // style rather than an edge style. With two cells the result is first, last; with four it is
    // first, mid, mid, last. The index runs over the whole grid, not over one row.
    if (count == 1)
        return style;
    if (index == 0)
        return firstStyle;
    return index == count - 1 ? lastStyle : midStyle;
}

// The skin's style named after the row style with the suffix, or null.
GUIStyle* EdgeStyle(GUISkin* skin, ScriptString* name, const char* suffix)
{
    // The test is false for a destroyed skin as well as for a null one. Callers treat the null
    // result as a style that was not found and fall back to another.
    if (!Object::op_Implicit(skin))
    {
        Debug::LogErrorMessage(ScriptString::NewUtf8(kNoSkinText));
        return nullptr;
    }
    // The names are simply joined: a row style named "button" with the suffix "mid" looks up
    // "buttonmid".
    return skin->LookUpStyle(ScriptString::NewUtf8((ScriptString::ToUtf8(name) + suffix).c_str()));
}

}  // namespace GUIControlParts

// Null until a skin is first applied. Code in this unit that needs styles goes through
// CurrentSkin, which fills it in, while get_skin hands out the raw value.
GUISkin* GUI::s_Skin = nullptr;
// Set when the class is loaded.
double GUI::s_ScrollStepTime = MonotonicSecondsSinceStart();
int32_t GUI::s_ScrollStepSide = 0;

// Each kind of control asks for its ids with its own hint; button rows and selection grids share
// one because both end in DrawButtonGrid. HintOf is constexpr, so these values are set before any
// dynamic initialisation runs.
const int32_t GUI::kBoxHint = GUIControlParts::HintOf("Box");
const int32_t GUI::kToggleHint = GUIControlParts::HintOf("Toggle");
const int32_t GUI::kButtonGridHint = GUIControlParts::HintOf("ButtonGrid");
const int32_t GUI::kSliderHint = GUIControlParts::HintOf("Slider");
const int32_t GUI::kGroupHint = GUIControlParts::HintOf("BeginGroup");

// Every GUI pass begins with the default skin.
static const bool s_SkinResetInstalled = (GUIUtility::SetSkinResetHook(&GUI::ResetSkinForPass), true);

// ---- The GUI state ----

GUISkin* GUI::CurrentSkin()
{
    // The default skin is applied on first use. Fetching it can still leave null, hence the second
    // test, so a caller never receives null and can use the result directly.
    if (s_Skin == nullptr)
        ApplySkin(nullptr);
    if (s_Skin == nullptr)
        RaiseScriptException(nullptr);
    return s_Skin;
}

GUISkin* GUI::get_skin()
{
    // Unlike CurrentSkin, this insists on a GUI context and neither applies a default nor raises
    // for null.
    GUIUtility::RequireGUIContext();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIContext();
    ApplySkin(value);
}

// The common path for changing the skin; null selects the default skin of the current skin mode.
// It makes no context check itself, so that the pass reset and CurrentSkin can use it directly,
// and set_skin adds the check for outside callers.
void GUI::ApplySkin(GUISkin* value)
{
    if (value == nullptr)
        value = GUIUtility::GetDefaultSkin(GUIUtility::s_SkinMode);
    s_Skin = value;
    // The default skin may be missing too, in which case s_Skin stays null and no skin is told to
    // become current.
    if (value != nullptr)
        value->BecomeCurrent();
}

void GUI::ResetSkinForPass() { ApplySkin(nullptr); }

Color GUI::get_color()
{
    // The signature takes the colour by reference, so a pointer to a local is passed and the
    // engine writes the result through it.
    static ScriptCallable<void(Color*)> call("OrvaneEngine.GUI::INTERNAL_get_color(OrvaneEngine.Color&)");
    Color color;
    call(&color);
    return color;
}

void GUI::set_color(Color value)
{
    static ScriptCallable<void(Color*)> call("OrvaneEngine.GUI::INTERNAL_set_color(OrvaneEngine.Color&)");
    call(&value);
}

void GUI::set_backgroundColor(Color value)
{
    static ScriptCallable<void(Color*)> call(
        "OrvaneEngine.GUI::INTERNAL_set_backgroundColor(OrvaneEngine.Color&)");
    call(&value);
}

void GUI::set_changed(bool value)
{
    // Script booleans cross this boundary as 32-bit integers: they are passed as 1 or 0, and a
    // returned one counts as true when it is not zero.
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUI::set_changed(System.Boolean)");
    call(value ? 1 : 0);
}

bool GUI::get_enabled()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.GUI::get_enabled()");
    return call() != 0;
}

void GUI::set_enabled(bool value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUI::set_enabled(System.Boolean)");
    call(value ? 1 : 0);
}

void GUI::set_depth(int32_t value)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUI::set_depth(System.Int32)");
    call(value);
}

Matrix4x4 GUI::get_transformMatrix() { return GUIClip::GetMatrix(); }

void GUI::set_transformMatrix(Matrix4x4 value) { GUIClip::SetMatrix(value); }

void GUI::Internal_SetTooltip(ScriptString* tooltip)
{
    static ScriptCallable<void(ScriptString*)> call("OrvaneEngine.GUI::Internal_SetTooltip(System.String)");
    call(tooltip);
}

// ---- Labels, boxes, buttons and toggles ----

void GUI::DoLabel(Rect position, GUIContent* content, GUIStyle* style)
{
    static ScriptCallable<void(Rect*, GUIContent*, void*)> call(
        "OrvaneEngine.GUI::INTERNAL_CALL_DoLabel(OrvaneEngine.Rect&,OrvaneEngine.GUIContent,System.IntPtr)");
    // The signature asks for an IntPtr, so the style's m_Ptr is passed instead of the style
    // object. This is why a null style has to be caught here.
    call(&position, content, GUIControlParts::Checked(style)->m_Ptr);
}

void GUI::DrawLabel(Rect position, ScriptString* text) { DrawLabel(position, text, CurrentSkin()->get_label()); }

void GUI::DrawLabel(Rect position, ScriptString* text, GUIStyle* style)
{
    DoLabel(position, GUIContent::Scratch(text), style);
}

void GUI::DrawLabel(Rect position, GUIContent* content, GUIStyle* style) { DoLabel(position, content, style); }

void GUI::DrawBox(Rect position, ScriptString* text) { DrawBox(position, text, CurrentSkin()->get_box()); }

void GUI::DrawBox(Rect position, ScriptString* text, GUIStyle* style)
{
    DrawBox(position, GUIContent::Scratch(text), style);
}

// The other DrawBox overloads end here. The painting is done on Repaint only; other events merely
// consume a control id.
void GUI::DrawBox(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIContext();
    // The id is taken for every event, not only for Repaint, so the sequence of id requests does
    // not change with the event type.
    const int32_t id = GUIControlParts::ControlID(kBoxHint, FocusType::Passive, position);
    if (GUIControlParts::IsRepaint())
        GUIControlParts::Checked(style)->Draw(position, content, id, false);
}

bool GUI::DoButton(Rect position, GUIContent* content, GUIStyle* style)
{
    static ScriptCallable<int32_t(Rect*, GUIContent*, void*)> call(
        "OrvaneEngine.GUI::INTERNAL_CALL_DoButton(OrvaneEngine.Rect&,OrvaneEngine.GUIContent,System.IntPtr)");
    return call(&position, content, GUIControlParts::Checked(style)->m_Ptr) != 0;
}

bool GUI::DrawButton(Rect position, ScriptString* text)
{
    // The text and image overloads wrap their argument in a GUIContent and take the button style
    // of the current skin, then share one path with the content overload.
    return DoButton(position, GUIContent::Scratch(text), CurrentSkin()->get_button());
}

bool GUI::DrawButton(Rect position, Texture* image)
{
    return DoButton(position, GUIContent::Scratch(image), CurrentSkin()->get_button());
}

bool GUI::DrawButton(Rect position, GUIContent* content, GUIStyle* style) { return DoButton(position, content, style); }

// Returns the toggle's state after the event, which is the passed value unless the engine changed
// it. The caller has to store the result and pass it in again next time.
bool GUI::DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style)
{
    static ScriptCallable<int32_t(Rect*, int32_t, int32_t, GUIContent*, void*)> call(
        "OrvaneEngine.GUI::INTERNAL_CALL_DoToggle(OrvaneEngine.Rect&,System.Int32,System.Boolean,"
        "OrvaneEngine.GUIContent,System.IntPtr)");
    return call(&position, id, value ? 1 : 0, content, GUIControlParts::Checked(style)->m_Ptr) != 0;
}

bool GUI::DrawToggle(Rect position, bool value, ScriptString* text)
{
    return DrawToggle(position, value, GUIContent::Scratch(text), CurrentSkin()->get_toggle());
}

bool GUI::DrawToggle(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    // The id is taken here and handed on, since DoToggle expects one, whereas DoButton's signature
    // has no id at all.
    const int32_t id = GUIControlParts::ControlID(kToggleHint, FocusType::Native, position);
    return DoToggle(position, id, value, content, style);
}

// ---- Sliders ----

float GUI::DrawHorizontalSlider(Rect position, float value, float leftValue, float rightValue)
{
    // The skin is fetched once, so the slider and its thumb come from the same skin.
    GUISkin* skin = CurrentSkin();
    return DrawHorizontalSlider(position, value, leftValue, rightValue, skin->get_horizontalSlider(),
                                skin->get_horizontalSliderThumb());
}

float GUI::DrawHorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                                GUIStyle* thumb)
{
    const int32_t id = GUIControlParts::ControlID(kSliderHint, FocusType::Native, position);
    // The size is passed as zero and the direction as horizontal; leftValue and rightValue become
    // the start and end of the range.
    return RunSlider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, id);
}

float GUI::RunSlider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                     GUIStyle* thumb, bool horizontal, int32_t id)
{
    GUIUtility::RequireGUIContext();
    // The handler is a temporary built from this call's arguments and lives only for this one
    // event, so nothing is kept in it between calls.
    return GuiSliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).Handle();
}

// ---- Images ----

bool GUI::ScaledImageRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect& screenRect, Rect& sourceRect)
{
    // An aspect is width over height, so a larger one means a wider shape. Comparing the two tells
    // which side has to be cropped or shortened.
    const float destinationAspect = position.width / position.height;
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        screenRect = position;
        sourceRect = Rect(0, 0, 1, 1);
        return true;
    // Covers the whole position and keeps the image's proportions by sampling only its centred
    // part. Source rectangles are fractions of the texture, from 0 to 1.
    case ScaleMode::FillAndCrop:
        screenRect = position;
        if (destinationAspect > imageAspect)
        {
            // The position is wider than the image, so the top and bottom are cut. A 200 by 100
            // position has aspect 2; with an image aspect of 1, s is 0.5 and the source is (0,
            // 0.25, 1, 0.5), the middle half of the height.
            const float s = imageAspect / destinationAspect;
            sourceRect = Rect(0, (1 - s) * 0.5f, 1, s);
        }
        else
        {
            // The position is narrower, so the sides are cut. A 100 by 200 position with an image
            // aspect of 1 gives s 0.5 and the source (0.25, 0, 0.5, 1).
            const float s = destinationAspect / imageAspect;
            sourceRect = Rect(0.5f - s * 0.5f, 0, s, 1);
        }
        return true;
    // Shows the whole image and shrinks the screen rectangle instead, centring it in the space
    // left over.
    case ScaleMode::FitInside:
        sourceRect = Rect(0, 0, 1, 1);
        if (destinationAspect > imageAspect)
        {
            // For a 200 by 100 position at (0, 0) and an image aspect of 1, s is 0.5 and the image
            // is drawn at x 50, 100 wide and 100 high.
            const float s = imageAspect / destinationAspect;
            screenRect = Rect(position.x + position.width * (1 - s) * 0.5f, position.y, position.width * s,
                              position.height);
        }
        else
        {
            // For a 100 by 200 position at (0, 0) and an image aspect of 1, s is 0.5 and the image
            // is drawn at y 50, 100 wide and 100 high.
            const float s = destinationAspect / imageAspect;
            screenRect = Rect(position.x, position.y + position.height * (1 - s) * 0.5f, position.width,
                              position.height * s);
        }
        return true;
    }
    // Reached for a scale mode outside the three cases; the output rectangles are untouched and
    // DrawImage then draws nothing.
    return false;
}

void GUI::DrawImage(Rect position, Texture* image) { DrawImage(position, image, ScaleMode::StretchToFill, true, 0); }

void GUI::DrawImage(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    // Testing the event first also keeps the missing-texture warning to one per Repaint instead of
    // one per event.
    if (!GUIControlParts::IsRepaint())
        return;
    if (!Object::op_Implicit(image))
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(GUIControlParts::kMissingImageText));
        return;
    }
    // An aspect of zero means the texture's own: 256 by 128 pixels gives 2. The casts keep the
    // division from being done in integers, where 128 by 256 would give 0.
    if (imageAspect == 0)
        imageAspect = static_cast<float>(image->get_width()) / static_cast<float>(image->get_height());
    InternalDrawTextureArguments arguments;
    if (!ScaledImageRects(position, scaleMode, imageAspect, arguments.screenRect, arguments.sourceRect))
        return;
    arguments.texture = image;
    arguments.mat = alphaBlend ? GUIControlParts::BlendMaterial() : GUIControlParts::BlitMaterial();
    // The current GUI colour tints the image, converted to the 32-bit form that the draw arguments
    // hold.
    arguments.color = Color32::op_Implicit(get_color());
    Graphics::DrawTexture(&arguments);
}

// ---- Groups ----

void GUI::OpenGroup(Rect position)
{
    // s_Empty is read on the next line as an argument, so the class has to be initialised before
    // that.
    GUIContent::EnsureClassInitialised();
    OpenGroup(position, GUIContent::s_Empty, GUIStyle::get_none());
}

void GUI::OpenGroup(Rect position, ScriptString* text)
{
    OpenGroup(position, GUIContent::Scratch(text), GUIStyle::get_none());
}

void GUI::OpenGroup(Rect position, ScriptString* text, GUIStyle* style)
{
    OpenGroup(position, GUIContent::Scratch(text), style);
}

void GUI::OpenGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIContext();
    const int32_t id = GUIControlParts::ControlID(kGroupHint, FocusType::Passive, position);
    // Compares pointers, not contents: only the shared empty content together with the shared none
    // style counts as a bare group, which paints nothing and leaves the mouse state alone.
    if (content != GUIContent::s_Empty || style != GUIStyle::get_none())
    {
        // On Repaint the background is painted; on any other event a pointer over the group marks
        // the mouse as used. Both steps come before PushClip because position and the mouse are
        // still in the outer coordinates here.
        if (GUIControlParts::IsRepaint())
            GUIControlParts::Checked(style)->Draw(position, content, id, false);
        else if (GUIControlParts::Contains(position, GUIControlParts::MousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIControlParts::PushClip(position);
}

void GUI::PopClip() { GUIClip::Pop(); }

void GUI::CloseGroup()
{
    GUIUtility::RequireGUIContext();
    if (GUIControlParts::CurrentEventType() == GUIControlParts::kUsed)
        return;
    GUILayoutUtility::CloseLayoutGroup();
    GUIClip::Pop();
}

// ---- Windows ----

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style,
                   GUISkin* skin, bool forceRect)
{
    static ScriptCallable<Rect(int32_t, Rect*, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*, int32_t)> call(
        "OrvaneEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,OrvaneEngine.Rect&,OrvaneEngine.GUI/WindowFunction,"
        "OrvaneEngine.GUIContent,OrvaneEngine.GUIStyle,OrvaneEngine.GUISkin,System.Boolean)");
    // Returns the rectangle the engine reports for the window, so a caller has to keep the result
    // and pass it in next time for a move to last. Unlike the label and button calls, this
    // signature takes the style object itself.
    return call(id, &clientRect, function, title, style, skin, forceRect ? 1 : 0);
}

Rect GUI::DrawWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text)
{
    return DrawWindow(id, clientRect, function, text, CurrentSkin()->get_window());
}

Rect GUI::DrawWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text, GUIStyle* style)
{
    // The styled overload also passes the current skin, which goes to the engine with the window,
    // and asks for a forced rectangle.
    return DoWindow(id, clientRect, function, GUIContent::Scratch(text), style, CurrentSkin(), true);
}

Rect GUI::DrawModalWindow(int32_t id, Rect clientRect, WindowFunction* function, ScriptString* text)
{
    static ScriptCallable<Rect(int32_t, Rect*, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*)> call(
        "OrvaneEngine.GUI::INTERNAL_CALL_DoModalWindow(System.Int32,OrvaneEngine.Rect&,"
        "OrvaneEngine.GUI/WindowFunction,OrvaneEngine.GUIContent,OrvaneEngine.GUIStyle,OrvaneEngine.GUISkin)");
    // One fetch serves both the window style and the skin argument, so they always match.
    GUISkin* skin = CurrentSkin();
    return call(id, &clientRect, function, GUIContent::Scratch(text), skin->get_window(), skin);
}

void GUI::BringWindowToFront(int32_t windowId)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GUI::BringWindowToFront(System.Int32)");
    call(windowId);
}

// Runs one window's callback for the current event. On Layout the callback is enclosed between
// opening the window's layout and computing it; on other events it runs against the cache selected
// for the window's id.
void GUI::CallWindowDelegate(WindowFunction* function, int32_t id, GUISkin* skin, bool forceRect, float width,
                             float height, GUIStyle* style)
{
    GUILayoutUtility::SelectCache(id, true);
    // The raw field is remembered rather than CurrentSkin. If it is null, restoring it at the end
    // applies the default skin.
    GUISkin* remembered = s_Skin;
    // Read once before the callback, since the callback may use up or change the event; opening
    // and computing the layout must depend on the same answer.
    const bool layout = GUIControlParts::CurrentEventType() == GUIControlParts::kLayout;
    if (layout)
    {
        // A forced rectangle fixes the window's top level at the window's size.
        Array<GUIAutoLayoutOption*>* options = nullptr;
        if (forceRect)
        {
            options = Array<GUIAutoLayoutOption*>::New(2);
            (*options)[0] = GUIAutoLayoutOption::New(GUIAutoLayoutOption::kFixedWidth, width);
            (*options)[1] = GUIAutoLayoutOption::New(GUIAutoLayoutOption::kFixedHeight, height);
        }
        GUILayoutUtility::OpenWindowLayout(id, style, options);
    }
    if (function == nullptr)
        RaiseScriptException(nullptr);
    // The window's skin has to be in place before the callback, because controls drawn in it take
    // their default styles from the current skin.
    set_skin(skin);
    function->Invoke(id);
    if (layout)
        GUILayoutUtility::LayoutCurrent();
    // Put back only after the layout has been computed, so controls drawn after the window see the
    // skin that was there before.
    set_skin(remembered);
}

// ---- Button grids ----

void GUI::FindEdgeStyles(GUIStyle*& style, GUIStyle*& firstStyle, GUIStyle*& midStyle, GUIStyle*& lastStyle)
{
    // The style is a reference parameter, so the caller's null is replaced by the skin's button
    // style too, and DrawButtonRow passes that on.
    if (style == nullptr)
        style = CurrentSkin()->get_button();
    ScriptString* name = style->get_name();
    GUISkin* skin = CurrentSkin();
    // The middle style is settled first because the two edges fall back to it. If the skin has
    // only the mid variant, both edges use it as well; if it has none of the three, all of them
    // end up as the row style.
    midStyle = GUIControlParts::EdgeStyle(skin, name, GUIControlParts::kMidSuffix);
    if (midStyle == nullptr)
        midStyle = style;
    firstStyle = GUIControlParts::EdgeStyle(skin, name, GUIControlParts::kFirstSuffix);
    if (firstStyle == nullptr)
        firstStyle = midStyle;
    lastStyle = GUIControlParts::EdgeStyle(skin, name, GUIControlParts::kLastSuffix);
    if (lastStyle == nullptr)
        lastStyle = midStyle;
}

int32_t GUI::DrawButtonRow(Rect position, int32_t selected, Array<GUIContent*>* contents, GUIStyle* style)
{
    GUIStyle* firstStyle = nullptr;
    GUIStyle* midStyle = nullptr;
    GUIStyle* lastStyle = nullptr;
    FindEdgeStyles(style, firstStyle, midStyle, lastStyle);
    if (contents == nullptr)
        RaiseScriptException(nullptr);
    // As many columns as contents makes a single row. An empty array gives zero columns, but the
    // grid returns the selection for an empty array before it checks the column count, so no
    // warning is logged.
    return DrawButtonGrid(position, selected, contents, contents->Count(), style, firstStyle, midStyle, lastStyle);
}

int32_t GUI::DrawSelectionGrid(Rect position, int32_t selected, Array<GUIContent*>* contents, int32_t columns,
                               GUIStyle* style)
{
    if (style == nullptr)
        style = CurrentSkin()->get_button();
    // The same style fills all four roles, so the cells look alike wherever they stand in the
    // grid.
    return DrawButtonGrid(position, selected, contents, columns, style, style, style, style);
}

// Total width of the gaps between the cells of one row. Neighbouring margins overlap instead of
// adding up, so a gap is the larger of the two that meet.
int32_t GUI::GridGapsWidth(int32_t columns, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    if (columns < 2)
        return 0;
    // With two columns the first cell meets the last one directly and the middle style plays no
    // part: a right margin of 4 against a left margin of 6 gives 6.
    if (columns == 2)
        return std::max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    RectOffset* mid = midStyle->get_margin();
    // One gap from first to mid, columns - 3 gaps between mids, and one from mid to last. With 5
    // columns and margins of 4 on both sides that is 4 + 4 * 2 + 4 = 16, four gaps in all.
    return std::max(firstStyle->get_margin()->get_right(), mid->get_left()) +
           std::max(mid->get_left(), mid->get_right()) * (columns - 3) +
           std::max(mid->get_right(), lastStyle->get_margin()->get_left());
}

std::vector<Rect> GUI::GridCellRects(int32_t count, int32_t columns, GUIStyle* style, GUIStyle* firstStyle,
                                     GUIStyle* midStyle, GUIStyle* lastStyle, bool addBorders, float x, float y,
                                     float cellWidth, float cellHeight)
{
    // A negative count is held at zero, since converting it to size_t would ask for an enormous
    // vector.
    std::vector<Rect> cells(static_cast<size_t>(std::max(count, 0)));
    GUIStyle* leftStyle = count < 2 ? style : firstStyle;
    RectOffset* plainMargin = style->get_margin();
    const int32_t rowGap = std::max(plainMargin->get_top(), plainMargin->get_bottom());
    const float cornerX = x;
    int32_t column = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect cell(x, y, cellWidth, cellHeight);
        // The margin changes only the stored cell; x and y still advance from the plain cell
        // position and size.
        if (addBorders)
            cell = leftStyle->get_margin()->Add(cell);
        // Rounds both edges rather than the width, so neighbours without margins meet exactly.
        // Three cells in a width of 100 start at 0, 33.33 and 66.67 and become 33, 34 and 33 wide,
        // which still adds up to 100. The right edge must be worked out before cell.x is
        // overwritten.
        cell.width = Mathf::RoundToNearest(cell.x + cell.width) - Mathf::RoundToNearest(cell.x);
        cell.x = Mathf::RoundToNearest(cell.x);
        cells[static_cast<size_t>(i)] = cell;

        GUIStyle* rightStyle = i == count - 2 ? lastStyle : midStyle;
        x += cellWidth + static_cast<float>(std::max(leftStyle->get_margin()->get_right(),
                                                     rightStyle->get_margin()->get_left()));
        // Cells run left to right, then down. With 5 cells in 3 columns, indexes 0 to 2 form the
        // first row and 3 and 4 start again at the left corner. The row gap follows the same
        // larger-of-top-and-bottom rule that DrawButtonGrid uses for the cell height.
        if (++column >= columns)
        {
            column = 0;
            x = cornerX;
            y += cellHeight + static_cast<float>(rowGap);
        }
    }
    return cells;
}

// Returns the index of the cell holding the point, or -1. With nearest set, a point in a gap or
// outside the cells goes to the closest one, so a press between two buttons still picks one.
int32_t GUI::GridCellAt(const std::vector<Rect>& cells, Vector2 point, bool nearest)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (GUIControlParts::Contains(cells[i], point))
            return static_cast<int32_t>(i);
    if (!nearest || cells.empty())
        return -1;
    int32_t best = -1;
    // The limit is a squared distance, a little over 3162 units. If every cell is farther away
    // than that, the result is -1 even with nearest set.
    float bestDistance = GUIControlParts::kNearestCellLimit;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const Rect& cell = cells[i];
        // Clamping gives the closest point of the cell, so the difference is zero when the point
        // lies within the cell's span on that axis. With cells spanning x 0 to 40 and 50 to 90, a
        // point at x 43 is 3 from the first and 7 from the second; 9 is less than 49, so index 0
        // wins.
        const float dx = point.x - std::clamp(point.x, cell.x, cell.x + cell.width);
        const float dy = point.y - std::clamp(point.y, cell.y, cell.y + cell.height);
        const float distance = dx * dx + dy * dy;
        // The comparison is strict, so on a tie the lower index is kept: x 45 in the same example
        // also gives index 0.
        if (distance < bestDistance)
        {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void GUI::DrawGridCells(const std::vector<Rect>& cells, Array<GUIContent*>* contents, int32_t selected, int32_t hover,
                        int32_t id, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    const int32_t count = static_cast<int32_t>(cells.size());
    const int32_t hot = GUIUtility::get_hotControl();
    const bool isHot = hot == id;
    const bool enabled = get_enabled();
    auto draw = [&](int32_t i, bool isSelected) {
        // Nothing shows as hovered while another control is hot. While this grid is hot the hover
        // shows even if the GUI is disabled; with no hot control it needs the GUI enabled.
        const bool isHover = i == hover && (enabled || isHot) && (isHot || hot == 0);
        const bool isActive = isSelected ? isHot : isHot && enabled;
        GUIControlParts::CellStyle(i, count, style, firstStyle, midStyle, lastStyle)
            ->Draw(cells[static_cast<size_t>(i)], (*contents)[static_cast<size_t>(i)], isHover, isActive, isSelected,
                   false);
    };
    // The selected cell is left for last so that it is painted over its neighbours where their
    // styles overlap.
    for (int32_t i = 0; i < count; ++i)
        if (i != selected)
            draw(i, false);
    // A selection outside the range, such as -1 for none, simply leaves every cell drawn as
    // unselected.
    if (selected >= 0 && selected < count)
        draw(selected, true);
}

// Shared by button rows and selection grids. Every path returns the selection it was given, except
// a mouse release while this grid is hot, which returns the cell under or nearest to the pointer.
int32_t GUI::DrawButtonGrid(Rect position, int32_t selected, Array<GUIContent*>* contents, int32_t columns,
                            GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    GUIUtility::RequireGUIContext();
    if (contents == nullptr)
        RaiseScriptException(nullptr);
    const int32_t count = contents->Count();
    // Tested before the columns, because an empty row legitimately arrives with zero columns.
    if (count == 0)
        return selected;
    if (columns < 1)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(GUIControlParts::kFewColumnsText));
        return selected;
    }
    GUIControlParts::Checked(style);
    const int32_t id = GUIControlParts::ControlID(kButtonGridHint, FocusType::Native, position);
    // Rounds up, so a partly filled last row counts: 7 cells in 3 columns need 2 + 1 = 3 rows.
    const int32_t rows = count / columns + (count % columns != 0 ? 1 : 0);
    const float gapsWidth = static_cast<float>(GridGapsWidth(columns, firstStyle, midStyle, lastStyle));
    RectOffset* margin = style->get_margin();
    const float gapsHeight = static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (rows - 1));
    // A fixed size in the style wins over sharing out the position. Otherwise 320 units in 4
    // columns with margins of 4 leave (320 - 12) / 4 = 77 per cell.
    const float cellWidth =
        style->get_fixedWidth() != 0 ? style->get_fixedWidth() : (position.width - gapsWidth) / columns;
    const float cellHeight =
        style->get_fixedHeight() != 0 ? style->get_fixedHeight() : (position.height - gapsHeight) / rows;
    // The origin is a parameter because mouse events compare with the pointer in the outer
    // coordinates, starting at the position's corner, while Repaint works inside a clip, starting
    // at (0, 0).
    auto cellsAt = [&](float x, float y) {
        return GridCellRects(count, columns, style, firstStyle, midStyle, lastStyle, false, x, y, cellWidth,
                             cellHeight);
    };

    Event* event = Event::get_current();
    switch (event->GetTypeForControl(id))
    {
    case GUIControlParts::kMouseDown:
        if (GUIControlParts::Contains(position, event->get_mousePosition()) &&
            GridCellAt(cellsAt(position.x, position.y), event->get_mousePosition(), true) != -1)
        {
            // Becoming hot ties the rest of the gesture to this grid: the drag and release
            // branches check it, so they also work once the pointer has left the rectangle. The
            // selection does not change yet.
            GUIUtility::set_hotControl(id);
            event->Use();
        }
        return selected;
    case GUIControlParts::kMouseUp:
        // A release that did not begin with a press on this grid is ignored and stays available to
        // other controls.
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        event->Use();
        // Set on every completed click, even when the cell chosen is the one already selected.
        set_changed(true);
        return GridCellAt(cellsAt(position.x, position.y), event->get_mousePosition(), true);
    case GUIControlParts::kMouseDrag:
        // Dragging changes nothing, but the event is used so that other controls do not react to
        // it.
        if (GUIUtility::get_hotControl() == id)
            event->Use();
        return selected;
    case GUIControlParts::kRepaint:
    {
        GUIControlParts::PushClip(position);
        const std::vector<Rect> cells = cellsAt(0, 0);
        // Read after PushClip so that the mouse is in the same clip coordinates as the cells laid
        // out from (0, 0).
        const Vector2 mouse = event->get_mousePosition();
        // Only while this grid is held does the hover jump to the nearest cell, previewing what a
        // release would pick; otherwise the pointer has to be inside a cell.
        const int32_t hover = GridCellAt(cells, mouse, GUIUtility::get_hotControl() == id);
        if (GUIControlParts::Contains(Rect(0, 0, position.width, position.height), mouse) || GUIUtility::get_mouseUsed())
            GUIUtility::set_mouseUsed(true);
        DrawGridCells(cells, contents, selected, hover, id, style, firstStyle, midStyle, lastStyle);
        if (hover >= 0)
        {
            GUIContent* content = (*contents)[static_cast<size_t>(hover)];
            // The hovered cell's tooltip becomes the current one, and a null content passes a null
            // tooltip. With no hovered cell the tooltip is left as it was.
            Internal_SetTooltip(content != nullptr ? content->m_Tooltip : nullptr);
        }
        // Balances the PushClip at the top of this case; it has to run before returning, or later
        // controls would be clipped and shifted.
        PopClip();
        return selected;
    }
    default:
        return selected;
    }
}

}  // namespace OrvaneEngine

// The overloads' signatures, named: the registration macro splits its
// arguments at commas.
namespace OrvaneEngine::GUIOverloads {
using LabelText = void(Rect, ScriptString*);
using LabelTextStyle = void(Rect, ScriptString*, GUIStyle*);
using LabelContent = void(Rect, GUIContent*, GUIStyle*);
using ButtonText = bool(Rect, ScriptString*);
using ButtonImage = bool(Rect, Texture*);
using ButtonContent = bool(Rect, GUIContent*, GUIStyle*);
using ToggleText = bool(Rect, bool, ScriptString*);
using ToggleContent = bool(Rect, bool, GUIContent*, GUIStyle*);
using ImageStretched = void(Rect, Texture*);
using ImageScaled = void(Rect, Texture*, ScaleMode, bool, float);
using GroupPlain = void(Rect);
using SliderPlain = float(Rect, float, float, float);
using SliderStyled = float(Rect, float, float, float, GUIStyle*, GUIStyle*);
using WindowText = Rect(int32_t, Rect, GUI::WindowFunction*, ScriptString*);
using WindowTextStyle = Rect(int32_t, Rect, GUI::WindowFunction*, ScriptString*, GUIStyle*);
}  // namespace OrvaneEngine::GUIOverloads

// The window callback is exposed as a sealed delegate type; CallWindowDelegate runs it through
// Invoke with the window's id.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUI::WindowFunction, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
// Overloaded names are registered once per signature, and DrawBox and OpenGroup reuse the label
// aliases because their parameter lists are the same. A new overload needs its own entry here.
// Internal steps such as ApplySkin, DoButton and the grid layout helpers are not registered.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::GUI, System::Object, STATIC_FIELD(s_Skin), METHOD(get_skin), METHOD(set_skin), METHOD(get_color),
    METHOD(set_color), METHOD(set_backgroundColor), METHOD(set_changed), METHOD(get_enabled), METHOD(set_enabled),
    METHOD(set_depth), METHOD(get_transformMatrix), METHOD(set_transformMatrix), METHOD(Internal_SetTooltip),
    STATIC_METHOD_SIG(DrawLabel, OrvaneEngine::GUIOverloads::LabelText), STATIC_METHOD_SIG(DrawLabel, OrvaneEngine::GUIOverloads::LabelTextStyle),
    STATIC_METHOD_SIG(DrawLabel, OrvaneEngine::GUIOverloads::LabelContent), STATIC_METHOD_SIG(DrawBox, OrvaneEngine::GUIOverloads::LabelText),
    STATIC_METHOD_SIG(DrawBox, OrvaneEngine::GUIOverloads::LabelTextStyle), STATIC_METHOD_SIG(DrawBox, OrvaneEngine::GUIOverloads::LabelContent),
    STATIC_METHOD_SIG(DrawButton, OrvaneEngine::GUIOverloads::ButtonText), STATIC_METHOD_SIG(DrawButton, OrvaneEngine::GUIOverloads::ButtonImage),
    STATIC_METHOD_SIG(DrawButton, OrvaneEngine::GUIOverloads::ButtonContent), STATIC_METHOD_SIG(DrawToggle, OrvaneEngine::GUIOverloads::ToggleText),
    STATIC_METHOD_SIG(DrawToggle, OrvaneEngine::GUIOverloads::ToggleContent),
    STATIC_METHOD_SIG(DrawImage, OrvaneEngine::GUIOverloads::ImageStretched), STATIC_METHOD_SIG(DrawImage, OrvaneEngine::GUIOverloads::ImageScaled),
    STATIC_METHOD_SIG(OpenGroup, OrvaneEngine::GUIOverloads::GroupPlain), STATIC_METHOD_SIG(OpenGroup, OrvaneEngine::GUIOverloads::LabelText),
    STATIC_METHOD_SIG(OpenGroup, OrvaneEngine::GUIOverloads::LabelTextStyle), STATIC_METHOD_SIG(OpenGroup, OrvaneEngine::GUIOverloads::LabelContent),
    METHOD(PopClip), METHOD(CloseGroup), STATIC_METHOD_SIG(DrawWindow, OrvaneEngine::GUIOverloads::WindowText),
    STATIC_METHOD_SIG(DrawWindow, OrvaneEngine::GUIOverloads::WindowTextStyle), METHOD(DrawModalWindow), METHOD(BringWindowToFront),
    METHOD(CallWindowDelegate), METHOD(DrawButtonRow), METHOD(DrawSelectionGrid), METHOD(DrawButtonGrid),
    STATIC_METHOD_SIG(DrawHorizontalSlider, OrvaneEngine::GUIOverloads::SliderPlain),
    STATIC_METHOD_SIG(DrawHorizontalSlider, OrvaneEngine::GUIOverloads::SliderStyled), METHOD(RunSlider));
