// orvane-test: game-scripts
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ScriptRuntime/Dictionary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/WWW.h"
#include "Scripts/EngineApi/WebTranscoder.h"
#include "fuzz/FuzzScriptRuntime.h"

// Each input is a response header block as a server could send it (UTF-8,
// malformed sequences read as U+FFFD) and, as bytes, an escaped form body.
// The header parser must answer at most one entry a line, none of whose
// names holds a lower-case ASCII letter or a line break; escaping any bytes
// and unescaping them again must give the same bytes back; unescaping never
// makes more bytes than it was given.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

size_t LineCount(std::u16string_view text)
{
    size_t lines = 1;
    for (char16_t c : text)
        lines += c == u'\n' || c == u'\r' ? 1 : 0;
    return lines;
}

void CheckHeaders(ScriptString* text)
{
    OrvaneEngine::WWW::HeaderDictionary* headers = OrvaneEngine::WWW::ParseHeaderText(text);
    Check(static_cast<size_t>(headers->get_Count()) <= LineCount(text->View()));
    for (int32_t i = 0; i < headers->get_Count(); ++i) {
        for (char16_t c : headers->KeyAt(i)->View())
            Check(!(c >= u'a' && c <= u'z') && c != u'\r' && c != u'\n');
        for (char16_t c : headers->ValueAt(i)->View())
            Check(c != u'\r' && c != u'\n');
    }
}

void CheckEscaping(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> escaped;
    OrvaneEngine::WebTranscoder::AppendUrlEscaped(input, escaped);
    for (uint8_t b : escaped)
        Check(b > 0x20 && b < 0x7F);
    std::vector<uint8_t> back;
    OrvaneEngine::WebTranscoder::AppendUrlUnescaped(escaped, back);
    Check(back.size() == size && std::equal(back.begin(), back.end(), data));

    std::vector<uint8_t> unescaped;
    OrvaneEngine::WebTranscoder::AppendUrlUnescaped(input, unescaped);
    Check(unescaped.size() <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&SwallowConsole);
    ScriptString* text = ScriptString::NewUtf8(reinterpret_cast<const char*>(data), size);
    CheckHeaders(text);
    CheckEscaping(data, size);
    // The script-side door over the same text: ASCII bytes, unescaped, UTF-8.
    (void)OrvaneEngine::WWW::UnescapeText(text);
    CollectFuzzScriptGarbage();
    return 0;
}
