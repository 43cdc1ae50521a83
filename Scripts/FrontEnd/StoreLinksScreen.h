#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkTable;
}

namespace FrontEnd {

// One app of the screen: a link per store and its button.
class StoreLinkEntry : public System::Object {
public:
    // For store 0, 2 and any store without a link of its own.
    ScriptString* link = nullptr;
    ScriptString* linkStore3 = nullptr;
    ScriptString* linkStore1 = nullptr;
    OrvaneEngine::GameObject* button = nullptr;

    static StoreLinkEntry* New(const char* link, const char* linkStore3, const char* linkStore1);
    // The link for the store (see the table in StoreLinksScreen).
    ScriptString* LinkFor(int32_t store);
    // Whether the entry hides at start for the store: a store that has a
    // column of its own (0, 1, 3) and whose link is null or empty.
    bool HiddenFor(int32_t store);
};

// A screen of buttons to the maker's other apps. At start every entry
// without a link for the build's store (0, 1 or 3) hides its button and the
// table closes the gap. Store 0 and any store but 1 and 3 use the entry's
// first link; store 2 and others never hide.
class StoreLinksScreen : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* firstLink = nullptr;
    ScriptString* secondLink = nullptr;
    Array<StoreLinkEntry*>* entries = nullptr;
    Pelk::PelkTable* layout = nullptr;
    Array<OrvaneEngine::GameObject*>* entryButtons = nullptr;

    StoreLinksScreen();
    // HideEntriesFor the build's store (kStorePlatform).
    void Start();
    // Collects the entries' buttons, hides those the store has no link for
    // and repositions the table.
    void HideEntriesFor(int32_t store);
    void OpenFirstLink();
    void OpenSecondLink();
    // Outside the entries raises "System"."IndexOutOfRangeException".
    void OpenEntry(int32_t index);
    // The link of entry i that the store opens.
    void OpenEntryLink(int32_t index, int32_t store);
    // The entry of the clicked button; a button not among the entries'
    // raises "System"."IndexOutOfRangeException".
    void OpenEntryFor(OrvaneEngine::GameObject* button);
};

}  // namespace FrontEnd
