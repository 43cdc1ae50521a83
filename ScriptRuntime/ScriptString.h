#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptObject.h"

// "System.String": after the object header a 32-bit length in UTF-16 code
// units, then the code units (followed by one terminating 0 unit).
class ScriptString : public ScriptObject {
public:
    static constexpr int32_t kCharsOffset = 20;

    int32_t Length() const { return m_Length; }
    char16_t* Chars() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(this) + kCharsOffset); }
    const char16_t* Chars() const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(this) + kCharsOffset);
    }
    std::u16string_view View() const { return {Chars(), static_cast<size_t>(m_Length)}; }

    // New strings (under the runtime's heap lock). UTF-8 input is decoded
    // leniently: a malformed sequence becomes U+FFFD.
    static ScriptString* NewUtf16(const char16_t* units, int32_t length);
    static ScriptString* NewUtf8(const char* bytes, size_t byteCount);
    static ScriptString* NewUtf8(const char* text);
    // One UTF-16 unit a byte (Latin-1, so ASCII reads as itself), into
    // units[0..count).
    static void WidenLatin1(const char* bytes, size_t count, char16_t* units);
    // Encodes UTF-16 units as UTF-8 into out, which holds at least 3 bytes a
    // unit; an unpaired surrogate is encoded as the three-byte sequence of its
    // own value. Returns the bytes written.
    static size_t EncodeUtf8(const char16_t* units, size_t count, unsigned char* out);

    // UTF-8 form; null gives "". Unpaired surrogates are encoded as the
    // three-byte sequence of their own value; nothing is replaced.
    static std::string ToUtf8(const ScriptString* string);

private:
    friend class ScriptRuntime;
    int32_t m_Length;
};

namespace System {
using String = ::ScriptString;
}
