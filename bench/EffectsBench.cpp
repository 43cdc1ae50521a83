// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Scripts/Effects/Antialiasing.h"
#include "Scripts/Effects/Bloom.h"
#include "Scripts/Effects/CameraMotionBlur.h"
#include "Scripts/Effects/ColorCorrectionCurvesSaturation.h"
#include "Scripts/Effects/Tonemapping.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/Effects/DepthOfFieldDeprecated.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/Glow.h"
#include "Scripts/Effects/MouseOrbit.h"
#include "Scripts/Effects/PostEffectsDrawing.h"
#include "Scripts/Effects/QuadMeshes.h"
#include "Scripts/Effects/ScreenSpaceAmbientOcclusion.h"
#include "Scripts/Effects/SmoothFollow.h"
#include "Scripts/Effects/SunShafts.h"
#include "Scripts/Effects/TriangleMeshes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The script side of one frame of three effects (glow, ambient occlusion,
// antialiasing) on the recording device, beside issuing the same sequence
// of temporaries, material values and blits directly through the script
// API: the difference is the effect's own logic. Each reports the heap
// allocations of a frame after the first ("mallocs"); the device's call log
// allocates the same in both, so the effect's own are the difference. And
// the triangle batch meshes on a cache hit beside building them.

namespace {

namespace OE = OrvaneEngine;
namespace Properties = Effects::EffectProperties;

// The baselines derive their targets from this size: a half is 640 x 360, a quarter 320 x 180 and
// an eighth 160 x 90. Some of them write those numbers out, so a change here must be carried into
// their literals too.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// What the benchmarks share: the device whose log is cleared between frames, the source and
// destination of a frame, and the first three effects, whose materials the baselines borrow. It is
// made once by SharedScene and kept until the process ends.
struct Scene {
    RecordingGfxDevice* device = nullptr;
    OE::RenderTexture* source = nullptr;
    OE::RenderTexture* destination = nullptr;
    Effects::Glow* glow = nullptr;
    Effects::ScreenSpaceAmbientOcclusion* ssao = nullptr;
    Effects::Antialiasing* antialiasing = nullptr;
    OE::Camera* camera = nullptr;
    Array<OE::Vector2>* taps = nullptr;
};

// Builds a shader of empty passes, so that a blit has a pass to select but no shading state to set
// up. Two passes give "Shader "Effect" { SubShader { Pass { } Pass { } } }". Passes count from 0,
// so the number given must be larger than the highest pass index the effect or its baseline blits
// with.
OE::Shader* MakeShader(int passes)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    std::string text = "Shader \"Effect\" { SubShader { ";
    for (int i = 0; i < passes; ++i)
        text += "Pass { } ";
    shader->SetScriptText((text + "} }").c_str());
    return static_cast<OE::Shader*>(ObjectToScriptWrapper(shader));
}

// Builds the scene on the first call and hands out the same one afterwards. The other two shared
// sets call this first, because the script bindings, the render texture pool and the camera they
// use are started here.
Scene& SharedScene()
{
    static Scene* scene = [] {
        auto* made = new Scene;
        made->device = new RecordingGfxDevice;
        // The caps describe a device able to do what the effects may ask for, and they are filled
        // in before any render texture, shader or effect is made.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 1;
        caps.shaderLevel = 30;
        caps.maxTextureSize = caps.maxRenderTextureSize = 4096;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
        StartScriptBindings(true);
        Tintscript::InitShaderGlobals();
        CreateTempRenderTexturePool();
        // The mapper goes into its manager slot and learns the copy shader by name before the
        // first blit, so that blits given no material, such as the plain copies in the baselines,
        // can find it.
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        copy->SetScriptText(BlitCopyShaderText().c_str());
        mapper->AddShader(copy, "Hidden/BlitCopy");

        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Eye"));
        made->camera = static_cast<OE::Camera*>(go->AddComponent(TypeOf<OE::Camera>()));
        made->source = OE::RenderTexture::New(kWidth, kHeight, 0);
        made->destination = OE::RenderTexture::New(kWidth, kHeight, 0);
        OE::Shader* one = MakeShader(1);
        made->glow = static_cast<Effects::Glow*>(go->AddComponent(TypeOf<Effects::Glow>()));
        made->glow->blurShader = made->glow->compositeShader = made->glow->downsampleShader = one;
        made->glow->Start();
        made->ssao = static_cast<Effects::ScreenSpaceAmbientOcclusion*>(
            go->AddComponent(TypeOf<Effects::ScreenSpaceAmbientOcclusion>()));
        // The ambient occlusion baseline blits with passes 1, 3 and 4, so five passes are the
        // fewest that cover it.
        made->ssao->occlusionShader = MakeShader(5);
        made->ssao->noiseTexture = OE::Texture2D::New(64, 64);
        made->ssao->Start();
        made->antialiasing = static_cast<Effects::Antialiasing*>(go->AddComponent(TypeOf<Effects::Antialiasing>()));
        OE::Shader* three = MakeShader(3);
        made->antialiasing->mode0Shader = made->antialiasing->mode1Shader = made->antialiasing->mode2Shader =
            made->antialiasing->mode3Shader = made->antialiasing->mode4Shader = made->antialiasing->mode5Shader =
                made->antialiasing->mode6Shader = three;
        made->antialiasing->Start();
        made->taps = Array<OE::Vector2>::New(4);
        // The array is filled anew by Taps for each blur step instead of being allocated again.
        // The strong handle keeps it alive, since the only other reference is a pointer in a plain
        // C++ struct.
        ScriptApi::NewStrongHandle(made->taps);
        // A disabled effect would make its benchmark time something other than the frame its
        // baseline copies, so the run stops here and reports no misleading number.
        if (!made->glow->get_enabled() || !made->ssao->get_enabled() || !made->antialiasing->get_enabled())
            std::abort();
        return made;
    }();
    return *scene;
}

// Runs the frame once to warm up, then times it, counting heap allocations.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame)
{
    // The frame passed in gets the shared scene and must leave nothing behind that grows from one
    // call to the next. The benchmark library may call the whole function several times with
    // different iteration counts, and the warm-up frame is then run again each time.
    Scene& scene = SharedScene();
    // Runs before the counter is read, so one-off allocations such as the first temporaries of a
    // size are not charged to the timed frames.
    frame(scene);
    scene.device->calls.clear();
    const uint64_t before = t_MallocCalls;
    int64_t frames = 0;
    for (auto _ : state)
    {
        frame(scene);
        // Clearing the log is part of the timed loop, but the effect and its baseline both pay for
        // it, so it largely cancels in the comparison. Without it the log would grow with the
        // number of iterations.
        scene.device->calls.clear();
        ++frames;
    }
    // The average for one timed frame: 600 allocations over 200 frames are reported as 3.
    state.counters["mallocs"] = static_cast<double>(t_MallocCalls - before) / static_cast<double>(frames);
}

void BM_GlowFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.glow->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_GlowFrame);

// Writes the four diagonal offsets into the scene's one array: 0.5 gives (0.5, 0.5), (-0.5, 0.5),
// (0.5, -0.5) and (-0.5, -0.5). The next call overwrites them, so a result is good for one blit
// only. Filling in place keeps the baseline from allocating an array for each step.
Array<OE::Vector2>* Taps(Scene& s, float off)
{
    (*s.taps)[0] = {off, off};
    (*s.taps)[1] = {-off, off};
    (*s.taps)[2] = {off, -off};
    (*s.taps)[3] = {-off, -off};
    return s.taps;
}

// Shrinks the source to a quarter, blurs it three times and draws the result over a copy of the
// source. The materials are the glow effect's own, so both benchmarks set values on the same
// objects.
void BM_BaselineGlowBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::RenderTexture* buffer = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0);
        s.glow->downsampleMaterial->set_color({1, 1, 1, 0});
        OE::Graphics::Blit(s.source, buffer, s.glow->downsampleMaterial);
        s.glow->blurMaterial->set_color({1, 1, 1, 0.375f});
        // The next target is taken while the current one is still held, so a step never reads and
        // writes the same texture. Two quarter-size temporaries are live at most, and after the
        // third step buffer is the last one blurred.
        for (int i = 0; i < 3; ++i)
        {
            OE::RenderTexture* next = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0);
            // The taps move outwards by 0.7 a step: 0.5, 1.2, then 1.9.
            OE::Graphics::BlitMultiTap(buffer, next, s.glow->blurMaterial, Taps(s, 0.5f + 0.7f * i));
            OE::RenderTexture::ReleaseTemporary(buffer);
            buffer = next;
        }
        // The plain copy has to come first: made after the composite, it would cover the glow that
        // was just drawn.
        OE::Graphics::Blit(s.source, s.destination);
        s.glow->compositeMaterial->set_color({1, 1, 1, 1});
        OE::Graphics::Blit(buffer, s.destination, s.glow->compositeMaterial);
        OE::RenderTexture::ReleaseTemporary(buffer);
    });
}
BENCHMARK(BM_BaselineGlowBlits);

void BM_AmbientOcclusionFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.ssao->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_AmbientOcclusionFrame);

// Computes occlusion at half size, blurs it in two full-size passes, one for each axis, and
// combines it with the source. The occlusion image reaches the blur and final passes through
// kOcclusionTex and not as the blit's source, so the property must be set again before each of
// them.
void BM_BaselineAmbientOcclusionBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::Material* m = s.ssao->occlusionMaterial;
        OE::RenderTexture* occlusion = OE::RenderTexture::GetTemporary(kWidth / 2, kHeight / 2, 0);
        m->SetVector4(Properties::Id(Properties::kFarCorner), {1, 1, 1000, 0});
        // The occlusion target's size over the 64-texel noise texture: 640 / 64 = 10 and 360 / 64
        // = 5.625, so the noise repeats without being stretched.
        m->SetVector4(Properties::Id(Properties::kNoiseScale), {10, 5.625f, 0, 0});
        m->SetVector4(Properties::Id(Properties::kParams), {0.4f, 0.01f, 1, 1.5f});
        OE::Graphics::Blit(nullptr, occlusion, m, 1);
        OE::RenderTexture* temp = OE::RenderTexture::GetTemporary(kWidth, kHeight, 0);
        // Two texels of the full-size target horizontally, 2 / 1280 = 0.0015625; the second blur
        // steps 2 / 720 vertically instead.
        m->SetVector4(Properties::Id(Properties::kBlurOffsets), {2.0f / kWidth, 0, 0, 0});
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
        OE::Graphics::Blit(nullptr, temp, m, 3);
        OE::RenderTexture::ReleaseTemporary(occlusion);
        // The variable changes meaning here: the half-size image has been consumed and given back,
        // and from now on it names a full-size target for the second blur.
        occlusion = OE::RenderTexture::GetTemporary(kWidth, kHeight, 0);
        m->SetVector4(Properties::Id(Properties::kBlurOffsets), {0, 2.0f / kHeight, 0, 0});
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), temp);
        OE::Graphics::Blit(s.source, occlusion, m, 3);
        OE::RenderTexture::ReleaseTemporary(temp);
        m->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
        OE::Graphics::Blit(s.source, s.destination, m, 4);
        OE::RenderTexture::ReleaseTemporary(occlusion);
    });
}
BENCHMARK(BM_BaselineAmbientOcclusionBlits);

void BM_AntialiasingFrame(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) { s.antialiasing->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_AntialiasingFrame);

// This frame is one blit with three values set and takes no temporary, so next to it the effect's
// own logic weighs more than in the other pairs.
void BM_BaselineAntialiasingBlits(benchmark::State& state)
{
    TimeFrames(state, [](Scene& s) {
        OE::Material* m = s.antialiasing->mode1Material;
        m->SetFloat(Properties::Id(Properties::kEdgeThresholdMin), 0.05f);
        m->SetFloat(Properties::Id(Properties::kEdgeThreshold), 0.2f);
        m->SetFloat(Properties::Id(Properties::kEdgeSharpness), 4.0f);
        OE::Graphics::Blit(s.source, s.destination, m);
    });
}
BENCHMARK(BM_BaselineAntialiasingBlits);

void BM_TriangleMeshesCacheHit(benchmark::State& state)
{
    SharedScene();
    // Fills the cache outside the loop, so that the timed calls find the meshes for 200 x 200
    // already there.
    Effects::TriangleMeshes::GetMeshes(200, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(Effects::TriangleMeshes::GetMeshes(200, 200));
}
BENCHMARK(BM_TriangleMeshesCacheHit);

void BM_TriangleMeshesBuild(benchmark::State& state)
{
    SharedScene();
    for (auto _ : state)
    {
        // Dropping the cached meshes forces the next call to build them. The cleanup is timed
        // together with the build.
        Effects::TriangleMeshes::Cleanup();
        benchmark::DoNotOptimize(Effects::TriangleMeshes::GetMeshes(200, 200));
    }
}
BENCHMARK(BM_TriangleMeshesBuild);

// The second set: one frame of the bloom with streak flares, of camera
// motion blur in its tiled mode and of adaptive tonemapping, each beside the
// same temporaries, material values and blits issued directly; and the
// curves effect's lookups rebuilt beside evaluating the same curves into a
// plain array.
struct SecondSet {
    // The effects of the second set all sit on the game object of the shared camera. Their
    // materials are read by the baselines, so those go through SharedSecondSet even where they
    // never call the effect itself.
    Effects::Bloom* bloom = nullptr;
    Effects::CameraMotionBlur* motion = nullptr;
    Effects::Tonemapping* tonemap = nullptr;
    Effects::ColorCorrectionCurvesSaturation* curves = nullptr;
};

SecondSet& SharedSecondSet()
{
    static SecondSet* set = [] {
        Scene& scene = SharedScene();
        auto* made = new SecondSet;
        OE::GameObject* go = scene.camera->get_gameObject();
        made->bloom = static_cast<Effects::Bloom*>(go->AddComponent(TypeOf<Effects::Bloom>()));
        // One shader serves three roles, so it needs passes for the most demanding: the baseline's
        // blend material goes up to pass 10, which takes eleven. The blur and flare shader below
        // is used up to pass 4 and gets five.
        made->bloom->blendShader = made->bloom->flareShader = made->bloom->brightPassShader = MakeShader(11);
        made->bloom->blurFlareShader = MakeShader(5);
        made->bloom->flareIntensity = 1.0f;
        made->bloom->Start();
        made->motion = static_cast<Effects::CameraMotionBlur*>(go->AddComponent(TypeOf<Effects::CameraMotionBlur>()));
        // The baseline blits with passes 0, 2, 3 and 4 of this shader.
        made->motion->motionBlurShader = MakeShader(8);
        made->motion->Start();
        made->tonemap = static_cast<Effects::Tonemapping*>(go->AddComponent(TypeOf<Effects::Tonemapping>()));
        made->tonemap->tonemapShader = MakeShader(11);
        made->tonemap->tonemapperType = 6;
        made->tonemap->Start();
        made->curves = static_cast<Effects::ColorCorrectionCurvesSaturation*>(
            go->AddComponent(TypeOf<Effects::ColorCorrectionCurvesSaturation>()));
        made->curves->simpleShader = made->curves->depthShader = made->curves->selectiveShader = MakeShader(1);
        // Three keys with the middle one lifted from 0.5 to 0.6, so the curve bends and evaluating
        // it is not the trivial straight line.
        auto* keys = Array<OE::Keyframe>::New(3);
        (*keys)[0] = OE::Keyframe(0.0f, 0.0f, 1.0f, 1.0f);
        (*keys)[1] = OE::Keyframe(0.5f, 0.6f, 1.0f, 1.0f);
        (*keys)[2] = OE::Keyframe(1.0f, 1.0f, 1.0f, 1.0f);
        OE::AnimationCurve* curve = OE::AnimationCurve::New(keys);
        ScriptApi::NewStrongHandle(curve);
        // All seven channels share one curve object. The baseline evaluates through these same
        // pointers, so both sides sample identical keys.
        made->curves->redCurve = made->curves->greenCurve = made->curves->blueCurve = made->curves->depthMixCurve =
            made->curves->depthRedCurve = made->curves->depthGreenCurve = made->curves->depthBlueCurve = curve;
        made->curves->Start();
        if (!made->bloom->get_enabled() || !made->motion->get_enabled() || !made->tonemap->get_enabled() ||
            !made->curves->get_enabled())
            std::abort();
        return made;
    }();
    return *set;
}

void BM_BloomWithFlaresFrame(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    TimeFrames(state, [&set](Scene& s) { set.bloom->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_BloomWithFlaresFrame);

// Clears to opaque black, with alpha 1, and leaves the target bound. The bloom baseline calls it
// on a texture whose old contents are about to be replaced.
void ClearBlack(OE::RenderTexture* target)
{
    OE::Graphics::BindRenderTarget(target);
    OE::GL::Clear(false, true, OE::Color(0, 0, 0, 1));
}

// Walks through the bloom in order: shrink to a quarter, keep the bright parts, blur twice while
// summing, make the flares, stretch and blur them, add them to the bloom and draw that over the
// source. Just a few quarter-size textures are used, so quarter, bloom and flares change roles on
// the way, and moving one step can destroy an image that a later step reads.
void BM_BaselineBloomWithFlaresBlits(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    TimeFrames(state, [&set](Scene& s) {
        const auto format = OE::RenderTextureFormat(7);
        OE::Material* blend = set.bloom->blendMaterial;
        OE::Material* blur = set.bloom->blurFlareMaterial;
        OE::Material* bright = set.bloom->brightPassMaterial;
        const int32_t offsets = Properties::Id(Properties::kOffsets);
        const int32_t stretch = Properties::Id(Properties::kStretchWidth);
        // The cast matters: as integers 1280 / 720 would be 1, not 1.778, and the horizontal
        // offsets below would come out too wide.
        const float aspect = static_cast<float>(kWidth) / kHeight;
        OE::RenderTexture* quarter = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
        OE::RenderTexture* half = OE::RenderTexture::GetTemporary(kWidth / 2, kHeight / 2, 0, format);
        // The source shrinks in two steps, 1280 x 720 to 640 x 360 to 320 x 180, and a further
        // pass at the same size writes quarter. Both intermediates are then released before bloom
        // is taken.
        OE::Graphics::Blit(s.source, half, blend, 2);
        OE::RenderTexture* down = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
        OE::Graphics::Blit(half, down, blend, 2);
        OE::Graphics::Blit(down, quarter, blend, 6);
        OE::RenderTexture::ReleaseTemporary(down);
        OE::RenderTexture::ReleaseTemporary(half);
        OE::RenderTexture* bloom = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
        bright->SetVector4(Properties::Id(Properties::kThreshold), {0.5f, 0.5f, 0.5f, 0.5f});
        OE::Graphics::Blit(quarter, bloom, bright, 1);
        for (int r = 0; r < 2; ++r)
        {
            // The blur widens by a quarter each round: 2.5, then 3.125. Over 512 that is a
            // vertical offset of about 0.0049, then 0.0061.
            const float spread = (1.0f + r * 0.25f) * 2.5f;
            OE::RenderTexture* t = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
            blur->SetVector4(offsets, {0, spread / 512.0f, 0, 0});
            OE::Graphics::Blit(bloom, t, blur, 4);
            OE::RenderTexture::ReleaseTemporary(bloom);
            bloom = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
            // Texture coordinates run from 0 to 1 on both axes, so the horizontal offset is
            // divided by the aspect ratio to cover the same distance in pixels: 0.00488 x 720 and
            // 0.00275 x 1280 are both about 3.5.
            blur->SetVector4(offsets, {spread / aspect / 512.0f, 0, 0, 0});
            OE::Graphics::Blit(t, bloom, blur, 4);
            OE::RenderTexture::ReleaseTemporary(t);
            if (r == 0)
            {
                // The first round replaces what quarter held, as the bright pass has already
                // consumed it. The second round draws on top of the first, so it must not clear
                // and instead marks the old contents as still needed.
                ClearBlack(quarter);
                OE::Graphics::Blit(bloom, quarter);
            }
            else
            {
                quarter->MarkRestoreExpected();
                OE::Graphics::Blit(bloom, quarter, blend, 10);
            }
        }
        // The summed bloom moves from quarter into bloom, which frees quarter as scratch space for
        // the flares. From here the bloom exists only in this texture.
        ClearBlack(bloom);
        OE::Graphics::Blit(quarter, bloom, blend, 6);
        OE::RenderTexture* flares = OE::RenderTexture::GetTemporary(kWidth / 4, kHeight / 4, 0, format);
        blur->SetVector4(offsets, {1, 0, 0, 0});
        blur->SetVector4(Properties::Id(Properties::kThreshold), {0.3f, 1, 0, 0});
        blur->SetVector4(Properties::Id(Properties::kBloomTint), {0.225f, 0.225f, 0.45f, 0.5625f});
        blur->SetFloat(Properties::Id(Properties::kBloomSaturation), 0.75f);
        // The blit that follows covers the whole target, so its previous contents need not be
        // kept. The same holds for the other discards in this frame.
        quarter->DiscardContents();
        OE::Graphics::Blit(bloom, quarter, blur, 2);
        flares->DiscardContents();
        OE::Graphics::Blit(quarter, flares, blur, 3);
        const float w = 2.5f / aspect / 512.0f;
        blur->SetVector4(offsets, {w, 0, 0, 0});
        // Flares and quarter swap roles at each step: flares to quarter, quarter to flares, flares
        // to quarter. The odd count leaves the result in quarter, where the next loop starts
        // reading. The stretch doubles each time: 2.5, 5, 10.
        for (int i = 0; i < 3; ++i)
        {
            OE::RenderTexture* from = i % 2 == 0 ? flares : quarter;
            OE::RenderTexture* to = i % 2 == 0 ? quarter : flares;
            blur->SetFloat(stretch, 2.5f * static_cast<float>(1 << i));
            to->DiscardContents();
            OE::Graphics::Blit(from, to, blur, 1);
        }
        // Each round goes to flares and back, so the result is in quarter again whatever the
        // number of rounds.
        for (int i = 0; i < 2; ++i)
        {
            blur->SetVector4(offsets, {2 * w, 0, 0, 0});
            flares->DiscardContents();
            OE::Graphics::Blit(quarter, flares, blur, 4);
            blur->SetVector4(offsets, {2 * w, 0, 0, 0});
            quarter->DiscardContents();
            OE::Graphics::Blit(flares, quarter, blur, 4);
        }
        // The same property of the same material serves two passes: 1.0 while the flares are added
        // to the bloom and 0.5 for the final blend. Each value therefore has to be set right
        // before its own blit.
        blend->SetFloat(Properties::Id(Properties::kIntensity), 1.0f);
        // The flares are drawn over the bloom already in this texture, so its contents must
        // survive being bound again.
        bloom->MarkRestoreExpected();
        OE::Graphics::Blit(quarter, bloom, blend, 9);
        OE::RenderTexture::ReleaseTemporary(flares);
        blend->SetFloat(Properties::Id(Properties::kIntensity), 0.5f);
        // The final pass reads two images: the enlarged bloom as the blit's source and the scene
        // through this property.
        blend->SetTexture(Properties::Id(Properties::kColorBuffer), s.source);
        OE::RenderTexture* up = OE::RenderTexture::GetTemporary(kWidth / 2, kHeight / 2, 0, format);
        OE::Graphics::Blit(bloom, up);
        OE::Graphics::Blit(up, s.destination, blend, 1);
        OE::RenderTexture::ReleaseTemporary(up);
        OE::RenderTexture::ReleaseTemporary(quarter);
        OE::RenderTexture::ReleaseTemporary(bloom);
    });
}
BENCHMARK(BM_BaselineBloomWithFlaresBlits);

void BM_CameraMotionBlurFrame(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    TimeFrames(state, [&set](Scene& s) { set.motion->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_CameraMotionBlurFrame);

// A chain in which each pass feeds the next: per-pixel velocity, the maximum per tile, the maximum
// over neighbouring tiles, then the blur onto the destination. The textures keep their identity
// throughout, so they are attached once before the first blit.
void BM_BaselineCameraMotionBlurBlits(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    TimeFrames(state, [&set](Scene& s) {
        const auto format = OE::RenderTextureFormat(13);
        OE::Material* m = set.motion->motionBlurMaterial;
        OE::RenderTexture* velocity = OE::RenderTexture::GetTemporary(kWidth, kHeight, 0, format);
        // One texel stands for a block of 8 x 8 pixels, which makes this and the neighbour texture
        // 160 x 90.
        OE::RenderTexture* tileMax = OE::RenderTexture::GetTemporary(kWidth / 8, kHeight / 8, 0, format);
        OE::RenderTexture* neighbourMax = OE::RenderTexture::GetTemporary(kWidth / 8, kHeight / 8, 0, format);
        // Point filtering hands the shader stored velocities as they are; blending neighbouring
        // texels would give motions that no pixel has.
        for (OE::RenderTexture* t : {velocity, tileMax, neighbourMax})
            t->set_filterMode(OE::FilterMode::Point);
        for (OE::RenderTexture* t : {s.source, velocity, neighbourMax, tileMax})
            t->set_wrapMode(OE::TextureWrapMode::Clamp);
        OE::Matrix4x4 viewProjection = OE::Matrix4x4::op_Multiply(
            OE::GL::GetGPUProjectionMatrix(s.camera->get_projectionMatrix(), true), s.camera->get_worldToCameraMatrix());
        const OE::Matrix4x4 inverse = OE::Matrix4x4::Inverse(viewProjection);
        OE::Material::INTERNAL_CALL_SetMatrix(m, Properties::Id(Properties::kInverseViewProjection),
                                              const_cast<OE::Matrix4x4*>(&inverse));
        OE::Material::INTERNAL_CALL_SetMatrix(m, Properties::Id(Properties::kPreviousViewProjection), &viewProjection);
        // The previous view projection is taken to be the current one, so the product is the
        // identity up to rounding. It is multiplied out anyway, because the matrix work is part of
        // the cost being compared.
        OE::Matrix4x4 toPrevious = OE::Matrix4x4::op_Multiply(viewProjection, inverse);
        OE::Material::INTERNAL_CALL_SetMatrix(m, Properties::Id(Properties::kToPreviousViewProjection), &toPrevious);
        m->SetFloat(Properties::Id(Properties::kMaxVelocity), 8.0f);
        m->SetFloat(Properties::Id(Properties::kMaxRadius), 8.0f);
        m->SetFloat(Properties::Id(Properties::kMinVelocity), 0.1f);
        m->SetFloat(Properties::Id(Properties::kVelocityScale), 0.375f);
        m->SetFloat(Properties::Id(Properties::kJitter), 0.05f);
        m->SetTexture(Properties::Id(Properties::kNoiseTex), nullptr);
        m->SetTexture(Properties::Id(Properties::kVelocityTex), velocity);
        m->SetTexture(Properties::Id(Properties::kNeighbourMaxTex), neighbourMax);
        m->SetTexture(Properties::Id(Properties::kTileTex), tileMax);
        OE::Graphics::Blit(s.source, velocity, m, 0);
        s.source->set_filterMode(OE::FilterMode::Bilinear);
        m->SetFloat(Properties::Id(Properties::kSoftZDistance), 0.005f);
        OE::Graphics::Blit(velocity, tileMax, m, 2);
        OE::Graphics::Blit(tileMax, neighbourMax, m, 3);
        OE::Graphics::Blit(s.source, s.destination, m, 4);
        OE::RenderTexture::ReleaseTemporary(velocity);
        OE::RenderTexture::ReleaseTemporary(tileMax);
        OE::RenderTexture::ReleaseTemporary(neighbourMax);
    });
}
BENCHMARK(BM_BaselineCameraMotionBlurBlits);

void BM_AdaptiveTonemappingFrame(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    TimeFrames(state, [&set](Scene& s) { set.tonemap->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_AdaptiveTonemappingFrame);

void BM_BaselineAdaptiveTonemappingBlits(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    // One untimed frame of the effect comes first, because the baseline draws into the effect's
    // adaptedLuminance texture and needs it to be there.
    set.tonemap->OnRenderImage(SharedScene().source, SharedScene().destination);
    TimeFrames(state, [&set](Scene& s) {
        const auto format = OE::RenderTextureFormat(13);
        OE::Material* m = set.tonemap->tonemapMaterial;
        OE::RenderTexture* square = OE::RenderTexture::GetTemporary(256, 256, 0, format);
        OE::Graphics::Blit(s.source, square);
        OE::RenderTexture* chain[8];
        // The sizes halve from 256 / 2 = 128 for i = 0 down to 256 / 256 = 1 for i = 7, so the
        // last link is a single texel, the average of the frame.
        for (int i = 0; i < 8; ++i)
            chain[i] = OE::RenderTexture::GetTemporary(256 / (2 << i), 256 / (2 << i), 0, format);
        OE::Graphics::Blit(square, chain[0], m, 1);
        // Each step fills the following link, so seven steps serve eight links; an eighth would
        // index past the array.
        for (int i = 0; i < 7; ++i)
            OE::Graphics::Blit(chain[i], chain[i + 1], m, 9);
        m->SetFloat(Properties::Id(Properties::kAdaptationSpeed), 1.5f);
        // Unlike the chain, this texture lives across frames. The adaptation pass draws over the
        // value of the previous frame, so that value has to be kept and not discarded.
        set.tonemap->adaptedLuminance->MarkRestoreExpected();
        OE::Graphics::Blit(chain[7], set.tonemap->adaptedLuminance, m, 2);
        m->SetVector4(Properties::Id(Properties::kHdrParams), {0.4f, 0.4f, 0.4f, 4.0f});
        m->SetTexture(Properties::Id(Properties::kSmallTex), set.tonemap->adaptedLuminance);
        OE::Graphics::Blit(s.source, s.destination, m, 10);
        for (OE::RenderTexture* link : chain)
            OE::RenderTexture::ReleaseTemporary(link);
        OE::RenderTexture::ReleaseTemporary(square);
    });
}
BENCHMARK(BM_BaselineAdaptiveTonemappingBlits);

void BM_CurveLookupsRebuild(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    RecordingGfxDevice& device = *SharedScene().device;
    // The first rebuild is left out of the timing, so anything made only once is not counted.
    set.curves->RebuildLookups();
    for (auto _ : state)
    {
        set.curves->RebuildLookups();
        // The recording device keeps a copy of every upload: dropped each
        // time, as the frames drop their calls, so that it does not grow.
        device.calls.clear();
        // These copies are a second list beside the calls; clearing just one would still let
        // memory grow with the number of iterations.
        device.uploads.clear();
    }
}
BENCHMARK(BM_CurveLookupsRebuild);

void BM_BaselineCurveTexelsIntoArray(benchmark::State& state)
{
    SecondSet& set = SharedSecondSet();
    // Seven rows of 256 texels, one row for each curve, in the order of the array below.
    std::vector<OE::Color> texels(256 * 7);
    OE::AnimationCurve* curves[] = {set.curves->redCurve,      set.curves->greenCurve,     set.curves->blueCurve,
                                    set.curves->depthMixCurve, set.curves->depthRedCurve,  set.curves->depthGreenCurve,
                                    set.curves->depthBlueCurve};
    for (auto _ : state)
    {
        int column = 0;
        // The step is about 1 / 255, so t reaches 1 after some 255 steps and column does not pass
        // 255. The largest index is then 6 * 256 + 255 = 1791, the last of the 1792 texels.
        for (float t = 0.0f; t <= 1.0f; t += 0.003921569f, ++column)
            for (int row = 0; row < 7; ++row)
            {
                // A curve's tangents can carry it beyond its keys, so the value is clamped before
                // it is stored as a colour.
                const float v = std::clamp(curves[row]->Evaluate(t), 0.0f, 1.0f);
                texels[static_cast<size_t>(row * 256 + column)] = OE::Color(v, v, v, 1.0f);
            }
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_BaselineCurveTexelsIntoArray);

// The depth of field with bokeh and the sun shafts at 1280 x 720 beside the
// same temporaries, material values, blits and mesh draws issued directly;
// the quad batch meshes on a cache hit beside building them; one frame of
// the smooth follow and the mouse orbit beside the transform writes they
// make, made directly.
struct LensScene {
    // The lens effects share the camera's object, while the follower and the orbiter are separate
    // objects. Both scripts move the transform they sit on, and on the camera that would change
    // the matrices the other benchmarks read.
    Effects::DepthOfFieldDeprecated* dof = nullptr;
    Effects::SunShafts* shafts = nullptr;
    Effects::SmoothFollow* follow = nullptr;
    Effects::MouseOrbit* orbit = nullptr;
    OE::Transform* target = nullptr;
    OE::Transform* follower = nullptr;
    OE::Transform* orbiter = nullptr;
};

LensScene& SharedLensScene()
{
    static LensScene* scene = [] {
        Scene& shared = SharedScene();
        // The input manager is reset and put into its slot before the orbit script is made, as
        // that script works from the input axes.
        auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        input->Reset();
        SetManagerSlot(kInputManagerSlot, input);
        auto* made = new LensScene;
        OE::GameObject* eye = shared.camera->get_gameObject();
        made->dof = static_cast<Effects::DepthOfFieldDeprecated*>(
            eye->AddComponent(TypeOf<Effects::DepthOfFieldDeprecated>()));
        // The baseline uses main passes up to 11, which needs twelve. The blur shader is used up
        // to pass 4, and the bokeh shader only with pass 0.
        made->dof->mainShader = MakeShader(12);
        made->dof->blurShader = MakeShader(5);
        made->dof->bokehShader = MakeShader(1);
        made->dof->bokehSprite = OE::Texture2D::New(8, 8);
        made->dof->bokehEnabled = true;
        made->dof->Start();
        made->shafts = static_cast<Effects::SunShafts*>(eye->AddComponent(TypeOf<Effects::SunShafts>()));
        made->shafts->shaftsShader = MakeShader(5);
        made->shafts->clearShader = MakeShader(1);
        made->shafts->Start();
        OE::GameObject* car = OE::GameObject::New(ScriptString::NewUtf8("Car"));
        made->target = car->get_transform();
        OE::GameObject* chaser = OE::GameObject::New(ScriptString::NewUtf8("Chaser"));
        made->follower = chaser->get_transform();
        made->follow = static_cast<Effects::SmoothFollow*>(chaser->AddComponent(TypeOf<Effects::SmoothFollow>()));
        made->follow->target = made->target;
        OE::GameObject* orbiting = OE::GameObject::New(ScriptString::NewUtf8("Orbiter"));
        made->orbiter = orbiting->get_transform();
        made->orbit = static_cast<Effects::MouseOrbit*>(orbiting->AddComponent(TypeOf<Effects::MouseOrbit>()));
        made->orbit->target = made->target;
        // The bokeh material is checked as well, because the baseline sets values on it directly
        // and would otherwise dereference null.
        if (!made->dof->get_enabled() || !made->shafts->get_enabled() || made->dof->bokehMaterial == nullptr)
            std::abort();
        return made;
    }();
    return *scene;
}

void BM_DepthOfFieldBokehFrame(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    TimeFrames(state, [&](Scene& s) { lens.dof->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_DepthOfFieldBokehFrame);

// Blurs the image in place by bouncing it off a temporary of the same size, one blit for each
// offset. The count must be even: with 2 the path is image, temp, image, but an odd count would
// leave the last result in temp, which is released. The callers pass 2 and 4.
void BlurDirectly(OE::Material* blur, OE::RenderTexture* image, int32_t pass, const OE::Vector4* offsets, int count)
{
    OE::RenderTexture* temp = OE::RenderTexture::GetTemporary(image->get_width(), image->get_height());
    for (int i = 0; i < count; ++i)
    {
        blur->SetVector4(Properties::Id(Properties::kBlurOffsets), offsets[i]);
        OE::Graphics::Blit(i % 2 == 0 ? image : temp, i % 2 == 0 ? temp : image, blur, pass);
    }
    OE::RenderTexture::ReleaseTemporary(temp);
}

// The frame above as the script API's calls: quality 1, resolution level 4,
// background bokeh, blur quality 2.
void BM_BaselineDepthOfFieldBokehBlits(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    TimeFrames(state, [&](Scene& s) {
        OE::Material* main = lens.dof->mainMaterial;
        OE::Material* blur = lens.dof->blurMaterial;
        OE::Material* bokeh = lens.dof->bokehMaterial;
        // Offsets are expressed in units of 1 / 512 of the image; the horizontal ones are also
        // divided by the aspect ratio, as in the bloom.
        const float step = 1.0f / 512.0f;
        const float aspect = 1280.0f / 720.0f;
        main->SetFloat(Properties::Id(Properties::kForegroundSpread), 1.15f);
        main->SetVector4(Properties::Id(Properties::kFocusCurve), {20.0f, 20.0f, 0.0f, 0.1f});
        main->SetVector4(Properties::Id(Properties::kInverseSize), {1.0f / kWidth, 1.0f / kHeight, 0, 0});
        OE::RenderTexture* medium = OE::RenderTexture::GetTemporary(640, 360, 0);
        OE::RenderTexture* defocus = OE::RenderTexture::GetTemporary(640, 360, 0);
        OE::RenderTexture* low = OE::RenderTexture::GetTemporary(320, 180, 0);
        const auto half = OE::RenderTextureFormat(2);
        OE::RenderTexture* target = OE::RenderTexture::GetTemporary(320, 180, 0, half);
        OE::RenderTexture* points = OE::RenderTexture::GetTemporary(320, 180, 0, half);
        for (OE::RenderTexture* t : {target, points, s.source, defocus, medium, low})
            t->set_filterMode(OE::FilterMode::Bilinear);
        // Points is cleared to transparent black well before pass 11 draws into it, so where that
        // pass adds nothing no bokeh sprite shows.
        OE::RenderTexture::set_active(points);
        OE::GL::Clear(false, true, OE::Color{0, 0, 0, 0});
        OE::Graphics::Blit(s.source, s.source, main, 3);
        // The same property now describes the half-size image; the passes from here on no longer
        // work with full-size texels.
        main->SetVector4(Properties::Id(Properties::kInverseSize), {1.0f / 640, 1.0f / 360, 0, 0});
        OE::Graphics::Blit(s.source, medium, main, 6);
        // One vertical and one horizontal step: 1.75 / 512 is about 0.0034, and divided by 1.778
        // it is about 0.0019.
        const OE::Vector4 separable[2] = {{0, 1.75f * step, 0, 0}, {1.75f / aspect * step, 0, 0, 0}};
        BlurDirectly(blur, medium, 4, separable, 2);
        main->SetVector4(Properties::Id(Properties::kThreshold), {0.1f, 0.55f, 0.95f, 0});
        OE::Graphics::Blit(medium, points, main, 11);
        // The low image is made from the medium one after its blur, so its own wider blur starts
        // from a smooth picture.
        OE::Graphics::Blit(medium, low);
        const float v = 3.5f * step;
        const float hz = 3.5f / aspect * step;
        // Vertical, horizontal and both diagonals: v is about 0.0068 and hz about 0.0038. Four
        // offsets are an even count, so the result ends up in low.
        const OE::Vector4 hex[4] = {{0, v, 0, 0}, {hz, 0, 0, 0}, {hz, v, 0, 0}, {hz, -v, 0, 0}};
        BlurDirectly(blur, low, 0, hex, 4);
        blur->SetTexture(Properties::Id(Properties::kLowImage), low);
        blur->SetTexture(Properties::Id(Properties::kMediumImage), medium);
        // No source is given: the pass combines the two blurred images set as properties just
        // above.
        OE::Graphics::Blit(nullptr, defocus, blur, 3);
        // The size asked for matches the points texture, so each of its texels can have a quad.
        // The warm-up frame builds the meshes, and the timed frames then find them cached.
        Effects::QuadMeshes::MeshArray* meshes = Effects::QuadMeshes::GetMeshes(320, 180);
        OE::RenderTexture::set_active(target);
        OE::GL::Clear(false, true, OE::Color{0, 0, 0, 0});
        // The sprites are drawn under an identity matrix. The push and the pop around them return
        // the previous matrix to whatever is drawn next.
        OE::GL::PushMatrix();
        OE::GL::LoadIdentity();
        // Each sprite should read exactly one texel, so filtering is off while the quads are
        // drawn; it goes back to bilinear afterwards.
        points->set_filterMode(OE::FilterMode::Point);
        bokeh->SetTexture(Properties::Id(Properties::kSource), points);
        bokeh->SetTexture(Properties::Id(Properties::kMainTex), lens.dof->bokehSprite);
        bokeh->SetVector4(Properties::Id(Properties::kSpriteScale), {0.03f, 0.05f, 0.5f, 0.9f});
        bokeh->SetFloat(Properties::Id(Properties::kIntensity), 0.15f);
        // Activates the pass with the values set so far. DrawMeshNow uses that state, so a
        // property changed after this line would not reach the sprites.
        bokeh->SetPass(0);
        const OE::Matrix4x4 identity = OE::Matrix4x4::get_identityMatrix();
        for (int32_t i = 0; i < meshes->Count(); ++i)
            OE::Graphics::DrawMeshNow((*meshes)[static_cast<uintptr_t>(i)], identity);
        OE::GL::PopMatrix();
        // The finished sprites are laid over the defocused image before the last pass reads it as
        // the background.
        OE::Graphics::Blit(target, defocus, main, 8);
        points->set_filterMode(OE::FilterMode::Bilinear);
        main->SetTexture(Properties::Id(Properties::kBackgroundDefocus), defocus);
        main->SetTexture(Properties::Id(Properties::kMediumImage), medium);
        OE::Graphics::Blit(s.source, s.destination, main, 0);
        for (OE::RenderTexture* t : {defocus, medium, low, target, points})
            OE::RenderTexture::ReleaseTemporary(t);
    });
}
BENCHMARK(BM_BaselineDepthOfFieldBokehBlits);

void BM_SunShaftsFrame(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    TimeFrames(state, [&](Scene& s) { lens.shafts->OnRenderImage(s.source, s.destination); });
}
BENCHMARK(BM_SunShaftsFrame);

// The frame above as the script API's calls: normal resolution, the depth
// mask, two iterations, the sun at the centre.
void BM_BaselineSunShaftsBlits(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    TimeFrames(state, [&](Scene& s) {
        OE::Material* m = lens.shafts->shaftsMaterial;
        // The bit is added to the camera's current mode, so bits set by other effects stay. The
        // camera is shared, and repeating this each frame changes nothing more.
        s.camera->set_depthTextureMode(s.camera->get_depthTextureMode() | 1);
        OE::RenderTexture* b = OE::RenderTexture::GetTemporary(640, 360, 0);
        m->SetVector4(Properties::Id(Properties::kShaftBlurRadius), {2.5f, 2.5f, 0, 0});
        m->SetVector4(Properties::Id(Properties::kSunPosition), {0.5f, 0.5f, 0, 0.75f});
        m->SetFloat(Properties::Id(Properties::kSkyboxWeight), 0.25f);
        OE::Graphics::Blit(s.source, b, m, 2);
        Effects::PostEffectsDrawing::DrawBorder(b, lens.shafts->clearMaterial);
        // The radius is switched from the units of the mask pass to those of the blur: 2.5 / 768
        // is about 0.0033.
        m->SetVector4(Properties::Id(Properties::kShaftBlurRadius), {2.5f / 768, 2.5f / 768, 0, 0});
        m->SetVector4(Properties::Id(Properties::kSunPosition), {0.5f, 0.5f, 0, 0.75f});
        // Each round blurs b into a and a back into b, so b holds the result at the end. A blit
        // uses the radius left by the step before it, which makes the four radii about 0.0033,
        // 0.0195, 0.0391 and 0.0586.
        for (int i = 0; i < 2; ++i)
        {
            OE::RenderTexture* a = OE::RenderTexture::GetTemporary(640, 360, 0);
            OE::Graphics::Blit(b, a, m, 1);
            // The old b is released only after it has been read, and a new one is taken for the
            // second half of the round; holding both all along would need no more than these two
            // textures.
            OE::RenderTexture::ReleaseTemporary(b);
            const float r1 = 2.5f * static_cast<float>((2 * i + 1) * 6) / 768.0f;
            m->SetVector4(Properties::Id(Properties::kShaftBlurRadius), {r1, r1, 0, 0});
            b = OE::RenderTexture::GetTemporary(640, 360, 0);
            OE::Graphics::Blit(a, b, m, 1);
            OE::RenderTexture::ReleaseTemporary(a);
            const float r2 = 2.5f * static_cast<float>((2 * i + 2) * 6) / 768.0f;
            m->SetVector4(Properties::Id(Properties::kShaftBlurRadius), {r2, r2, 0, 0});
        }
        m->SetVector4(Properties::Id(Properties::kShaftColor), {1.15f, 1.15f, 1.15f, 1.15f});
        m->SetTexture(Properties::Id(Properties::kShaftBuffer), b);
        OE::Graphics::Blit(s.source, s.destination, m, 0);
        OE::RenderTexture::ReleaseTemporary(b);
    });
}
BENCHMARK(BM_BaselineSunShaftsBlits);

void BM_QuadMeshesCacheHit(benchmark::State& state)
{
    SharedScene();
    // Filled before the loop with the same size that the loop asks for; another size would be
    // timed as a build at first.
    Effects::QuadMeshes::GetMeshes(160, 90);
    for (auto _ : state)
        benchmark::DoNotOptimize(Effects::QuadMeshes::GetMeshes(160, 90));
}
BENCHMARK(BM_QuadMeshesCacheHit);

void BM_QuadMeshesBuild(benchmark::State& state)
{
    SharedScene();
    for (auto _ : state)
    {
        Effects::QuadMeshes::Cleanup();
        benchmark::DoNotOptimize(Effects::QuadMeshes::GetMeshes(160, 90));
    }
}
BENCHMARK(BM_QuadMeshesBuild);

void BM_SmoothFollowAndMouseOrbitFrame(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    // Counts by itself instead of using TimeFrames, since these scripts render nothing and there
    // is no device log to clear. There is no warm-up frame either, so allocations of the first
    // update are part of the average.
    const uint64_t before = t_MallocCalls;
    int64_t frames = 0;
    for (auto _ : state)
    {
        lens.follow->LateUpdate();
        lens.orbit->LateUpdate();
        ++frames;
    }
    state.counters["mallocs"] = static_cast<double>(t_MallocCalls - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SmoothFollowAndMouseOrbitFrame);

// The transform reads and writes of the frame above, with the angles and
// the axes' values already known.
void BM_BaselineFollowAndOrbitWrites(benchmark::State& state)
{
    LensScene& lens = SharedLensScene();
    for (auto _ : state)
    {
        const OE::Vector3 at = lens.target->get_position();
        // The follower's angle is multiplied by 0, so the heading is the target's alone. The read
        // stays in because the script has to make it too.
        const float yaw = lens.target->get_eulerAngles().y + lens.follower->get_eulerAngles().y * 0.0f;
        // Read before the position is overwritten below; afterwards it would be the target's
        // height.
        const float height = lens.follower->get_position().y;
        const OE::Quaternion heading = OE::Quaternion::FromEulerDegrees(0.0f, yaw, 0.0f);
        // Three writes stand for the script's own sequence: jump to the target, step 10 units back
        // along the heading, then put the old height back. With the target at the origin and a yaw
        // of 0, the follower ends at (0, its height, -10) and turns to face the target.
        lens.follower->set_position(at);
        lens.follower->set_position(lens.follower->get_position() - heading * OE::Vector3{0, 0, 1} * 10.0f);
        const OE::Vector3 behind = lens.follower->get_position();
        lens.follower->set_position(OE::Vector3{behind.x, height, behind.z});
        lens.follower->LookAt(lens.target);
        // Zero angles give the identity rotation, so the orbiter ends 10 units behind the target
        // along z. The script works its angles out from input; here only the conversion and the
        // two writes remain.
        const OE::Quaternion rotation = OE::Quaternion::FromEulerDegrees(0.0f, 0.0f, 0.0f);
        lens.orbiter->set_rotation(rotation);
        lens.orbiter->set_position(rotation * OE::Vector3{0, 0, -10.0f} + lens.target->get_position());
    }
}
BENCHMARK(BM_BaselineFollowAndOrbitWrites);

}  // namespace

BENCHMARK_MAIN();
