#include "Scripts/UIToolkit/UI/BitmapGlyph.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

BitmapGlyph* BitmapGlyph::New() { return NewScriptObject<BitmapGlyph>(); }

int32_t BitmapGlyph::GetKerning(int32_t previousChar)
{
    if (previousChar == 0 || kerningPairs == nullptr)
        return 0;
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
    kerningPairs->Add(previousChar);
    kerningPairs->Add(amount);
}

void BitmapGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const int32_t right = x + width;
    const int32_t bottom = y + height;
    if (x < xMin)
    {
        const int32_t d = xMin - x;
        x += d;
        offsetX += d;
        width -= d;
    }
    if (y < yMin)
    {
        const int32_t d = yMin - y;
        y += d;
        offsetY += d;
        height -= d;
    }
    if (right > xMax)
        width -= right - xMax;
    if (bottom > yMax)
        height -= bottom - yMax;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::BitmapGlyph, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(code),
                    FIELD(x), FIELD(y), FIELD(width), FIELD(height), FIELD(offsetX), FIELD(offsetY), FIELD(advance),
                    FIELD(channel), FIELD(kerningPairs), METHOD(GetKerning), METHOD(SetKerning), METHOD(Trim));
