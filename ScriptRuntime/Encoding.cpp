/*
 * Converts between script strings, which are UTF-16, and byte arrays in a named character set.
 * UTF-8 and ASCII are handled without iconv; any other name is tried with iconv when the encoding
 * is requested and kept as text. Encode and Decode branch on the stored kind and open a fresh
 * conversion per call, so an encoding object holds no handle. Text that cannot be converted
 * through iconv or ASCII is replaced, not reported, while null arguments and unknown names raise
 * script exceptions.
 */
#include "ScriptRuntime/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace System::Text {

namespace {

constexpr char16_t kReplacementChar = 0xFFFD;
constexpr uint8_t kReplacementByte = '?';
// iconv's name of the runtime's string form.
constexpr const char* kUtf16 = "UTF-16LE";

// The name is a class in the "System" namespace of the core library. Being noreturn, it lets
// callers use the checked value straight after the test.
[[noreturn]] void RaiseEncodingError(const char* name, const std::string& message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", name, message.c_str());
}

// Only the first argument is folded, and only A to Z, so the known name must be given in lower
// case: "UTF-8" matches "utf-8", but a known "UTF-8" would match nothing.
bool SameNameIgnoringCase(std::u16string_view name, std::string_view known)
{
    if (name.size() != known.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<unsigned char>(known[i]))
            return false;
    }
    return true;
}

// Makes a new object every time, so two calls of get_UTF8 give two distinct encodings with equal
// contents.
Encoding* NewEncoding(Encoding::Kind kind, ScriptString* name)
{
    Encoding* encoding = NewScriptObject<Encoding>();
    encoding->_kind = kind;
    encoding->_name = name;
    return encoding;
}

// An open conversion, closed with the scope.
class Conversion {
public:
    // iconv_open takes the target first and the source second, and this constructor keeps that
    // order.
    Conversion(const char* to, const char* from) : m_Handle(iconv_open(to, from)) {}
    ~Conversion()
    {
        if (IsOpen())
            iconv_close(m_Handle);
    }
    // A copy would close the same handle a second time.
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    // iconv_open reports failure with the value -1 cast to iconv_t, not with null.
    bool IsOpen() const { return m_Handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input; at input the target set cannot take (or
    // that makes no character), `onInvalid` says what to write and how many
    // input bytes to pass over.
    template <class OnInvalid>
    std::vector<char> Run(const char* input, size_t size, OnInvalid onInvalid)
    {
        // A first guess that may prove too small: 10 input bytes get 36. The 16 extra bytes also
        // keep the size above zero, so doubling always makes room.
        std::vector<char> output(size * 2 + 16);
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        size_t written = 0;
        while (inLeft > 0) {
            // Worked out anew in each round, because a resize, here or in onInvalid, may move the
            // buffer.
            char* out = output.data() + written;
            size_t outLeft = output.size() - written;
            const size_t result = iconv(m_Handle, &in, &inLeft, &out, &outLeft);
            // Updated before the result is looked at: iconv may have written part of the output
            // even when it stops with an error.
            written = output.size() - outLeft;
            if (result != static_cast<size_t>(-1))
                break;
            // The output is full. iconv has already moved in and inLeft past what it converted, so
            // the next round carries on from there with twice the space.
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (a cut sequence at the end).
            const size_t skip = std::min(inLeft, onInvalid(output, written, in, inLeft));
            in += skip;
            // The skip is capped at inLeft, so this unsigned count cannot wrap round and the loop
            // comes to an end.
            inLeft -= skip;
        }
        output.resize(written);
        return output;
    }

private:
    iconv_t m_Handle;
};

std::string CharsetNameOf(const Encoding& encoding) { return ScriptString::ToUtf8(encoding._name); }

}  // namespace

Encoding* Encoding::get_UTF8() { return NewEncoding(kUtf8, ScriptString::NewUtf8("utf-8")); }

Encoding* Encoding::get_ASCII() { return NewEncoding(kAscii, ScriptString::NewUtf8("us-ascii")); }

Encoding* Encoding::GetEncoding(ScriptString* name)
{
    if (name == nullptr)
        RaiseEncodingError("ArgumentNullException", "name");
    const std::u16string_view text = name->View();
    // Aliases collapse into the built-in encodings, so asking for "UTF8" gives one whose name is
    // "utf-8". Names that go to iconv keep the caller's spelling.
    if (SameNameIgnoringCase(text, "utf-8") || SameNameIgnoringCase(text, "utf8"))
        return get_UTF8();
    if (SameNameIgnoringCase(text, "us-ascii") || SameNameIgnoringCase(text, "ascii"))
        return get_ASCII();
    // The trial conversion is closed again at the end of the condition. It tests the decoding
    // direction only; Encode checks the other direction when it opens its own.
    const std::string utf8 = ScriptString::ToUtf8(name);
    // An empty name or one with a NUL would name iconv's default or another set.
    if (utf8.empty() || utf8.find('\0') != std::string::npos || !Conversion(kUtf16, utf8.c_str()).IsOpen())
        RaiseEncodingError("ArgumentException", "'" + utf8 + "' is not a supported encoding name.");
    return NewEncoding(kConverted, name);
}

::Array<uint8_t>* Encoding::GetBytes(ScriptString* s)
{
    if (s == nullptr)
        RaiseEncodingError("ArgumentNullException", "s");
    const std::vector<uint8_t> bytes = Encode(s->View());
    ::Array<uint8_t>* array = ::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    // An empty string gives an array of length 0, not null, and there is nothing to copy.
    if (!bytes.empty())
        std::memcpy(array->Elements(), bytes.data(), bytes.size());
    return array;
}

ScriptString* Encoding::GetString(::Array<uint8_t>* bytes)
{
    if (bytes == nullptr)
        RaiseEncodingError("ArgumentNullException", "bytes");
    return Decode(bytes->Elements(), bytes->Length());
}

std::vector<uint8_t> Encoding::Encode(std::u16string_view text) const
{
    std::vector<uint8_t> bytes;
    switch (_kind) {
    case kUtf8:
        // Three bytes per unit is the most UTF-8 needs: a unit outside a surrogate pair takes up
        // to 3, and a pair takes 4 for its two units. The second resize cuts the buffer down to
        // the bytes written, so "é" goes from 3 to 2.
        bytes.resize(text.size() * 3);
        bytes.resize(ScriptString::EncodeUtf8(text.data(), text.size(), bytes.data()));
        return bytes;
    case kAscii:
        return AsciiBytes(text);
    default: {
        Conversion conversion(CharsetNameOf(*this).c_str(), kUtf16);
        if (!conversion.IsOpen())
            RaiseEncodingError("ArgumentException", "'" + CharsetNameOf(*this) + "' is not a supported encoding name.");
        // iconv counts bytes, so the length in units is doubled.
        const std::vector<char> out = conversion.Run(
            reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
            [](std::vector<char>& output, size_t& written, const char* in, size_t inLeft) -> size_t {
                if (written == output.size())
                    output.resize(output.size() * 2);
                output[written++] = static_cast<char>(kReplacementByte);
                // A surrogate pair is one character.
                char16_t unit;
                // Copied out because the input is seen as plain chars here. The skip is in bytes:
                // 2 for a single unit, 4 for a pair.
                std::memcpy(&unit, in, sizeof(unit));
                const bool pair = unit >= 0xD800 && unit < 0xDC00 && inLeft >= 4;
                return pair ? 4 : 2;
            });
        return std::vector<uint8_t>(out.begin(), out.end());
    }
    }
}

// Works unit by unit, so a character outside the basic plane, being a surrogate pair, becomes two
// question marks; the iconv path writes one.
std::vector<uint8_t> Encoding::AsciiBytes(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size());
    for (char16_t c : text)
        bytes.push_back(c < 0x80 ? static_cast<uint8_t>(c) : kReplacementByte);
    return bytes;
}

ScriptString* Encoding::Decode(const uint8_t* bytes, size_t count) const
{
    switch (_kind) {
    case kUtf8:
        return ScriptString::NewUtf8(reinterpret_cast<const char*>(bytes), count);
    case kAscii: {
        // One unit per byte, so the length never changes. Bytes from 0x80 up turn into a question
        // mark, not into U+FFFD as in the iconv path.
        std::u16string units(count, u'\0');
        for (size_t i = 0; i < count; ++i)
            units[i] = bytes[i] < 0x80 ? bytes[i] : static_cast<char16_t>(kReplacementByte);
        return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
    }
    default: {
        Conversion conversion(kUtf16, CharsetNameOf(*this).c_str());
        if (!conversion.IsOpen())
            RaiseEncodingError("ArgumentException", "'" + CharsetNameOf(*this) + "' is not a supported encoding name.");
        const std::vector<char> out = conversion.Run(
            reinterpret_cast<const char*>(bytes), count,
            [](std::vector<char>& output, size_t& written, const char*, size_t) -> size_t {
                if (written + sizeof(char16_t) > output.size())
                    output.resize(output.size() * 2);
                // Copies the character in the machine's byte order, which has to be little-endian
                // to agree with kUtf16.
                std::memcpy(output.data() + written, &kReplacementChar, sizeof(char16_t));
                written += sizeof(char16_t);
                // Passes over a single byte and lets iconv try again at the next, so valid text
                // right after a bad byte is kept. One broken sequence can therefore yield several
                // replacement characters.
                return 1;
            });
        // The output is in bytes, two to a unit: 6 bytes make 3 units. Copying avoids reading a
        // char buffer through a char16_t pointer.
        std::u16string units(out.size() / sizeof(char16_t), u'\0');
        std::memcpy(units.data(), out.data(), units.size() * sizeof(char16_t));
        return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
    }
    }
}

}  // namespace System::Text

ORVANE_SCRIPT_CLASS(System::Text::Encoding, System::Object, PRIVATE_FIELD(_name), PRIVATE_FIELD(_kind),
                    METHOD(get_UTF8), METHOD(get_ASCII), METHOD(GetEncoding), METHOD(GetBytes), METHOD(GetString),
                    METHOD(get_WebName));
