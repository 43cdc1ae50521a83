#include "Scripts/FrontEnd/SaveDataJson.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace FrontEnd {

namespace {

using Json = nlohmann::ordered_json;

// Reads the members of one text into a record, noting each mend.
class Reader {
public:
    Reader(const Json& object, SaveDataReadResult& result) : m_Object(object), m_Result(result) {}

    void Int(const char* name, int32_t& field)
    {
        if (const Json* value = Member(name))
        {
            if (IsInt(*value))
                field = value->get<int32_t>();
            else
                Problem(name, "is not a whole number in range");
        }
    }
    void Float(const char* name, float& field)
    {
        if (const Json* value = Member(name))
        {
            if (value->is_number())
                field = value->get<float>();
            else
                Problem(name, "is not a number");
        }
    }
    void Bool(const char* name, bool& field)
    {
        if (const Json* value = Member(name))
        {
            if (value->is_boolean())
                field = value->get<bool>();
            else
                Problem(name, "is not true or false");
        }
    }
    void Text(const char* name, ScriptString*& field)
    {
        if (const Json* value = Member(name))
        {
            if (value->is_string())
                {
                const std::string& text = value->get_ref<const std::string&>();
                field = ScriptString::NewUtf8(text.data(), text.size());
            }
            else
                Problem(name, "is not a text");
        }
    }
    void Ints(const char* name, Array<int32_t>* field)
    {
        Elements(name, field, [](const Json& item) { return IsInt(item); },
                 [](const Json& item) { return item.get<int32_t>(); });
    }
    void Bools(const char* name, Array<bool>* field)
    {
        Elements(name, field, [](const Json& item) { return item.is_boolean(); },
                 [](const Json& item) { return item.get<bool>(); });
    }
    // An index read out of [0, count) becomes 0.
    void InRange(const char* name, int32_t& field, int32_t count)
    {
        if (field < 0 || field >= count)
        {
            Problem(name, "is out of range (" + std::to_string(field) + ")");
            field = 0;
        }
    }

private:
    static bool IsInt(const Json& value)
    {
        if (value.is_number_integer() && !value.is_number_unsigned())
        {
            const int64_t v = value.get<int64_t>();
            return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        }
        return value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
    }
    const Json* Member(const char* name) const
    {
        auto found = m_Object.find(name);
        return found == m_Object.end() ? nullptr : &*found;
    }
    void Problem(const char* name, const std::string& what)
    {
        m_Result.problems.push_back(std::string("\"") + name + "\" " + what);
    }
    // Fills the field's array, which keeps its length, from the text's array.
    template <class T, class Check, class Get>
    void Elements(const char* name, Array<T>* field, Check check, Get get)
    {
        const Json* value = Member(name);
        if (value == nullptr)
            return;
        if (!value->is_array())
            return Problem(name, "is not an array");
        const size_t length = static_cast<size_t>(field->Count());
        if (value->size() != length)
            Problem(name, "has " + std::to_string(value->size()) + " entries instead of " + std::to_string(length));
        bool mistyped = false;
        for (size_t i = 0; i < length && i < value->size(); ++i)
        {
            const Json& item = (*value)[i];
            if (check(item))
                (*field)[i] = get(item);
            else
                mistyped = true;
        }
        if (mistyped)
            Problem(name, "has entries of the wrong type");
    }

    const Json& m_Object;
    SaveDataReadResult& m_Result;
};

void ReadMembers(Reader& in, SaveData& r)
{
    in.Int("coins", r.coins);
    in.Ints("spareInts", r.spareInts);
    in.Bools("spareFlags", r.spareFlags);
    in.Bool("adsEnabled", r.adsEnabled);
    in.Int("group", r.group);
    in.Int("race", r.race);
    in.Bools("ownedCars", r.ownedCars);
    in.Bools("unlockedLevels", r.unlockedLevels);
    in.Ints("levelStars", r.levelStars);
    in.Bools("spareFlags2", r.spareFlags2);
    in.Int("spareIntA", r.spareIntA);
    in.Int("spareIntB", r.spareIntB);
    in.Float("tiltSensitivity", r.tiltSensitivity);
    in.Bool("autoAccelerate", r.autoAccelerate);
    in.Bool("pedalLayout", r.pedalLayout);
    in.Bool("steerWithButtons", r.steerWithButtons);
    in.Float("musicVolume", r.musicVolume);
    in.Float("effectsVolume", r.effectsVolume);
    in.Bool("markerFlag", r.markerFlag);
    in.Bool("spareFlagA", r.spareFlagA);
    in.Bool("ratingAnswered", r.ratingAnswered);
    in.Bool("spareFlagB", r.spareFlagB);
    in.Int("selectedCar", r.selectedCar);
    in.Text("spareText", r.spareText);
    in.InRange("group", r.group, SaveData::kGroupCount);
    in.InRange("race", r.race, SaveData::kRacesPerGroup);
    in.InRange("selectedCar", r.selectedCar, SaveData::kCarCount);
}

template <class T>
Json ArrayOf(const Array<T>* items)
{
    Json out = Json::array();
    if (items == nullptr)
        return out;
    auto& slots = out.get_ref<Json::array_t&>();
    slots.reserve(static_cast<size_t>(items->Count()));
    for (int32_t i = 0; i < items->Count(); ++i)
        slots.emplace_back((*items)[static_cast<uintptr_t>(i)]);
    return out;
}

}  // namespace

SaveDataReadResult SaveDataJson::Read(std::string_view text)
{
    SaveDataReadResult result;
    result.record = SaveData::New();
    const Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        result.problems.emplace_back("the text is not JSON");
    else if (!parsed.is_object())
        result.problems.emplace_back("the text is not a JSON object");
    else
    {
        Reader reader(parsed, result);
        ReadMembers(reader, *result.record);
    }
    return result;
}

std::string SaveDataJson::Write(const SaveData& r)
{
    Json out = Json::object();
    out["coins"] = r.coins;
    out["spareInts"] = ArrayOf(r.spareInts);
    out["spareFlags"] = ArrayOf(r.spareFlags);
    out["adsEnabled"] = r.adsEnabled;
    out["group"] = r.group;
    out["race"] = r.race;
    out["ownedCars"] = ArrayOf(r.ownedCars);
    out["unlockedLevels"] = ArrayOf(r.unlockedLevels);
    out["levelStars"] = ArrayOf(r.levelStars);
    out["spareFlags2"] = ArrayOf(r.spareFlags2);
    out["spareIntA"] = r.spareIntA;
    out["spareIntB"] = r.spareIntB;
    out["tiltSensitivity"] = r.tiltSensitivity;
    out["autoAccelerate"] = r.autoAccelerate;
    out["pedalLayout"] = r.pedalLayout;
    out["steerWithButtons"] = r.steerWithButtons;
    out["musicVolume"] = r.musicVolume;
    out["effectsVolume"] = r.effectsVolume;
    out["markerFlag"] = r.markerFlag;
    out["spareFlagA"] = r.spareFlagA;
    out["ratingAnswered"] = r.ratingAnswered;
    out["spareFlagB"] = r.spareFlagB;
    out["selectedCar"] = r.selectedCar;
    out["spareText"] = r.spareText == nullptr ? std::string() : ScriptString::ToUtf8(r.spareText);
    return out.dump();
}

}  // namespace FrontEnd
