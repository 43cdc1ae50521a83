#pragma once

// The fixed texts of the toolkit's text code, chosen once here: the markup
// tags the text class recognises (beside the forms whose shape is fixed by
// their grammar: "[-]", "[AA]", "[RRGGBB]", "[RRGGBBAA]" and the link
// opening "[url=...]"), and the comment prefix and escapes of the text byte
// reader. Plain literals only, so that tools and tests can share the header.

#include <string_view>

namespace PelkTextLiterals {

// ---- Markup ----
// Style tags, in tag-number order: bold, italic, underline, strike,
// ignore colour. Three characters each, brackets included.
inline constexpr std::u16string_view kStyleTags[] = {u"[b]", u"[i]", u"[u]", u"[s]", u"[c]"};
// Their closing forms, same order, four characters each.
inline constexpr std::u16string_view kClosingStyleTags[] = {u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[/c]"};
// Subscript (sub = 1) and superscript (sub = 2), five characters each.
inline constexpr std::u16string_view kScriptTags[] = {u"[sub]", u"[sup]"};
// Six characters each: closing subscript, closing superscript (both set
// sub = 0), then the closing link tag, which is only stepped over.
inline constexpr std::u16string_view kClosingSixTags[] = {u"[/sub]", u"[/sup]", u"[/url]"};
// The four characters after '[' that open a link tag.
inline constexpr std::u16string_view kLinkOpening = u"url=";
// The closing colour tag.
inline constexpr std::u16string_view kClosingColorTag = u"[-]";

// ---- Printer ----
// Requested from a dynamic font to measure its baseline: first a string
// holding ')', whose glyph is read; when that has no height, one holding 'A'.
inline constexpr std::u16string_view kBaselineProbe = u")_-";
inline constexpr std::u16string_view kBaselineProbeFallback = u"A";
// Laid out in place of a null or empty text by the wrapper and the caret
// walks.
inline constexpr std::u16string_view kEmptyTextStandIn = u" ";

// ---- Text byte reader ----
// A key = value line starting with this is a comment.
inline constexpr std::string_view kCommentPrefix = "//";
// Replaced in every line read as a table (dictionary values, CSV lines):
// the two characters backslash and n become a line feed. The line feed is
// also what joins the lines of a quoted CSV field.
inline constexpr std::string_view kLineEscape = "\\n";
inline constexpr std::string_view kLineEscapePlain = "\n";
// Inside a quoted CSV field, two quote characters stand for one.
inline constexpr std::string_view kDoubledQuote = "\"\"";
inline constexpr std::string_view kDoubledQuotePlain = "\"";

}  // namespace PelkTextLiterals

namespace PelkTextLiterals {

// ---- Labels ----
// Where a word ends for the label's word lookups (besides the text's end).
inline constexpr std::u16string_view kWordEnds = u" \n,.";
// A progress value shown by a label: two decimals.
inline constexpr int kProgressDecimals = 2;
// Follows a percentage shown by a label.
inline constexpr std::u16string_view kPercentSuffix = u"%";

}  // namespace PelkTextLiterals
