#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"

namespace FrontEnd {

// Keeps `count` copies of `template` as children of its object and has the
// table on the same object (a PelkTable or a FittedTable) lay them out. A
// template that is a child of this object is item 0 itself; any other (a
// prefab, say) is copied for item 0 too. Changing `template` rebuilds the
// list; changing only `count` grows or shrinks it at the end. Works without
// a table (no layout). Main thread only.
class ListFiller : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using ItemList = System::Collections::Generic::List<GameObject*>;

    // The name of item 0, and of item i: kItemPrefix then i as "00".
    static constexpr const char* kFirstItemName = "Item 00";
    static constexpr const char* kItemPrefix = "Item ";

    // ---- Fields, in scene-data order ----
    GameObject* template_ = nullptr;
    int32_t count = 1;
    ItemList* items = nullptr;
    bool fillOnStart = false;
    Pelk::PelkTable* table = nullptr;
    // Item 0 is a copy (true) or the template itself (false).
    bool templateIsCopy = false;
    GameObject* lastTemplate = nullptr;

    ListFiller();

    // Brings `items` in line with `template` and `count`.
    void Refresh();
    // Destroys every item, then refreshes from scratch.
    void Rebuild();
    // The T of each child of the table, in the table's order (null for a
    // child without one).
    template <class T>
    System::Collections::Generic::List<T*>* CollectTableComponents();

    // Refresh when `fillOnStart` is set.
    void Start();
    // Outside play mode (while the scene is edited) Refresh; nothing in play.
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    // The table's children in its order (the table found first when unset).
    Pelk::PelkTable::TransformList* TableChildren();
    void DestroyItems();
    void RepositionTable();
    // A copy of the template under this object, named.
    GameObject* AddCopy(const char* name);
};

template <class T>
System::Collections::Generic::List<T*>* ListFiller::CollectTableComponents()
{
    Pelk::PelkTable::TransformList* children = TableChildren();
    auto* found = NewScriptObject<System::Collections::Generic::List<T*>>();
    for (int32_t i = 0; i < children->get_Count(); ++i)
        found->Add((*children)[i]->get_gameObject()->template GetComponent<T>());
    return found;
}

}  // namespace FrontEnd
