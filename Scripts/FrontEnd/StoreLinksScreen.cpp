/*
 * Opens links to other apps and hides the buttons of entries that have none for the build's store.
 * Start runs HideEntriesFor, which also fills entryButtons; OpenEntryFor searches that array, so
 * it depends on Start having run. A clicked button becomes an index, and the index a link through
 * OpenEntry, OpenEntryLink and LinkFor.
 */
#include "Scripts/FrontEnd/StoreLinksScreen.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ExternalLinks.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/StorePlatform.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"

namespace FrontEnd {

namespace {

// A null text becomes an empty string, which IsEmptyLink treats the same as a missing link.
ScriptString* LinkOrEmpty(const char* text) { return ScriptString::NewUtf8(text == nullptr ? "" : text); }

bool IsEmptyLink(ScriptString* text) { return text == nullptr || text->Length() == 0; }

}  // namespace

StoreLinkEntry* StoreLinkEntry::New(const char* link, const char* linkStore3, const char* linkStore1)
{
    StoreLinkEntry* entry = NewScriptObject<StoreLinkEntry>();
    entry->link = LinkOrEmpty(link);
    entry->linkStore3 = LinkOrEmpty(linkStore3);
    entry->linkStore1 = LinkOrEmpty(linkStore1);
    return entry;
}

ScriptString* StoreLinkEntry::LinkFor(int32_t store)
{
    return store == 1 ? linkStore1 : store == 3 ? linkStore3 : link;
}

// The column test comes first because LinkFor falls back to link for other stores: with an empty
// link, store 0 hides the entry while store 2 or -1 keeps it.
bool StoreLinkEntry::HiddenFor(int32_t store)
{
    const bool ownColumn = store == 0 || store == 1 || store == 3;
    return ownColumn && IsEmptyLink(LinkFor(store));
}

// The second entry has an empty store-1 link, so HiddenFor(1) is true for it and its button
// disappears in a store-1 build.
StoreLinksScreen::StoreLinksScreen()
    : firstLink(ScriptString::NewUtf8(FrontEndTexts::kStoreLinksFirst)),
      secondLink(ScriptString::NewUtf8(FrontEndTexts::kStoreLinksSecond)),
      entries(Array<StoreLinkEntry*>::New(2))
{
    (*entries)[0] = StoreLinkEntry::New(FrontEndTexts::kStoreEntryRally, FrontEndTexts::kStoreEntryRallyStore3,
                                        FrontEndTexts::kStoreEntryRallyStore1);
    (*entries)[1] = StoreLinkEntry::New(FrontEndTexts::kStoreEntryKart, FrontEndTexts::kStoreEntryKartStore3, "");
}

void StoreLinksScreen::Start() { HideEntriesFor(kStorePlatform); }

void StoreLinksScreen::HideEntriesFor(int32_t store)
{
    const int32_t count = Racing::CountOf(entries);
    entryButtons = Array<OrvaneEngine::GameObject*>::New(count);
    // This pass puts each entry through Required before any button is hidden, so the second pass
    // can use the entries directly. Index i in entryButtons matches index i in entries.
    for (int32_t i = 0; i < count; ++i)
        (*entryButtons)[static_cast<uintptr_t>(i)] = Racing::Required(Racing::At(entries, i))->button;
    for (int32_t i = 0; i < count; ++i)
    {
        StoreLinkEntry* entry = Racing::At(entries, i);
        if (entry->HiddenFor(store))
            Racing::Required(entry->button)->SetActive(false);
    }
    // The table is laid out only after the hiding is done, and an unset layout is simply skipped.
    if (OrvaneEngine::Object::op_Implicit(layout))
        layout->Reposition();
}

void StoreLinksScreen::OpenFirstLink() { ExternalLinks::OpenURL(firstLink); }

void StoreLinksScreen::OpenSecondLink() { ExternalLinks::OpenURL(secondLink); }

void StoreLinksScreen::OpenEntry(int32_t index) { OpenEntryLink(index, kStorePlatform); }

void StoreLinksScreen::OpenEntryLink(int32_t index, int32_t store)
{
    ExternalLinks::OpenURL(Racing::Required(Racing::At(entries, index))->LinkFor(store));
}

void StoreLinksScreen::OpenEntryFor(OrvaneEngine::GameObject* button)
{
    int32_t found = -1;
    // Buttons are compared by identity, and the loop stops at the first match.
    for (int32_t i = 0; i < Racing::CountOf(entryButtons) && found < 0; ++i)
        if ((*entryButtons)[static_cast<uintptr_t>(i)] == button)
            found = i;
    if (found < 0)
        Racing::RaiseIndexOutOfRange();
    OpenEntry(found);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::StoreLinkEntry, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(link), FIELD(linkStore3), FIELD(linkStore1), FIELD(button));
ORVANE_SCRIPT_CLASS(FrontEnd::StoreLinksScreen, OrvaneEngine::ScriptBehaviour, FIELD(firstLink), FIELD(secondLink),
                    FIELD(entries), FIELD(layout), FIELD(entryButtons), METHOD(Start), METHOD(OpenFirstLink),
                    METHOD(OpenSecondLink), METHOD(OpenEntry), METHOD(OpenEntryFor));
