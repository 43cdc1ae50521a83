/*
 * Turns a hardware model identifier into a generation number by walking a table of text rules, and
 * derives a screen density and a rendering size from such a number. The first rule that fits
 * decides, so the order of the table is part of the logic. The density and size functions see just
 * the generation, never the model text, and nothing is kept between calls.
 */
#include "Platform/UIKit/DeviceGeneration.h"

#include <cstdlib>
#include <string>

namespace {

// The number after the comma, read as leading digits (0 when there are none).
int NumberAfterComma(std::string_view model)
{
    const size_t comma = model.find(',');
    if (comma == std::string_view::npos)
        return 0;
    // The view need not end in a null character, which atoi requires, so the tail is copied into a
    // string first.
    const std::string rest(model.substr(comma + 1));
    return std::atoi(rest.c_str());
}

// The rules tried in order: a prefix (or the whole identifier), the range of
// the number after the comma it needs, and the generation it gives.
struct GenerationRule {
    std::string_view text;
    bool whole;
    int lowest;
    int highest;
    int generation;
};

// Used as the pair -kAny and kAny, this marks a rule without a number range; its negation still
// fits in an int.
constexpr int kAny = 0x7FFFFFFF;

// Specific rules must stay above the bare family prefixes at the end, which would otherwise
// swallow them. Models that fit a series but none of its ranges fall through to those: "iPad6,5"
// misses 7 to 8 and 3 to 4 and ends as GenIPadOther, while "iPad4,5" gives GenIPad4B.
constexpr GenerationRule kRules[] = {
    {"iPhone2,1", true, -kAny, kAny, GenIPhone2},
    {"iPhone3,", false, -kAny, kAny, GenIPhone3},
    {"iPhone4,", false, -kAny, kAny, GenIPhone4},
    {"iPhone5,", false, 3, kAny, GenIPhone5B},
    {"iPhone5,", false, -kAny, 2, GenIPhone5A},
    {"iPhone6,", false, -kAny, kAny, GenIPhone6},
    {"iPhone7,2", false, -kAny, kAny, GenIPhone7B},
    {"iPhone7,1", false, -kAny, kAny, GenIPhone7A},
    {"iPhone8,1", false, -kAny, kAny, GenIPhone8A},
    {"iPhone8,2", false, -kAny, kAny, GenIPhone8B},
    {"iPod1,1", true, -kAny, kAny, GenIPod1},
    {"iPod2,1", true, -kAny, kAny, GenIPod2},
    {"iPod3,1", true, -kAny, kAny, GenIPod3},
    {"iPod4,1", true, -kAny, kAny, GenIPod4},
    {"iPod5,", false, -kAny, kAny, GenIPod5},
    {"iPad1,1", true, -kAny, kAny, GenIPad1},
    {"iPad2,", false, 5, kAny, GenIPad2B},
    {"iPad2,", false, -kAny, 4, GenIPad2A},
    {"iPad3,", false, 4, kAny, GenIPad3B},
    {"iPad3,", false, -kAny, 3, GenIPad3A},
    {"iPad4,", false, 7, kAny, GenIPad4C},
    {"iPad4,", false, -kAny, 3, GenIPad4A},
    {"iPad4,", false, 4, 6, GenIPad4B},
    {"iPad5,", false, 3, kAny, GenIPad5B},
    {"iPad6,", false, 7, 8, GenIPad6B},
    {"iPad6,", false, 3, 4, GenIPad6A},
    {"iPhone", false, -kAny, kAny, GenIPhoneOther},
    {"iPad", false, -kAny, kAny, GenIPadOther},
    {"iPod", false, -kAny, kAny, GenIPodOther},
};

bool Matches(const GenerationRule& rule, std::string_view model)
{
    if (rule.whole ? model != rule.text : !model.starts_with(rule.text))
        return false;
    if (rule.lowest == -kAny && rule.highest == kAny)
        return true;
    // A model with nothing numeric after its comma counts as 0 here, so a bare "iPad2," passes the
    // range ending at 4 and gives GenIPad2A.
    const int number = NumberAfterComma(model);
    return number >= rule.lowest && number <= rule.highest;
}

}  // namespace

int DeviceGenerationForModel(std::string_view model)
{
    for (const GenerationRule& rule : kRules)
        if (Matches(rule, model))
            return rule.generation;
    return GenNone;
}

int ScreenDensityForGeneration(int generation)
{
    switch (generation) {
    case 1: case 2: case 3: case 4: case 5: case 6: case GenIPad2B:
        return 163;
    case GenIPad1: case GenIPad2A:
        return 132;
    case GenIPad3A: case GenIPad3B: case GenIPad4A: case GenIPad5B: case GenIPad6B: case GenIPadOther:
        return 264;
    case GenIPhone7A: case GenIPhone8B:
        return 401;
    case GenIPhoneOther: case GenIPodOther:
        return 326;
    default:
        // Known generations not listed above share 326, GenIPhone6 (18) for example; 0 and unknown
        // values such as 10004 give -1.
        return generation >= 1 && generation <= 28 ? 326 : -1;
    }
}

RenderingSize TargetResolutionFor(int setting, int generation, int screenWidth, int screenHeight)
{
    float scale = 1.0f;
    switch (setting) {
    case 3:
        scale = generation == GenIPhone3 ? 0.6f : generation == GenIPad1 ? 0.5f : 0.75f;
        break;
    case 4:
        scale = generation == GenIPhone3 ? 0.8f : generation == GenIPad1 ? 0.75f : 1.0f;
        break;
    case 5:
        // The fixed sizes ignore both the screen's size and its orientation.
        return {320, 480};
    case 6:
        return {640, 960};
    case 7:
        return {768, 1024};
    default:
        return {screenWidth, screenHeight};
    }
    // With setting 3 on GenIPhone7B, a 750 x 1334 screen gives 562.5 x 1000.5, hence 562 x 1000.
    return {static_cast<int>(static_cast<float>(screenWidth) * scale),
            static_cast<int>(static_cast<float>(screenHeight) * scale)};
}
