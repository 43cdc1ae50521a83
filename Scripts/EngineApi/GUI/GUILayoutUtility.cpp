#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

namespace {

using IdList = System::Collections::Generic::List<int32_t>;
using StateList = System::Collections::Generic::List<GUIAutoLayoutState*>;

constexpr int32_t kLayoutEventType = 8;

bool InLayoutEvent()
{
    Event* current = Event::get_current();
    return current != nullptr && current->get_type() == kLayoutEventType;
}

}  // namespace

IdList* GUILayoutUtility::s_OwnerIds = nullptr;
StateList* GUILayoutUtility::s_OwnerStates = nullptr;
IdList* GUILayoutUtility::s_WindowIds = nullptr;
StateList* GUILayoutUtility::s_WindowStates = nullptr;
GUIAutoLayoutState* GUILayoutUtility::s_Current = nullptr;

void GUILayoutUtility::EnsureClassInitialised()
{
    if (s_Current != nullptr)
        return;
    s_OwnerIds = NewScriptObject<IdList>();
    s_OwnerStates = NewScriptObject<StateList>();
    s_WindowIds = NewScriptObject<IdList>();
    s_WindowStates = NewScriptObject<StateList>();
    s_Current = GUIAutoLayoutState::New();
}

GUIAutoLayoutState* GUILayoutUtility::StoredState(int32_t id, bool isWindow)
{
    EnsureClassInitialised();
    IdList* ids = isWindow ? s_WindowIds : s_OwnerIds;
    StateList* states = isWindow ? s_WindowStates : s_OwnerStates;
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
    s_Current->CopyFrom(stored);
    return stored;
}

void GUILayoutUtility::StartLayout(GUIAutoLayoutState* stored)
{
    if (InLayoutEvent())
        stored->Reset();
    s_Current->CopyFrom(stored);
}

void GUILayoutUtility::StartOwnerLayout(int32_t ownerId) { StartLayout(SelectCache(ownerId, false)); }

void GUILayoutUtility::OpenWindowLayout(int32_t windowId, GUIStyle*, Options*) { StartLayout(SelectCache(windowId, true)); }

void GUILayoutUtility::LayoutCurrent() { EnsureClassInitialised(); }

void GUILayoutUtility::LayoutScreen() { EnsureClassInitialised(); }

GUIStyle* GUILayoutUtility::s_GapStyle = nullptr;
GUIStyle* GUILayoutUtility::get_gapStyle() { return s_GapStyle; }
Rect GUILayoutUtility::GetRect(GUIContent*, GUIStyle*, Options*) { return GUIAutoLayoutItem::s_DummyRect; }
Rect GUILayoutUtility::GetRect(float, float, GUIStyle*, Options*) { return GUIAutoLayoutItem::s_DummyRect; }
Rect GUILayoutUtility::ReserveRect(float, float, float, float, GUIStyle*, Options*) { return GUIAutoLayoutItem::s_DummyRect; }
Rect GUILayoutUtility::GetGridRect(Array<GUIContent*>*, int32_t, GUIStyle*, Options*) { return GUIAutoLayoutItem::s_DummyRect; }
GUIAutoLayoutGroup* GUILayoutUtility::OpenLayoutGroup(GUIStyle*, Options*, System::Type*) { return nullptr; }
void GUILayoutUtility::CloseLayoutGroup() {}
GUIAutoLayoutGroup* GUILayoutUtility::OpenLayoutArea(GUIStyle*, System::Type*) { return nullptr; }
GUIAutoLayoutGroup* GUILayoutUtility::CreateGroup(System::Type*) { return nullptr; }
void GUILayoutUtility::LayoutSingleGroup(GUIAutoLayoutGroup*) {}
Rect GUILayoutUtility::Internal_GetWindowRect(int32_t) { return Rect(0, 0, 0, 0); }
void GUILayoutUtility::Internal_MoveWindow(int32_t, Rect) {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUILayoutUtility, System::Object, STATIC_FIELD(s_OwnerIds),
                    STATIC_FIELD(s_OwnerStates), STATIC_FIELD(s_WindowIds), STATIC_FIELD(s_WindowStates),
                    STATIC_FIELD(s_Current), METHOD(SelectCache), METHOD(StartOwnerLayout),
                    METHOD(OpenWindowLayout), METHOD(LayoutCurrent), METHOD(LayoutScreen));
