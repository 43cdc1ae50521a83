#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// Opens web and store pages, kept across scenes. OpenURL is the one way
// every screen opens a URL: it logs it and hands it to the platform.
// OpenStorePage builds a store page URL from a source text, whose query
// parts (the app id and the source) are percent-encoded.
class ExternalLinks : public PersistentSingleton<ExternalLinks> {
public:
    static constexpr const char* kObjectName = "ExternalLinks";

    ScriptString* defaultBase = nullptr;
    ScriptString* firstAlternativeBase = nullptr;
    ScriptString* secondAlternativeBase = nullptr;
    ScriptString* appId = nullptr;
    int32_t storeIndex = 0;

    // Indexed by storeIndex, each made with one entry, the empty text: the
    // app pages, the badge icon names and the badge button sprite names.
    static Array<ScriptString*>* s_AppPages;
    static Array<ScriptString*>* s_BadgeIcons;
    static Array<ScriptString*>* s_BadgeButtons;
    static Array<ScriptString*>* AppPages();
    static Array<ScriptString*>* BadgeIcons();
    static Array<ScriptString*>* BadgeButtons();
    // The table entry at the index; outside the table raises
    // "System"."IndexOutOfRangeException".
    static ScriptString* Entry(Array<ScriptString*>* table, int32_t index);

    ExternalLinks();

    // Logs kOpenURLPrefix and the URL, then Application::OpenURL.
    static void OpenURL(ScriptString* url);
    void OpenStorePage(ScriptString* source);
    void OpenAppPage();

    // The store page URL OpenStorePage opens.
    std::string StorePageURL(ScriptString* source);
    // The text with every byte outside the unreserved set (letters, digits,
    // "-", ".", "_", "~") written as "%XX".
    static std::string PercentEncode(const std::string& text);
};

}  // namespace FrontEnd
