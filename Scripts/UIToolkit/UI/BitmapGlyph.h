#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptObject.h"

namespace Pelk {

// One character of a bitmap font: its rectangle in the font image (pixels,
// y from the image's top), where that rectangle sits relative to the pen and
// the line top, how far the pen moves on, the colour channel it lives in
// when the image packs several glyph sets, and its kerning pairs. Plain data
// stored with its font.
class BitmapGlyph : public ScriptObject {
public:
    using KerningList = System::Collections::Generic::List<int32_t>;

    // ---- Fields, in scene-data order ----
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t advance = 0;
    // 0: every channel.
    int32_t channel = 0;
    // Flat pairs (previous character, adjustment), or none.
    KerningList* kerningPairs = nullptr;

    static BitmapGlyph* New();

    // The adjustment after that previous character: the first pair of it;
    // 0 without one, without a list, or for character 0.
    int32_t GetKerning(int32_t previousChar);
    // Changes the pair of that character in place, else appends one.
    void SetKerning(int32_t previousChar, int32_t amount);
    // Clips the rectangle to the box (image pixels), moving the placement
    // by what is cut off on the left and top.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

private:
    static void TrimAxis(int32_t& start, int32_t& offset, int32_t& size, int32_t low, int32_t high);
};

}  // namespace Pelk
