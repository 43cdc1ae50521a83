#pragma once

#include <cstdint>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/text/Font.h"

// The bitmap font of the text layout tests, built in code: size 10, line
// spacing 12, ascent 8. Every printable ASCII character and U+0141 has a
// record: advance 6 with a 5 x 10 glyph hanging from the pen line (vert
// (0, 0, 5, -10)), except ' ' (advance 4, no glyph), 'i' (advance 3,
// width 2) and 'W' (advance 10, width 9). Each glyph's uv is its own 1/16
// cell. Kerning pairs, in the search's order (low bytes as signed bytes):
// ('A', 'V') -2, (U+0141, 'V') -1 (the same low bytes), ('V', 'A') -1.5.
struct BitmapTextFont {
    static constexpr int32_t kSize = 10;
    static constexpr float kLineSpacing = 12.0f;
    static constexpr float kAscent = 8.0f;
    static constexpr float kAdvance = 6.0f;
    static constexpr float kSpace = 4.0f;
    static constexpr char16_t kWideLetter = u'W';
    static constexpr float kWideAdvance = 10.0f;
    static constexpr char16_t kNarrowLetter = u'i';
    static constexpr float kNarrowAdvance = 3.0f;
    static constexpr char16_t kBeyondByte = u'\u0141';

    static float Advance(char16_t c)
    {
        return c == u' ' ? kSpace : c == kWideLetter ? kWideAdvance : c == kNarrowLetter ? kNarrowAdvance : kAdvance;
    }
    static Rectf Uv(char16_t c)
    {
        return Rectf(float(c % 16) / 16.0f, float((c / 16) % 16) / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
    }
    static void Fill(Font& font)
    {
        font.SetFontSize(kSize);
        font.SetLineSpacing(kLineSpacing);
        font.SetAscent(kAscent);
        font.SetKerning(1.0f);
        auto add = [&font](char16_t c) {
            CharacterInfo info;
            info.index = c;
            info.width = Advance(c);
            info.uv = Uv(c);
            if (c != u' ')
                info.vert = Rectf(0.0f, 0.0f, c == kWideLetter ? 9.0f : c == kNarrowLetter ? 2.0f : 5.0f, -10.0f);
            font.GetCharacterRects().push_back(info);
        };
        for (char16_t c = 32; c < 127; ++c)
            add(c);
        add(kBeyondByte);
        font.GetKerningValues() = {{{u'A', u'V'}, -2.0f}, {{kBeyondByte, u'V'}, -1.0f}, {{u'V', u'A'}, -1.5f}};
        font.RebuildCharacterLookup();
    }
};
