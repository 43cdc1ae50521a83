/*
 * Checks the text made for single numbers and for composite format strings, and the script
 * exception raised for formats that are refused. Composite arguments are boxed and gathered into a
 * script array, and results are compared as UTF-8. Failures are reduced to the name of the raised
 * class, so successes and errors alike are plain string comparisons.
 */
#include "ScriptRuntime/ScriptFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

template <class T>
ScriptObject* BoxedArgument(T value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

// The position in the list is the index a format item names. A null entry stays null in the array,
// and an exception from Composite passes through to RaisedBy.
std::string CompositeOf(const char* format, std::initializer_list<ScriptObject*> items)
{
    Array<ScriptObject*>* args = Array<ScriptObject*>::New(static_cast<intptr_t>(items.size()));
    uintptr_t i = 0;
    for (ScriptObject* item : items)
        (*args)[i++] = item;
    return ScriptString::ToUtf8(ScriptFormat::Composite(format, args));
}

// Returns an empty string when nothing is raised, so a missing exception fails the comparison with
// a class name.
template <class F>
std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& e)
    {
        return e.Object()->GetClass()->Name();
    }
    return "";
}

}  // namespace

TEST(ScriptFormat, NumericFormatsOfFloats)
{
    ScriptRuntime::Get();
    struct Case {
        float value;
        const char* format;
        const char* text;
    };
    // Ties round away from zero (2.5 gives 3, 0.125 gives 0.13), and a value rounded to zero loses
    // its sign. Floats carry seven significant digits: 0.1f under F10 is padded with zeros instead
    // of showing its binary tail.
    const Case cases[] = {
        {1.5f, "F", "1.50"},
        {1.5f, "F0", "2"},
        {2.5f, "F0", "3"},
        {-0.004f, "F2", "0.00"},
        {0.125f, "F2", "0.13"},
        {0.1f, "F10", "0.1000000000"},
        {1234567.0f, "N2", "1,234,567.00"},
        {-1234.5f, "N1", "-1,234.5"},
        {0.1234f, "P1", "12.3 %"},
        {12345.678f, "E", "1.234568E+004"},
        {12345.678f, "e2", "1.23e+004"},
        {0.0f, "E1", "0.0E+000"},
        {1.5f, "", "1.5"},
        {1.0f / 3.0f, "G", "0.3333333"},
        {100.0f, "G", "100"},
        {1e-5f, "G", "1E-05"},
        {0.0001f, "G", "0.0001"},
        {12345678.0f, "G", "1.234568E+07"},
        {12345.0f, "G3", "1.23E+04"},
        {-2.0f, "g", "-2"},
        {999.99f, "F1", "1000.0"},
        {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
        {-std::numeric_limits<float>::infinity(), "F2", "-Infinity"},
        {std::numeric_limits<float>::infinity(), "E", "Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptFormat::FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
    // Doubles carry fifteen significant digits where floats carry seven.
    EXPECT_EQ(ScriptFormat::FormatNumber(0.1, "G"), "0.1");
    EXPECT_EQ(ScriptFormat::FormatNumber(1.0 / 3.0, "G"), "0.333333333333333");
    EXPECT_EQ(ScriptFormat::FormatNumber(int64_t{-1234567}, "N0"), "-1,234,567");
    // The magnitude of this value does not fit in int64_t, so negating it before printing would
    // overflow.
    EXPECT_EQ(ScriptFormat::FormatNumber(std::numeric_limits<int64_t>::min(), ""), "-9223372036854775808");
    EXPECT_EQ(ScriptFormat::FormatNumber(uint64_t{255}, "F1"), "255.0");
}

TEST(ScriptFormat, CompositeItemsAndTheirErrors)
{
    ScriptRuntime::Get();
    // Doubled braces are literal ones, so {{{2}}} reads as an open brace, item 2 and a close
    // brace.
    EXPECT_EQ(CompositeOf("({0:F1}, {1}) {{{2}}}", {BoxedArgument(2.25f), BoxedArgument(int32_t{7}),
                                                     ScriptString::NewUtf8("x")}),
              "(2.3, 7) {x}");
    // A null argument becomes empty text, and an item may be used repeatedly and in any order.
    EXPECT_EQ(CompositeOf("{1}{0}{1}", {BoxedArgument(true), nullptr}), "True");
    EXPECT_EQ(CompositeOf("[{0}]", {BoxedArgument(u'\u00e9')}), "[\xC3\xA9]");
    EXPECT_EQ(CompositeOf("{0:E0}", {BoxedArgument(uint8_t{200})}), "2E+002");

    // An argument is supplied for each of these, so the error comes from the text itself.
    const char* malformed[] = {"{", "}", "{x}", "{0", "{0:F2", "a } b", "{-1}"};
    for (const char* format : malformed)
        EXPECT_EQ(RaisedBy([&] { CompositeOf(format, {BoxedArgument(1.0f)}); }), "FormatException") << format;
    EXPECT_EQ(RaisedBy([] { CompositeOf("{1}", {BoxedArgument(1.0f)}); }), "FormatException");
    // A null argument array counts as having no items: the same error as an index out of range.
    EXPECT_EQ(RaisedBy([] { ScriptFormat::Composite("{0}", nullptr); }), "FormatException");
    for (const char* format : {"X", "F100", "F-1", "R", "0.00"})
        EXPECT_EQ(RaisedBy([&] { ScriptFormat::FormatNumber(1.0f, format); }), "FormatException") << format;
}
