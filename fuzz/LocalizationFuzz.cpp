// orvane-test: game-scripts
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Scripts/UIToolkit/Controls/Localization.h"
#include "fuzz/FuzzScriptRuntime.h"

// Each input is loaded as a fresh language table, then merged into itself.
// A refused input leaves the table as it was; an accepted one leaves every
// key indexed on a row of the store, with one text slot per language.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

Array<uint8_t>* BytesOf(const uint8_t* data, size_t size)
{
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(size));
    std::copy_n(data, size, bytes->Elements());
    return bytes;
}

int32_t LanguageCount()
{
    return Pelk::Localization::languages == nullptr ? -1 : Pelk::Localization::languages->Count();
}

// Every key sits on a row of its own, each of whose texts can be read.
void CheckTable()
{
    const Pelk::TextKeyIndex& keys = Pelk::Localization::get_dictionary();
    size_t rows = 0;
    keys.ForEach([&](std::u16string_view key, int32_t row) {
        Check(!key.empty() && row >= 0 && keys.Find(key) == row);
        for (int32_t c = 0; c < LanguageCount(); ++c)
            (void)Pelk::Localization::TextAt(row, c);
        ++rows;
    });
    Check(rows == keys.size());
}

void Load(Array<uint8_t>* bytes, bool merge)
{
    const int32_t languagesBefore = LanguageCount();
    const size_t keysBefore = Pelk::Localization::get_dictionary().size();
    if (!Pelk::Localization::LoadCSV(bytes, merge)) {
        Check(LanguageCount() == languagesBefore);
        Check(Pelk::Localization::get_dictionary().size() == keysBefore);
        return;
    }
    Check(LanguageCount() >= 1);
    CheckTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&SwallowConsole);
    // A fresh table each time, the language already chosen (no preference
    // is read).
    Pelk::Localization::set_dictionary(nullptr);
    Pelk::Localization::loaded = true;
    Pelk::Localization::languages = nullptr;
    Pelk::Localization::languageName = ScriptString::NewUtf8("English");
    Array<uint8_t>* bytes = BytesOf(data, size);
    Load(bytes, false);
    Load(bytes, true);
    CollectFuzzScriptGarbage();
    return 0;
}
