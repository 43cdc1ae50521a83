/*
 * Finds a locale name in the environment and maps its first two characters to a number through a
 * table.
 */
#include "Platform/System/SystemLanguage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct LanguageCode {
    char code[3];
    int number;
};

// Searched in this order: the first match wins.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// The locale the C library would use for messages; null when none is set.
const char* ProcessLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        // An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES unset and LANG
        // "de_DE.UTF-8", LANG decides and the language is 15.
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return nullptr;
}

}  // namespace

int LanguageFromCode(const char* code)
{
    // The order matters: code[1] is read only once code[0] is known not to end the string. The
    // locale "C" stops here.
    if (code == nullptr || code[0] == '\0' || code[1] == '\0')
        return kUnknownLanguage;
    for (const LanguageCode& entry : kLanguageCodes)
    {
        // Case counts and the rest is ignored: "pt_BR.UTF-8" gives 28, "PT" matches nothing.
        if (std::strncmp(code, entry.code, 2) == 0)
            return entry.number;
    }
    return kUnknownLanguage;
}

int LanguageFromEnvironment()
{
    return LanguageFromCode(ProcessLocale());
}

int SystemLanguage()
{
    // Changes to the environment after the first call go unnoticed here.
    static const int language = LanguageFromEnvironment();
    return language;
}
