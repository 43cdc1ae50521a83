/*
 * Supplies the current time, the date text and the script string conversions for the social data
 * classes, and keeps no state.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

#include <chrono>
#include <cstdio>

namespace OrvaneEngine::SocialPlatforms::SocialTexts {

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string DateText(int64_t date)
{
    using namespace std::chrono;
    // Floor goes to the earlier day before 1970 too, where integer division would round towards
    // zero. Date -1 falls on 1969-12-31, which starts at -86400, so secondOfDay is 86399 and the
    // time reads 23:59:59.
    const sys_days day{floor<days>(seconds(date))};
    const year_month_day ymd{day};
    const int64_t secondOfDay = date - duration_cast<seconds>(day.time_since_epoch()).count();
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

ScriptString* NewString(const std::string& text) { return ScriptString::NewUtf8(text.data(), text.size()); }

std::string Text(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace OrvaneEngine::SocialPlatforms::SocialTexts
