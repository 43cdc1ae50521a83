// orvane-test: engine-api
// The script text generator answering a repeated request from its last
// result beside laying the same 200-character text out again.
#include <benchmark/benchmark.h>

#include <string>

#include "Scripts/EngineApi/TextGenerator.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

constexpr int kCharacters = 200;

// Holds what both benchmarks share: a filled bitmap font, one generator, one set of layout
// settings and two equal strings. Since the generator remembers its last result between
// benchmarks, each one has to set that state itself before or during its loop.
struct GeneratorScene {
    GeneratorScene()
    {
        StartScriptBindings();
        font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        BitmapTextFont::Fill(*font);
        generator = OrvaneEngine::TextGenerator::New(kCharacters);
        settings.font = Script(font);
        settings.color = {1.0f, 1.0f, 1.0f, 1.0f};
        settings.scaleFactor = 1.0f;
        settings.lineSpacing = 1.0f;
        settings.extents = {400.0f, 300.0f};
        // Two strings of the same words: a hit compares the text itself.
        std::string text;
        // Words run from 2 to 9 letters and start 7 letters further on each time: "ab", "hij" and
        // so on, wrapping after z. The loop may overshoot, so the text is cut to exactly 200
        // characters afterwards.
        for (int word = 0; text.size() < kCharacters; ++word)
        {
            for (int letter = 0; letter < 2 + word % 8; ++letter)
                text += char('a' + (word * 7 + letter) % 26);
            text += ' ';
        }
        text.resize(kCharacters);
        first = ScriptString::NewUtf8(text.c_str());
        second = ScriptString::NewUtf8(text.c_str());
        // Held for the whole run, whatever the collector does meanwhile.
        handles[0] = ScriptApi::NewStrongHandle(generator);
        handles[1] = ScriptApi::NewStrongHandle(first);
        handles[2] = ScriptApi::NewStrongHandle(second);
    }
    Font* font = nullptr;
    OrvaneEngine::TextGenerator* generator = nullptr;
    OrvaneEngine::TextLayoutSettings settings;
    ScriptString* first = nullptr;
    ScriptString* second = nullptr;
    uint32_t handles[3] = {};
};

GeneratorScene& Scene()
{
    static GeneratorScene scene;
    return scene;
}

void BM_TextGeneratorCacheHit200Characters(benchmark::State& state)
{
    GeneratorScene& scene = Scene();
    // Whatever ran earlier is dropped, then one untimed layout stores the result that the loop
    // asks for again.
    scene.generator->ForgetLastResult();
    scene.generator->Generate(scene.first, scene.settings);
    bool flip = false;
    for (auto _ : state)
    {
        // The first timed call passes second although first was laid out, and the calls alternate
        // from there, with the settings unchanged.
        flip = !flip;
        benchmark::DoNotOptimize(scene.generator->Generate(flip ? scene.second : scene.first, scene.settings));
    }
}
BENCHMARK(BM_TextGeneratorCacheHit200Characters);

void BM_TextGeneratorMiss200Characters(benchmark::State& state)
{
    GeneratorScene& scene = Scene();
    for (auto _ : state)
    {
        // Needed in each iteration, because the text and settings never change and the next call
        // would otherwise be a repeat. Its own cost is included in the timing.
        scene.generator->ForgetLastResult();
        benchmark::DoNotOptimize(scene.generator->Generate(scene.first, scene.settings));
    }
}
BENCHMARK(BM_TextGeneratorMiss200Characters);

}  // namespace

BENCHMARK_MAIN();
