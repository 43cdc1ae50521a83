/*
 * Runs automatic layout across the events of a frame. In the layout event, requests record items
 * in the innermost open group and return placeholder rectangles; the Layout methods then measure
 * and place the recorded tree. In other events, apart from used ones, the same calls in the same
 * order take the items back one by one and return their rectangles. s_Current holds the parts of
 * the selected state, and its m_TopLevel follows the innermost open group, so recording and
 * reading both start there.
 */
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"

#include <algorithm>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGridItem.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutWrappedItem.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"

namespace OrvaneEngine {

namespace {

using IdList = System::Collections::Generic::List<int32_t>;
using StateList = System::Collections::Generic::List<GUIAutoLayoutState*>;
using Item = GUIAutoLayoutItem;

constexpr int32_t kLayoutEventType = 8;
constexpr int32_t kUsedEventType = 12;

// The current event's type; no current event raises
// "System"."NullReferenceException".
int32_t EventType()
{
    Event* current = Event::get_current();
    if (current == nullptr)
        RaiseScriptException(nullptr);
    return current->get_type();
}

bool InLayoutEvent()
{
    // Without a current event the answer is false, where EventType raises, so StartLayout can also
    // run outside an event.
    Event* current = Event::get_current();
    return current != nullptr && current->get_type() == kLayoutEventType;
}

// A size limited to a group's range; a maximum of 0 is no maximum (a group
// without size options would otherwise be laid out 0 wide).
float Clamped(float value, float minimum, float maximum)
{
    // In a range of 50 to 60, 30 gives 50 and 80 gives 60; with a maximum of 0, 80 stays 80.
    if (value < minimum)
        return minimum;
    return maximum != 0 && value > maximum ? maximum : value;
}

GUIAutoLayoutGroup* CheckedGroup(Item* item)
{
    // The static_cast below verifies nothing, so a plain control's item has to be turned away here
    // before it is used as a group.
    if (!ScriptCasts::IsInstance<GUIAutoLayoutGroup>(item))
        ScriptApi::RaiseArgumentException(
            "GUI layout: a group is opened where the layout event recorded none, in event type %d; the GUI code "
            "must make the same layout calls in every event of a frame",
            EventType());
    return static_cast<GUIAutoLayoutGroup*>(item);
}

}  // namespace

IdList* GUILayoutUtility::s_OwnerIds = nullptr;
StateList* GUILayoutUtility::s_OwnerStates = nullptr;
IdList* GUILayoutUtility::s_WindowIds = nullptr;
StateList* GUILayoutUtility::s_WindowStates = nullptr;
GUIAutoLayoutState* GUILayoutUtility::s_Current = nullptr;
GUIStyle* GUILayoutUtility::s_GapStyle = nullptr;

void GUILayoutUtility::EnsureClassInitialised()
{
    // s_Current is set last, so it stands for the four lists too.
    if (s_Current != nullptr)
        return;
    s_OwnerIds = NewScriptObject<IdList>();
    s_OwnerStates = NewScriptObject<StateList>();
    s_WindowIds = NewScriptObject<IdList>();
    s_WindowStates = NewScriptObject<StateList>();
    s_Current = GUIAutoLayoutState::New();
}

// ---- Selection and layout ----

GUIAutoLayoutState* GUILayoutUtility::StoredState(int32_t id, bool isWindow)
{
    EnsureClassInitialised();
    IdList* ids = isWindow ? s_WindowIds : s_OwnerIds;
    StateList* states = isWindow ? s_WindowStates : s_OwnerStates;
    // The two lists run in parallel: an id and its state share an index, so entries must be added
    // to both. Owners and windows have lists of their own, so owner 1 and window 1 do not share a
    // state.
    for (int32_t entry = 0; entry < ids->get_Count(); ++entry)
        if ((*ids)[entry] == id)
            return (*states)[entry];
    GUIAutoLayoutState* state = GUIAutoLayoutState::New();
    ids->Add(id);
    states->Add(state);
    return state;
}

GUIAutoLayoutState* GUILayoutUtility::SelectCache(int32_t id, bool isWindow)
{
    GUIAutoLayoutState* stored = StoredState(id, isWindow);
    // The groups and the stack list become shared with the stored state, but each state has its
    // own m_TopLevel field. PushGroup and CloseLayoutGroup move only the one in s_Current, so the
    // stored state still knows its outermost group.
    s_Current->CopyFrom(stored);
    return stored;
}

void GUILayoutUtility::StartLayout(GUIAutoLayoutState* stored)
{
    // Reset comes before the copy because it makes new objects; the other way round, s_Current
    // would go on recording into the previous groups. In other events the stored tree is kept,
    // since its rectangles are still to be read.
    if (InLayoutEvent())
        stored->Reset();
    s_Current->CopyFrom(stored);
}

void GUILayoutUtility::StartOwnerLayout(int32_t ownerId) { StartLayout(SelectCache(ownerId, false)); }

void GUILayoutUtility::OpenWindowLayout(int32_t windowId, GUIStyle* style, Options* options)
{
    StartLayout(SelectCache(windowId, true));
    // The top level is new only in the layout event; other events use it with the style, id and
    // options it got then.
    if (!InLayoutEvent())
        return;
    GUIAutoLayoutGroup* topLevel = s_Current->m_TopLevel;
    topLevel->set_style(style);
    topLevel->m_WindowId = windowId;
    if (options != nullptr)
        Item::CallApplyOptions(topLevel, options);
}

void GUILayoutUtility::LayoutCurrent()
{
    EnsureClassInitialised();
    GUIAutoLayoutGroup* topLevel = s_Current->m_TopLevel;
    // OpenWindowLayout stores the window's id here; with -1 the top level is laid out against the
    // screen.
    if (topLevel->m_WindowId == -1)
    {
        // Widths are placed before heights are measured, because a height can depend on the placed
        // width, as in GUIAutoLayoutWrappedItem.
        Item::CallMeasureWidth(topLevel);
        // The maximum is read after the measure. On a screen 1920 wide, a top level with a maximum
        // of 300 gets 300.
        Item::CallPlaceHorizontally(topLevel, 0,
                                    std::min(static_cast<float>(Screen::get_width()), topLevel->m_MaxWidth));
        Item::CallMeasureHeight(topLevel);
        Item::CallPlaceVertically(topLevel, 0,
                                  std::min(static_cast<float>(Screen::get_height()), topLevel->m_MaxHeight));
    }
    else
        LayoutSingleGroup(topLevel);
    LayoutFreeAreas();
}

void GUILayoutUtility::LayoutScreen()
{
    EnsureClassInitialised();
    GUIAutoLayoutGroup* topLevel = s_Current->m_TopLevel;
    Item::CallMeasureWidth(topLevel);
    // The whole screen is given whatever the group's maximum, unlike in LayoutCurrent, and the
    // window id plays no part.
    Item::CallPlaceHorizontally(topLevel, 0, static_cast<float>(Screen::get_width()));
    Item::CallMeasureHeight(topLevel);
    Item::CallPlaceVertically(topLevel, 0, static_cast<float>(Screen::get_height()));
    LayoutFreeAreas();
}

void GUILayoutUtility::LayoutSingleGroup(GUIAutoLayoutGroup* group)
{
    if (group->m_IsWindow)
    {
        Item::CallMeasureWidth(group);
        // The engine keeps the window's rectangle. Its size is fitted to the measured range and
        // the result is sent back: a window 100 wide whose contents need 150 becomes 150.
        const Rect window = Internal_GetWindowRect(group->m_WindowId);
        Item::CallPlaceHorizontally(group, window.x, Clamped(window.width, group->m_MinWidth, group->m_MaxWidth));
        Item::CallMeasureHeight(group);
        Item::CallPlaceVertically(group, window.y, Clamped(window.height, group->m_MinHeight, group->m_MaxHeight));
        Internal_MoveWindow(group->m_WindowId, group->m_Rect);
        return;
    }
    // The range is kept from before the measure, which can change it. With 300 for both ends and a
    // measured maximum of 500 the group gets 300; with 0 for both it gets 500. The position is the
    // one m_Rect already has.
    const float minWidth = group->m_MinWidth;
    const float maxWidth = group->m_MaxWidth;
    Item::CallMeasureWidth(group);
    Item::CallPlaceHorizontally(group, group->m_Rect.x, Clamped(group->m_MaxWidth, minWidth, maxWidth));
    const float minHeight = group->m_MinHeight;
    const float maxHeight = group->m_MaxHeight;
    Item::CallMeasureHeight(group);
    Item::CallPlaceVertically(group, group->m_Rect.y, Clamped(group->m_MaxHeight, minHeight, maxHeight));
}

void GUILayoutUtility::LayoutFreeAreas()
{
    GUIAutoLayoutGroup* areas = s_Current->m_FreeAreas;
    // Each area is measured and placed on its own, so its size does not affect the others.
    for (int32_t index = 0; index < areas->m_Items->get_Count(); ++index)
        LayoutSingleGroup(CheckedGroup((*areas->m_Items)[index]));
    // Back to the first area, where OpenLayoutArea starts reading in the events after the layout.
    areas->m_Cursor = 0;
}

// ---- Rectangles ----

GUIStyle* GUILayoutUtility::get_gapStyle()
{
    if (s_GapStyle == nullptr)
    {
        GUIStyle* style = NewScriptObject<GUIStyle>();
        style->Init();
        s_GapStyle = style;
    }
    // The style is shared, so the flag is cleared on each call; a caller that turned stretching on
    // does not affect the next one.
    s_GapStyle->set_stretchWidth(false);
    return s_GapStyle;
}

void GUILayoutUtility::RecordItem(Item* item)
{
    EnsureClassInitialised();
    s_Current->m_TopLevel->Add(item);
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, Options* options)
{
    GUIUtility::RequireGUIContext();
    const int32_t type = EventType();
    // A used event neither records an item nor takes one.
    if (type == kUsedEventType)
        return Item::s_DummyRect;
    if (type != kLayoutEventType)
        return s_Current->m_TopLevel->NextItem()->m_Rect;
    if (style == nullptr)
        RaiseScriptException(nullptr);
    // Wrapped text has to wait for its placed width, so it is measured later. The wrapped item
    // copies the content, which matters for a scratch content that the next control refills before
    // then.
    if (style->get_heightFollowsWidth())
        RecordItem(GUIAutoLayoutWrappedItem::New(content, style, options));
    else
    {
        const Vector2 size = style->CalcSize(content);
        // Both ends of each range are the calculated size: content of 80 by 20 starts with widths
        // 80 to 80 and heights 20 to 20, which the options may then change.
        RecordItem(Item::New(size.x, size.x, size.y, size.y, style, options));
    }
    return Item::s_DummyRect;
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, Options* options)
{
    GUIUtility::RequireGUIContext();
    return ReserveRect(width, width, height, height, style, options);
}

Rect GUILayoutUtility::ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                   Options* options)
{
    const int32_t type = EventType();
    if (type == kUsedEventType)
        return Item::s_DummyRect;
    if (type != kLayoutEventType)
        return s_Current->m_TopLevel->NextItem()->m_Rect;
    RecordItem(Item::New(minWidth, maxWidth, minHeight, maxHeight, style, options));
    return Item::s_DummyRect;
}

Rect GUILayoutUtility::GetGridRect(Array<GUIContent*>* contents, int32_t columns, GUIStyle* style, Options* options)
{
    const int32_t type = EventType();
    if (type == kUsedEventType)
        return Item::s_DummyRect;
    if (type != kLayoutEventType)
        return s_Current->m_TopLevel->NextItem()->m_Rect;
    RecordItem(GUIAutoLayoutGridItem::New(contents, columns, style, options));
    return Rect(0, 0, 0, 0);
}

// ---- Groups ----

GUIAutoLayoutGroup* GUILayoutUtility::CreateGroup(System::Type* groupType)
{
    ScriptClass* groupClass = ScriptClassOf<GUIAutoLayoutGroup*>();
    // A null type asks for the plain group class. A given type is checked before an object is
    // made, because the result is used as a GUIAutoLayoutGroup.
    ScriptClass* requested = groupType != nullptr ? ScriptRuntime::ClassFromTypeObject(groupType) : groupClass;
    if (requested == nullptr || !requested->IsSubclassOf(groupClass) || requested->IsAbstract())
        ScriptApi::RaiseArgumentException("GUI layout: %s is not a layout group class",
                                          requested != nullptr ? requested->FullName().c_str() : "the type");
    return GUIAutoLayoutGroup::NewOfClass(requested);
}

GUIAutoLayoutGroup* GUILayoutUtility::PushGroup(GUIAutoLayoutGroup* group)
{
    // The last entry of the stack and m_TopLevel are the same group while groups are opened and
    // closed here, so the two change together.
    s_Current->m_LayoutGroups->Add(group);
    s_Current->m_TopLevel = group;
    return group;
}

GUIAutoLayoutGroup* GUILayoutUtility::OpenLayoutGroup(GUIStyle* style, Options* options, System::Type* groupType)
{
    EnsureClassInitialised();
    const int32_t type = EventType();
    GUIAutoLayoutGroup* group = nullptr;
    // Unlike a single control, a group is also made in a used event: the caller needs one to fill,
    // and CloseLayoutGroup needs one to take off the stack.
    if (type == kLayoutEventType || type == kUsedEventType)
    {
        group = CreateGroup(groupType);
        group->set_style(style);
        // The options follow the style, so that what they set is not overwritten by it.
        if (options != nullptr)
            Item::CallApplyOptions(group, options);
        // Added while the enclosing group is still m_TopLevel; after PushGroup the new group would
        // be added to itself.
        s_Current->m_TopLevel->Add(group);
    }
    else
    {
        group = CheckedGroup(s_Current->m_TopLevel->NextItem());
        // The children are read from the first one again in each event.
        group->m_Cursor = 0;
    }
    return PushGroup(group);
}

GUIAutoLayoutGroup* GUILayoutUtility::OpenLayoutArea(GUIStyle* style, System::Type* groupType)
{
    EnsureClassInitialised();
    const int32_t type = EventType();
    GUIAutoLayoutGroup* group = nullptr;
    if (type == kLayoutEventType || type == kUsedEventType)
    {
        group = CreateGroup(groupType);
        group->set_style(style);
        // Kept with the free areas, the new group takes no space among the items of the open
        // group. It still goes on the same stack, so CloseLayoutGroup closes it like any other.
        s_Current->m_FreeAreas->Add(group);
    }
    else
    {
        group = CheckedGroup(s_Current->m_FreeAreas->NextItem());
        group->m_Cursor = 0;
    }
    return PushGroup(group);
}

void GUILayoutUtility::CloseLayoutGroup()
{
    EnsureClassInitialised();
    System::Collections::Generic::List<GUIAutoLayoutGroup*>* stack = s_Current->m_LayoutGroups;
    // The top level stays: closing more groups than were opened is an error
    // rather than a layout without a group to record in.
    if (stack->get_Count() <= 1)
        ScriptApi::RaiseArgumentException("GUI layout: a group is closed that was not opened");
    // The last entry is dropped in place, and the raised version lets an enumerator of the list
    // notice the change.
    --stack->_size;
    ++stack->_version;
    // With the top level, A and B on the stack, closing B makes A the group that records and reads
    // again.
    s_Current->m_TopLevel = (*stack)[stack->get_Count() - 1];
}

// ---- Engine calls ----

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    static ScriptCallable<Rect(int32_t)> call("OrvaneEngine.GUILayoutUtility::Internal_GetWindowRect");
    return call(windowId);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect rect)
{
    static ScriptCallable<void(int32_t, const Rect*)> call(
        "OrvaneEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow");
    // The engine gets the address of the parameter, a copy that lives until the call returns.
    call(windowId, &rect);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUILayoutUtility, System::Object, STATIC_FIELD(s_OwnerIds),
                    STATIC_FIELD(s_OwnerStates), STATIC_FIELD(s_WindowIds), STATIC_FIELD(s_WindowStates),
                    STATIC_FIELD(s_Current), STATIC_FIELD(s_GapStyle), METHOD(SelectCache),
                    METHOD(StartOwnerLayout), METHOD(OpenWindowLayout), METHOD(LayoutCurrent), METHOD(LayoutScreen),
                    METHOD(get_gapStyle), METHOD(ReserveRect), METHOD(GetGridRect), METHOD(OpenLayoutGroup),
                    METHOD(CloseLayoutGroup), METHOD(OpenLayoutArea), METHOD(CreateGroup),
                    METHOD(LayoutSingleGroup));
