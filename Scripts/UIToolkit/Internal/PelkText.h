#pragma once

#include <cstdint>
#include <string_view>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// The toolkit's static text class. This part of it reads and writes the
// inline markup of texts: one tag at a position (ReadTag), texts without
// their tags (StripSymbols), and colours in their hex-digit forms.
//
// Tag grammar (the literals are in PelkTextLiterals.h): "[-]" pops the
// colour stack; three-character style tags set bold, italic, underline,
// strike or ignore-colour and their four-character closing forms clear
// them; "[AA]" (two hex digits) sets tagAlpha; five-character tags start
// subscript or superscript and six-character closing forms end them or
// close a link; "[url=" opens a link up to the next ']' (or the end of the
// text); "[RRGGBB]" and "[RRGGBBAA]" push a colour. A colour tag whose
// digits do not read back the same (a non-hex digit) is no tag, and its
// characters stay text.
//
// The tag state (sub: 0 none, 1 subscript, 2 superscript; the five style
// flags; the colour stack) belongs to the caller; tagAlpha is shared.
// Main thread only.
class PelkText : public ScriptObject {
public:
    using Color = OrvaneEngine::Color;

    // Set by the alpha tag, 0..1; the printer resets it to 1 for each text.
    static float tagAlpha;

    // ---- Colours in hex digits ----
    // (Two hex digits at index + 1 and index + 2) / 255, clamped to 0..1.
    // Characters outside the text (and a null text) read as non-digits,
    // which HexDigitValue counts as 15.
    static float ParseAlpha(ScriptString* text, int32_t index);
    // Six hex digits from offset, each pair / 255, alpha 1.
    static Color ParseColor(ScriptString* text, int32_t offset);
    static Color ParseColor24(ScriptString* text, int32_t offset);
    // Eight hex digits, the fourth pair alpha.
    static Color ParseColor32(ScriptString* text, int32_t offset);
    // Six upper-case hex digits of the colour's packed RGB bytes.
    static ScriptString* EncodeColor(Color c);
    static ScriptString* EncodeColor24(Color c);
    // '[' six digits ']' text "[-]" (a null text counts as empty).
    static ScriptString* EncodeColor(ScriptString* text, Color c);
    // Two hex digits of a × 255 rounded halves to even, clamped to 0..255
    // (NaN gives "00").
    static ScriptString* EncodeAlpha(float a);
    // Eight hex digits, RGBA.
    static ScriptString* EncodeColor32(Color c);
    // '0'-'9', 'a'-'f', 'A'-'F'.
    static bool IsHexDigit(char16_t ch);

    // ---- Tags ----
    // Recognises one tag at index: on success index moves past it and the
    // tag's effect is applied, else false and index unchanged. The short
    // form only steps over tags (colour tags are validated, not pushed).
    // With a colour stack, "[-]" pops only while more than one colour is
    // left; a six-digit colour takes the stack top's alpha, and with
    // premultiply a colour whose alpha is not 1 has all four channels
    // multiplied by it. A null text or an index outside it is no tag.
    static bool ReadTag(ScriptString* text, int32_t& index);
    static bool ReadTag(ScriptString* text, int32_t& index, BufferList<Color>* colors, bool premultiply,
                        int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor);
    // The same over UTF-16 units, for the printer's loops.
    static bool ReadTag(std::u16string_view text, int32_t& index);
    static bool ReadTag(std::u16string_view text, int32_t& index, BufferList<Color>* colors, bool premultiply,
                        int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor);
    // The text with every recognised tag removed; the same string when it
    // holds none; null stays null.
    static ScriptString* StripSymbols(ScriptString* text);
};

}  // namespace Pelk
