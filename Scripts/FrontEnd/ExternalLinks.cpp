/*
 * Turns a source text or the store index into a URL and passes it to OpenURL, where it is logged
 * and opened. StorePageURL only builds the text, so it can be called without opening anything. The
 * page and badge tables are static, shared by all users of the class, and are created on first
 * request or by the constructor. The scene fields choose the store, the app id and the base
 * addresses.
 */
#include "Scripts/FrontEnd/ExternalLinks.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

Array<ScriptString*>* ExternalLinks::s_AppPages = nullptr;
Array<ScriptString*>* ExternalLinks::s_BadgeIcons = nullptr;
Array<ScriptString*>* ExternalLinks::s_BadgeButtons = nullptr;

namespace {

// Takes the table pointer by reference, so that the new array lands in the static field itself.
// Later calls return that same array, including entries written to it since.
Array<ScriptString*>* TableWithOneEmptyEntry(Array<ScriptString*>*& table)
{
    if (table == nullptr)
    {
        table = Array<ScriptString*>::New(1);
        (*table)[0] = ScriptString::NewUtf8("");
    }
    return table;
}

// A null text reads as an empty one, so URL parts left unset drop out instead of failing.
std::string LinkText(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

bool IsFixedText(ScriptString* text, const char* fixed) { return text != nullptr && ScriptString::ToUtf8(text) == fixed; }

}  // namespace

ExternalLinks::ExternalLinks()
{
    // Called for their side effect: once an instance exists, code that reads the static fields
    // directly finds the tables made.
    AppPages();
    BadgeIcons();
    BadgeButtons();
}

Array<ScriptString*>* ExternalLinks::AppPages() { return TableWithOneEmptyEntry(s_AppPages); }
Array<ScriptString*>* ExternalLinks::BadgeIcons() { return TableWithOneEmptyEntry(s_BadgeIcons); }
Array<ScriptString*>* ExternalLinks::BadgeButtons() { return TableWithOneEmptyEntry(s_BadgeButtons); }

ScriptString* ExternalLinks::Entry(Array<ScriptString*>* table, int32_t index) { return Racing::At(table, index); }

void ExternalLinks::OpenURL(ScriptString* url)
{
    const std::string text = LinkText(url);
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8((FrontEndTexts::kOpenURLPrefix + text).c_str()));
    OrvaneEngine::Application::OpenURL(ScriptString::NewUtf8(text.c_str()));
}

// Works on bytes, so a UTF-8 character of several bytes gives one "%XX" for each. Text that is
// already encoded is encoded again: "%" becomes "%25".
std::string ExternalLinks::PercentEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The unsigned type matters: a byte above 127 held in a signed char would make the shift below
    // give a negative index.
    for (const unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            encoded += static_cast<char>(c);
        else
        {
            encoded += '%';
            // High four bits first, then the low four: a space, 0x20, gives digits 2 and 0, so
            // "%20".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

std::string ExternalLinks::StorePageURL(ScriptString* source)
{
    // The match is exact and case-sensitive; a null or unknown source takes the default base.
    ScriptString* base = IsFixedText(source, FrontEndTexts::kFirstStoreSource)    ? firstAlternativeBase
                         : IsFixedText(source, FrontEndTexts::kSecondStoreSource) ? secondAlternativeBase
                                                                             : defaultBase;
    // Any index but 0 means the secondary store here, whereas OpenAppPage uses the same field as a
    // table index, which must lie inside the table.
    const char* store = storeIndex == 0 ? FrontEndTexts::kStorePagePrimary : FrontEndTexts::kStorePageSecondary;
    // The app id and the source come from callers and scene data: encoded,
    // so neither can add or break query parameters.
    return LinkText(base) + FrontEndTexts::kStorePageApp + PercentEncode(LinkText(appId)) +
           FrontEndTexts::kStorePageStore + store + FrontEndTexts::kStorePageSource + PercentEncode(LinkText(source));
}

void ExternalLinks::OpenStorePage(ScriptString* source)
{
    OpenURL(ScriptString::NewUtf8(StorePageURL(source).c_str()));
}

void ExternalLinks::OpenAppPage() { OpenURL(Entry(AppPages(), storeIndex)); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ExternalLinks, OrvaneEngine::ScriptBehaviour, FIELD(defaultBase),
                    FIELD(firstAlternativeBase), FIELD(secondAlternativeBase), FIELD(appId), FIELD(storeIndex),
                    STATIC_FIELD(s_AppPages), STATIC_FIELD(s_BadgeIcons), STATIC_FIELD(s_BadgeButtons),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(get_Instance), METHOD(OpenURL), METHOD(OpenStorePage),
                    METHOD(OpenAppPage));
