// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Scripts/EngineApi/Animator.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A script's Animator.SetBool by name on 100 bound animators, once each per
// frame, beside the engine's parameter write by that name called directly on
// the same animators: the script string read as UTF-8, hashed, written. Both
// do the engine's work of a write by name; the difference is the script call.

namespace {

constexpr int kAnimators = 100;
constexpr const char* kParameter = "Grounded";

struct Scene {
    std::vector<Animator*> engine;
    std::vector<OrvaneEngine::Animator*> script;
    ScriptString* name = nullptr;
    uint32_t nameHandle = 0;
};

// The animators, made once for both benchmarks: one controller of a bool
// parameter and two states, an animator playing it on each game object.
Scene& SharedScene()
{
    static Scene* scene = [] {
        StartScriptBindings();
        auto* made = new Scene;
        auto* controller = CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController);
        ControllerDescription description;
        description.parameters = {{kParameter, gaitwork::kBoolType, 0.0f}};
        description.stateMachines = {{"Base", {ControllerStateDescription{"Idle"}, ControllerStateDescription{"Run"}}}};
        description.layers = {ControllerLayerDescription{}};
        if (!DescribeAnimatorController(*controller, description))
            std::abort();
        controller->OnAwake(0);
        for (int i = 0; i < kAnimators; ++i)
        {
            auto* animator = CreateSceneObject<Animator>(ClassIDs::Animator);
            animator->Reset();
            MakeGameObject("Rig", false)->AddComponentInternal(animator);
            animator->SetRuntimeAnimatorController(controller);
            if (!animator->EnsureBound())
                std::abort();
            made->engine.push_back(animator);
            made->script.push_back(static_cast<OrvaneEngine::Animator*>(ObjectToScriptWrapper(animator)));
        }
        made->name = ScriptString::NewUtf8(kParameter);
        made->nameHandle = ScriptApi::NewStrongHandle(made->name);
        return made;
    }();
    return *scene;
}

void BM_ScriptAnimatorSetBool100(benchmark::State& state)
{
    Scene& scene = SharedScene();
    bool value = false;
    for (auto _ : state)
    {
        value = !value;
        for (OrvaneEngine::Animator* animator : scene.script)
            animator->SetBool(scene.name, value);
    }
}
BENCHMARK(BM_ScriptAnimatorSetBool100);

void BM_EngineAnimatorSetBool100(benchmark::State& state)
{
    Scene& scene = SharedScene();
    bool value = false;
    for (auto _ : state)
    {
        value = !value;
        for (Animator* animator : scene.engine)
            benchmark::DoNotOptimize(
                animator->SetBool(Animator::StringToHash(ScriptStringToUtf8(scene.name).c_str()), value));
    }
}
BENCHMARK(BM_EngineAnimatorSetBool100);

}  // namespace

BENCHMARK_MAIN();
