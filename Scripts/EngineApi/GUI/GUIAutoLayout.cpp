/*
 * Places immediate-mode controls at rectangles obtained from GUILayoutUtility, so that callers
 * give sizes or options instead of positions. The short overloads fill in a content, a style from
 * the current skin or null options and forward to a full overload, which requests a rectangle and
 * passes it to the GUI method that draws and handles input. The list of open groups is kept by
 * GUILayoutUtility, so rows, columns and areas have to be closed by the matching call. The layout
 * event is the one in which gap options are made and area sizes set; the rectangle requests
 * themselves run in the other events too.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"

#include <algorithm>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

using Options = GUIAutoLayout::Options;

constexpr int32_t kLayoutEventType = 8;
// The gap weight that takes all the surplus beside ordinary stretching.
constexpr int32_t kFlexibleGapWeight = 10000;
// What an auto-laid-out slider is measured by.
constexpr const char* kSliderSizingText = "0123456789";

// False as well when there is no current event, so callers then take the path of the events that
// record nothing.
bool InLayoutEvent()
{
    Event* current = Event::get_current();
    return current != nullptr && current->get_type() == kLayoutEventType;
}

// Raises instead of returning null, so callers can go straight on to a style getter. GUI::get_skin
// raises outside GUI code, which gives the overloads that use the skin their context check.
GUISkin* Skin()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        RaiseScriptException(nullptr);
    return skin;
}

// Options are read only while recording; the other events make none.
Options* OneOption(int32_t kind, ScriptObject* value)
{
    Options* options = Options::New(1);
    (*options)[0] = GUIAutoLayoutOption::New(kind, value);
    return options;
}

// Takes the pixels of a fixed gap. The flexible gap uses the object overload above, because its
// weight is a boxed integer.
Options* OneOption(int32_t kind, float value)
{
    Options* options = Options::New(1);
    (*options)[0] = GUIAutoLayoutOption::New(kind, value);
    return options;
}

// Without a current layout state the direction counts as vertical, so a gap then becomes a height.
// A state that exists must already have its m_TopLevel set.
bool OpenTopLevelIsVertical()
{
    GUIAutoLayoutState* current = GUILayoutUtility::s_Current;
    return current == nullptr || current->m_TopLevel->m_IsVertical;
}

}  // namespace

// ---- Options ----

GUIAutoLayoutOption* GUIAutoLayout::FixedWidth(float width)
{
    return GUIAutoLayoutOption::New(GUIAutoLayoutOption::kFixedWidth, width);
}

GUIAutoLayoutOption* GUIAutoLayout::FixedHeight(float height)
{
    return GUIAutoLayoutOption::New(GUIAutoLayoutOption::kFixedHeight, height);
}

GUIAutoLayoutOption* GUIAutoLayout::StretchWidth(bool expand)
{
    // The flag becomes a stretch weight, 1 for true and 0 for false. AddFlexibleGap uses the same
    // option kind with 10000.
    return GUIAutoLayoutOption::New(GUIAutoLayoutOption::kStretchWidth, expand ? 1 : 0);
}

GUIAutoLayoutOption* GUIAutoLayout::StretchHeight(bool expand)
{
    return GUIAutoLayoutOption::New(GUIAutoLayoutOption::kStretchHeight, expand ? 1 : 0);
}

// ---- Labels ----

void GUIAutoLayout::DrawLabel(ScriptString* text) { DrawLabel(text, nullptr); }

void GUIAutoLayout::DrawLabel(ScriptString* text, Options* options)
{
    // The scratch content is shared and refilled by a later text call, so it is measured and drawn
    // within this one call and must not be kept.
    DrawLabel(GUIContent::Scratch(text), Skin()->get_label(), options);
}

void GUIAutoLayout::DrawLabel(Texture* image) { DrawLabel(image, nullptr); }

void GUIAutoLayout::DrawLabel(Texture* image, Options* options)
{
    DrawLabel(GUIContent::Scratch(image), Skin()->get_label(), options);
}

void GUIAutoLayout::DrawLabel(GUIContent* content, GUIStyle* style) { DrawLabel(content, style, nullptr); }

void GUIAutoLayout::DrawLabel(GUIContent* content, GUIStyle* style, Options* options)
{
    // The rectangle is requested before the control runs, and both get the same content and style.
    // Measuring with one style and drawing with another would give a rectangle that does not fit.
    GUI::DrawLabel(GUILayoutUtility::GetRect(content, style, options), content, style);
}

// ---- Buttons and toggles ----

bool GUIAutoLayout::DrawButton(ScriptString* text) { return DrawButton(text, static_cast<Options*>(nullptr)); }

// A bare null as the second argument would be ambiguous between options and a style, which is why
// the one-argument overload casts it.
bool GUIAutoLayout::DrawButton(ScriptString* text, Options* options)
{
    return DrawButton(GUIContent::Scratch(text), Skin()->get_button(), options);
}

bool GUIAutoLayout::DrawButton(ScriptString* text, GUIStyle* style) { return DrawButton(text, style, nullptr); }

bool GUIAutoLayout::DrawButton(ScriptString* text, GUIStyle* style, Options* options)
{
    // The caller's style is used as given, so the skin is not looked up on this path.
    return DrawButton(GUIContent::Scratch(text), style, options);
}

bool GUIAutoLayout::DrawButton(GUIContent* content, GUIStyle* style) { return DrawButton(content, style, nullptr); }

bool GUIAutoLayout::DrawButton(GUIContent* content, GUIStyle* style, Options* options)
{
    return GUI::DrawButton(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUIAutoLayout::DrawToggle(bool value, ScriptString* text) { return DrawToggle(value, text, nullptr); }

bool GUIAutoLayout::DrawToggle(bool value, ScriptString* text, Options* options)
{
    return DrawToggle(value, GUIContent::Scratch(text), Skin()->get_toggle(), options);
}

bool GUIAutoLayout::DrawToggle(bool value, GUIContent* content, GUIStyle* style)
{
    return DrawToggle(value, content, style, nullptr);
}

bool GUIAutoLayout::DrawToggle(bool value, GUIContent* content, GUIStyle* style, Options* options)
{
    // The state is not kept here: the script has to store the result and pass it back as the value
    // in its next call.
    return GUI::DrawToggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

// ---- Button rows and grids ----

int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style)
{
    return DrawButtonRow(selected, texts, style, nullptr);
}

int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<ScriptString*>* texts, GUIStyle* style,
                                     Options* options)
{
    // A single scratch content could not serve here, as the row measures all its cells and then
    // draws them together.
    return DrawButtonRow(selected, GUIContent::FromTexts(texts), style, options);
}

int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style)
{
    return DrawButtonRow(selected, contents, style, nullptr);
}

int32_t GUIAutoLayout::DrawButtonRow(int32_t selected, Array<GUIContent*>* contents, GUIStyle* style,
                                     Options* options)
{
    GUIStyle* firstStyle = nullptr;
    GUIStyle* midStyle = nullptr;
    GUIStyle* lastStyle = nullptr;
    // Also replaces a null style through the reference, so it has to run before the style is read
    // below.
    GUI::FindEdgeStyles(style, firstStyle, midStyle, lastStyle);
    if (contents == nullptr)
        RaiseScriptException(nullptr);
    const int32_t count = contents->Count();
    // A row of one cell has no edges and takes the plain style; an empty row does the same, for
    // its margin.
    GUIStyle* current = count < 2 ? style : firstStyle;
    GUIStyle* next = count < 2 ? style : midStyle;
    GUIStyle* end = count < 2 ? style : lastStyle;
    // Gathers margins only, beginning with the outer left one. Between two cells the larger margin
    // counts, not the sum: a right margin of 4 beside a left margin of 6 adds 6. The last cell
    // adds its own right margin.
    float total = static_cast<float>(current->get_margin()->get_left());
    float widest = 0;
    float highest = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        // The last cell but one moves on to the middle style and looks ahead to the last style,
        // whose left margin takes part in the final gap.
        if (index == count - 2)
        {
            current = next;
            next = end;
        }
        if (index == count - 1)
            current = end;
        const Vector2 size = current->CalcSize((*contents)[static_cast<uintptr_t>(index)]);
        widest = std::max(widest, size.x);
        highest = std::max(highest, size.y);
        total += static_cast<float>(index == count - 1
                                        ? current->get_margin()->get_right()
                                        : std::max(current->get_margin()->get_right(), next->get_margin()->get_left()));
    }
    // Every cell gets the widest one's width. Three cells 40, 50 and 45 wide with side margins of
    // 4 give 4 + 4 + 4 + 4 = 16 of margins, and 16 + 3 * 50 = 166 in all. An empty array leaves
    // just the left margin.
    const float width = total + static_cast<float>(count) * widest;
    return GUI::DrawButtonRow(GUILayoutUtility::GetRect(width, highest, style, options), selected, contents, style);
}

int32_t GUIAutoLayout::DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns)
{
    return DrawSelectionGrid(selected, texts, columns, nullptr);
}

int32_t GUIAutoLayout::DrawSelectionGrid(int32_t selected, Array<ScriptString*>* texts, int32_t columns,
                                         Options* options)
{
    Array<GUIContent*>* contents = GUIContent::FromTexts(texts);
    GUIStyle* style = Skin()->get_button();
    // The rectangle is sized from the same contents, columns and style that are drawn into it; a
    // change to one call has to be made in the other.
    const Rect position = GUILayoutUtility::GetGridRect(contents, columns, style, options);
    return GUI::DrawSelectionGrid(position, selected, contents, columns, style);
}

// ---- Sliders ----

float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue)
{
    return DrawHorizontalSlider(value, leftValue, rightValue, nullptr);
}

float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, Options* options)
{
    GUISkin* skin = Skin();
    return DrawHorizontalSlider(value, leftValue, rightValue, skin->get_horizontalSlider(),
                                skin->get_horizontalSliderThumb(), options);
}

float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider,
                                          GUIStyle* thumb)
{
    return DrawHorizontalSlider(value, leftValue, rightValue, slider, thumb, nullptr);
}

float GUIAutoLayout::DrawHorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider,
                                          GUIStyle* thumb, Options* options)
{
    // Only the layout event measures the sizing text; later events take the
    // recorded rectangle and need no content.
    GUIContent::EnsureClassInitialised();
    // The digits serve only as a ruler and are not drawn. A fixed text keeps the slider's natural
    // size the same whatever its value or range.
    GUIContent* sizing =
        InLayoutEvent() ? GUIContent::Scratch(ScriptString::NewUtf8(kSliderSizingText)) : GUIContent::s_Empty;
    const Rect position = GUILayoutUtility::GetRect(sizing, slider, options);
    return GUI::DrawHorizontalSlider(position, value, leftValue, rightValue, slider, thumb);
}

// ---- Gaps ----

void GUIAutoLayout::AddGap(float pixels)
{
    // Checked first, so that a call outside GUI code raises before layout state is read or an item
    // is requested.
    GUIUtility::RequireGUIContext();
    const bool vertical = OpenTopLevelIsVertical();
    const int32_t kind = vertical ? GUIAutoLayoutOption::kFixedHeight : GUIAutoLayoutOption::kFixedWidth;
    // In a column, 20 pixels make an item 0 wide and 20 high with a fixed height of 20; in a row
    // the two axes change places. Other events pass null options but still make the request, which
    // keeps the items after the gap in step.
    Options* options = InLayoutEvent() ? OneOption(kind, pixels) : nullptr;
    if (vertical)
        GUILayoutUtility::GetRect(0, pixels, GUILayoutUtility::get_gapStyle(), options);
    else
        GUILayoutUtility::GetRect(pixels, 0, GUILayoutUtility::get_gapStyle(), options);
}

void GUIAutoLayout::AddFlexibleGap()
{
    GUIUtility::RequireGUIContext();
    const int32_t kind =
        OpenTopLevelIsVertical() ? GUIAutoLayoutOption::kStretchHeight : GUIAutoLayoutOption::kStretchWidth;
    Options* options = nullptr;
    if (InLayoutEvent())
    {
        int32_t weight = kFlexibleGapWeight;
        options = OneOption(kind, ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &weight));
    }
    // The item asks for no size of its own and gets its space through the stretch weight alone.
    // The returned rectangle is not needed, but the call is, in each event.
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::get_gapStyle(), options);
}

// ---- Rows, columns and areas ----

void GUIAutoLayout::OpenRow(Options* options) { OpenRow(GUIContent::s_Empty, GUIStyle::get_none(), options); }

void GUIAutoLayout::OpenRow(GUIStyle* style, Options* options) { OpenRow(GUIContent::s_Empty, style, options); }

void GUIAutoLayout::OpenRow(GUIContent* content, GUIStyle* style, Options* options)
{
    GUIContent::EnsureClassInitialised();
    // A null content becomes the shared empty one, so the identity test below treats it as nothing
    // to draw.
    if (content == nullptr)
        content = GUIContent::s_Empty;
    GUIAutoLayoutGroup* group = GUILayoutUtility::OpenLayoutGroup(style, options, nullptr);
    // OpenLayoutGroup is not told the direction, so it is set right after opening, before any item
    // is added. The gaps read this flag to choose between width and height.
    group->m_IsVertical = false;
    // Both tests compare identity: another style object gets a box even if it has nothing visible
    // to draw.
    if (style != GUIStyle::get_none() || content != GUIContent::s_Empty)
        GUI::DrawBox(group->m_Rect, content, style);
}

// The same call as in CloseColumn, so nothing here checks that a row is being closed; the script
// has to nest its calls properly.
void GUIAutoLayout::CloseRow() { GUILayoutUtility::CloseLayoutGroup(); }

void GUIAutoLayout::OpenColumn(Options* options)
{
    GUIContent::EnsureClassInitialised();
    OpenColumn(GUIContent::s_Empty, GUIStyle::get_none(), options);
}

void GUIAutoLayout::OpenColumn(GUIContent* content, GUIStyle* style, Options* options)
{
    GUIAutoLayoutGroup* group = GUILayoutUtility::OpenLayoutGroup(style, options, nullptr);
    group->m_IsVertical = true;
    // Content given with the empty style is not drawn, whereas OpenRow would pass it to
    // GUI::DrawBox.
    if (style != GUIStyle::get_none())
        GUI::DrawBox(group->m_Rect, content, style);
}

void GUIAutoLayout::CloseColumn() { GUILayoutUtility::CloseLayoutGroup(); }

void GUIAutoLayout::OpenArea(Rect position)
{
    GUIContent::EnsureClassInitialised();
    OpenArea(position, GUIContent::s_Empty, GUIStyle::get_none());
}

void GUIAutoLayout::OpenArea(Rect position, GUIContent* content, GUIStyle* style)
{
    // Raises before the area is opened, so a failed call leaves nothing to close.
    GUIUtility::RequireGUIContext();
    GUIAutoLayoutGroup* area = GUILayoutUtility::OpenLayoutArea(style, nullptr);
    if (InLayoutEvent())
    {
        area->m_ResetCoords = true;
        // Equal minimum and maximum leave the layout no room to fit the area to its contents.
        area->m_MinWidth = area->m_MaxWidth = position.width;
        area->m_MinHeight = area->m_MaxHeight = position.height;
        const Rect old = area->m_Rect;
        // Moves the corner but keeps the old right and bottom edges: an old rectangle of 0, 0,
        // 300, 300 and a position at 10, 20 give 10, 20, 290, 280. The requested size is carried
        // by the limits above, not by this rectangle.
        area->m_Rect = Rect(position.x, position.y, old.x + old.width - position.x, old.y + old.height - position.y);
    }
    // Opens the clip that GUI::CloseGroup pops. CloseRow and CloseColumn only close a layout
    // group, so they cannot end an area.
    GUI::OpenGroup(area->m_Rect, content, style);
}

}  // namespace OrvaneEngine

// The overloads the script API names, their signatures named: the
// registration macro splits its arguments at commas.
namespace OrvaneEngine::GUIAutoLayoutOverloads {
using Options = GUIAutoLayout::Options;
using LabelText = void(ScriptString*);
using LabelImage = void(Texture*);
using LabelContent = void(GUIContent*, GUIStyle*);
using ButtonText = bool(ScriptString*);
using ButtonTextStyle = bool(ScriptString*, GUIStyle*);
using ButtonContent = bool(GUIContent*, GUIStyle*);
using ToggleText = bool(bool, ScriptString*);
using ToggleContent = bool(bool, GUIContent*, GUIStyle*);
using RowOfTexts = int32_t(int32_t, Array<ScriptString*>*, GUIStyle*);
using RowOfContents = int32_t(int32_t, Array<GUIContent*>*, GUIStyle*);
using Grid = int32_t(int32_t, Array<ScriptString*>*, int32_t);
using SliderPlain = float(float, float, float);
using SliderStyled = float(float, float, float, GUIStyle*, GUIStyle*);
using RowPlain = void(Options*);
using RowStyled = void(GUIStyle*, Options*);
using RowBoxed = void(GUIContent*, GUIStyle*, Options*);
using AreaPlain = void(Rect);
using AreaBoxed = void(Rect, GUIContent*, GUIStyle*);
}  // namespace OrvaneEngine::GUIAutoLayoutOverloads

// Adds the namespace to the alias, so the entries below need only its short name.
#define GUI_AUTO_LAYOUT_OVERLOAD(name, sig) STATIC_METHOD_SIG(name, OrvaneEngine::GUIAutoLayoutOverloads::sig)

// Registers just the signatures listed; the overloads of labels, buttons, toggles, button rows,
// grids and sliders that take options are not among them. An alias stands for a signature, not a
// method, so OpenColumn shares those named for rows. Another overload needs an entry here, and an
// alias above if its signature has none.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayout, System::Object, METHOD(FixedWidth), METHOD(FixedHeight),
                    METHOD(StretchWidth), METHOD(StretchHeight), GUI_AUTO_LAYOUT_OVERLOAD(DrawLabel, LabelText),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawLabel, LabelImage), GUI_AUTO_LAYOUT_OVERLOAD(DrawLabel, LabelContent),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawButton, ButtonText),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawButton, ButtonTextStyle),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawButton, ButtonContent),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawToggle, ToggleText),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawToggle, ToggleContent),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawButtonRow, RowOfTexts),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawButtonRow, RowOfContents),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawSelectionGrid, Grid),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawHorizontalSlider, SliderPlain),
                    GUI_AUTO_LAYOUT_OVERLOAD(DrawHorizontalSlider, SliderStyled), METHOD(AddGap),
                    METHOD(AddFlexibleGap), GUI_AUTO_LAYOUT_OVERLOAD(OpenRow, RowPlain),
                    GUI_AUTO_LAYOUT_OVERLOAD(OpenRow, RowStyled), GUI_AUTO_LAYOUT_OVERLOAD(OpenRow, RowBoxed),
                    METHOD(CloseRow), GUI_AUTO_LAYOUT_OVERLOAD(OpenColumn, RowPlain),
                    GUI_AUTO_LAYOUT_OVERLOAD(OpenColumn, RowBoxed), METHOD(CloseColumn),
                    GUI_AUTO_LAYOUT_OVERLOAD(OpenArea, AreaPlain), GUI_AUTO_LAYOUT_OVERLOAD(OpenArea, AreaBoxed));
