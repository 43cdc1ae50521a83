/*
 * Text joins the language names and the rows into one comma-separated table, a line per key.
 */
#include "Tools/DataBuilder/LanguageTable.h"

namespace LanguageTable {

namespace {

// Fields are written without quoting, so neither text may hold a comma or a line break.
struct Row {
    const char* key;
    const char* german;
};

// The menu's texts and the options screen's. The German column keeps to the
// characters of the game's fonts (ASCII).
constexpr Row kRows[] = {
    {"PLAY", "SPIELEN"},
    {"BACK", "ZURUECK"},
    {"COINS", "MUENZEN"},
    {"GARAGE", "GARAGE"},
    {"BUY", "KAUFEN"},
    {"NOT ENOUGH COINS", "ZU WENIG MUENZEN"},
    {"LOADING RACE", "RENNEN WIRD GELADEN"},
    {"GET READY", "MACH DICH BEREIT"},
    {"OPTIONS", "OPTIONEN"},
    {"LANGUAGE", "SPRACHE"},
    {"MUSIC", "MUSIK"},
    {"SOUND", "TON"},
    {"EFFECTS", "EFFEKTE"},
    {"STEERING", "LENKUNG"},
    {"BUTTONS", "TASTEN"},
    {"TILT", "NEIGEN"},
    {"SENSITIVITY", "EMPFINDLICHKEIT"},
    {"AUTO ACCELERATE", "AUTOMATISCH GAS GEBEN"},
    {"AUTO GAS", "AUTO-GAS"},
    {"PEDALS", "PEDALE"},
    {"RESET PROGRESS", "FORTSCHRITT LOESCHEN"},
    {"RESET", "LOESCHEN"},
};

}  // namespace

std::string Text()
{
    // The header comes out as "KEY,English,Deutsch".
    std::string text = "KEY";
    for (const char* language : kLanguages)
        text += std::string(",") + language;
    text += "\n";
    // The column order must match kLanguages: "PLAY" gives "PLAY,PLAY,SPIELEN". Another language
    // needs a field in Row and a term here too.
    for (const Row& row : kRows)
        text += std::string(row.key) + "," + row.key + "," + row.german + "\n";
    return text;
}

}  // namespace LanguageTable
