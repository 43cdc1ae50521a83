// Prints the race results the game has stored: the stars of each level that
// has any, from the player's record in the preferences of a documents folder
// (the file "UserDefaults.dat" in it, as the player writes it when it quits).
//
//   orvane-progress <documents folder>    one line per level with stars,
//                                          "Level <n>: <stars> stars" (levels
//                                          from 1), or "No stars stored"
//   orvane-progress -all <documents folder>  the whole progress: "Coins: <n>",
//                                          "Cars owned: <i>, ..." and "Car
//                                          selected: <i>" (catalogue indices
//                                          from 0), "Levels open: <n>, ..."
//                                          (from 1; the first is always open),
//                                          then the stars' lines
//   orvane-progress -help (or --help, -h) the usage
//
// Exit status 0 when the record was read, 1 when the folder holds no
// preferences, no record or a record that is not the game's, 2 for a wrong
// command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/UserDefaults.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"

namespace {

const char* const kStarsMember = "levelStars";

void PrintUsage(std::FILE* stream, const char* program)
{
    std::fprintf(stream,
                 "usage: %s [-all] <documents folder>\n"
                 "  <documents folder>   the folder whose preferences (%s) hold the player's record\n"
                 "  -all                 print the coins, the cars owned and selected and the levels open before the stars\n"
                 "  -help, --help, -h    print this text and quit\n",
                 program, UserDefaults::kStandardFileName);
}

bool IsHelpEntry(const char* entry)
{
    return std::strcmp(entry, "-help") == 0 || std::strcmp(entry, "--help") == 0 || std::strcmp(entry, "-h") == 0;
}

// The stored record's text; empty when there is none. The file is only
// read (a damaged one stays where it is).
std::string RecordText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UserDefaults::ValueMap values;
    if (!in.good() && !in.eof())
        return {};
    if (!UserDefaults::Decode(bytes, values))
        return {};
    const auto found = values.find(FrontEnd::SaveDataHolder::kSaveKey);
    if (found == values.end() || found->second.index() != UserDefaults::kText)
        return {};
    return std::get<std::string>(found->second);
}

// "<title>: " and the places (plus `first`) of the record's list whose
// entries are true, the first always among them with `alwaysFirst`; "none"
// for none; a list missing or of the wrong kind as "?".
void PrintTrueEntries(const nlohmann::json& record, const char* member, const char* title, size_t first,
                      bool alwaysFirst)
{
    std::string places = alwaysFirst ? std::to_string(first) : std::string();
    const auto list = record.find(member);
    if (list == record.end() || !list->is_array()) {
        places = "?";
    } else {
        for (size_t i = alwaysFirst ? 1 : 0; i < list->size(); ++i)
            if ((*list)[i].is_boolean() && (*list)[i].get<bool>())
                places += (places.empty() ? "" : ", ") + std::to_string(i + first);
    }
    std::printf("%s: %s\n", title, places.empty() ? "none" : places.c_str());
}

void PrintWholeNumber(const nlohmann::json& record, const char* member, const char* title)
{
    const auto value = record.find(member);
    if (value == record.end() || !value->is_number_integer())
        std::printf("%s: ?\n", title);
    else
        std::printf("%s: %lld\n", title, value->get<long long>());
}

int PrintProgress(const std::string& text, const std::string& file, bool all)
{
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object() || !record.contains(kStarsMember) || !record[kStarsMember].is_array()) {
        std::fprintf(stderr, "orvane-progress: the record in %s has no \"%s\"\n", file.c_str(), kStarsMember);
        return 1;
    }
    if (all) {
        PrintWholeNumber(record, "coins", "Coins");
        PrintTrueEntries(record, "ownedCars", "Cars owned", 0, false);
        PrintWholeNumber(record, "selectedCar", "Car selected");
        // The game keeps the first level open whatever the record says.
        PrintTrueEntries(record, "unlockedLevels", "Levels open", 1, true);
    }
    int printed = 0;
    const nlohmann::json& stars = record[kStarsMember];
    for (size_t level = 0; level < stars.size(); ++level) {
        if (!stars[level].is_number_integer() || stars[level].get<long long>() <= 0)
            continue;
        const long long count = stars[level].get<long long>();
        std::printf("Level %zu: %lld star%s\n", level + 1, count, count == 1 ? "" : "s");
        ++printed;
    }
    if (printed == 0)
        std::printf("No stars stored\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsHelpEntry(argv[i])) {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
    const bool all = argc >= 2 && std::strcmp(argv[1], "-all") == 0;
    const int folderEntry = all ? 2 : 1;
    if (argc != folderEntry + 1 || argv[folderEntry][0] == '-') {
        if (argc > folderEntry && argv[folderEntry][0] == '-')
            std::fprintf(stderr, "Unknown option: %s\n", argv[folderEntry]);
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    const std::filesystem::path file = std::filesystem::path(argv[folderEntry]) / UserDefaults::kStandardFileName;
    if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "orvane-progress: no preferences at %s\n", file.c_str());
        return 1;
    }
    const std::string text = RecordText(file);
    if (text.empty()) {
        std::fprintf(stderr, "orvane-progress: the preferences at %s hold no record of the game\n", file.c_str());
        return 1;
    }
    return PrintProgress(text, file.string(), all);
}
