/*
 * Keeps a skin's built-in and custom styles and resolves style names to them for GUI code. Each
 * setter ends in Refresh, which has BuildStyleCache repair the slots and make a new name map;
 * OnEnable does the same and then lets the mapped styles renew their object references. Lookups go
 * from StyleFromCurrentSkin through StyleByNameOrError to that map and fall back on one error
 * style shared by all skins. The table kSkinSlots ties slot names to members, so loops and setters
 * treat the slots alike. The registrations at the end describe the classes to the script runtime.
 */
#include "Scripts/EngineApi/GUI/GUISkin.h"

#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/Event.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kNullCustomStylesText = "The custom styles of this GUISkin are null; only its built-in styles are used";
// The style name goes between this text and the tail, which brings the closing quote.
constexpr const char* kNoCurrentSkinText = "There is no current GUISkin to look style '";
constexpr const char* kNoCurrentSkinTail = "' up in; the error style is used";
constexpr const char* kDamagedSlotText = "The GUISkin's style has no record in slot '";
constexpr const char* kDamagedCustomStyleText = "The GUISkin's custom style without a record at index ";

// One built-in slot: its member and the name the cache enters it under.
struct SkinSlot {
    // A pointer to member, so one loop can read or replace the slot in whichever skin it is
    // applied to.
    GUIStyle* GUISkin::*member;
    const char* name;
};

// Slot 1 to 20, in slot order.
constexpr SkinSlot kSkinSlots[GUISkin::kSlotCount] = {
    {&GUISkin::m_Box, "box"},
    {&GUISkin::m_Button, "button"},
    {&GUISkin::m_Toggle, "toggle"},
    {&GUISkin::m_Label, "label"},
    {&GUISkin::m_TextField, "textfield"},
    {&GUISkin::m_TextArea, "textarea"},
    {&GUISkin::m_Window, "window"},
    {&GUISkin::m_HorizontalSlider, "horizontalslider"},
    {&GUISkin::m_HorizontalSliderThumb, "horizontalsliderthumb"},
    {&GUISkin::m_VerticalSlider, "verticalslider"},
    {&GUISkin::m_VerticalSliderThumb, "verticalsliderthumb"},
    {&GUISkin::m_HorizontalScrollbar, "horizontalscrollbar"},
    {&GUISkin::m_HorizontalScrollbarThumb, "horizontalscrollbarthumb"},
    {&GUISkin::m_HorizontalScrollbarLeftButton, "horizontalscrollbarleftbutton"},
    {&GUISkin::m_HorizontalScrollbarRightButton, "horizontalscrollbarrightbutton"},
    {&GUISkin::m_VerticalScrollbar, "verticalscrollbar"},
    {&GUISkin::m_VerticalScrollbarThumb, "verticalscrollbarthumb"},
    {&GUISkin::m_VerticalScrollbarUpButton, "verticalscrollbarupbutton"},
    {&GUISkin::m_VerticalScrollbarDownButton, "verticalscrollbardownbutton"},
    {&GUISkin::m_ScrollView, "scrollview"},
};

// The order the cache enters the slots in (indices into kSkinSlots): windows
// come before the text fields, as the lookup order has always been.
constexpr int32_t kSkinEntryOrder[GUISkin::kSlotCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// Allocation and construction are separate steps here; the explicit constructor run must come
// before the style is used.
GUIStyle* NewSkinStyle()
{
    GUIStyle* style = NewScriptObject<GUIStyle>();
    ScriptRuntime::Get().RunDefaultConstructor(style);
    return style;
}

ScriptString* SkinText(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

// A null name becomes empty text, so a failed lookup of a null name can still be logged, as ''.
std::string SkinUtf8(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

// A skin whose engine object is cached is alive: the engine drops the cached
// object when the object goes. Otherwise the engine compares.
bool IsLiveSkin(GUISkin* skin) { return ScriptApi::WrapperCachedPointer(skin) != nullptr || Object::op_Implicit(skin); }

}  // namespace

// One object for all skins: a change a caller makes to it shows in later failed lookups of every
// skin.
GUIStyle* GUISkin::s_ErrorStyle = nullptr;
GUISkin::SkinChangedDelegate* GUISkin::s_SkinChanged = nullptr;
GUISkin* GUISkin::s_CurrentSkin = nullptr;

// Builds no map: until OnEnable, a setter or GetEnumerator does, m_Styles stays null and
// LookUpStyle finds nothing.
GUISkin::GUISkin()
{
    m_Settings = NewScriptObject<GUISkinSettings>();
    ScriptRuntime::Get().RunDefaultConstructor(m_Settings);
    // The null entry counts towards the map's requested size (20 + 1 = 21) but is skipped when the
    // styles are entered.
    m_CustomStyles = Array<GUIStyle*>::New(1);
}

// No range check, so the caller must keep to 0 to 19: 0 gives "box", 19 gives "scrollview".
const char* GUISkin::SlotName(int32_t slot) { return kSkinSlots[slot].name; }

// Follows slot order and not the cache's entry order: 4 is m_TextField here, while the fifth style
// entered in the cache is the window's. The result needs a skin to be applied to, as in
// skin->*SlotMember(4).
GUIStyle* GUISkin::* GUISkin::SlotMember(int32_t slot) { return kSkinSlots[slot].member; }

void GUISkin::OnEnable()
{
    // Must come first: it creates the map that the loop below reads without a null test.
    Refresh();
    // Walks the map rather than the slots, which takes in the custom styles too; null custom
    // entries and those without a record never got into it.
    for (int32_t i = 0; i < m_Styles->get_Count(); ++i)
        m_Styles->StyleAt(i)->RefreshObjectReferences();
}

void GUISkin::Refresh()
{
    // Null custom styles are only worth a notice; the build goes on and counts them as zero.
    if (m_CustomStyles == nullptr)
        Debug::LogMessage(ScriptString::NewUtf8(kNullCustomStylesText));
    BuildStyleCache();
}

Font* GUISkin::get_font() { return m_Font; }

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    // For a skin that is not current the font is just stored; BecomeCurrent passes it on later.
    if (s_CurrentSkin == this)
        GUIStyle::SetDefaultFont(value);
    Refresh();
}

// The body shared by the slot setters. A null value does not last: the rebuild puts a new style in
// the slot, so after set_box(nullptr) get_box returns a default style named "box".
void GUISkin::SetSlot(GUIStyle* GUISkin::*slot, GUIStyle* value)
{
    this->*slot = value;
    Refresh();
}

// The slot getters read the field and build nothing, so a slot that was never filled reads as null
// until the first cache build.
GUIStyle* GUISkin::get_box() { return m_Box; }
void GUISkin::set_box(GUIStyle* value) { SetSlot(&GUISkin::m_Box, value); }
GUIStyle* GUISkin::get_button() { return m_Button; }
void GUISkin::set_button(GUIStyle* value) { SetSlot(&GUISkin::m_Button, value); }
GUIStyle* GUISkin::get_toggle() { return m_Toggle; }
void GUISkin::set_toggle(GUIStyle* value) { SetSlot(&GUISkin::m_Toggle, value); }
GUIStyle* GUISkin::get_label() { return m_Label; }
void GUISkin::set_label(GUIStyle* value) { SetSlot(&GUISkin::m_Label, value); }
GUIStyle* GUISkin::get_textField() { return m_TextField; }
void GUISkin::set_textField(GUIStyle* value) { SetSlot(&GUISkin::m_TextField, value); }
GUIStyle* GUISkin::get_textArea() { return m_TextArea; }
void GUISkin::set_textArea(GUIStyle* value) { SetSlot(&GUISkin::m_TextArea, value); }
GUIStyle* GUISkin::get_window() { return m_Window; }
void GUISkin::set_window(GUIStyle* value) { SetSlot(&GUISkin::m_Window, value); }
GUIStyle* GUISkin::get_horizontalSlider() { return m_HorizontalSlider; }
void GUISkin::set_horizontalSlider(GUIStyle* value) { SetSlot(&GUISkin::m_HorizontalSlider, value); }
GUIStyle* GUISkin::get_horizontalSliderThumb() { return m_HorizontalSliderThumb; }
void GUISkin::set_horizontalSliderThumb(GUIStyle* value) { SetSlot(&GUISkin::m_HorizontalSliderThumb, value); }
GUIStyle* GUISkin::get_verticalSlider() { return m_VerticalSlider; }
void GUISkin::set_verticalSlider(GUIStyle* value) { SetSlot(&GUISkin::m_VerticalSlider, value); }
GUIStyle* GUISkin::get_verticalSliderThumb() { return m_VerticalSliderThumb; }
void GUISkin::set_verticalSliderThumb(GUIStyle* value) { SetSlot(&GUISkin::m_VerticalSliderThumb, value); }
GUIStyle* GUISkin::get_horizontalScrollbar() { return m_HorizontalScrollbar; }
void GUISkin::set_horizontalScrollbar(GUIStyle* value) { SetSlot(&GUISkin::m_HorizontalScrollbar, value); }
GUIStyle* GUISkin::get_horizontalScrollbarThumb() { return m_HorizontalScrollbarThumb; }
void GUISkin::set_horizontalScrollbarThumb(GUIStyle* value) { SetSlot(&GUISkin::m_HorizontalScrollbarThumb, value); }
GUIStyle* GUISkin::get_horizontalScrollbarLeftButton() { return m_HorizontalScrollbarLeftButton; }
void GUISkin::set_horizontalScrollbarLeftButton(GUIStyle* value)
{
    SetSlot(&GUISkin::m_HorizontalScrollbarLeftButton, value);
}
GUIStyle* GUISkin::get_horizontalScrollbarRightButton() { return m_HorizontalScrollbarRightButton; }
void GUISkin::set_horizontalScrollbarRightButton(GUIStyle* value)
{
    SetSlot(&GUISkin::m_HorizontalScrollbarRightButton, value);
}
GUIStyle* GUISkin::get_verticalScrollbar() { return m_VerticalScrollbar; }
void GUISkin::set_verticalScrollbar(GUIStyle* value) { SetSlot(&GUISkin::m_VerticalScrollbar, value); }
GUIStyle* GUISkin::get_verticalScrollbarThumb() { return m_VerticalScrollbarThumb; }
void GUISkin::set_verticalScrollbarThumb(GUIStyle* value) { SetSlot(&GUISkin::m_VerticalScrollbarThumb, value); }
GUIStyle* GUISkin::get_verticalScrollbarUpButton() { return m_VerticalScrollbarUpButton; }
void GUISkin::set_verticalScrollbarUpButton(GUIStyle* value) { SetSlot(&GUISkin::m_VerticalScrollbarUpButton, value); }
GUIStyle* GUISkin::get_verticalScrollbarDownButton() { return m_VerticalScrollbarDownButton; }
void GUISkin::set_verticalScrollbarDownButton(GUIStyle* value)
{
    SetSlot(&GUISkin::m_VerticalScrollbarDownButton, value);
}
GUIStyle* GUISkin::get_scrollView() { return m_ScrollView; }
void GUISkin::set_scrollView(GUIStyle* value) { SetSlot(&GUISkin::m_ScrollView, value); }

// Hands out the skin's own array. Replacing an entry in it does not change the map until the next
// Refresh.
Array<GUIStyle*>* GUISkin::get_customStyles() { return m_CustomStyles; }

// Keeps the given array itself, not a copy. With null the map holds just the built-in styles.
void GUISkin::set_customStyles(Array<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Refresh();
}

GUISkinSettings* GUISkin::get_settings() { return m_Settings; }

void GUISkin::BuildStyleCache()
{
    // This pass leaves every slot with a style before the map is filled, which is why the second
    // pass can name the styles without testing for null.
    for (const SkinSlot& slot : kSkinSlots)
    {
        // A reference, so the replacement lands in the skin's field and not in a local copy.
        GUIStyle*& style = this->*slot.member;
        // Only a style that exists without its record is reported; an empty slot is normal on a
        // first build and is filled silently.
        if (style != nullptr && style->m_Ptr == nullptr)
            Debug::LogErrorMessage(SkinText(std::string(kDamagedSlotText) + slot.name + "'; a default style replaces it"));
        if (style == nullptr || style->m_Ptr == nullptr)
            style = NewSkinStyle();
    }

    const int32_t customCount = m_CustomStyles == nullptr ? 0 : m_CustomStyles->Count();
    // A new map each time instead of clearing the old one, so an enumerator already handed out
    // keeps walking the map it started with.
    m_Styles = GUIStyleMap::New(kSlotCount + customCount);
    for (int32_t index : kSkinEntryOrder)
    {
        ScriptString* name = ScriptString::NewUtf8(kSkinSlots[index].name);
        GUIStyle* style = this->*kSkinSlots[index].member;
        m_Styles->Set(name, style);
        // The slot's name overwrites the style's own. A style object placed in both the button and
        // toggle slots is found under both names but ends up called "toggle", the later entry.
        style->set_name(name);
    }
    // Customs go in last so that they win. A custom style named "button" is what
    // LookUpStyle("button") returns, while get_button still returns the slot's style.
    for (int32_t i = 0; i < customCount; ++i)
    {
        GUIStyle* style = (*m_CustomStyles)[i];
        if (style == nullptr)
            continue;
        // Unlike a damaged slot, a damaged custom style is not replaced: it stays in the array and
        // is missing from the map.
        if (style->m_Ptr == nullptr)
            Debug::LogErrorMessage(SkinText(kDamagedCustomStyleText + std::to_string(i) + " is left out"));
        else
            m_Styles->Set(style->get_name(), style);
    }

    // Repeated by each build of any skin, since the style is shared. Before the first build
    // get_errorStyle hands out a plain default style.
    GUIStyle* error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normalState()->set_textColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// Does not build a missing map, unlike GetEnumerator; StyleByNameOrError then treats the name as
// not found.
GUIStyle* GUISkin::LookUpStyle(ScriptString* name) { return m_Styles == nullptr ? nullptr : m_Styles->Find(name); }

GUIStyle* GUISkin::StyleByNameOrError(ScriptString* name)
{
    if (GUIStyle* style = LookUpStyle(name))
        return style;
    // Without a current event the warning says so rather than failing: the
    // callers draw on with the error style either way.
    Event* current = Event::s_Current;
    // The type appears as its number, not as a name.
    const std::string eventType = current == nullptr ? "none" : std::to_string(current->get_type());
    Debug::LogWarningMessage(SkinText("Unable to find style '" + SkinUtf8(name) + "' in skin '" + SkinUtf8(get_name()) +
                                  "' (event type " + eventType + ")"));
    return get_errorStyle();
}

GUISkin::StyleEnumerator* GUISkin::GetEnumerator()
{
    // The enumerator uses its map without a null test, so one must exist before it is made.
    if (m_Styles == nullptr)
        BuildStyleCache();
    return StyleEnumerator::New(m_Styles);
}

void GUISkin::BecomeCurrent()
{
    // The skin and the default font are in place before the delegate runs, so its handlers already
    // see the new state. There is no test for the same skin: making it current again runs them
    // again.
    s_CurrentSkin = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (SkinChangedDelegate* changed = s_SkinChanged)
        changed->Invoke();
}

GUIStyle* GUISkin::get_errorStyle()
{
    if (s_ErrorStyle == nullptr)
        s_ErrorStyle = NewSkinStyle();
    return s_ErrorStyle;
}

GUIStyle* GUISkin::StyleFromCurrentSkin(ScriptString* name)
{
    // The pointer can outlive the skin's engine object, so a null test alone would not do. This
    // case logs an error, whereas a name missing from a live skin logs a warning.
    if (!IsLiveSkin(s_CurrentSkin))
    {
        Debug::LogErrorMessage(SkinText(kNoCurrentSkinText + SkinUtf8(name) + kNoCurrentSkinTail));
        return get_errorStyle();
    }
    return s_CurrentSkin->StyleByNameOrError(name);
}

// ---- Enumeration ----

GUISkin::StyleEnumerator* GUISkin::StyleEnumerator::New(GUIStyleMap* map)
{
    // No constructor is run here, so both fields are set by hand; a field added to the class needs
    // its start value here too.
    StyleEnumerator* enumerator = NewScriptObject<StyleEnumerator>();
    enumerator->m_Map = map;
    enumerator->m_Index = -1;
    return enumerator;
}

bool GUISkin::StyleEnumerator::MoveNext()
{
    // Stops the index at the count, so further calls keep returning false. With two styles it goes
    // -1, 0, 1, 2: true, true, false, and then stays at 2.
    if (m_Index < m_Map->get_Count())
        ++m_Index;
    return m_Index < m_Map->get_Count();
}

ScriptObject* GUISkin::StyleEnumerator::get_Current()
{
    // Refuses both ends: -1 before the first MoveNext and the count after the last. Reading does
    // not move the index, so repeated calls give the same style.
    if (m_Index < 0 || m_Index >= m_Map->get_Count())
        ScriptRuntime::Get().Raise(ScriptRuntime::Get().CorlibImage(), "System", "InvalidOperationException",
                                   "The enumeration has not started or has ended");
    return m_Map->StyleAt(m_Index);
}

// Restarts on the same map; styles from a later rebuild need a new enumerator.
void GUISkin::StyleEnumerator::Reset() { m_Index = -1; }

}  // namespace OrvaneEngine

using OrvaneEngine::SerializeField;

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUISkin::SkinChangedDelegate, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUISkin::StyleEnumerator, System::Object,
                    IMPLEMENTS(System::Collections::IEnumerator), PRIVATE_FIELD(m_Map), PRIVATE_FIELD(m_Index),
                    VIRTUAL_METHOD(MoveNext), VIRTUAL_METHOD(get_Current), VIRTUAL_METHOD(Reset));

// The fields marked SerializeField are listed in the order of the header's serialized section.
// m_Styles carries no such mark and is rebuilt by OnEnable. SetSlot, SlotName and SlotMember are
// not registered and serve C++ callers only.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::GUISkin, OrvaneEngine::ScriptableObject, PRIVATE_FIELD(m_Font, SerializeField),
    PRIVATE_FIELD(m_Box, SerializeField), PRIVATE_FIELD(m_Button, SerializeField),
    PRIVATE_FIELD(m_Toggle, SerializeField), PRIVATE_FIELD(m_Label, SerializeField),
    PRIVATE_FIELD(m_TextField, SerializeField), PRIVATE_FIELD(m_TextArea, SerializeField),
    PRIVATE_FIELD(m_Window, SerializeField), PRIVATE_FIELD(m_HorizontalSlider, SerializeField),
    PRIVATE_FIELD(m_HorizontalSliderThumb, SerializeField), PRIVATE_FIELD(m_VerticalSlider, SerializeField),
    PRIVATE_FIELD(m_VerticalSliderThumb, SerializeField), PRIVATE_FIELD(m_HorizontalScrollbar, SerializeField),
    PRIVATE_FIELD(m_HorizontalScrollbarThumb, SerializeField),
    PRIVATE_FIELD(m_HorizontalScrollbarLeftButton, SerializeField),
    PRIVATE_FIELD(m_HorizontalScrollbarRightButton, SerializeField),
    PRIVATE_FIELD(m_VerticalScrollbar, SerializeField), PRIVATE_FIELD(m_VerticalScrollbarThumb, SerializeField),
    PRIVATE_FIELD(m_VerticalScrollbarUpButton, SerializeField),
    PRIVATE_FIELD(m_VerticalScrollbarDownButton, SerializeField), PRIVATE_FIELD(m_ScrollView, SerializeField),
    FIELD(m_CustomStyles), PRIVATE_FIELD(m_Settings, SerializeField), PRIVATE_FIELD(m_Styles),
    STATIC_FIELD(s_ErrorStyle), STATIC_FIELD(s_SkinChanged), STATIC_FIELD(s_CurrentSkin), METHOD(OnEnable),
    METHOD(Refresh), METHOD(get_font), METHOD(set_font), METHOD(get_box), METHOD(set_box), METHOD(get_button),
    METHOD(set_button), METHOD(get_toggle), METHOD(set_toggle), METHOD(get_label), METHOD(set_label),
    METHOD(get_textField), METHOD(set_textField), METHOD(get_textArea), METHOD(set_textArea), METHOD(get_window),
    METHOD(set_window), METHOD(get_horizontalSlider), METHOD(set_horizontalSlider), METHOD(get_horizontalSliderThumb),
    METHOD(set_horizontalSliderThumb), METHOD(get_verticalSlider), METHOD(set_verticalSlider),
    METHOD(get_verticalSliderThumb), METHOD(set_verticalSliderThumb), METHOD(get_horizontalScrollbar),
    METHOD(set_horizontalScrollbar), METHOD(get_horizontalScrollbarThumb), METHOD(set_horizontalScrollbarThumb),
    METHOD(get_horizontalScrollbarLeftButton), METHOD(set_horizontalScrollbarLeftButton),
    METHOD(get_horizontalScrollbarRightButton), METHOD(set_horizontalScrollbarRightButton),
    METHOD(get_verticalScrollbar), METHOD(set_verticalScrollbar), METHOD(get_verticalScrollbarThumb),
    METHOD(set_verticalScrollbarThumb), METHOD(get_verticalScrollbarUpButton), METHOD(set_verticalScrollbarUpButton),
    METHOD(get_verticalScrollbarDownButton), METHOD(set_verticalScrollbarDownButton), METHOD(get_scrollView),
    METHOD(set_scrollView), METHOD(get_customStyles), METHOD(set_customStyles), METHOD(get_settings),
    METHOD(BuildStyleCache), METHOD(LookUpStyle), METHOD(StyleByNameOrError), METHOD(GetEnumerator),
    METHOD(BecomeCurrent), METHOD(get_errorStyle), METHOD(StyleFromCurrentSkin));
