#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ScriptArray;
class ScriptObject;
class ScriptString;

// The text forms script code gets from ToString and composite formatting.
//
// Numeric formats are a letter and an optional precision of one or two
// digits; an empty format is "G":
//   F fixed point, precision decimals (default 2)
//   N as F with "," between groups of three integer digits
//   P the value times 100 as N, followed by " %"
//   E one digit, a point, precision digits (default 6), then "E+ddd"
//   G the shorter of fixed and scientific with precision significant digits
//     (default 7 for floats, 15 for doubles, every digit for integers);
//     scientific when the exponent is below -5 or not below the precision
// Lower-case letters give a lower-case exponent marker. Floats are taken at
// 7 significant digits and doubles at 15 before the format rounds them
// (halves away from zero). NaN and the infinities read "NaN", "Infinity" and
// "-Infinity"; a value that rounds to zero carries no sign.
//
// Composite format texts hold items "{index}" or "{index:format}"; "{{" and
// "}}" stand for single braces. A format the grammar does not allow, or an
// item index beyond the arguments, raises "System"."FormatException".
namespace ScriptFormat {

std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(int64_t value, std::string_view format);
std::string FormatNumber(uint64_t value, std::string_view format);

// The format of a script string argument ("" for null) as UTF-8.
std::string FormatOf(const ScriptString* format);

// The text of one argument under an item's format: "" for null, strings as
// they are, boxed numbers under the numeric format, booleans "True" or
// "False", characters as themselves, other objects through their own parameterless ToString (their
// class's full name when they have none).
std::string ArgumentText(ScriptObject* argument, std::string_view format);

// A new script string: `format` with each item replaced by the text of the
// argument it indexes in `args` (an object array; null holds no arguments).
ScriptString* Composite(std::string_view format, ScriptArray* args);

}  // namespace ScriptFormat
