#include "ScriptRuntime/ScriptFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

namespace ScriptFormat {

namespace {

constexpr const char* kBadFormatMessage = "The format text is not valid.";
constexpr const char* kBadIndexMessage = "A format item refers to an argument that was not given.";
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
constexpr int kIntegerDigits = 20;

[[noreturn]] void RaiseFormatError(const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "FormatException", message);
}

// A finite number as sign, significant digits and exponent: the value is
// 0.d1d2d3... times 10^exponent. No trailing zero digits; zero has none.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

struct NumericFormat {
    char letter = 'G';
    int precision = -1;  // -1: the letter's default
};

NumericFormat ParseNumericFormat(std::string_view text)
{
    NumericFormat format;
    if (text.empty())
        return format;
    const char upper = static_cast<char>(text[0] & ~0x20);
    if (upper != 'F' && upper != 'N' && upper != 'P' && upper != 'E' && upper != 'G')
        RaiseFormatError(kBadFormatMessage);
    format.letter = text[0];
    const std::string_view digits = text.substr(1);
    if (digits.size() > 2)
        RaiseFormatError(kBadFormatMessage);
    if (!digits.empty())
    {
        format.precision = 0;
        for (char digit : digits)
        {
            if (digit < '0' || digit > '9')
                RaiseFormatError(kBadFormatMessage);
            format.precision = format.precision * 10 + (digit - '0');
        }
    }
    return format;
}

void TrimTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Keeps `count` significant digits, rounding halves away from zero.
void RoundToDigits(Decimal& d, int count)
{
    if (count < 0 || static_cast<size_t>(count) >= d.digits.size())
    {
        if (count < 0)
            d.digits.clear();
        TrimTrailingZeros(d);
        return;
    }
    const bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up)
    {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++d.digits[static_cast<size_t>(i)];
        else
        {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    TrimTrailingZeros(d);
}

// Keeps `decimals` digits after the point.
void RoundToDecimals(Decimal& d, int decimals)
{
    if (!d.digits.empty())
        RoundToDigits(d, d.exponent + decimals);
}

Decimal FromScientificText(std::string_view text)
{
    // "-d.dddde+xx"
    Decimal d;
    size_t at = 0;
    if (text[at] == '-')
    {
        d.negative = true;
        ++at;
    }
    const size_t e = text.find('e');
    for (size_t i = at; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    int exponent = 0;
    const char* first = text.data() + e + 1;
    if (*first == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), exponent);
    d.exponent = exponent + 1;
    TrimTrailingZeros(d);
    return d;
}

template <class F>
Decimal FromFloating(F value, int significant)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific,
                                      significant - 1);
    return FromScientificText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

Decimal FromMagnitude(bool negative, uint64_t magnitude)
{
    Decimal d;
    d.negative = negative;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    d.digits.assign(buffer, result.ptr);
    d.exponent = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && static_cast<size_t>(index) < d.digits.size() ? d.digits[static_cast<size_t>(index)] : '0';
}

std::string Sign(const Decimal& d) { return d.negative && !d.digits.empty() ? "-" : ""; }

std::string GroupThousands(const std::string& integer)
{
    std::string grouped;
    const size_t length = integer.size();
    for (size_t i = 0; i < length; ++i)
    {
        if (i > 0 && (length - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(integer[i]);
    }
    return grouped;
}

std::string Fixed(Decimal d, int decimals, bool grouped)
{
    RoundToDecimals(d, decimals);
    std::string integer;
    for (int i = 0; i < d.exponent; ++i)
        integer.push_back(DigitAt(d, i));
    if (integer.empty())
        integer = "0";
    std::string text = Sign(d) + (grouped ? GroupThousands(integer) : integer);
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 0; i < decimals; ++i)
            text.push_back(DigitAt(d, d.exponent + i));
    }
    return text;
}

std::string ExponentText(int exponent, char marker, int minimumDigits)
{
    std::string digits = std::to_string(std::abs(exponent));
    while (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(digits.begin(), '0');
    return std::string(1, marker) + (exponent < 0 ? "-" : "+") + digits;
}

std::string Scientific(Decimal d, int decimals, char marker)
{
    RoundToDigits(d, decimals + 1);
    std::string text = Sign(d);
    text.push_back(DigitAt(d, 0));
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            text.push_back(DigitAt(d, i));
    }
    return text + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, marker, 3);
}

std::string General(Decimal d, int precision, char marker)
{
    RoundToDigits(d, precision);
    if (d.digits.empty())
        return "0";
    const int exponent = d.exponent - 1;
    const int count = static_cast<int>(d.digits.size());
    std::string text = Sign(d);
    if (exponent > -5 && exponent < precision)
    {
        const int decimals = count > d.exponent ? count - d.exponent : 0;
        return text + Fixed(Decimal{false, d.digits, d.exponent}, decimals, false);
    }
    text.push_back(d.digits[0]);
    if (count > 1)
        text += "." + d.digits.substr(1);
    return text + ExponentText(exponent, marker, 2);
}

std::string Render(const Decimal& d, std::string_view formatText, int generalDigits)
{
    const NumericFormat format = ParseNumericFormat(formatText);
    const bool lower = (format.letter & 0x20) != 0;
    switch (format.letter & ~0x20)
    {
    case 'F':
        return Fixed(d, format.precision < 0 ? 2 : format.precision, false);
    case 'N':
        return Fixed(d, format.precision < 0 ? 2 : format.precision, true);
    case 'P':
    {
        Decimal percent = d;
        if (!percent.digits.empty())
            percent.exponent += 2;
        return Fixed(percent, format.precision < 0 ? 2 : format.precision, true) + " %";
    }
    case 'E':
        return Scientific(d, format.precision < 0 ? 6 : format.precision, lower ? 'e' : 'E');
    default:
        return General(d, format.precision <= 0 ? generalDigits : format.precision, lower ? 'e' : 'E');
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format, int significant)
{
    ParseNumericFormat(format);
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return Render(FromFloating(value, significant), format, significant);
}

std::string ObjectText(ScriptObject* object)
{
    ScriptClass* klass = object->GetClass();
    ScriptMethod* toString = klass->FindMethod("ToString", 0, kSearchInstanceOnly);
    if (toString == nullptr || toString->Invoker() == nullptr)
        return klass->FullName();
    ScriptObject* text = toString->Invoker()(ScriptRuntime::Get(), object, nullptr);
    return ScriptString::ToUtf8(static_cast<ScriptString*>(text));
}

template <class T>
const T& Unboxed(ScriptObject* boxed)
{
    return *static_cast<const T*>(ScriptRuntime::Unbox(boxed));
}

}  // namespace

std::string FormatNumber(float value, std::string_view format)
{
    return FormatFloating(value, format, kFloatDigits);
}

std::string FormatNumber(double value, std::string_view format)
{
    return FormatFloating(value, format, kDoubleDigits);
}

std::string FormatNumber(int64_t value, std::string_view format)
{
    const uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return Render(FromMagnitude(value < 0, magnitude), format, kIntegerDigits);
}

std::string FormatNumber(uint64_t value, std::string_view format)
{
    return Render(FromMagnitude(false, value), format, kIntegerDigits);
}

std::string FormatOf(const ScriptString* format) { return ScriptString::ToUtf8(format); }

std::string ArgumentText(ScriptObject* argument, std::string_view format)
{
    if (argument == nullptr)
        return "";
    switch (argument->GetClass()->Kind())
    {
    case kTypeString:
        return ScriptString::ToUtf8(static_cast<ScriptString*>(argument));
    case kTypeBoolean:
        return Unboxed<bool>(argument) ? "True" : "False";
    case kTypeChar:
    {
        unsigned char utf8[3];
        const size_t length = ScriptString::EncodeUtf8(&Unboxed<char16_t>(argument), 1, utf8);
        return std::string(reinterpret_cast<const char*>(utf8), length);
    }
    case kTypeSingle:
        return FormatNumber(Unboxed<float>(argument), format);
    case kTypeDouble:
        return FormatNumber(Unboxed<double>(argument), format);
    case kTypeSByte:
        return FormatNumber(int64_t{Unboxed<int8_t>(argument)}, format);
    case kTypeByte:
        return FormatNumber(uint64_t{Unboxed<uint8_t>(argument)}, format);
    case kTypeInt16:
        return FormatNumber(int64_t{Unboxed<int16_t>(argument)}, format);
    case kTypeUInt16:
        return FormatNumber(uint64_t{Unboxed<uint16_t>(argument)}, format);
    case kTypeInt32:
        return FormatNumber(int64_t{Unboxed<int32_t>(argument)}, format);
    case kTypeUInt32:
        return FormatNumber(uint64_t{Unboxed<uint32_t>(argument)}, format);
    case kTypeInt64:
        return FormatNumber(Unboxed<int64_t>(argument), format);
    case kTypeUInt64:
        return FormatNumber(Unboxed<uint64_t>(argument), format);
    default:
        return ObjectText(argument);
    }
}

namespace {

// Reads "index[:format]}" after an opening brace; `at` ends past the '}'.
std::string ItemText(std::string_view text, size_t& at, ScriptArray* args)
{
    size_t index = 0;
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        index = index * 10 + static_cast<size_t>(text[at] - '0');
        if (index > 1000000)
            RaiseFormatError(kBadFormatMessage);
        ++at;
    }
    if (at == start || at >= text.size())
        RaiseFormatError(kBadFormatMessage);
    std::string_view itemFormat;
    if (text[at] == ':')
    {
        const size_t close = text.find('}', at);
        if (close == std::string_view::npos)
            RaiseFormatError(kBadFormatMessage);
        itemFormat = text.substr(at + 1, close - at - 1);
        at = close;
    }
    if (text[at] != '}')
        RaiseFormatError(kBadFormatMessage);
    ++at;
    const size_t count = args != nullptr ? args->Length() : 0;
    if (index >= count)
        RaiseFormatError(kBadIndexMessage);
    ScriptObject* argument = static_cast<Array<ScriptObject*>*>(args)->Elements()[index];
    return ArgumentText(argument, itemFormat);
}

}  // namespace

ScriptString* Composite(std::string_view format, ScriptArray* args)
{
    std::string out;
    size_t at = 0;
    while (at < format.size())
    {
        const char c = format[at++];
        if (c == '{')
        {
            if (at < format.size() && format[at] == '{')
            {
                out.push_back('{');
                ++at;
            }
            else
                out += ItemText(format, at, args);
        }
        else if (c == '}')
        {
            if (at >= format.size() || format[at] != '}')
                RaiseFormatError(kBadFormatMessage);
            out.push_back('}');
            ++at;
        }
        else
            out.push_back(c);
    }
    return ScriptString::NewUtf8(out.c_str(), out.size());
}

}  // namespace ScriptFormat
