// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MallocCounter.h"
#include "PelkGeometryLists.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"
#include "UIToolkit/PelkTestFont.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The printer's quads of a 10,000-character text with colour and style tags
// (markup on) over the bitmap test font, beside a plain loop that appends
// four positions, texture coordinates and colours per visible character
// from a glyph array indexed by character code. After the first print the
// lists have their working size: counter "mallocs/print" must be 0.

namespace {

namespace OE = OrvaneEngine;

constexpr int kCharacters = 10000;

using Lists = PelkGeometryLists;

// "Lap [ff8000]12[-] of [b]30[/b], best 1:23.456 " repeated to the length.
ScriptString* MarkedText()
{
    static ScriptString* text = [] {
        const std::string piece = "Lap [ff8000]12[-] of [b]30[/b], best 1:23.456 ";
        std::string all;
        // Only whole pieces are added, so no tag is cut in half and the subtraction below cannot
        // wrap. A piece has 46 characters: 217 of them make 9,982, and 18 x's fill the rest.
        while (all.size() + piece.size() <= kCharacters)
            all += piece;
        all.append(kCharacters - all.size(), 'x');
        return ScriptString::NewUtf8(all.c_str());
    }();
    return text;
}

void StartOnce()
{
    // Both benchmarks call this, and each may be entered more than once, so the flag keeps the
    // engine setup and the font to a single run.
    static bool started = false;
    if (started)
        return;
    started = true;
    GetGraphicsCaps() = GraphicsCaps();
    StartScriptBindings(true, true);
    CreateScreenManager();
    // Static because its address is handed over as the current device and has to stay valid after
    // this function returns.
    static GfxDeviceNull device(GfxRenderer::None);
    SetCurrentGfxDevice(&device);
    Tintscript::InitShaderGlobals();
    static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).ResetTime();
    OE::GameObject* holder = OE::GameObject::New(ScriptString::NewUtf8("Font"));
    Pelk::PelkText::bitmapFont = PelkTestFont::MaterialFont(holder);
    Pelk::PelkText::markupOn = true;
    // Comes after the font and the markup switch are assigned, so that it runs with both in place.
    Pelk::PelkText::RefreshDerived();
}

void BM_BuildQuads10000Characters(benchmark::State& state)
{
    StartOnce();
    Lists lists;
    ScriptString* text = MarkedText();
    // An untimed print that grows the lists to their working size. The malloc count is taken after
    // it, so this growth stays out of the counter.
    Pelk::PelkText::BuildQuads(text, lists.positions, lists.texCoords, lists.colors);
    // The size counts vertices, four to a quad, so the bar is 6,000 quads.
    if (lists.positions->size < 4 * 6000) {
        state.SkipWithError("the printer left out glyphs");
        return;
    }
    const uint64_t mallocs = t_MallocCalls;
    for (auto _ : state) {
        // The fill appends, so without this the lists would grow with each iteration, allocate
        // again and spoil both counters.
        lists.Clear();
        Pelk::PelkText::BuildQuads(text, lists.positions, lists.texCoords, lists.colors);
        benchmark::DoNotOptimize(lists.positions->buffer);
    }
    state.counters["mallocs/print"] =
        static_cast<double>(t_MallocCalls - mallocs) / static_cast<double>(state.iterations());
    // The lists still hold the last print alone, so this is the quad count of one print.
    state.counters["quads"] = lists.positions->size / 4;
}
BENCHMARK(BM_BuildQuads10000Characters)->Unit(benchmark::kMicrosecond);

// One glyph of the plain table: its rectangle and advance, texture
// coordinates already in 0..1.
struct PlainGlyph {
    float x0, y0, x1, y1;
    OE::Vector2 uv0, uv1;
    float advance;
    bool present;
};

void BM_BaselineGlyphTableLoop10000(benchmark::State& state)
{
    StartOnce();
    Pelk::BitmapFont* table = Pelk::PelkText::bitmapFont->get_glyphTable();
    // Value-initialised: a code that the loop below skips keeps present == false and zero metrics.
    std::vector<PlainGlyph> glyphs(128);
    for (int c = 0; c < 128; ++c) {
        Pelk::BitmapGlyph* g = table->LookupGlyph(c);
        if (g == nullptr || g->width == 0)
            continue;
        const float w = PelkTestFont::kTextureWidth, h = PelkTestFont::kTextureHeight;
        // Offsets run downwards in the font and upwards here, hence the negation: offsetY 2 with
        // height 10 spans y from -12 to -2. The v coordinate is flipped likewise, so uv0 is the
        // bottom left corner and uv1 the top right.
        glyphs[c] = {static_cast<float>(g->offsetX), static_cast<float>(-g->offsetY - g->height),
                     static_cast<float>(g->offsetX + g->width), static_cast<float>(-g->offsetY),
                     {g->x / w, 1 - (g->y + g->height) / h}, {(g->x + g->width) / w, 1 - g->y / h},
                     static_cast<float>(g->advance), true};
    }
    // The same visible characters: the text without its tags.
    const std::u16string plain(Pelk::PelkText::StripSymbols(MarkedText())->View());
    const OE::Color32 white(255, 255, 255, 255);
    Lists lists;
    // There is no warm-up here: the first iteration pays for growing the lists, and later ones
    // reuse the storage.
    for (auto _ : state) {
        lists.Clear();
        float x = 0;
        for (char16_t ch : plain) {
            // The text is plain ASCII, so the mask changes no character; it keeps the index inside
            // the 128 entries.
            const PlainGlyph& g = glyphs[ch & 127];
            if (g.present) {
                // Corners go bottom left, top left, top right, bottom right; the texture
                // coordinates below must follow the same order.
                lists.positions->Add({x + g.x0, g.y0, 0});
                lists.positions->Add({x + g.x0, g.y1, 0});
                lists.positions->Add({x + g.x1, g.y1, 0});
                lists.positions->Add({x + g.x1, g.y0, 0});
                lists.texCoords->Add(g.uv0);
                lists.texCoords->Add({g.uv0.x, g.uv1.y});
                lists.texCoords->Add(g.uv1);
                lists.texCoords->Add({g.uv1.x, g.uv0.y});
                for (int i = 0; i < 4; ++i)
                    lists.colors->Add(white);
            }
            // A character without a glyph appends no quad but still moves the pen, by a fixed 6
            // units. The pen never returns to 0 within a pass, so the text forms one long line.
            x += g.present ? g.advance : 6;
        }
        benchmark::DoNotOptimize(lists.positions->buffer);
    }
}
BENCHMARK(BM_BaselineGlyphTableLoop10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
