// orvane-test: game-scripts
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Scripts/FrontEnd/SaveDataJson.h"
#include "fuzz/FuzzScriptRuntime.h"

namespace {

int Quiet(int, const char*, va_list) { return 0; }

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// A read record is always whole: full-length arrays and indices in range.
void RequireWhole(const FrontEnd::SaveData& r)
{
    using FrontEnd::SaveData;
    Require(r.spareInts->Count() == SaveData::kSpareLength && r.spareFlags->Count() == SaveData::kSpareLength &&
            r.spareFlags2->Count() == SaveData::kSpareLength);
    Require(r.ownedCars->Count() == SaveData::kCarCount);
    Require(r.unlockedLevels->Count() == SaveData::kLevelSlots && r.levelStars->Count() == SaveData::kLevelSlots);
    Require(r.group >= 0 && r.group < SaveData::kGroupCount && r.race >= 0 && r.race < SaveData::kRacesPerGroup);
    Require(r.selectedCar >= 0 && r.selectedCar < SaveData::kCarCount);
    Require(r.spareText != nullptr);
}

}  // namespace

// Reads the input as stored progress, then requires that what it writes
// is the library's own compact text, reads back without a problem and
// writes the same text again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&Quiet);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FrontEnd::SaveDataReadResult read = FrontEnd::SaveDataJson::Read(text);
    RequireWhole(*read.record);
    const std::string written = FrontEnd::SaveDataJson::Write(*read.record);
    Require(nlohmann::ordered_json::parse(written).dump() == written);
    const FrontEnd::SaveDataReadResult again = FrontEnd::SaveDataJson::Read(written);
    Require(again.problems.empty());
    RequireWhole(*again.record);
    Require(FrontEnd::SaveDataJson::Write(*again.record) == written);
    CollectFuzzScriptGarbage();
    return 0;
}
