/*
 * Looks up and edits one glyph's kerning and clips its rectangle to a box. Kerning is a flat list
 * scanned in steps of two, each previous character followed by its amount. Clipping handles x and
 * y alike through one helper that changes the glyph's fields in place.
 */
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

namespace {

int32_t Clamped(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

BitmapGlyph* BitmapGlyph::New() { return NewScriptObject<BitmapGlyph>(); }

int32_t BitmapGlyph::GetKerning(int32_t previousChar)
{
    if (previousChar == 0 || kerningPairs == nullptr)
        return 0;
    // The i + 1 < n test leaves out a stray last element that has no amount.
    for (int32_t i = 0, n = kerningPairs->get_Count(); i + 1 < n; i += 2)
        if ((*kerningPairs)[i] == previousChar)
            return (*kerningPairs)[i + 1];
    return 0;
}

void BitmapGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    if (kerningPairs == nullptr)
        kerningPairs = NewScriptObject<KerningList>();
    for (int32_t i = 0, n = kerningPairs->get_Count(); i + 1 < n; i += 2)
    {
        if ((*kerningPairs)[i] == previousChar)
        {
            (*kerningPairs)[i + 1] = amount;
            return;
        }
    }
    // A stray odd element would pair the new amount with the wrong code.
    if (kerningPairs->get_Count() % 2 != 0)
        kerningPairs->Add(0);
    // The character goes in first, then its amount, as the scans expect.
    kerningPairs->Add(previousChar);
    kerningPairs->Add(amount);
}

// Worked in 64 bits, so that stored numbers near the int limits cannot
// overflow; results are clamped back into range.
void BitmapGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    // The upper bounds are exclusive edges: they are compared with start plus size.
    TrimAxis(x, offsetX, width, xMin, xMax);
    TrimAxis(y, offsetY, height, yMin, yMax);
}

void BitmapGlyph::TrimAxis(int32_t& start, int32_t& offset, int32_t& size, int32_t low, int32_t high)
{
    // The end is taken before the start moves, so both cuts are measured from the original
    // rectangle. Start 10, offset 2, size 20 in a box from 15 to 25: the left cut of 5 gives 15, 7
    // and 15, then the right cut of 30 - 25 leaves size 10.
    const int64_t end = int64_t{start} + size;
    int64_t s = start, o = offset, n = size;
    if (s < low)
    {
        const int64_t d = int64_t{low} - s;
        s += d;
        o += d;
        n -= d;
    }
    if (end > high)
        n -= end - high;
    start = Clamped(s);
    offset = Clamped(o);
    size = Clamped(n);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::BitmapGlyph, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(code),
                    FIELD(x), FIELD(y), FIELD(width), FIELD(height), FIELD(offsetX), FIELD(offsetY), FIELD(advance),
                    FIELD(channel), FIELD(kerningPairs), METHOD(GetKerning), METHOD(SetKerning), METHOD(Trim));
