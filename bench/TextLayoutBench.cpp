// Laying a long text out into a new text mesh cache entry beside a plain loop
// writing four vertices a character from the glyph table, and a cache hit
// among 200 entries beside comparing the text with the 200 entries' texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/text/UIVertex.h"
#include "scene/GameObjectTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

constexpr int kLongText = 10000;
constexpr float kWrapWidth = 400.0f;
constexpr int kEntries = 200;
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Sets up what text layout needs on the null device: a font with glyphs, and a time manager in its
// slot, whose frame count the layout benchmark advances for the cache's purge. Built once, on the
// first call to Scene().
struct TextScene {
    TextScene()
    {
        StartSceneRuntime();
        SetCurrentGfxDevice(&device);
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        time->Reset();
        SetManagerSlot(kTimeManagerSlot, time);
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
    }
    GfxDeviceNull device{GfxRenderer::None};
    TimeManager* time = nullptr;
    Font* font = nullptr;
};

TextScene& Scene()
{
    static TextScene scene;
    return scene;
}

// Words of 2 to 9 letters and spaces, 10,000 characters.
std::u16string LongText()
{
    // Eight words make a cycle of 52 characters. Only a to z and spaces occur, which the
    // baseline's table lookup relies on; the final cut may fall inside a word.
    std::u16string text;
    for (int word = 0; text.size() < kLongText; ++word) {
        for (int letter = 0; letter < 2 + word % 8; ++letter)
            text += char16_t(u'a' + (word * 7 + letter) % 26);
        text += u' ';
    }
    text.resize(kLongText);
    return text;
}

void BM_LayoutTenThousandCharactersIntoANewEntry(benchmark::State& state)
{
    TextScene& scene = Scene();
    const std::u16string text = LongText();
    const TextBuffer buffer(text.data(), static_cast<int32_t>(text.size()));
    // Past frame 5, the per-frame purge drops an entry that was made and
    // never found again, as it drops each iteration's.
    for (int frame = 0; frame < 6; ++frame)
        scene.time->AdvanceFrame();
    for (auto _ : state) {
        CachedTextMesh* entry =
            GetCachedTextMesh(buffer, scene.font, 0, 0, false, false, kWhite, 0, kWrapWidth, 4.0f, 1.0f, 0);
        // The mesh is fetched before the purge, as entry must not be used once the purge has
        // dropped it.
        benchmark::DoNotOptimize(entry->GetMesh());
        // Makes the next iteration lay the text out again; with the entry still cached it would
        // measure a hit. The purge is timed along with the layout.
        TextMeshCache::PurgeStale();
    }
    TextMeshCache::Clear();
    state.SetItemsProcessed(state.iterations() * kLongText);
}
BENCHMARK(BM_LayoutTenThousandCharactersIntoANewEntry)->Unit(benchmark::kMicrosecond);

void BM_BaselineFourVerticesACharacterFromTheGlyphTable(benchmark::State& state)
{
    TextScene& scene = Scene();
    const std::u16string text = LongText();
    const std::vector<CharacterInfo>& glyphs = scene.font->GetCharacterRects();
    for (auto _ : state) {
        // Allocated inside the loop on purpose of comparison with a new cache entry: making and
        // clearing 40,000 vertices is part of the time.
        std::vector<UIVertex> vertices(4 * text.size());
        float x = 0.0f;
        for (size_t i = 0; i < text.size(); ++i) {
            // The table is indexed from the space character, so 'a' (97) is entry 65. There is no
            // range check: the font must have entries up to 'z', number 90.
            const CharacterInfo& glyph = glyphs[size_t(text[i] - 32)];
            UIVertex* quad = &vertices[4 * i];
            // Corners go round the rectangle with y negated, and x is the pen position. With x at
            // 10 and a glyph rectangle at (1, -8) of 6 by 8, they are (11, 8), (17, 8), (17, 0)
            // and (11, 0). The text stays on one line, as nothing wraps here.
            quad[0].position = {x + glyph.vert.x, -glyph.vert.y, 0.0f};
            quad[1].position = {x + glyph.vert.x + glyph.vert.width, -glyph.vert.y, 0.0f};
            quad[2].position = {x + glyph.vert.x + glyph.vert.width, -glyph.vert.y - glyph.vert.height, 0.0f};
            quad[3].position = {x + glyph.vert.x, -glyph.vert.y - glyph.vert.height, 0.0f};
            quad[0].uv0 = {glyph.uv.x, glyph.uv.y + glyph.uv.height};
            quad[1].uv0 = {glyph.uv.x + glyph.uv.width, glyph.uv.y + glyph.uv.height};
            quad[2].uv0 = {glyph.uv.x + glyph.uv.width, glyph.uv.y};
            quad[3].uv0 = {glyph.uv.x, glyph.uv.y};
            x += glyph.width;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLongText);
}
BENCHMARK(BM_BaselineFourVerticesACharacterFromTheGlyphTable)->Unit(benchmark::kMicrosecond);

// 200 labels of one length, "label 000" to "label 199".
std::vector<TextBuffer> Labels()
{
    std::vector<TextBuffer> labels;
    for (int k = 0; k < kEntries; ++k) {
        char name[16];
        // Zero padding gives each label 9 characters, so lengths alone never tell two apart and
        // the first six characters always agree.
        std::snprintf(name, sizeof(name), "label %03d", k);
        labels.emplace_back(name);
    }
    return labels;
}

void BM_CachedTextMeshHitAmong200(benchmark::State& state)
{
    TextScene& scene = Scene();
    // Starts from an empty cache, so the 200 labels are the entries searched. Neither a frame
    // advance nor a purge follows until the loop ends, which keeps them all in place.
    TextMeshCache::Clear();
    const std::vector<TextBuffer> labels = Labels();
    for (const TextBuffer& label : labels)
        GetCachedTextMesh(label, scene.font, 0, 0, false, false, kWhite, 0, 0.0f, 4.0f, 1.0f, 0);
    // The last entry: every other one is passed over first.
    const TextBuffer wanted = labels.back();
    // The arguments repeat those of the filling loop exactly, so that the request matches the
    // stored entry.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetCachedTextMesh(wanted, scene.font, 0, 0, false, false, kWhite, 0, 0.0f, 4.0f, 1.0f, 0));
    TextMeshCache::Clear();
}
BENCHMARK(BM_CachedTextMeshHitAmong200);

void BM_Baseline200TextBufferCompares(benchmark::State& state)
{
    const std::vector<TextBuffer> labels = Labels();
    const TextBuffer wanted = labels.back();
    for (auto _ : state) {
        const TextBuffer* found = nullptr;
        for (const TextBuffer& label : labels) {
            // Passing the address out keeps the compiler from working out the comparisons in
            // advance. The match comes on the 200th compare, after 199 that fail.
            benchmark::DoNotOptimize(&label);
            if (label == wanted) {
                found = &label;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Baseline200TextBufferCompares);

}  // namespace

BENCHMARK_MAIN();
