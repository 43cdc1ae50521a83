// Font character lookups beside the plain searches they stand for, glyph
// requests beside FreeType rendering the same glyphs alone, and the strip
// builder beside transforming its points by the view matrix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "MallocCounter.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/geometry/lines/StripBuildState.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/FontFaces.h"
#include "Runtime/textures/Texture2D.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kSortedRecords = 1000;
constexpr int kGlyphs = 100;
constexpr int kGlyphPixels = 32;
constexpr int kStripPoints = 1000;

// A missing font file gives an empty vector, not an error; the FreeType baseline then stops with
// "no face".
std::vector<char> DejaVuSans()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 100 distinct characters DejaVu Sans holds: '!' to '~' and six accented capitals.
std::vector<uint16_t> GlyphText()
{
    std::vector<uint16_t> text;
    for (uint16_t c = 0x21; c < 0x7F; ++c)
        text.push_back(c);
    // The first loop gives 0x7F - 0x21 = 94 characters, so this one adds six, 0xC0 to 0xC5, to
    // reach kGlyphs.
    for (uint16_t c = 0xC0; text.size() < kGlyphs; ++c)
        text.push_back(c);
    return text;
}

struct FontScene {
    FontScene()
    {
        setenv("ORVANE_FONT_FOLDERS", "/nonexistent/orvane-bench-fonts", 1);
        StartSceneRuntime();
        // The device is a member, so it exists before this body runs, and its address stays
        // registered afterwards; the scene must therefore outlive the benchmarks, which the static
        // in Scene() sees to.
        SetCurrentGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;

        // A bitmap font: 'A' in the fast table, 1,000 records past 255 in the sorted list.
        bitmap = CreateSceneObject<Font>(ClassIDs::Font);
        bitmap->Reset();
        CharacterInfo record;
        record.width = 7.0f;
        record.index = 'A';
        bitmap->GetCharacterRects().push_back(record);
        for (int i = 0; i < kSortedRecords; ++i) {
            // Even indices from 300 to 2298, ascending and all above 255. sortedKeys gets them in
            // the same order, which lower_bound in the baseline requires.
            record.index = 300u + 2u * static_cast<uint32_t>(i);
            bitmap->GetCharacterRects().push_back(record);
            sortedKeys.push_back(record.index);
        }
        bitmap->OnAwake(2);

        texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        dynamic = CreateSceneObject<Font>(ClassIDs::Font);
        dynamic->Reset();
        dynamic->SetConvertCase(Font::kDynamicConvertCase);
        dynamic->SetFontSize(kGlyphPixels);
        dynamic->GetFontNames().emplace_back("DejaVu Sans");
        dynamic->GetFontData() = DejaVuSans();
        dynamic->SetTexture(texture);
        dynamic->OnAwake(2);
        // Room for every glyph of a request without a reset inside it.
        dynamic->GrowGlyphTexture(kGlyphPixels);
        dynamic->GrowGlyphTexture(kGlyphPixels);
        dynamic->ResetGlyphTexture();
    }
    GfxDeviceNull device{GfxRenderer::None};
    Font* bitmap = nullptr;
    Font* dynamic = nullptr;
    Texture2D* texture = nullptr;
    std::vector<uint32_t> sortedKeys;
};

FontScene& Scene()
{
    static FontScene scene;
    return scene;
}

void BM_FontFastTableHit(benchmark::State& state)
{
    Font& font = *Scene().bitmap;
    uint16_t character = 'A';
    for (auto _ : state) {
        benchmark::DoNotOptimize(character);
        benchmark::DoNotOptimize(font.HasCharacterInTexture(character, 0, 0));
    }
}
BENCHMARK(BM_FontFastTableHit);

void BM_Baseline256EntryArrayIndex(benchmark::State& state)
{
    std::vector<CharacterInfo> table(256);
    table['A'].width = 7.0f;
    uint16_t character = 'A';
    for (auto _ : state) {
        benchmark::DoNotOptimize(character);
        // The mask keeps any 16-bit character inside the 256 entries; 'A' is 65 and finds the
        // width 7 set above.
        benchmark::DoNotOptimize(table[character & 0xFF].width != 0.0f);
    }
}
BENCHMARK(BM_Baseline256EntryArrayIndex);

void BM_FontSortedListHit(benchmark::State& state)
{
    Font& font = *Scene().bitmap;
    // This is 1522, the index of record 611 counted from 0, so the character is present and well
    // inside the list. The baseline seeks the same key.
    uint16_t character = 300 + 2 * 611;
    for (auto _ : state) {
        benchmark::DoNotOptimize(character);
        benchmark::DoNotOptimize(font.HasCharacterInTexture(character, 0, 0));
    }
}
BENCHMARK(BM_FontSortedListHit);

void BM_BaselineLowerBoundOverTheKeys(benchmark::State& state)
{
    const std::vector<uint32_t>& keys = Scene().sortedKeys;
    uint32_t key = 300 + 2 * 611;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key);
        // lower_bound gives the first key not below the one sought, so the equality test is what
        // tells a hit: 1523 would land on 1524. The end test comes first because end must not be
        // read.
        const auto found = std::lower_bound(keys.begin(), keys.end(), key);
        benchmark::DoNotOptimize(found != keys.end() && *found == key);
    }
}
BENCHMARK(BM_BaselineLowerBoundOverTheKeys);

void BM_Request100NewGlyphs32px(benchmark::State& state)
{
    Font& font = *Scene().dynamic;
    const std::vector<uint16_t> text = GlyphText();
    for (auto _ : state) {
        // Emptying the texture is left out of the time, but it has to happen: otherwise the second
        // iteration would ask for glyphs the first had already made, not new ones.
        state.PauseTiming();
        font.ResetGlyphTexture();
        state.ResumeTiming();
        if (!font.RequestCharactersInTexture(text.data(), static_cast<int32_t>(text.size()), kGlyphPixels, 0))
            state.SkipWithError("the request failed");
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_Request100NewGlyphs32px)->Unit(benchmark::kMicrosecond);

void BM_BaselineFreeTypeRenders100Glyphs32px(benchmark::State& state)
{
    // Called for its set-up alone, so the runtime is started before the FreeType library is asked
    // for, even when this is the only benchmark run.
    Scene();
    // FreeType reads the face from this memory without copying it, so data has to live until
    // FT_Done_Face.
    const std::vector<char> data = DejaVuSans();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(data.data()),
                           static_cast<FT_Long>(data.size()), 0, &face) != 0) {
        state.SkipWithError("no face");
        return;
    }
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 32 * 64 = 2048 asks for 32
    // pixels. The zero width means the same as the height.
    FT_Set_Char_Size(face, 0, kGlyphPixels * 64, 72, 72);
    const std::vector<uint16_t> text = GlyphText();
    for (auto _ : state) {
        for (uint16_t c : text) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            // A face has one glyph slot that each load overwrites, so the bitmap is used before
            // the next character.
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
}
BENCHMARK(BM_BaselineFreeTypeRenders100Glyphs32px)->Unit(benchmark::kMicrosecond);

struct StripScene {
    // Two vertices per point, 2,000 in all. The builder gets a bare pointer to them, so this size
    // has to follow the point count.
    StripScene() : points(kStripPoints), vertices(2 * kStripPoints)
    {
        for (int i = 0; i < kStripPoints; ++i)
            points[i] = Vector3f(std::sin(0.05f * i) * 5.0f, 0.02f * i, 20.0f + 0.01f * i);
        view.ComposeTRS(Vector3f(1.0f, 2.0f, -3.0f), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.0f, 1.0f, 1.0f));
    }
    std::vector<Vector3f> points;
    std::vector<StripVertex> vertices;
    Matrix4x4f view;
};

void BM_BuildStripVertices1000(benchmark::State& state)
{
    StripScene scene;
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                 ColorRGBA32(255, 255, 0, 255), ColorRGBA32(0, 255, 255, 0)};
    Vector3f bounds[2];
    StripBuildState strip;
    strip.vertices = scene.vertices.data();
    strip.bounds = bounds;
    strip.gradient = keys;
    strip.viewMatrix = scene.view;
    strip.startWidth = 1.0f;
    strip.endWidth = 0.25f;
    // Read after the scene is built, so its vectors are not counted; a single allocation in all
    // the iterations then fails the run.
    const uint64_t mallocsBefore = t_MallocCalls;
    for (auto _ : state) {
        // An inverted box, minimum above maximum, holds no point, so each pass works the bounds
        // out again instead of starting from the last pass's result.
        bounds[0] = Vector3f(1e9f, 1e9f, 1e9f);
        bounds[1] = Vector3f(-1e9f, -1e9f, -1e9f);
        BuildStripVertices(strip, scene.points.data(), scene.points.size());
        benchmark::DoNotOptimize(scene.vertices.data());
        benchmark::ClobberMemory();
    }
    if (t_MallocCalls != mallocsBefore)
        state.SkipWithError("the strip builder allocated");
    state.SetItemsProcessed(state.iterations() * kStripPoints);
}
BENCHMARK(BM_BuildStripVertices1000);

void BM_BaselineTransform1000PointsByTheView(benchmark::State& state)
{
    StripScene scene;
    // Allocated outside the loop, so only the transforms are timed.
    std::vector<Vector3f> out(kStripPoints);
    for (auto _ : state) {
        for (int i = 0; i < kStripPoints; ++i)
            out[i] = scene.view.MultiplyPoint3(scene.points[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStripPoints);
}
BENCHMARK(BM_BaselineTransform1000PointsByTheView);

}  // namespace

BENCHMARK_MAIN();
