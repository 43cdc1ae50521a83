#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/GUI/CharacterInfo.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace OrvaneEngine {
class Font;
}

namespace Pelk {

class BitmapSymbol;
class UIFont;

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
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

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

    // ==== Printer (PelkTextPrinter.cpp) ====
    // One shared set of settings: a caller fills them in, calls one
    // operation, then sets bitmapFont and dynamicFont back to null. Exactly
    // one of the two fonts is set while an operation runs. Geometry goes
    // into the caller's lists: four positions, texture coordinates and
    // colours per quad, corners in the order bottom-left, top-left,
    // top-right, bottom-right; y runs upwards from the top of the first
    // line. Missing glyphs are skipped, null and empty texts give empty
    // results. Not re-entrant.
    enum class Alignment : int32_t { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };
    enum class SymbolMode : int32_t { None = 0, Plain = 1, Tinted = 2 };

    // The geometry of one glyph relative to the pen and the line top (y
    // up). One instance, overwritten by every FetchGlyph.
    class GlyphQuad {
    public:
        Vector2 lowerLeft, upperRight;
        Vector2 uvLowerLeft, uvUpperLeft, uvUpperRight, uvLowerRight;
        float advance = 0.0f;
        // Colour channel of a packed bitmap font; 0 and 15 mean all.
        int32_t channel = 0;
    };

    static UIFont* bitmapFont;
    static OrvaneEngine::Font* dynamicFont;
    static int32_t fontSize;
    static float fontScale;
    static float pixelDensity;
    static OrvaneEngine::FontStyle fontStyle;
    static Alignment alignment;
    static Color tint;
    static int32_t boxWidth, boxHeight;
    static int32_t wrapWidth, wrapHeight;
    static int32_t lineLimit;
    static bool gradientOn;
    static Color gradientBottom, gradientTop;
    static bool markupOn;
    static float spacingX, spacingY;
    static bool premultiplyTags;
    static SymbolMode symbolMode;

    // Derived by RefreshDerived.
    static int32_t rasterSize;
    static float charGap;
    static float lineStep;
    static float baseline;
    static bool symbolsOn;

    // Working state: the shared glyph record, the nested colours of the
    // text being printed, the four sub-pixel displacements of bold text.
    static GlyphQuad glyph;
    static BufferList<Color>* colorStack;
    static const float boldOffsets[8];

    // rasterSize, charGap, lineStep, symbolsOn; with request and a dynamic
    // font also the baseline (0 when the font has neither ')' nor 'A').
    static void RefreshDerived(bool request = true);
    // Asks the dynamic font (when set) to render the text's characters.
    static void RequestGlyphs(ScriptString* text);
    // The first valid symbol of the bitmap font whose sequence starts at offset.
    static BitmapSymbol* SymbolAtOffset(ScriptString* text, int32_t offset, int32_t textLength);
    // Advance of ch after prev (0 = none); 0 without such a glyph. The thin
    // space (8201) is the space glyph at half its advance after a character.
    static float GlyphAdvance(int32_t ch, int32_t prev);
    // The shared glyph record filled for ch after prev, null without a glyph.
    // Bitmap texture coordinates are in pixels of the font image.
    static GlyphQuad* FetchGlyph(int32_t ch, int32_t prev);
    // Moves the x of the vertices from indexOffset on for Center, Right or
    // Justified alignment of one line printedWidth wide.
    static void AlignLine(BufferList<Vector3>* verts, int32_t indexOffset, float printedWidth);
    // ' ', 8201, 8202, 8203.
    static bool IsBreakSpace(int32_t ch) { return ch == ' ' || (ch >= 8201 && ch <= 8203); }
    // A builder of two or more characters ending in a space gets that space
    // replaced by '\n'; otherwise BreakLine appends one and
    // TrailingSpaceToBreak does nothing.
    static void BreakLine(std::u16string& text);
    static void TrailingSpaceToBreak(std::u16string& text);
    // Width and height of the printed text.
    static Vector2 MeasureText(ScriptString* text);
    // The text with line breaks so that it fits wrapWidth, wrapHeight and
    // lineLimit; true when all of it fits. keepCharCount: breaks only replace
    // spaces, so finalText is exactly as long as text.
    static bool WrapToRegion(ScriptString* text, ScriptString*& finalText, bool keepCharCount = false);
    // Appends the text's quads; uvs and cols may be null.
    static void BuildQuads(ScriptString* text, BufferList<Vector3>* verts, BufferList<Vector2>* uvs,
                           BufferList<OrvaneEngine::Color32>* cols);

    // ==== Caret and hit-test geometry (PelkTextCaret.cpp) ====
    // Layouts with the printer's settings. Positions and indices go into the
    // caller's lists.
    static BufferList<float>* widthScratch;
    // Start index of the longest tail of text that fits wrapWidth; 0 for an
    // empty text, a text that fits, or wrapWidth <= 0.
    static int32_t FitTailStart(ScriptString* text);
    static ScriptString* FitTail(ScriptString* text);
    // Two caret positions per glyph (before and after), at mid-line height.
    static void BuildCaretStops(ScriptString* text, BufferList<Vector3>* verts, BufferList<int32_t>* indices);
    // One box per glyph: two positions (bottom-left, top-right) and its index.
    static void BuildGlyphBoxes(ScriptString* text, BufferList<Vector3>* verts, BufferList<int32_t>* indices);
    // The caret quad at end (2 units wide) and the highlight quads of the
    // range [min(start, end), max(start, end)); either list may be null.
    static void BuildCaretAndSelection(ScriptString* text, int32_t start, int32_t end, BufferList<Vector3>* caret,
                                       BufferList<Vector3>* highlight);
    // The index of the box holding pos (boxes as BuildGlyphBoxes makes
    // them); 0 when none does.
    static int32_t HitTestExact(BufferList<Vector3>* verts, BufferList<int32_t>* indices, Vector2 pos);
    // The index of the stop nearest pos: the closest row first, then the
    // closest column; the first index when there are no stops.
    static int32_t NearestCaretStop(BufferList<Vector3>* verts, BufferList<int32_t>* indices, Vector2 pos);

    // ---- Layout steps shared by the printer and the caret walks ----
    // With markup on, a tag at i is stepped over: i becomes its last index.
    static bool SkipTagAt(std::u16string_view text, int32_t& i);
    // The advance of the symbol (symbolLength its length) or glyph (0, and
    // symbolLength 0, without one) at i, charGap not included.
    static float UnitAdvance(ScriptString* text, int32_t i, int32_t prev, int32_t& symbolLength);
    // round(right) > wrapWidth, rounding halves to even (a pen well inside
    // the width needs no rounding).
    static bool PastWrapWidth(float right)
    {
        return static_cast<double>(right) >= static_cast<double>(wrapWidth) - 1.0 && RoundsPastWrapWidth(right);
    }
    static bool RoundsPastWrapWidth(float right);
};

}  // namespace Pelk
