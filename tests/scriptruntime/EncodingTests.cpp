/*
 * Checks the text encodings in both directions, from script string to bytes and from bytes to
 * script string, along with lookup by name. The helpers move data between script objects and
 * standard C++ types, so that results compare as vectors and std::strings. EncodingRaised turns a
 * script exception into text, which makes the failure cases plain string comparisons too.
 */
#include "ScriptRuntime/Encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptString.h"

namespace EncodingTests {

using System::Text::Encoding;

ScriptString* EncodingText(const char* utf8) { return ScriptString::NewUtf8(utf8); }

// Two pointers in the braces select the iterator-range constructor, as a pointer cannot become a
// uint8_t element. The result is a copy, independent of the script array.
std::vector<uint8_t> EncodedBytes(Array<uint8_t>* array) { return {array->Elements(), array->Elements() + array->Length()}; }

Array<uint8_t>* EncodingInput(const std::vector<uint8_t>& bytes)
{
    Array<uint8_t>* array = Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Elements());
    return array;
}

// "Class:message" of what the call raised, "" when nothing was.
template <class Call>
std::string EncodingRaised(Call&& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        return std::string(error.Object()->GetClass()->Name()) + ":" +
               ScriptString::ToUtf8(static_cast<System::Exception*>(error.Object())->_message);
    }
    return "";
}

}  // namespace EncodingTests

using namespace EncodingTests;

TEST(Encoding, EachSetRoundTripsWhatItHoldsAndReplacesWhatItCannot)
{
    struct Row {
        const char* name;
        const char* text;               // UTF-8
        std::vector<uint8_t> bytes;     // the encoding's bytes of the text
        const char* decodedBack;        // UTF-8
    };
    // The decoded text differs from the source only where encoding lost a character: us-ascii
    // writes the accented letter as '?', which then decodes as an ordinary '?'. The two spellings
    // of ISO-8859-1 show that letter case in a name does not matter.
    const Row rows[] = {
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", {'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x82, 0xAC}, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"us-ascii", "caf\xC3\xA9", {'c', 'a', 'f', '?'}, "caf?"},
        {"ISO-8859-1", "caf\xC3\xA9", {'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},
        // The euro sign is not in Latin-1: it goes out as '?'.
        {"iso-8859-1", "\xE2\x82\xAC!", {'?', '!'}, "?!"},
        {"windows-1252", "\xE2\x82\xAC", {0x80}, "\xE2\x82\xAC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Encoding* encoding = Encoding::GetEncoding(EncodingText(row.name));
        EXPECT_EQ(EncodedBytes(encoding->GetBytes(EncodingText(row.text))), row.bytes);
        // Decodes the bytes of the row and not the output of GetBytes, so a fault in one direction
        // cannot hide one in the other.
        EXPECT_EQ(ScriptString::ToUtf8(encoding->GetString(EncodingInput(row.bytes))), row.decodedBack);
    }
    // Bytes outside ASCII read as '?', a malformed UTF-8 sequence as U+FFFD.
    EXPECT_EQ(ScriptString::ToUtf8(Encoding::get_ASCII()->GetString(EncodingInput({'a', 0xE9}))), "a?");
    // 0xE9 announces a three-byte sequence in UTF-8, but the input ends there, so the lone byte
    // becomes one U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(ScriptString::ToUtf8(Encoding::get_UTF8()->GetString(EncodingInput({'a', 0xE9}))), "a\xEF\xBF\xBD");
}

TEST(Encoding, UnknownNamesAndNullArgumentsRaise)
{
    EXPECT_EQ(EncodingRaised([] { Encoding::GetEncoding(EncodingText("x-no-such-set")); }),
              "ArgumentException:'x-no-such-set' is not a supported encoding name.");
    EXPECT_EQ(EncodingRaised([] { Encoding::GetEncoding(EncodingText("")); }), "ArgumentException:'' is not a supported encoding name.");
    // For a null argument the message is just the parameter's name, unlike the full sentence for
    // an unknown encoding.
    EXPECT_EQ(EncodingRaised([] { Encoding::GetEncoding(nullptr); }), "ArgumentNullException:name");
    EXPECT_EQ(EncodingRaised([] { Encoding::get_UTF8()->GetBytes(nullptr); }), "ArgumentNullException:s");
    EXPECT_EQ(EncodingRaised([] { Encoding::get_UTF8()->GetString(nullptr); }), "ArgumentNullException:bytes");
    // The spelling without a hyphen is accepted, and the encoding reports its own web name instead
    // of the name it was asked for by.
    EXPECT_EQ(ScriptString::ToUtf8(Encoding::GetEncoding(EncodingText("UTF8"))->get_WebName()), "utf-8");
}
