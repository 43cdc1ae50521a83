// The script-callable functions behind the script-side GUIStyle,
// GUIStyleState and RectOffset: pointer holders over the native style
// records. A holder that made its record owns it; a state or offset taken from
// a style points into the style and frees nothing.
#include <cstdint>
#include <cstring>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

// Shared by the ORVANE_NEW calls in the Init functions and the ORVANE_DELETE in CleanupRecord, so
// that a record is freed under the label it was allocated with. Change it in one place only.
constexpr MemoryLabel kStyleLabel = MemoryLabel::Default;

// The holder's handle, the first field after the object header.
void*& StyleHandle(ScriptObject* holder)
{
    // Returned by reference because InitRecord and CleanupRecord write the field as well as read
    // it. The offset holds only while the handle stays the first field of the script class.
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize);
}

// The handle is untyped, so nothing here can tell a style from a state or an offset: the cast is
// right only if the binding is registered for the matching script class. The same goes for StateOf
// and OffsetOf.
GUIStyle& StyleOf(ScriptObject* self) { return *static_cast<GUIStyle*>(PointerHolderGetRef(self)); }
GUIStyleState& StateOf(ScriptObject* self) { return *static_cast<GUIStyleState*>(PointerHolderGetRef(self)); }
RectOffset& OffsetOf(ScriptObject* self) { return *static_cast<RectOffset*>(PointerHolderGetRef(self)); }

// Stores a freshly made record in the holder, which owns it from then on. The previous handle is
// overwritten without being read or freed, so this belongs to construction and should run once per
// holder.
template <class Record>
void InitRecord(ScriptObject* self, Record* record)
{
    StyleHandle(ScriptApi::CheckNotNull(self)) = record;
}

// Frees the holder's record; the handle is cleared, so that a second clean-up
// frees nothing.
template <class Record>
void CleanupRecord(ScriptObject* self)
{
    // Clean-up accepts a null holder quietly, whereas InitRecord puts its holder through
    // CheckNotNull.
    if (self == nullptr)
        return;
    void*& handle = StyleHandle(self);
    if (handle == nullptr)
        return;
    // The Record argument must be the type that Init allocated, since the void pointer carries no
    // type and the wrong one would run the wrong destructor. The handle does not say who owns the
    // record either, so this must not be reached for a holder whose pointer leads into a style:
    // that address was never allocated on its own.
    ORVANE_DELETE(static_cast<Record*>(handle), kStyleLabel);
    handle = nullptr;
}

// Lets a getter return a missing object as a script null without asking for a wrapper.
ScriptObject* WrapperOf(Object* object) { return object != nullptr ? ObjectToScriptWrapper(object) : nullptr; }

// ---- GUIStyleState ----

void GUIStyleState_Init(ScriptObject* self) { InitRecord(self, ORVANE_NEW(GUIStyleState, kStyleLabel)()); }
// Meant for a state made by Init. A state obtained through GUIStyle_GetStyleStatePtr is part of
// its style and goes away with it.
void GUIStyleState_Cleanup(ScriptObject* self) { CleanupRecord<GUIStyleState>(self); }

// The style state keeps the texture's instance ID, not a pointer, so the record holds no address
// that could outlive the texture. An ID of 0 stands for no background.
void GUIStyleState_SetBackgroundInternal(ScriptObject* self, ScriptObject* texture)
{
    GUIStyleState& state = StateOf(self);
    Object* object = ScriptWrapperToObject(texture, ClassIDs::Texture2D);
    // The null test must come first, as the class ID is read from the object. Anything that is not
    // a Texture2D or derived from it is stored as 0, which clears the earlier background instead
    // of leaving it in place.
    const bool isTexture2D = object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassIDs::Texture2D);
    state.background = isTexture2D ? object->GetInstanceID() : 0;
}

ScriptObject* GUIStyleState_GetBackgroundInternal(ScriptObject* self)
{
    // The texture is looked up again on each call, and a background that gives no object comes
    // back as null.
    return WrapperOf(StateOf(self).GetBackground());
}

void GUIStyleState_INTERNAL_set_textColor(ScriptObject* self, const ColorRGBA* color)
{
    StateOf(self).textColor = *color;
}

// ---- RectOffset ----

void RectOffset_Init(ScriptObject* self) { InitRecord(self, ORVANE_NEW(RectOffset, kStyleLabel)()); }
// Meant for an offset made by Init; one taken from a style with GUIStyle_GetRectOffsetPtr is a
// member of that style.
void RectOffset_Cleanup(ScriptObject* self) { CleanupRecord<RectOffset>(self); }
int32_t RectOffset_get_left(ScriptObject* self) { return OffsetOf(self).left; }
// Writes straight into the record behind the holder. If the holder was taken from a style, say its
// padding, the style itself changes at once and there is nothing to write back. The other setters
// of this group work the same way.
void RectOffset_set_left(ScriptObject* self, int32_t value) { OffsetOf(self).left = value; }
int32_t RectOffset_get_right(ScriptObject* self) { return OffsetOf(self).right; }
void RectOffset_set_right(ScriptObject* self, int32_t value) { OffsetOf(self).right = value; }
int32_t RectOffset_get_top(ScriptObject* self) { return OffsetOf(self).top; }
void RectOffset_set_top(ScriptObject* self, int32_t value) { OffsetOf(self).top = value; }
int32_t RectOffset_get_bottom(ScriptObject* self) { return OffsetOf(self).bottom; }
void RectOffset_set_bottom(ScriptObject* self, int32_t value) { OffsetOf(self).bottom = value; }
// The totals are worked out by the record on request, so they follow the latest left, right, top
// and bottom values. They have no setters.
int32_t RectOffset_get_horizontal(ScriptObject* self) { return OffsetOf(self).GetHorizontal(); }
int32_t RectOffset_get_vertical(ScriptObject* self) { return OffsetOf(self).GetVertical(); }
// The rectangle comes in by address and a new one is returned by value; Remove follows the same
// pattern.
Rectf RectOffset_INTERNAL_CALL_Add(ScriptObject* self, const Rectf* rect) { return OffsetOf(self).Add(*rect); }
Rectf RectOffset_INTERNAL_CALL_Remove(ScriptObject* self, const Rectf* rect) { return OffsetOf(self).Remove(*rect); }

// ---- GUIStyle records and fields ----

void GUIStyle_Init(ScriptObject* self) { InitRecord(self, ORVANE_NEW(GUIStyle, kStyleLabel)()); }

// Builds an independent style from another holder's style. The new holder owns the copy and needs
// its own Cleanup.
void GUIStyle_InitCopy(ScriptObject* self, ScriptObject* other)
{
    // The source is resolved before anything is allocated, so a failure here leaves the new holder
    // untouched and no record behind.
    const GUIStyle& source = StyleOf(other);
    InitRecord(self, ORVANE_NEW(GUIStyle, kStyleLabel)(source));
}

// Deleting the style also ends the life of its embedded states and offsets, so pointers handed out
// by GUIStyle_GetStyleStatePtr and GUIStyle_GetRectOffsetPtr must not be used after this.
void GUIStyle_Cleanup(ScriptObject* self) { CleanupRecord<GUIStyle>(self); }

ScriptString* GUIStyle_get_name(ScriptObject* self) { return ScriptApi::NewStringUtf8(StyleOf(self).name.c_str()); }

void GUIStyle_set_name(ScriptObject* self, ScriptString* value)
{
    GUIStyle& style = StyleOf(self);
    const std::string name = ScriptStringToUtf8(value);
    // The length is passed explicitly, so the stored name does not depend on a terminating null.
    style.name.assign(name.data(), name.size());
}

// Indices outside the style's states or offsets are refused before any
// address is formed.
void* GUIStyle_GetStyleStatePtr(ScriptObject* self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    // The index is signed, so both ends need testing: -1 would otherwise address memory in front
    // of the array. The upper bound follows kStateCount, but the message spells out its range and
    // has to be edited by hand if the count changes.
    if (index < 0 || index >= GUIStyle::kStateCount)
        ScriptApi::RaiseArgumentException("There is no style state %d; states are 0 to 7", index);
    // The address lies inside the style. The script side wraps it without owning it, and it is
    // good only while the style lives.
    return &style.states[index];
}

// Gives the address of one of the style's four offsets, under the same lifetime rule as a state
// pointer.
void* GUIStyle_GetRectOffsetPtr(ScriptObject* self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    // The order is the numbering the script side uses: 0 is border, 1 margin, 2 padding and 3
    // overflow, so index 2 returns the address of the padding. Reordering the list would silently
    // redirect existing callers.
    RectOffset* const offsets[] = {&style.border, &style.margin, &style.padding, &style.overflow};
    // The 4 is the length of the list above, and the two must change together, as must the range
    // in the message.
    if (index < 0 || index >= 4)
        ScriptApi::RaiseArgumentException("There is no rectangle offset %d; offsets are 0 to 3", index);
    return offsets[index];
}

// Enumerations cross the boundary as plain integers; here and in the alignment and font style
// setters the number is passed through without being interpreted.
int32_t GUIStyle_get_imagePosition(ScriptObject* self) { return StyleOf(self).imagePosition; }
void GUIStyle_set_alignment(ScriptObject* self, int32_t value) { StyleOf(self).alignment = value; }
int32_t GUIStyle_get_wordWrap(ScriptObject* self) { return StyleOf(self).wordWrap ? 1 : 0; }
// Flags travel as 32-bit integers. Any non-zero value counts as true and is read back as 1, so
// setting 5 and then getting gives 1.
void GUIStyle_set_wordWrap(ScriptObject* self, int32_t value) { StyleOf(self).wordWrap = value != 0; }
void GUIStyle_INTERNAL_set_contentOffset(ScriptObject* self, const Vector2f* value)
{
    StyleOf(self).contentOffset = *value;
}
float GUIStyle_get_fixedWidth(ScriptObject* self) { return StyleOf(self).fixedWidth; }
float GUIStyle_get_fixedHeight(ScriptObject* self) { return StyleOf(self).fixedHeight; }
int32_t GUIStyle_get_stretchWidth(ScriptObject* self) { return StyleOf(self).stretchWidth ? 1 : 0; }
void GUIStyle_set_stretchWidth(ScriptObject* self, int32_t value) { StyleOf(self).stretchWidth = value != 0; }
int32_t GUIStyle_get_stretchHeight(ScriptObject* self) { return StyleOf(self).stretchHeight ? 1 : 0; }
void GUIStyle_set_stretchHeight(ScriptObject* self, int32_t value) { StyleOf(self).stretchHeight = value != 0; }
void GUIStyle_set_fontSize(ScriptObject* self, int32_t value) { StyleOf(self).fontSize = value; }
void GUIStyle_set_fontStyle(ScriptObject* self, int32_t value) { StyleOf(self).fontStyle = value; }
// The style keeps a reference that has to be resolved to a Font each time. If it leads to no font,
// the script gets null.
ScriptObject* GUIStyle_GetFontInternal(ScriptObject* self) { return WrapperOf(PPtr<Font>::Resolve(StyleOf(self).font)); }

// ---- GUIStyle statics: a style handle as IntPtr ----

// The style of a handle; a null handle raises "GetRef" rather than being
// dereferenced.
const GUIStyle& HandleStyle(const void* handle)
{
    // The static functions receive the bare address instead of a holder, so PointerHolderGetRef
    // plays no part and the null test has to be made here. It catches null only; a stale address
    // cannot be told from a live one.
    if (handle == nullptr)
        ScriptApi::RaiseNullReferenceException("%s", "GetRef");
    // Handed out as const, because the callers below draw with the style or measure with it and do
    // not edit it.
    return *static_cast<const GUIStyle*>(handle);
}

// What "Internal_Draw" receives by reference.
struct InternalDrawArguments {
    // The caller fills this structure on the script side and passes its address, so the order and
    // size of the fields form a contract with the script declaration. Adding, moving or resizing a
    // field on one side alone would shift the fields that follow.
    void* style;
    Rectf position;
    // The four flags are 32-bit integers, not bool, to keep the layout the same on both sides;
    // GUIStyle_Internal_Draw turns each into a bool with a test against zero.
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

// Needs only the style, so unlike the size calculations it gives an answer without a current GUI
// state.
float GUIStyle_Internal_GetLineHeight(void* handle) { return HandleStyle(handle).GetLineHeight(); }

void GUIStyle_Internal_Draw(ScriptObject* content, const InternalDrawArguments* arguments)
{
    // The style handle is checked before the content is converted, so a null handle is reported
    // first.
    const GUIStyle& style = HandleStyle(arguments->style);
    NativeGUIContent& native = GUIContentFromScript(content);
    // Without a current GUI state there is nothing to draw into, and the call ends without drawing
    // or raising an error.
    if (GUIState* state = FindGUIState())
        style.Draw(*state, arguments->position, native, arguments->isHover != 0, arguments->isActive != 0,
                   arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// The variant for a control known by its ID: it passes the ID where GUIStyle_Internal_Draw passes
// hover, active and focus flags.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* handle, const Rectf* position, ScriptObject* content,
                                           int32_t controlID, int32_t on)
{
    const GUIStyle& style = HandleStyle(handle);
    NativeGUIContent& native = GUIContentFromScript(content);
    if (GUIState* state = FindGUIState())
        style.DrawWithControlID(*state, *position, native, controlID, on != 0);
}

void GUIStyle_SetDefaultFont(ScriptObject* font)
{
    // The unqualified call reaches the native SetDefaultFont, not this function, whose name
    // carries the class prefix. A lookup that gives null is passed on as a null font.
    SetDefaultFont(static_cast<Font*>(ScriptWrapperToObject(font, ClassIDs::Font)));
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* handle, const Rectf* position, ScriptObject* content,
                                                            int32_t index, Vector2f* result)
{
    const GUIStyle& style = HandleStyle(handle);
    NativeGUIContent& native = GUIContentFromScript(content);
    // The result is written on both paths, so the caller's variable is set even without a GUI
    // state, when it receives a default vector.
    const GUIState* state = FindGUIState();
    *result = state != nullptr ? style.GetCursorPixelPosition(*state, *position, native, index) : Vector2f();
}

void GUIStyle_Internal_CalcSize(void* handle, ScriptObject* content, Vector2f* result)
{
    const GUIStyle& style = HandleStyle(handle);
    NativeGUIContent& native = GUIContentFromScript(content);
    // The state is only read for measuring, hence const here and not in the drawing functions.
    const GUIState* state = FindGUIState();
    *result = state != nullptr ? style.CalcSize(*state, native) : Vector2f();
}

float GUIStyle_Internal_CalcHeight(void* handle, ScriptObject* content, float width)
{
    const GUIStyle& style = HandleStyle(handle);
    NativeGUIContent& native = GUIContentFromScript(content);
    const GUIState* state = FindGUIState();
    // Height depends on the width offered to the content. A result of 0 can also mean that there
    // was no GUI state to measure with.
    return state != nullptr ? style.CalcHeight(*state, native, width) : 0.0f;
}

void GUIStyle_Internal_CalcMinMaxWidth(void* handle, ScriptObject* content, float* minWidth, float* maxWidth)
{
    const GUIStyle& style = HandleStyle(handle);
    // Both widths are filled in by reference in the caller's variables. No GUI state is involved,
    // so there is no fallback value as in the other calculations.
    style.CalcMinMaxWidth(GUIContentFromScript(content), *minWidth, *maxWidth);
}

}  // namespace

// The string names the script class and method that the function serves, so renaming either side
// means changing it here too. The parameters must also agree with the script declaration, with
// self first for instance methods.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyleState::Init", &GUIStyleState_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyleState::SetBackgroundInternal", &GUIStyleState_SetBackgroundInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_INTERNAL_set_textColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::Init", &RectOffset_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_left", &RectOffset_get_left);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::set_left", &RectOffset_set_left);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_right", &RectOffset_get_right);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::set_right", &RectOffset_set_right);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_top", &RectOffset_get_top);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::set_top", &RectOffset_set_top);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::INTERNAL_CALL_Add", &RectOffset_INTERNAL_CALL_Add);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RectOffset::INTERNAL_CALL_Remove", &RectOffset_INTERNAL_CALL_Remove);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Init", &GUIStyle_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::InitCopy", &GUIStyle_InitCopy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_name", &GUIStyle_get_name);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_name", &GUIStyle_set_name);
// These two return raw addresses, which the script side puts into GUIStyleState and RectOffset
// holders that do not own them.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
// Several fields are bound in one direction only: imagePosition and the fixed sizes can be read,
// while alignment, contentOffset, fontSize and fontStyle can be set.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_alignment", &GUIStyle_set_alignment);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_wordWrap", &GUIStyle_set_wordWrap);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::INTERNAL_set_contentOffset", &GUIStyle_INTERNAL_set_contentOffset);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_fontSize", &GUIStyle_set_fontSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::set_fontStyle", &GUIStyle_set_fontStyle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::GetFontInternal", &GUIStyle_GetFontInternal);
// From here on the functions are static on the script side. Their first parameter is a style
// address, an argument block, a content or a font, never the style holder itself.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Internal_Draw", &GUIStyle_Internal_Draw);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &GUIStyle_INTERNAL_CALL_Internal_Draw2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                       &GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth);
