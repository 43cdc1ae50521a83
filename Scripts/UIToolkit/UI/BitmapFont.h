#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"

namespace Pelk {

// The glyph table of one bitmap font image: the nominal size, the baseline,
// the image size, the atlas sprite holding the image (when it lives in an
// atlas) and the glyphs. Glyphs are found by code through an index built
// from the list on first use (open addressing on the script heap, so it
// lives and dies with the table); two glyphs of one code are not supported.
// Plain data held by its font. Main thread only.
class BitmapFont : public ScriptObject {
public:
    using GlyphList = System::Collections::Generic::List<BitmapGlyph*>;

    // ---- Fields, in scene-data order ----
    int32_t nominalSize = 16;
    int32_t baseOffset = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    ScriptString* spriteName = nullptr;
    GlyphList* glyphs = nullptr;
    // The index: slot codes, slot glyphs (none: empty) and the entry count.
    Array<int32_t>* indexCodes = nullptr;
    Array<BitmapGlyph*>* indexGlyphs = nullptr;
    int32_t indexCount = 0;

    BitmapFont();
    static BitmapFont* New();

    // The list holds a glyph.
    bool get_hasGlyphs();
    // Valid: it has glyphs.
    bool get_isValid() { return get_hasGlyphs(); }
    // The glyph count when valid, else 0.
    int32_t get_glyphCount();

    // The glyph of the code; none when missing, unless createIfMissing adds
    // a new glyph of that code.
    BitmapGlyph* LookupGlyph(int32_t index, bool createIfMissing);
    BitmapGlyph* LookupGlyph(int32_t index) { return LookupGlyph(index, false); }
    // Forgets the index and the glyphs.
    void Clear();
    // When valid, every glyph clipped to the box.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    // ---- Plain accessors ----
    int32_t get_nominalSize() { return nominalSize; }
    void set_nominalSize(int32_t value) { nominalSize = value; }
    int32_t get_baseOffset() { return baseOffset; }
    void set_baseOffset(int32_t value) { baseOffset = value; }
    int32_t get_imageWidth() { return imageWidth; }
    void set_imageWidth(int32_t value) { imageWidth = value; }
    int32_t get_imageHeight() { return imageHeight; }
    void set_imageHeight(int32_t value) { imageHeight = value; }
    ScriptString* get_spriteName() { return spriteName; }
    void set_spriteName(ScriptString* value) { spriteName = value; }
    // The list, made when missing.
    GlyphList* get_glyphs();
    void set_glyphs(GlyphList* value);

private:
    void BuildIndex();
    void IndexGlyph(BitmapGlyph* glyph);
    int32_t FindSlot(int32_t code) const;
    void ForgetIndex();
};

}  // namespace Pelk
