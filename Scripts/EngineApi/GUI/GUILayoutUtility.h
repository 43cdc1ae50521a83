#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutOption.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutState.h"

namespace OrvaneEngine {

class GUIAutoLayoutItem;
class GUIContent;
class GUIStyle;

// Automatic GUI layout's bookkeeping: one layout state per owner (behaviour
// instance id) and per window id, kept for the run, and the current state
// the selection copies them into. In the layout event the layout calls record
// items in the current state's open group and get the dummy rectangle; when
// the owner's GUI code (or a window's function) ends, the recorded tree is
// measured and placed; in the later events of the frame the same calls, in
// the same order, get the placed rectangles one by one. GUI code that takes
// another path after the layout event raises "System"."ArgumentException".
// All static; main thread only.
class GUILayoutUtility : public ScriptObject {
public:
    using Options = Array<GUIAutoLayoutOption*>;

    // The stored states: the state of s_OwnerIds[i] is s_OwnerStates[i], the
    // same for windows.
    static System::Collections::Generic::List<int32_t>* s_OwnerIds;
    static System::Collections::Generic::List<GUIAutoLayoutState*>* s_OwnerStates;
    static System::Collections::Generic::List<int32_t>* s_WindowIds;
    static System::Collections::Generic::List<GUIAutoLayoutState*>* s_WindowStates;
    // The state in force; its three parts are those of the last selection.
    static GUIAutoLayoutState* s_Current;
    // The style that marks gaps; made on first use.
    static GUIStyle* s_GapStyle;

    // ---- Selection and layout ----

    // The state stored for the id among the windows (isWindow) or the owners,
    // made and stored when missing; its parts become the current state's.
    static GUIAutoLayoutState* SelectCache(int32_t id, bool isWindow);
    // An owner's GUI code begins with layout on: selects the owner's state;
    // in the layout event both it and the current state start anew (a new
    // top level alone on the stack, a new free-area group); in other events
    // the current state takes the stored parts back.
    static void StartOwnerLayout(int32_t ownerId);
    // A window's callback begins: as StartOwnerLayout for the window's
    // state; in the layout event the new top level takes the window's
    // style, id and options.
    static void OpenWindowLayout(int32_t windowId, GUIStyle* style, Options* options);
    // Lays out the current top level (over the screen, at most its maximum
    // size, or as a single group for a window's), then the free areas.
    static void LayoutCurrent();
    // Lays out the current top level over the whole screen, then the free
    // areas.
    static void LayoutScreen();

    // ---- Rectangles ----

    // The empty style, with its stretch-width flag cleared on every access.
    static GUIStyle* get_gapStyle();
    // context. The rectangle for the content in the style.
    static Rect GetRect(GUIContent* content, GUIStyle* style, Options* options);
    // context. The rectangle of a fixed size.
    static Rect GetRect(float width, float height, GUIStyle* style, Options* options);
    // The rectangle of an item with those sizes: the dummy rectangle in the
    // layout and used events, the next placed rectangle otherwise.
    static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                            Options* options);
    // The rectangle of a selection grid; (0, 0, 0, 0) in the layout event.
    static Rect GetGridRect(Array<GUIContent*>* contents, int32_t columns, GUIStyle* style, Options* options);

    // ---- Groups ----

    // A group of the type (null: the plain group) opened in the current top
    // level: made and recorded in the layout and used events, taken back
    // otherwise; it becomes the current top level.
    static GUIAutoLayoutGroup* OpenLayoutGroup(GUIStyle* style, Options* options, System::Type* groupType);
    // The enclosing group becomes the current top level again.
    static void CloseLayoutGroup();
    // As OpenLayoutGroup, in the free-area group and without options.
    static GUIAutoLayoutGroup* OpenLayoutArea(GUIStyle* style, System::Type* groupType);
    // A new instance of the group type or of a class derived from it; any
    // other type raises "System"."ArgumentException".
    static GUIAutoLayoutGroup* CreateGroup(System::Type* groupType);

    // Lays out a free area or a window's top level on its own.
    static void LayoutSingleGroup(GUIAutoLayoutGroup* group);

    // ---- Engine calls ----
    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect rect);

private:
    static void EnsureClassInitialised();
    static GUIAutoLayoutState* StoredState(int32_t id, bool isWindow);
    static void StartLayout(GUIAutoLayoutState* stored);
    static void LayoutFreeAreas();
    static void RecordItem(GUIAutoLayoutItem* item);
    static GUIAutoLayoutGroup* PushGroup(GUIAutoLayoutGroup* group);
};

}  // namespace OrvaneEngine
