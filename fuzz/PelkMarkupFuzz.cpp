// orvane-test: game-scripts
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "fuzz/FuzzScriptRuntime.h"

// Each input is a text of UTF-16 units, two bytes each, low byte first (lone
// surrogates and an odd last byte included: the byte is dropped). At every
// index the full ReadTag (over a colour stack, premultiplying when the first
// unit is odd) and the short form must agree on whether a tag starts there
// and where it ends; a tag ends within the text and past its '['; the colour
// stack keeps its base colour; the alpha and the colours stay finite, the
// alpha within 0..1. StripSymbols gives a text no longer than the input, the
// input itself when it removed nothing.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

bool Finite(OrvaneEngine::Color c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&SwallowConsole);
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    ScriptString* text = ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
    const bool premultiply = !units.empty() && (units[0] & 1) != 0;
    const int32_t length = text->Length();

    auto* colors = Pelk::BufferList<OrvaneEngine::Color>::New();
    colors->Add(OrvaneEngine::Color(1, 1, 1, 1));
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    Pelk::PelkText::tagAlpha = 1.0f;
    for (int32_t i = 0; i < length; ++i) {
        int32_t full = i;
        int32_t shortForm = i;
        const bool fullRead = Pelk::PelkText::ReadTag(text, full, colors, premultiply, sub, bold, italic, underline,
                                                       strike, ignoreColor);
        const bool shortRead = Pelk::PelkText::ReadTag(text, shortForm);
        Check(fullRead == shortRead && full == shortForm);
        Check(fullRead ? full >= i + 3 && full <= length && units[static_cast<size_t>(i)] == u'[' : full == i);
        Check(colors->size >= 1 && sub >= 0 && sub <= 2);
        Check(Pelk::PelkText::tagAlpha >= 0.0f && Pelk::PelkText::tagAlpha <= 1.0f);
        Check(Finite((*colors)[colors->size - 1]));
    }

    ScriptString* stripped = Pelk::PelkText::StripSymbols(text);
    Check(stripped != nullptr && stripped->Length() <= length);
    if (stripped->Length() == length)
        Check(stripped == text);
    CollectFuzzScriptGarbage();
    return 0;
}
