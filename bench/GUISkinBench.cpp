// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A style looked up by a present name in the current skin of 30 styles (its
// twenty slots and ten custom styles), beside the same lookup in a plain
// std::unordered_map of 30 styles by name.

namespace {

using OrvaneEngine::GUISkin;
using ScriptStyle = OrvaneEngine::GUIStyle;

constexpr int kCustomStyles = 10;

// Slot names come first and custom names after them, an order CurrentSkin relies on to find the
// custom ones.
std::vector<std::string> StyleNames()
{
    std::vector<std::string> names;
    for (int32_t slot = 0; slot < GUISkin::kSlotCount; ++slot)
        names.emplace_back(GUISkin::SlotName(slot));
    for (int i = 0; i < kCustomStyles; ++i)
        names.push_back("hud style " + std::to_string(i));
    return names;
}

GUISkin* CurrentSkin()
{
    // Built on the first call and kept, so repeated runs reuse one skin. The bindings start before
    // any script object is made.
    static GUISkin* skin = [] {
        StartScriptBindings();
        GUISkin* made = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
        auto* styles = Array<ScriptStyle*>::New(kCustomStyles);
        const std::vector<std::string> names = StyleNames();
        for (int i = 0; i < kCustomStyles; ++i) {
            auto* style = NewScriptObject<ScriptStyle>();
            ScriptRuntime::Get().RunDefaultConstructor(style);
            // Skips the slot names: i = 0 gives "hud style 0" and i = 9 gives "hud style 9".
            style->set_name(ScriptString::NewUtf8(names[size_t(GUISkin::kSlotCount + i)].c_str()));
            (*styles)[i] = style;
        }
        made->set_customStyles(styles);
        // The timed lookup takes no skin argument, so this one has to be the current skin.
        made->BecomeCurrent();
        return made;
    }();
    return skin;
}

void BM_StyleFromCurrentSkin30(benchmark::State& state)
{
    // Called for its effect, not its result: it starts the bindings before the script strings
    // below are made.
    CurrentSkin();
    std::vector<ScriptString*> names;
    for (const std::string& name : StyleNames())
        names.push_back(ScriptString::NewUtf8(name.c_str()));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GUISkin::StyleFromCurrentSkin(names[next]));
        // Steps through the names in turn and wraps after the last, so index 29 of 30 is followed
        // by 0.
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_StyleFromCurrentSkin30);

void BM_PlainUnorderedMapLookup30(benchmark::State& state)
{
    const std::vector<std::string> names = StyleNames();
    std::vector<int> styles(names.size());
    std::unordered_map<std::string, int*> map;
    // The map points into the styles vector, which is sized beforehand and never grows, so the
    // pointers stay valid.
    for (size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], &styles[i]);
    size_t next = 0;
    for (auto _ : state) {
        // No check for end() is needed, since every name looked up was inserted from this same
        // list.
        benchmark::DoNotOptimize(map.find(names[next])->second);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PlainUnorderedMapLookup30);

}  // namespace

BENCHMARK_MAIN();
