/*
 * Draws and measures GUI controls by handing a style's engine record, or the style object itself,
 * to engine functions named by script signature. Each wrapper keeps its callable in a
 * function-local static, so it is built on the first pass and then shared by all styles. State and
 * offset objects are views made lazily and kept in the style's fields, so even a getter may write
 * to the object. A record has to exist before other calls: the constructor, New and get_none
 * obtain one, and Finalize gives it back.
 */
#include "Scripts/EngineApi/GUI/GUIStyle.h"

#include <cmath>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kStyleText = "GUIStyle '{0}'";
constexpr const char* kNullContentText = "GUIStyle.Draw was given a null GUIContent; nothing is drawn";

// The record the four-flag draw hands the engine.
struct Internal_DrawArguments {
    void* target;
    Rect position;
    // The four flags are 32-bit integers holding 0 or 1. The engine reads this struct by address,
    // so changing a field's size or place would shift what it sees in the fields behind it.
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

// The cache slot of each state index.
constexpr GUIStyleState* GUIStyle::*kStateSlots[GUIStyle::kStateCount] = {
    &GUIStyle::m_Normal,   &GUIStyle::m_Hover,    &GUIStyle::m_Active,   &GUIStyle::m_Focused,
    &GUIStyle::m_OnNormal, &GUIStyle::m_OnHover,  &GUIStyle::m_OnActive, &GUIStyle::m_OnFocused,
};

// The record's offset indices of the three cached offsets.
constexpr int32_t kBorderIndex = 0;
// Margin comes before padding in the record, while the class declares m_Padding before m_Margin,
// so the index cannot be taken from the field order.
constexpr int32_t kMarginIndex = 1;
constexpr int32_t kPaddingIndex = 2;

// Signatures that say System.Boolean are declared with int32_t here, so flags are widened to
// exactly 0 or 1; results come back through a test against 0.
int32_t Flag(bool value) { return value ? 1 : 0; }

}  // namespace

GUIStyle* GUIStyle::s_None = nullptr;

GUIStyle::GUIStyle() { Init(); }

GUIStyle* GUIStyle::New(GUIStyle* other)
{
    GUIStyle* style = NewScriptObject<GUIStyle>();
    // Only the engine record is copied. The state and offset objects cached in the source are not
    // carried over, since they point into the source's record and writing through them would
    // change that style instead of the copy.
    style->InitCopy(other);
    return style;
}

void GUIStyle::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        // The cached states are views whose own finalizers skip Cleanup because their
        // m_SourceStyle is set, so the record is not released a second time through them.
        Cleanup();
    }
    catch (const ScriptException&)
    {
    }
}

// The index serves twice: it picks the field through kStateSlots and the state inside the record,
// so both orders have to agree. Index 5, for example, selects m_OnHover and asks for state 5 of
// the record. Callers keep it within 0 to 7, as it is not tested here.
GUIStyleState* GUIStyle::CachedState(int32_t index)
{
    GUIStyleState*& slot = this->*kStateSlots[index];
    if (slot == nullptr)
        slot = GUIStyleState::New(this, GetStyleStatePtr(index));
    return slot;
}

// Works like CachedState, but takes field and index separately, so each caller has to pair them
// correctly: m_Margin with 1, m_Padding with 2. A mismatch would cache a view of the wrong offset
// without any error.
RectOffset* GUIStyle::CachedOffset(RectOffset* GUIStyle::*slot, int32_t index)
{
    RectOffset*& offset = this->*slot;
    if (offset == nullptr)
        offset = RectOffset::New(this, GetRectOffsetPtr(index));
    return offset;
}

GUIStyleState* GUIStyle::get_normalState() { return CachedState(0); }
GUIStyleState* GUIStyle::get_hoverState() { return CachedState(1); }
GUIStyleState* GUIStyle::get_activeState() { return CachedState(2); }
GUIStyleState* GUIStyle::get_focusedState() { return CachedState(3); }
GUIStyleState* GUIStyle::get_onNormalState() { return CachedState(4); }
GUIStyleState* GUIStyle::get_onHoverState() { return CachedState(5); }
GUIStyleState* GUIStyle::get_onActiveState() { return CachedState(6); }
GUIStyleState* GUIStyle::get_onFocusedState() { return CachedState(7); }
RectOffset* GUIStyle::get_border() { return CachedOffset(&GUIStyle::m_Border, kBorderIndex); }
RectOffset* GUIStyle::get_margin() { return CachedOffset(&GUIStyle::m_Margin, kMarginIndex); }
RectOffset* GUIStyle::get_padding() { return CachedOffset(&GUIStyle::m_Padding, kPaddingIndex); }

// Fixed height 0, word wrap on and image position 3 give true; image position 2 gives false. The
// tests stop at the first that fails, so a fixed height of 20 is answered after one engine call.
bool GUIStyle::get_heightFollowsWidth()
{
    constexpr int32_t kImageOnly = 2;
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != kImageOnly;
}

void GUIStyle::set_contentOffset(Vector2 value) { INTERNAL_set_contentOffset(&value); }

// For example, 16.5 gives 16, 17.5 gives 18 and 16.6 gives 17.
float GUIStyle::get_lineHeight()
{
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return std::nearbyint(Internal_GetLineHeight(m_Ptr));
}

// Packs the record pointer, rectangle and flags into one struct on the stack and passes its
// address, so the engine gets two arguments instead of seven. The struct stays valid until the
// call returns.
void GUIStyle::DrawThroughHandle(GUIContent* content, Rect position, bool isHover, bool isActive, bool on,
                                 bool hasKeyboardFocus)
{
    static ScriptCallable<void(GUIContent*, Internal_DrawArguments*)> call(
        "OrvaneEngine.GUIStyle::Internal_Draw(OrvaneEngine.GUIContent,OrvaneEngine.Internal_DrawArguments&)");
    Internal_DrawArguments arguments{m_Ptr,   position, Flag(isHover), Flag(isActive),
                                     Flag(on), Flag(hasKeyboardFocus)};
    call(content, &arguments);
}

void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    DrawThroughHandle(content, position, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlId, bool on)
{
    if (content == nullptr)
    {
        Debug::LogErrorMessage(ScriptString::NewUtf8(kNullContentText));
        return;
    }
    static ScriptCallable<void(void*, Rect*, GUIContent*, int32_t, int32_t)> call(
        "OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,OrvaneEngine.Rect&,"
        "OrvaneEngine.GUIContent,System.Int32,System.Boolean)");
    // The rectangle is this method's own copy, so its address holds for the whole call and nothing
    // written there reaches the caller.
    call(m_Ptr, &position, content, controlId, Flag(on));
}

// The trailing Vector2& of the signature is an output: the engine call itself returns void, and
// the answer is read from the local afterwards. CalcSize uses the same scheme.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    static ScriptCallable<void(void*, Rect*, GUIContent*, int32_t, Vector2*)> call(
        "OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,OrvaneEngine.Rect&,"
        "OrvaneEngine.GUIContent,System.Int32,OrvaneEngine.Vector2&)");
    Vector2 result;
    call(m_Ptr, &position, content, cursorStringIndex, &result);
    return result;
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    static ScriptCallable<void(void*, GUIContent*, Vector2*)> call(
        "OrvaneEngine.GUIStyle::Internal_CalcSize(System.IntPtr,OrvaneEngine.GUIContent,OrvaneEngine.Vector2&)");
    Vector2 result;
    call(m_Ptr, content, &result);
    return result;
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    static ScriptCallable<float(void*, GUIContent*, float)> call(
        "OrvaneEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,OrvaneEngine.GUIContent,System.Single)");
    return call(m_Ptr, content, width);
}

// Both widths are outputs of a single call, written straight into the caller's variables through
// their addresses.
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    static ScriptCallable<void(void*, GUIContent*, float*, float*)> call(
        "OrvaneEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,OrvaneEngine.GUIContent,System.Single&,"
        "System.Single&)");
    call(m_Ptr, content, &minWidth, &maxWidth);
}

ScriptString* GUIStyle::ToString() { return ValueTypeSupport::FormatObjects(kStyleText, {get_name()}); }

// Goes through CachedState, so a state nobody has asked for yet is created here, and afterwards
// all eight slots are filled. Such a new state has already read its background in
// GUIStyleState::New and simply reads it again below. Border, margin and padding are not touched.
void GUIStyle::RefreshObjectReferences()
{
    m_FontInternal = GetFontInternal();
    for (int32_t index = 0; index < kStateCount; ++index)
    {
        GUIStyleState* state = CachedState(index);
        state->m_Background = state->GetBackgroundInternal();
    }
}

// Callers share this one object, so a change made through it shows up wherever get_none is used.
GUIStyle* GUIStyle::get_none()
{
    if (s_None == nullptr)
    {
        GUIStyle* none = NewScriptObject<GUIStyle>();
        none->Init();
        // Stored only after Init has returned: if Init raises, s_None stays null and the next call
        // starts afresh, so no caller receives a style without a record.
        s_None = none;
    }
    return s_None;
}

// ---- Engine calls ----

void GUIStyle::Init()
{
    // No method of this class assigns m_Ptr; the object itself is passed so that the engine can
    // store the record pointer in it. InitCopy works the same way.
    static ScriptCallable<void(GUIStyle*)> call("OrvaneEngine.GUIStyle::Init()");
    call(this);
}

void GUIStyle::InitCopy(GUIStyle* other)
{
    static ScriptCallable<void(GUIStyle*, GUIStyle*)> call(
        "OrvaneEngine.GUIStyle::InitCopy(OrvaneEngine.GUIStyle)");
    call(this, other);
}

void GUIStyle::Cleanup()
{
    static ScriptCallable<void(GUIStyle*)> call("OrvaneEngine.GUIStyle::Cleanup()");
    call(this);
}

ScriptString* GUIStyle::get_name()
{
    static ScriptCallable<ScriptString*(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_name()");
    return call(this);
}

void GUIStyle::set_name(ScriptString* value)
{
    static ScriptCallable<void(GUIStyle*, ScriptString*)> call("OrvaneEngine.GUIStyle::set_name(System.String)");
    call(this, value);
}

// The result points inside this style's record and is valid only while that record exists, which
// is why the view made from it is also given the style.
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    static ScriptCallable<void*(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::GetStyleStatePtr(System.Int32)");
    return call(this, index);
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    static ScriptCallable<void*(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::GetRectOffsetPtr(System.Int32)");
    return call(this, index);
}

int32_t GUIStyle::get_imagePosition()
{
    static ScriptCallable<int32_t(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_imagePosition()");
    return call(this);
}

// Enums cross as their int32_t value although the signature names the enum type; set_fontStyle
// does the same.
void GUIStyle::set_alignment(TextAnchor value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call(
        "OrvaneEngine.GUIStyle::set_alignment(OrvaneEngine.TextAnchor)");
    call(this, static_cast<int32_t>(value));
}

bool GUIStyle::get_wordWrap()
{
    static ScriptCallable<int32_t(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_wordWrap()");
    return call(this) != 0;
}

void GUIStyle::set_wordWrap(bool value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::set_wordWrap(System.Boolean)");
    call(this, Flag(value));
}

void GUIStyle::INTERNAL_set_contentOffset(Vector2* value)
{
    static ScriptCallable<void(GUIStyle*, Vector2*)> call(
        "OrvaneEngine.GUIStyle::INTERNAL_set_contentOffset(OrvaneEngine.Vector2&)");
    call(this, value);
}

float GUIStyle::get_fixedWidth()
{
    static ScriptCallable<float(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_fixedWidth()");
    return call(this);
}

float GUIStyle::get_fixedHeight()
{
    static ScriptCallable<float(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_fixedHeight()");
    return call(this);
}

bool GUIStyle::get_stretchWidth()
{
    static ScriptCallable<int32_t(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_stretchWidth()");
    return call(this) != 0;
}

void GUIStyle::set_stretchWidth(bool value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::set_stretchWidth(System.Boolean)");
    call(this, Flag(value));
}

bool GUIStyle::get_stretchHeight()
{
    static ScriptCallable<int32_t(GUIStyle*)> call("OrvaneEngine.GUIStyle::get_stretchHeight()");
    return call(this) != 0;
}

void GUIStyle::set_stretchHeight(bool value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::set_stretchHeight(System.Boolean)");
    call(this, Flag(value));
}

void GUIStyle::set_fontSize(int32_t value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::set_fontSize(System.Int32)");
    call(this, value);
}

void GUIStyle::set_fontStyle(FontStyle value)
{
    static ScriptCallable<void(GUIStyle*, int32_t)> call("OrvaneEngine.GUIStyle::set_fontStyle(OrvaneEngine.FontStyle)");
    call(this, static_cast<int32_t>(value));
}

Object* GUIStyle::GetFontInternal()
{
    static ScriptCallable<Object*(GUIStyle*)> call("OrvaneEngine.GUIStyle::GetFontInternal()");
    return call(this);
}

// Takes the raw record pointer to match System.IntPtr in the signature, so callers pass the m_Ptr
// of a live style.
float GUIStyle::Internal_GetLineHeight(void* target)
{
    static ScriptCallable<float(void*)> call("OrvaneEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
    return call(target);
}

void GUIStyle::SetDefaultFont(Object* font)
{
    static ScriptCallable<void(Object*)> call("OrvaneEngine.GUIStyle::SetDefaultFont(OrvaneEngine.Font)");
    call(font);
}

}  // namespace OrvaneEngine

// The two Draw overloads need METHOD_SIG with a spelled-out parameter list, since the bare name
// would be ambiguous. Private helpers such as CachedState are not listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIStyle, System::Object, PRIVATE_FIELD(m_Ptr), PRIVATE_FIELD(m_Normal),
                    PRIVATE_FIELD(m_Hover), PRIVATE_FIELD(m_Active), PRIVATE_FIELD(m_Focused),
                    PRIVATE_FIELD(m_OnNormal), PRIVATE_FIELD(m_OnHover), PRIVATE_FIELD(m_OnActive),
                    PRIVATE_FIELD(m_OnFocused), PRIVATE_FIELD(m_Border), PRIVATE_FIELD(m_Padding),
                    PRIVATE_FIELD(m_Margin), PRIVATE_FIELD(m_FontInternal), STATIC_FIELD(s_None),
                    METHOD(get_name), METHOD(set_name), METHOD(get_normalState), METHOD(get_hoverState),
                    METHOD(get_activeState), METHOD(get_focusedState), METHOD(get_onNormalState),
                    METHOD(get_onHoverState), METHOD(get_onActiveState), METHOD(get_onFocusedState),
                    METHOD(get_border), METHOD(get_margin), METHOD(get_padding), METHOD(get_imagePosition),
                    METHOD(set_alignment), METHOD(get_wordWrap), METHOD(set_wordWrap), METHOD(set_contentOffset),
                    METHOD(get_fixedWidth), METHOD(get_fixedHeight), METHOD(get_heightFollowsWidth),
                    METHOD(get_stretchWidth), METHOD(set_stretchWidth), METHOD(get_stretchHeight),
                    METHOD(set_stretchHeight), METHOD(set_fontSize), METHOD(set_fontStyle),
                    METHOD(GetFontInternal), METHOD(get_lineHeight),
                    METHOD_SIG(Draw, void(OrvaneEngine::Rect, OrvaneEngine::GUIContent*, bool, bool, bool, bool)),
                    METHOD_SIG(Draw, void(OrvaneEngine::Rect, OrvaneEngine::GUIContent*, int32_t, bool)),
                    METHOD(GetCursorPixelPosition), METHOD(CalcSize), METHOD(CalcHeight), METHOD(CalcMinMaxWidth),
                    METHOD(ToString), METHOD(RefreshObjectReferences), METHOD(SetDefaultFont), METHOD(get_none));
