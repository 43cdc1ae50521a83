#pragma once

// "System.Text.Encoding": turns texts into bytes and back. UTF-8 and ASCII
// are the runtime's own; any other character set is converted by the C
// library's iconv under the name it was asked for.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace System::Text {

class Encoding : public ScriptObject {
public:
    enum Kind : int32_t { kUtf8 = 0, kAscii = 1, kConverted = 2 };

    // The character set this encoding converts, as it was asked for.
    ScriptString* _name;
    int32_t _kind;

    static Encoding* get_UTF8();
    static Encoding* get_ASCII();
    // "utf-8", "utf8", "us-ascii" and "ascii" (any case) give the runtime's
    // own; another name that iconv knows gives a converting encoding. A null
    // name raises "System"."ArgumentNullException", a name iconv does not
    // know "System"."ArgumentException".
    static Encoding* GetEncoding(ScriptString* name);

    // A new byte array; a null text raises "System"."ArgumentNullException".
    ::Array<uint8_t>* GetBytes(ScriptString* s);
    // A new string; a null array raises "System"."ArgumentNullException".
    ScriptString* GetString(::Array<uint8_t>* bytes);
    ScriptString* get_WebName() { return _name; }

    // The same conversions for engine code, without script arrays. UTF-8
    // decodes a malformed sequence as U+FFFD; ASCII encodes and decodes
    // what lies outside it as '?'; a converted set writes '?' for what it
    // cannot hold and reads U+FFFD for bytes that make no character.
    std::vector<uint8_t> Encode(std::u16string_view text) const;
    static std::vector<uint8_t> AsciiBytes(std::u16string_view text);
    ScriptString* Decode(const uint8_t* bytes, size_t count) const;
};

}  // namespace System::Text
