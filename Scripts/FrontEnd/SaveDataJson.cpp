/*
 * Turns the record into one compact JSON object and back. Read starts from a record of defaults
 * and lets Reader overwrite only fields whose members are present and well formed, so a damaged or
 * incomplete text still gives a usable record plus a list of problems. Write sends the members
 * through Writer, which builds the text piece by piece. ReadMembers and Write must name the same
 * members: one left out of either is lost over a save and load without any problem being noted.
 */
#include "Scripts/FrontEnd/SaveDataJson.h"

#include <charconv>
#include <cmath>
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

    // A missing member leaves the field at its default and counts as no problem; a member of the
    // wrong kind also leaves the field alone but is noted. The other readers of single values work
    // the same way.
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
            // The type is tested first because get throws on a value that is not a number, such as
            // a text.
            const double read = value->is_number() ? value->get<double>() : 0.0;
            // The range is checked on the double, before the cast: 1e39 is a valid double but lies
            // beyond the largest float, about 3.4e38, and is refused.
            if (value->is_number() && std::fabs(read) <= std::numeric_limits<float>::max())
                field = static_cast<float>(read);
            else
                Problem(name, "is not a number in range");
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
                // The length is passed along because a JSON text may contain a zero character,
                // where a plain C string would end.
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
        // The parser stores whole numbers from 0 up as unsigned and negative ones as signed, and
        // is_number_integer is true for both. Each kind is compared in its own 64-bit type,
        // because 18446744073709551615 read as int64_t would become -1 and pass.
        if (value.is_number_integer() && !value.is_number_unsigned())
        {
            const int64_t v = value.get<int64_t>();
            return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        }
        // A number written as 5.0, or one too large for 64 bits, is parsed as floating point and
        // fails both tests.
        return value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max();
    }
    // Null means that the member is absent. A JSON null is a present value, so it comes back as a
    // pointer and ends up as a problem of the wrong type.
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
        // A wrong length is noted but the entries are still read. With 17 slots and 16 entries the
        // last slot keeps its default; with 18 entries the last one is ignored.
        if (value->size() != length)
            Problem(name, "has " + std::to_string(value->size()) + " entries instead of " + std::to_string(length));
        // One flag for the whole array, so a hundred bad entries add one problem and not a
        // hundred. Good entries around a bad one are still taken.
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

    // Both members are references, so the parsed text and the result must outlive the reader.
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
    // These run after the reads above because they check the fields, not the text. A group of 7 is
    // a valid whole number but no valid index, so it is noted and set to 0; the highest values,
    // group 3 and race 3, give level index 15.
    in.InRange("group", r.group, SaveData::kGroupCount);
    in.InRange("race", r.race, SaveData::kRacesPerGroup);
    in.InRange("selectedCar", r.selectedCar, SaveData::kCarCount);
}

// Writes the record's object straight into text, as the library's compact
// dump of the same members would read (numbers and texts formatted by it).
class Writer {
public:
    // Reserving cuts down on regrowth while appending; an array of 100 false flags alone takes 601
    // characters.
    Writer() { m_Text.reserve(2048); }

    void Int(const char* name, int32_t value)
    {
        Name(name);
        AppendInt(value);
    }
    void Float(const char* name, float value)
    {
        Name(name);
        // The float is widened to double, so 0.1f is written as 0.10000000149011612 and casts back
        // to the same float. A value that is not finite is dumped as null, which Reader::Float
        // notes as a problem.
        m_Text += Json(value).dump();
    }
    void Bool(const char* name, bool value)
    {
        Name(name);
        m_Text += value ? "true" : "false";
    }
    // A null text is written as "", so it comes back as an empty text and not as null.
    void Text(const char* name, const ScriptString* value)
    {
        Name(name);
        // A text that is no valid UTF-8 is written with replacement characters.
        m_Text += Json(value == nullptr ? std::string() : ScriptString::ToUtf8(value))
                      .dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    void Ints(const char* name, const Array<int32_t>* items)
    {
        Elements(name, items, [this](int32_t v) { AppendInt(v); });
    }
    void Bools(const char* name, const Array<bool>* items)
    {
        Elements(name, items, [this](bool v) { m_Text += v ? "true" : "false"; });
    }
    std::string Finish()
    {
        // An empty text means that no member has opened the object yet, so both braces are needed.
        // The text is then moved out, which ends the writer's use.
        m_Text += m_Text.empty() ? "{}" : "}";
        return std::move(m_Text);
    }

private:
    void Name(const char* name)
    {
        // The empty text doubles as the mark of the first member, which opens the object where
        // later ones add a comma. Names are not escaped, so they must contain no quotes or
        // backslashes.
        m_Text += m_Text.empty() ? "{\"" : ",\"";
        m_Text += name;
        m_Text += "\":";
    }
    void AppendInt(int32_t value)
    {
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        // It writes no terminator, hence the append by range.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        m_Text.append(digits, end);
    }
    template <class T, class Append>
    void Elements(const char* name, const Array<T>* items, Append append)
    {
        Name(name);
        m_Text += '[';
        // A null array is written as [], which a later read notes as having 0 entries.
        const int32_t count = items == nullptr ? 0 : items->Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                m_Text += ',';
            append((*items)[static_cast<uintptr_t>(i)]);
        }
        m_Text += ']';
    }

    std::string m_Text;
};

}  // namespace

SaveDataReadResult SaveDataJson::Read(std::string_view text)
{
    SaveDataReadResult result;
    // Created before parsing, so a text that fails to parse still returns a record of defaults.
    result.record = SaveData::New();
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // instead of a throw.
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
    Writer out;
    out.Int("coins", r.coins);
    out.Ints("spareInts", r.spareInts);
    out.Bools("spareFlags", r.spareFlags);
    out.Bool("adsEnabled", r.adsEnabled);
    out.Int("group", r.group);
    out.Int("race", r.race);
    out.Bools("ownedCars", r.ownedCars);
    out.Bools("unlockedLevels", r.unlockedLevels);
    out.Ints("levelStars", r.levelStars);
    out.Bools("spareFlags2", r.spareFlags2);
    out.Int("spareIntA", r.spareIntA);
    out.Int("spareIntB", r.spareIntB);
    out.Float("tiltSensitivity", r.tiltSensitivity);
    out.Bool("autoAccelerate", r.autoAccelerate);
    out.Bool("pedalLayout", r.pedalLayout);
    out.Bool("steerWithButtons", r.steerWithButtons);
    out.Float("musicVolume", r.musicVolume);
    out.Float("effectsVolume", r.effectsVolume);
    out.Bool("markerFlag", r.markerFlag);
    out.Bool("spareFlagA", r.spareFlagA);
    out.Bool("ratingAnswered", r.ratingAnswered);
    out.Bool("spareFlagB", r.spareFlagB);
    out.Int("selectedCar", r.selectedCar);
    out.Text("spareText", r.spareText);
    return out.Finish();
}

}  // namespace FrontEnd
