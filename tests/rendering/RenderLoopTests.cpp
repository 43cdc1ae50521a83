/*
 * Drives the camera's render loops, and the object building, sorting and shadow caster collection
 * around them, over visible nodes made by hand, and checks draw order and device state. A test
 * adds renderers to m_Results, then calls Loop to build the objects only, or Render with path 0
 * for vertex-lit, 1 for forward or 2 for the light pre-pass. Test shader passes set a colour,
 * which the device keeps and the renderers read as they log, so a log line names the pass. Logs,
 * counters and nodes carry over between renders, so a test with several cases has to clear what it
 * compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardShaderLoop.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/PrePassRenderLoop.h"
#include "Runtime/rendering/RenderObject.h"
#include "Runtime/rendering/ReplacementRender.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/VertexLitLoop.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// A renderer of the render loops' own: its material slots and statically
// batched mesh id are set by the test; every draw is logged with the colour
// the applied pass last set (the passes of the test shaders differ by it).
// Of a kind the batch collector draws at once, so the log follows the loop.
class LoggingRenderer : public BaseRenderer {
public:
    // The colour pointer is read at each draw, not copied here, so it must point at storage that
    // the device keeps up to date and that outlives the renderer. The log is held by reference in
    // the same way.
    LoggingRenderer(std::string name, std::vector<std::string>& log, const float* color)
        : BaseRenderer(kRendererIntermediate), m_Name(std::move(name)), m_Log(log), m_Color(color)
    {
    }
    void Draw(int subsetIndex, const ChannelAssigns&) override
    {
        std::string line = m_Name + " " + std::to_string(subsetIndex) + " " + ColorName();
        // Appends the red part of the current light's colour to three decimals, as in "lit 0 green
        // 0.900". The value is read from the device at draw time, so it shows what the loop had
        // set for this very draw.
        if (logLightColor) {
            int index = -1;
            FindBuiltinVectorParam("_LightColor0", &index);
            char value[32];
            std::snprintf(value, sizeof(value), " %.3f",
                          CurrentGfxDevice()->GetBuiltinParamValues().GetVector(index).x);
            line += value;
        }
        m_Log.push_back(line);
    }
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Material> GetMaterial(int slot) const override { return PPtr<Material>(materials[size_t(slot)]); }
    int GetStaticBatchMeshID() const override { return staticBatchID; }

    std::vector<Material*> materials;
    // 0 means not statically batched; renderers that share another value count as one batch.
    int staticBatchID = 0;
    bool logLightColor = false;

private:
    std::string ColorName() const
    {
        // The first channel that is exactly 1 names the colour, so white would read as "red"; the
        // tests use pure red, green and blue. The device's initial zeros give "none".
        return m_Color[0] == 1.0f ? "red" : m_Color[1] == 1.0f ? "green" : m_Color[2] == 1.0f ? "blue" : "none";
    }
    std::string m_Name;
    std::vector<std::string>& m_Log;
    const float* m_Color;
};

// Records the colour fixed-function passes set and counts the pass set-ups
// (each applied pass sets its colour once).
class PassRecordingDevice : public RecordingGfxDevice {
public:
    void SetColor(const float* value) override
    {
        // Copies the values, as the pointer belongs to the caller. The renderers hold the address
        // of this array, so it must be filled in place.
        std::copy_n(value, 4, color);
        ++passSetups;
    }
    void SetSRGBWrite(bool enable) override
    {
        // Counts only the calls that switch sRGB writing on; the switching off at the end of a
        // loop does not add to it.
        sRGBWrites += enable ? 1 : 0;
        GfxDeviceNull::SetSRGBWrite(enable);
    }
    // Enabled stencil states with their references, and the culling and
    // depth tests, in the order they were set.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        // States that are null or have the stencil test off are left out, so the tests can compare
        // the recorded references without filtering out resets. The call is still forwarded, which
        // keeps the base device's own record complete.
        if (state != nullptr && state->sourceState.stencilEnable != 0)
            stencils.emplace_back(state->sourceState, stencilRef);
        RecordingGfxDevice::SetStencilState(state, stencilRef);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        if (state != nullptr)
            cullModes.push_back(state->sourceState.cullMode);
        RecordingGfxDevice::SetRasterState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        if (state != nullptr)
            depthFuncs.push_back(state->sourceState.depthFunc);
        RecordingGfxDevice::SetDepthState(state);
    }
    float color[4] = {};
    int passSetups = 0;
    int sRGBWrites = 0;
    // Each entry is a copy of the set-up, paired with the reference it was set with. Tests tell
    // the kinds of draw apart by the write mask: 0xEF for the base pass, 0x10 for light volume
    // marks, 0 for plain light tests.
    std::vector<std::pair<StencilSetup, int>> stencils;
    std::vector<int> cullModes;
    std::vector<int> depthFuncs;
};

class RenderLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        GameObject* go = MakeGameObject("camera", false);
        m_Camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        // Keeps the camera from clearing, so that a test which counts clears chooses the flags
        // itself.
        m_Camera->SetClearFlags(Camera::kClearNothing);
        // Render objects point at the nodes they came from, so the vector should not move while
        // nodes are added; 16 is more than any test here uses.
        m_Results.nodes.reserve(16);
    }
    void TearDown() override
    {
        // The nodes in m_Results only refer to the renderers. They are deleted here even when a
        // test cleared its nodes between cases, since m_Renderers keeps every one that was made.
        for (LoggingRenderer* renderer : m_Renderers)
            delete renderer;
        // Manager slots outlive a test, so they are emptied here; otherwise the next test would
        // start with this one's lightmaps or quality levels.
        SetManagerSlot(kLightmapSettingsSlot, nullptr);
        SetManagerSlot(kQualitySettingsSlot, nullptr);
    }

    Shader* MakeShader(const std::string& text)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(text.c_str());
        EXPECT_TRUE(shader->IsSupported()) << text;
        return shader;
    }
    // Builds one pass whose colour serves as its name in the log: a "ForwardBase" pass with
    // "(1,0,0,1)" logs as "red". The colour is pasted into the shader text, so it needs its
    // brackets.
    static std::string Pass(const char* lightMode, const char* color)
    {
        return std::string("Pass { Tags { \"LightMode\" = \"") + lightMode + "\" } Color " + color + " }";
    }
    // A queue of -1 means no queue of the material's own, so the shader's is used; 0 is a real
    // queue.
    Material* MakeMaterial(Shader* shader, int queue = -1)
    {
        Material* material = Material::NewFromShader(shader, 0);
        material->SetCustomRenderQueue(queue);
        return material;
    }
    // Places the renderer at the position in both the world matrix and the bounds, with an extent
    // of half a unit. The scale and fade go into the node only. Since each renderer is allocated
    // separately, the returned reference stays valid after further calls.
    LoggingRenderer& AddRenderer(const char* name, std::vector<Material*> materials, const Vector3f& position,
                                 float invScale = 1.0f, float lodFade = 0.0f)
    {
        auto* renderer = new LoggingRenderer(name, m_Log, m_Device.color);
        renderer->materials = std::move(materials);
        m_Renderers.push_back(renderer);
        VisibleNode node;
        node.renderer = renderer;
        node.transformInfo.worldMatrix.MakeIdentity();
        node.transformInfo.worldMatrix.Translate(position);
        node.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.transformInfo.invScale = invScale;
        node.lodFade = lodFade;
        m_Results.nodes.push_back(node);
        return *renderer;
    }
    // Builds the render objects without drawing them, for tests that look at the lists. It takes
    // the nodes and the replacement shader as they are now, so it has to be called again after
    // either changes.
    CameraRenderLoop& Loop()
    {
        CameraRenderLoop& loop = m_Camera->GetRenderLoop();
        loop.PrepareFrame(false, m_Results.replacementShader != nullptr);
        loop.BuildRenderObjects(m_Results);
        return loop;
    }
    void Render(int path)
    {
        // The nodes were put in by hand and no culling ran, so the results are marked as culled
        // here.
        m_Results.culled = true;
        m_Camera->GetRenderLoop().Render(path, m_Results, false);
    }

    PassRecordingDevice m_Device;
    Camera* m_Camera = nullptr;
    CullResults m_Results;
    std::vector<LoggingRenderer*> m_Renderers;
    std::vector<std::string> m_Log;
};

TEST_F(RenderLoopTest, QueuesSplitAt2500AndACustomQueueOfZeroCounts)
{
    Shader* transparent = MakeShader(R"(Shader "T" { SubShader { Tags { "Queue" = "Transparent" } Pass { } } })");
    struct Case {
        int customQueue;
        bool opaque;
        int queue;
    };
    // 2500 is the last opaque queue and 2501 the first transparent one. With -1 the shader's
    // "Transparent" tag gives 3000, while 0 is taken as it stands and must not be mistaken for
    // "not set".
    const Case cases[] = {{2500, true, 2500}, {2501, false, 2501}, {-1, false, 3000}, {0, true, 0}};
    for (const Case& c : cases) {
        m_Results.nodes.clear();
        AddRenderer("r", {MakeMaterial(transparent, c.customQueue)}, Vector3f(0, 0, 5));
        CameraRenderLoop& loop = Loop();
        RenderObjectList& list = c.opaque ? loop.GetOpaqueObjects() : loop.GetTransparentObjects();
        ASSERT_EQ(list.size(), 1u) << c.customQueue;
        EXPECT_EQ(list[0].queue, c.queue) << c.customQueue;
        EXPECT_TRUE((c.opaque ? loop.GetTransparentObjects() : loop.GetOpaqueObjects()).empty());
    }
}

TEST_F(RenderLoopTest, EverySlotIsAnObjectAndAZeroScaleGivesNone)
{
    Shader* shader = MakeShader(R"(Shader "S" { SubShader { Pass { } } })");
    Material* material = MakeMaterial(shader);
    // Slots 0 and 2 share a material and must still give two objects: objects are made per slot,
    // not per material.
    AddRenderer("three", {material, MakeMaterial(shader), material}, Vector3f(0, 0, 5));
    // An object scaled to zero has no finite inverse scale. Infinity and NaN are both tried,
    // because a comparison that catches one may let the other through.
    AddRenderer("infinite", {material}, Vector3f(0, 0, 6), std::numeric_limits<float>::infinity());
    AddRenderer("nan", {material}, Vector3f(0, 0, 7), std::numeric_limits<float>::quiet_NaN());
    CameraRenderLoop& loop = Loop();
    const RenderObjectList& objects = loop.GetOpaqueObjects();
    ASSERT_EQ(objects.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(objects[size_t(slot)].materialSlot, slot);
        // Compares addresses: every object of the first renderer points at the first node itself,
        // not at a copy of it.
        EXPECT_EQ(objects[size_t(slot)].node, &m_Results.nodes[0]);
        EXPECT_EQ(objects[size_t(slot)].sortDistance, objects[0].sortDistance);
    }
    // The sort distance is the negative square of the distance, -(5 * 5) = -25, so a larger value
    // means nearer. The view depth is the plain 5.
    EXPECT_FLOAT_EQ(objects[0].sortDistance, -25.0f);
    EXPECT_FLOAT_EQ(objects[0].viewDepth, 5.0f);
}

TEST_F(RenderLoopTest, AReplacementTagKeepsOnlyShadersWhoseValueTheReplacementOffers)
{
    // The matching sub-shader comes second and has the "Overlay" queue, so both the choice by tag
    // and the source of the queue are visible in the result: index 1 and queue 4000, which lands
    // in the transparent list.
    Shader* replacement = MakeShader(R"(Shader "R" {
        SubShader { Tags { "RenderType" = "Other" } Pass { } }
        SubShader { Tags { "RenderType" = "Opaque" "Queue" = "Overlay" } Pass { } } })");
    Shader* opaque = MakeShader(R"(Shader "O" { SubShader { Tags { "RenderType" = "Opaque" } Pass { } } })");
    Shader* untagged = MakeShader(R"(Shader "U" { SubShader { Pass { } } })");
    Shader* unmatched = MakeShader(R"(Shader "X" { SubShader { Tags { "RenderType" = "Cutout" } Pass { } } })");
    // Only slot 0 survives the tag: slot 1 has no "RenderType", and slot 2 has "Cutout", which no
    // sub-shader of the replacement offers.
    AddRenderer("objects", {MakeMaterial(opaque), MakeMaterial(untagged), MakeMaterial(unmatched)},
                Vector3f(0, 0, 5));
    m_Results.replacementShader = replacement;
    m_Results.hasReplacementTag = true;
    m_Results.replacementTagID = ShaderTagRegistry::GetID("RenderType");
    CameraRenderLoop& loop = Loop();
    EXPECT_TRUE(loop.GetOpaqueObjects().empty());
    ASSERT_EQ(loop.GetTransparentObjects().size(), 1u);
    const RenderObject& object = loop.GetTransparentObjects()[0];
    EXPECT_EQ(object.materialSlot, 0);
    EXPECT_EQ(object.subShader, 1);
    EXPECT_EQ(object.queue, 4000) << "the chosen sub-shader's own queue";
    EXPECT_EQ(object.shader, replacement);

    // Without a tag every slot draws with the replacement's first sub-shader.
    m_Results.hasReplacementTag = false;
    EXPECT_EQ(Loop().GetOpaqueObjects().size(), 3u);
}

TEST_F(RenderLoopTest, ReplacementDrawsKeepTaggedObjectsNearToFarWithEveryPassInTurn)
{
    Shader* replacement = MakeShader(R"(Shader "R" {
        SubShader { Tags { "RenderType" = "Other" } Pass { Color (0,0,1,1) } }
        SubShader { Tags { "RenderType" = "Opaque" } Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } } })");
    Shader* opaque = MakeShader(R"(Shader "O" { SubShader { Tags { "RenderType" = "Opaque" } Pass { } } })");
    Shader* untagged = MakeShader(R"(Shader "U" { SubShader { Pass { } } })");
    // Added farthest first, so the near-to-far order in the log can only come from sorting.
    AddRenderer("far", {MakeMaterial(opaque)}, Vector3f(0, 0, 9));
    AddRenderer("untagged", {MakeMaterial(untagged)}, Vector3f(0, 0, 5));
    AddRenderer("near", {MakeMaterial(opaque)}, Vector3f(0, 0, 3));
    // RenderNodesWithShader is passed no camera, so the current one is set beforehand.
    CurrentCameraRegistry()->SetCurrentCamera(m_Camera);
    struct Case {
        const char* tag;
        std::vector<std::string> draws;
    };
    // With the tag, both passes of the near object come before the first pass of the far one, and
    // the untagged object is dropped. In the second case all three objects draw with the first
    // sub-shader, which is blue.
    const Case cases[] = {
        {"RenderType", {"near 0 red", "near 0 green", "far 0 red", "far 0 green"}},
        {"", {"near 0 blue", "untagged 0 blue", "far 0 blue"}},
    };
    for (const Case& c : cases) {
        m_Log.clear();
        RenderNodesWithShader(m_Results.nodes, *replacement, c.tag);
        EXPECT_EQ(m_Log, c.draws) << c.tag;
    }
}

TEST_F(RenderLoopTest, TheLODFadeKeywordIsOffExactlyAtTheFullFade)
{
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex("ENABLE_LOD_FADE"));
    // 0.999 stands for the full fade and is the one value that switches the keyword off; 1 itself
    // leaves it on. The comparison with 0.999f is exact because the same float constant is passed
    // in.
    for (float fade : {0.0f, 0.5f, 0.999f, 1.0f}) {
        SetObjectLODFade(m_Device, fade, 2.0f);
        EXPECT_EQ((Tintscript::CurrentKeywordSet() & bit) != 0, fade != 0.999f) << fade;
        // The fade travels in z and the third argument in w of the inverse scale vector.
        const Vector4f scale = m_Device.GetBuiltinParamValues().GetInverseScale();
        EXPECT_EQ(scale.z, fade);
        EXPECT_EQ(scale.w, 2.0f);
        EXPECT_EQ(scale.x + scale.y, 0.0f);
    }
}

// ---- Sort orders ----

struct SortCase {
    const char* name;
    RenderObject a;  // expected first
    uint32_t wordA;
    RenderObject b;
    uint32_t wordB;
    bool forward;
    bool transparent;
};

// Gives every object the same material and shader, so a case is decided by the values it sets and
// not by those two.
RenderObject SortObject(int16_t queue, float distance, int32_t staticKey = 0, uint32_t sortingKey = 0)
{
    RenderObject object;
    object.queue = queue;
    object.sortDistance = distance;
    object.staticBatchKey = staticKey;
    object.sortingKey = sortingKey;
    object.materialID = 7;
    object.shaderID = 3;
    return object;
}

TEST(RenderObjectSortTest, EachOrderPutsTheExpectedItemFirst)
{
    constexpr uint32_t kForwardBase = (4u << 8) | RenderPassItem::kForwardFirstPass;
    const uint32_t layerOne = 1u;
    // The sorting key has the layer in its low 16 bits and the order in the high ones. Going
    // through uint16_t turns -1 into 0xFFFF without filling the layer bits, and the key becomes
    // 0xFFFF0000. The sort has to read the order as signed, or -1 would come after 0.
    const uint32_t orderMinusOne = static_cast<uint32_t>(static_cast<uint16_t>(-1)) << 16;
    // Many cases set a weaker rule against the one they test. In the static key cases, for
    // example, the expected winner is at -9 and so farther away than the loser at -1; it can come
    // first only if the key is compared before the distance.
    const SortCase cases[] = {
        {"nearer opaque first", SortObject(2000, -1.0f), 0, SortObject(2000, -4.0f), 0, true, false},
        {"farther transparent first", SortObject(3000, -4.0f), 0, SortObject(3000, -1.0f), 0, true, true},
        {"layer 0 before layer 1 whatever the queue", SortObject(4000, -9.0f), 0,
         SortObject(1000, -1.0f, 0, layerOne), 0, true, true},
        {"negative order before 0", SortObject(3000, -1.0f, 0, orderMinusOne), 0, SortObject(1000, -9.0f), 0, true,
         false},
        {"larger static key first in forward", SortObject(2000, -9.0f, 9), 0, SortObject(2000, -1.0f, 4), 0, true,
         false},
        {"smaller static key first in vertex-lit", SortObject(2000, -9.0f, 4), 0, SortObject(2000, -1.0f, 9), 0,
         false, false},
        {"first forward pass before items without it", SortObject(2000, -9.0f), kForwardBase,
         SortObject(2000, -1.0f), 0, true, false},
        {"vertex-lit first pass bit", SortObject(2000, -9.0f), RenderPassItem::kVertexLitFirstPass,
         SortObject(2000, -1.0f), 0, false, false},
    };
    for (const SortCase& c : cases) {
        // The expected winner goes in second, so a sort that leaves the items alone fails every
        // case.
        const RenderObject objects[2] = {c.b, c.a};
        RenderPassItem items[2] = {{0, c.wordB}, {1, c.wordA}};
        if (c.forward)
            (c.transparent ? SortForwardTransparent : SortForwardOpaque)(objects, items, 2);
        else
            (c.transparent ? SortVertexLitTransparent : SortVertexLitOpaque)(objects, items, 2);
        // Sorting moves the small items, not the objects; objectIndex 1 refers to the object
        // listed as a.
        EXPECT_EQ(items[0].objectIndex, 1) << c.name;
    }
}

// ---- Forward loop ----

TEST_F(RenderLoopTest, ForwardFallsBackToTheLightmappedVertexPassAndSkipsAdditiveWithoutPixelLights)
{
    // This shader has no forward pass at all, so the forward loop can draw it only through its
    // fallback to the vertex passes, and each of the three has its own colour.
    Shader* vertexOnly = MakeShader("Shader \"V\" { SubShader { " + Pass("Vertex", "(0,1,0,1)") + " " +
                                    Pass("VertexLM", "(1,0,0,1)") + " " + Pass("VertexLMRGBM", "(0,0,1,1)") +
                                    " } }");
    Shader* forward = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(1,0,0,1)") + " " +
                                 Pass("ForwardAdd", "(0,1,0,1)") + " } }");
    LoggingRenderer& lightmapped = AddRenderer("lightmapped", {MakeMaterial(vertexOnly)}, Vector3f(0, 0, 5));
    lightmapped.SetLightmapIndex(0);
    AddRenderer("forward", {MakeMaterial(forward)}, Vector3f(0, 0, 6));
    // Two texture units with the fixed-function pipeline make the loop take the plain "VertexLM"
    // pass, red in the log. There are no lights, so the green additive pass of the second shader
    // must not appear.
    GetGraphicsCaps().maxTexUnits = 2;
    Render(1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"lightmapped 0 red", "forward 0 red"}));

    m_Log.clear();
    // Eight units and no fixed-function pipeline switch the same object to "VertexLMRGBM", which
    // logs blue.
    GetGraphicsCaps().maxTexUnits = 8;
    GetGraphicsCaps().hasFixedFunction = false;
    Render(1);
    EXPECT_EQ(m_Log.front(), "lightmapped 0 blue") << "the RGBM pass where the device decodes RGBM";
}

TEST_F(RenderLoopTest, TheLastPixelLightDrawsWithTheBlocksFadeAndTheOthersWithOne)
{
    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
    levels.emplace_back();
    // The main light does not use up this limit: of four lights, one is the main light, two draw
    // as pixel lights and the last gets no pass.
    levels[0].pixelLightCount = 2;
    quality->SetQualitySettings(levels);
    SetManagerSlot(kQualitySettingsSlot, quality);
    // Directional lights by importance: the main light, two pixel lights (the
    // second cut at the limit, so faded), one folded into the ambient.
    ActiveLights& lights = m_Results.activeLights;
    lights.hasMainLight = true;
    // The lights have to be added in falling order of importance, since the loop cuts the list at
    // the limit.
    for (float intensity : {1.0f, 0.9f, 0.5f, 0.4f}) {
        GameObject* go = MakeGameObject("light", false);
        go->GetTransform()->Reset();
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(kLightDirectional);
        light->SetIntensity(intensity);
        ActiveLight active;
        active.light = light;
        active.type = kLightDirectional;
        active.cullingMask = 0xFFFFFFFFu;
        lights.lights.push_back(active);
    }
    // The node refers to its lights through this shared index list, so the count set on the node
    // below must match the four entries here.
    m_Results.lightIndices.assign({0, 1, 2, 3});
    Shader* shader = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(1,0,0,1)") + " " +
                                Pass("ForwardAdd", "(0,1,0,1)") + " } }");
    LoggingRenderer& renderer = AddRenderer("lit", {MakeMaterial(shader)}, Vector3f(0, 0, 5));
    renderer.logLightColor = true;
    m_Results.nodes[0].lightIndicesCount = 4;
    Render(1);
    // Fade of the cut light: (0.5 - 0.4) / (0.9 - 0.4 + 0.001).
    const float fade = 0.1f / 0.501f;
    char faded[32];
    std::snprintf(faded, sizeof(faded), "%.3f", 0.5f * fade);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"lit 0 red 1.000", "lit 0 green 0.900",
                                               std::string("lit 0 green ") + faded}));
}

TEST_F(RenderLoopTest, DrawsShareOneSetupWhileTheirLODFadesStayWithinASixteenth)
{
    Shader* shader = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(1,0,0,1)") + " } }");
    Material* material = MakeMaterial(shader);
    struct Case {
        float second;
        int setups;
    };
    // A sixteenth is 0.0625. Fades of 0.5 and 0.55 differ by 0.05 and share one set-up; 0.5 and
    // 0.6 differ by 0.1 and need two. Both objects are drawn either way, so only the number of
    // set-ups changes.
    for (const Case& c : {Case{0.55f, 1}, Case{0.6f, 2}}) {
        m_Results.nodes.clear();
        AddRenderer("a", {material}, Vector3f(0, 0, 5), 1.0f, 0.5f);
        AddRenderer("b", {material}, Vector3f(0, 0, 6), 1.0f, c.second);
        // Reset for each round, since the device goes on counting through all renders of the test.
        m_Device.passSetups = 0;
        m_Log.clear();
        Render(1);
        EXPECT_EQ(m_Log.size(), 2u);
        EXPECT_EQ(m_Device.passSetups, c.setups) << c.second;
    }
}

TEST_F(RenderLoopTest, LinearLightingWritesSRGBOnlyIntoTheBackBufferOrAnSRGBTarget)
{
    Shader* shader = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(1,0,0,1)") + " } }");
    AddRenderer("a", {MakeMaterial(shader)}, Vector3f(0, 0, 5));
    CameraRenderLoop& loop = Loop();
    // The loop is called directly here, which lets the test pass the linear lighting flag itself.
    // With no target texture the draw goes to the back buffer, and sRGB writing is switched on
    // once.
    DoForwardShaderLoop(loop, loop.GetOpaqueObjects(), true, false, nullptr, m_Results.activeLights, true, false);
    EXPECT_EQ(m_Device.sRGBWrites, 1);

    auto* target = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    target->SetWidth(16);
    target->SetHeight(16);
    m_Camera->SetTargetTexture(target);
    // Setting the target alone is not enough: SetupRender makes it the camera's current target,
    // which the assertion below confirms before the loop runs again.
    m_Camera->SetupRender(0);
    ASSERT_EQ(m_Camera->GetCurrentTargetTexture(), target);
    m_Device.sRGBWrites = 0;
    DoForwardShaderLoop(loop, loop.GetOpaqueObjects(), true, false, nullptr, m_Results.activeLights, true, false);
    EXPECT_EQ(m_Device.sRGBWrites, 0);
    // Takes the target off the camera again, so that the camera does not hold on to it during the
    // tear-down.
    m_Camera->SetTargetTexture(nullptr);
}

// ---- Vertex-lit loop ----

TEST_F(RenderLoopTest, VertexLitDrawsAnIndexPastTheLightmapsUnlightmappedAndSplitsTwoPassObjects)
{
    auto* settings = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    SetManagerSlot(kLightmapSettingsSlot, settings);
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    // Two lightmaps make index 1 valid and index 3 too large. Both entries may share a texture,
    // because only the chosen pass is checked and not the light itself.
    LabeledArray<LightmapData> lightmaps(2);
    for (LightmapData& data : lightmaps)
        data.m_Lightmap = PPtr<Texture2D>(texture);
    settings->SetLightmaps(lightmaps);

    Shader* lit = MakeShader("Shader \"V\" { SubShader { " + Pass("Vertex", "(0,1,0,1)") + " " +
                             Pass("VertexLM", "(1,0,0,1)") + " } }");
    // Lightmap index 3 has no entry, so this object falls back to the "Vertex" pass and logs
    // green, while "in" takes "VertexLM" and logs red. In the log "in" comes first although it is
    // farther away.
    AddRenderer("past", {MakeMaterial(lit)}, Vector3f(0, 0, 5)).SetLightmapIndex(3);
    AddRenderer("in", {MakeMaterial(lit)}, Vector3f(0, 0, 6)).SetLightmapIndex(1);
    Render(0);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"in 0 red", "past 0 green"}));

    // Two passes each: every item sets up anew unless statically batched.
    Shader* twoPass = MakeShader("Shader \"P\" { SubShader { " + Pass("Always", "(1,0,0,1)") + " " +
                                 Pass("Always", "(0,0,1,1)") + " } }");
    Material* material = MakeMaterial(twoPass);
    // The draw order is the same for both keys: the first pass of both objects, then the second
    // pass of both. With key 0 each of the four draws sets up its pass, and with a shared key of 5
    // one set-up per pass serves both objects, which makes two.
    for (int staticKey : {0, 5}) {
        m_Results.nodes.clear();
        AddRenderer("a", {material}, Vector3f(0, 0, 5)).staticBatchID = staticKey;
        AddRenderer("b", {material}, Vector3f(0, 0, 6)).staticBatchID = staticKey;
        m_Device.passSetups = 0;
        m_Log.clear();
        Render(0);
        EXPECT_EQ(m_Log, (std::vector<std::string>{"a 0 red", "b 0 red", "a 0 blue", "b 0 blue"}));
        EXPECT_EQ(m_Device.passSetups, staticKey == 0 ? 4 : 2) << staticKey;
    }
}

TEST_F(RenderLoopTest, RendersReuseTheirListsAndAnEmptySceneOnlyClears)
{
    Shader* shader = MakeShader(R"(Shader "S" { SubShader { Pass { } } })");
    AddRenderer("a", {MakeMaterial(shader)}, Vector3f(0, 0, 5));
    Render(1);
    // Kept only to compare addresses after the second render. An emptied list that keeps its
    // storage still returns the same pointer, while one built anew would not be expected to.
    const RenderObject* storage = m_Camera->GetRenderLoop().GetOpaqueObjects().data();
    m_Results.nodes.clear();
    // The fixture's camera clears nothing, so clearing is switched on for the empty scene to leave
    // something to count.
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    m_Device.calls.clear();
    Render(1);
    EXPECT_EQ(m_Camera->GetRenderLoop().GetOpaqueObjects().data(), storage);
    int clears = 0;
    for (const std::string& call : m_Device.calls)
        clears += call.rfind("Clear ", 0) == 0;
    EXPECT_EQ(clears, 1);
}

}  // namespace

namespace {

TEST_F(RenderLoopTest, RenderablesRunBeforeTheFirstDrawOfTheirQueueOncePerPhase)
{
    struct LoggedRenderable : CameraRenderable {
        std::vector<std::string>* log = nullptr;
        void RenderRenderable(int queue) override { log->push_back("renderable " + std::to_string(queue)); }
    } renderable;
    renderable.log = &m_Log;
    // One queue falls below the first object, one equals the opaque object's, one lies between the
    // opaque and the transparent phase, and one lies past the last object. So 2000 must run before
    // "opaque", and 4500 must run although no object follows it.
    for (int queue : {1000, 2000, 2600, 4500})
        CurrentCameraRegistry()->AddRenderable(queue, &renderable);
    Shader* shader = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(1,0,0,1)") + " } }");
    AddRenderer("opaque", {MakeMaterial(shader, 2000)}, Vector3f(0, 0, 5));
    AddRenderer("transparent", {MakeMaterial(shader, 3000)}, Vector3f(0, 0, 6));
    Render(1);
    // The registry holds the address of a local variable, so the entry has to go before the test
    // returns.
    CurrentCameraRegistry()->RemoveRenderable(&renderable);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"renderable 1000", "renderable 2000", "opaque 0 red",
                                               "renderable 2600", "transparent 0 red", "renderable 4500"}));
}


TEST_F(RenderLoopTest, ShadowCasterPartsAreTheSlotsWithACasterPass)
{
    // The caster pass is the second one, so the collector has to search the passes and cannot look
    // at the first alone.
    Shader* caster = MakeShader(R"(Shader "C" { SubShader { Tags { "RenderType" = "Opaque" }
        Pass { } Pass { Tags { "LightMode" = "ShadowCaster" } } } })");
    Shader* plain = MakeShader(R"(Shader "N" { SubShader { Tags { "RenderType" = "Opaque" } Pass { } } })");
    Shader* untagged = MakeShader(R"(Shader "U" { SubShader { Pass { } } })");
    Shader* replacement = MakeShader(R"(Shader "R" {
        SubShader { Tags { "RenderType" = "Other" } Pass { } }
        SubShader { Tags { "RenderType" = "Opaque" } Pass { Tags { "LightMode" = "ShadowCaster" } } } })");
    Material* casterMaterial = MakeMaterial(caster);
    Material* plainMaterial = MakeMaterial(plain);
    // Inside the shadowed view, beside it, and one without a caster slot.
    LoggingRenderer& inside = AddRenderer("inside", {casterMaterial, plainMaterial, nullptr, casterMaterial}, {});
    LoggingRenderer& beside = AddRenderer("beside", {casterMaterial}, {});
    LoggingRenderer& none = AddRenderer("none", {plainMaterial, MakeMaterial(untagged)}, {});
    std::vector<SceneNode> nodes(3);
    nodes[0].renderer = &inside;
    nodes[1].renderer = &beside;
    nodes[2].renderer = &none;
    // Node i belongs to box i. Boxes are given as centre and extent, so the first covers z from -6
    // to -4, the second lies at x from 49 to 51 and misses the view, and the third covers z from
    // -7 to -5.
    const std::vector<AABB> bounds = {AABB({0, 0, -5}, {1, 1, 1}), AABB({50, 0, -5}, {1, 1, 1}),
                                      AABB({0, 0, -6}, {1, 1, 1})};
    // Only pointers are handed over, so nodes and bounds must stay in place until the last
    // collection.
    m_Results.renderers[kDynamicRenderers] = {nodes.data(), bounds.data(), 3};
    // Visibility comes as lists of indices into the node array, one list for each kind of
    // renderer. Only the dynamic list is filled, with all three nodes.
    VisibleIndexList lists[kRendererListCount];
    lists[kDynamicRenderers].Reserve(3);
    lists[kDynamicRenderers].indices.assign({0, 1, 2});
    lists[kDynamicRenderers].count = 3;
    ShadowCullData view;  // the box |x|, |y| <= 10, -20 <= z <= 0
    // A point is inside when its product with the normal plus the distance is not negative: {-1,
    // 0, 0} with 10 means x <= 10, and {0, 0, 1} with 20 means z >= -20.
    const Plane planes[6] = {Plane({1, 0, 0}, 10),  Plane({-1, 0, 0}, 10), Plane({0, 1, 0}, 10),
                             Plane({0, -1, 0}, 10), Plane({0, 0, -1}, 0),  Plane({0, 0, 1}, 20)};
    std::copy_n(planes, 6, view.shadowPlanes);

    struct Case {
        bool directional;
        Shader* replacement;
        bool tag;
        std::vector<int> partCounts;  // per caster
        std::vector<int> subShaders;  // per part
        bool boundsGrow;
    };
    // Without a replacement, "inside" casts with slots 0 and 3, since slot 1 has no caster pass
    // and slot 2 no material; "none" gives no caster at all. The replacement brings in the plain
    // slots as well, which makes 3, 1 and 1 parts. "beside" is a caster in every case: lying
    // outside the view keeps it out of the bounds only.
    const Case cases[] = {
        {true, nullptr, false, {2, 1}, {0, 0, 0}, true},
        {false, nullptr, false, {2, 1}, {0, 0, 0}, false},
        // The tag picks the replacement's second sub-shader for every tagged
        // shader; the untagged one adds nothing.
        {true, replacement, true, {3, 1, 1}, {1, 1, 1, 1, 1}, true},
        // Without a tag every slot takes sub-shader 0, which casts with the
        // shader's caster pass.
        {true, replacement, false, {3, 1, 2}, {0, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        m_Results.replacementShader = c.replacement;
        m_Results.hasReplacementTag = c.tag;
        m_Results.replacementTagID = ShaderTagRegistry::GetID("RenderType");
        // The bounds, casters and parts are new in every round, so each case sees only what its
        // own call added.
        MinMaxAABB casterBounds;
        ShadowCasters casters;
        ShadowCasterParts parts;
        CollectShadowCasterParts(c.directional, view, m_Results, lists, casterBounds, casters, parts);
        std::vector<int> partCounts;
        for (const ShadowCasterData& data : casters) {
            // A caster's parts are the range from firstPart up to but not including endPart in the
            // shared part list.
            partCounts.push_back(data.endPart - data.firstPart);
            EXPECT_EQ(data.cascadeMask, 1u);
            // The position of the caster's node in the node array finds its box; the caster must
            // point at that box itself and not at a copy.
            EXPECT_EQ(data.worldBounds, &bounds[size_t(data.node - nodes.data())]);
        }
        EXPECT_EQ(partCounts, c.partCounts);
        std::vector<int> subShaders;
        for (const ShadowCasterPartData& part : parts) {
            subShaders.push_back(part.subShader);
            EXPECT_EQ(part.shader, c.replacement != nullptr ? c.replacement : caster);
        }
        EXPECT_EQ(subShaders, c.subShaders);
        if (c.boundsGrow) {
            // Only casters inside the shadowed view; with the replacement the
            // third renderer casts too.
            EXPECT_EQ(casterBounds.m_Min, Vector3f(-1, -1, c.replacement != nullptr ? -7.0f : -6.0f));
            EXPECT_EQ(casterBounds.m_Max, Vector3f(1, 1, -4));
        } else {
            // Infinity is what an untouched MinMaxAABB starts from, so this shows that a light
            // that is not directional adds no bounds at all.
            EXPECT_EQ(casterBounds.m_Min.x, std::numeric_limits<float>::infinity());
        }
    }
    // The slots' sub-meshes and materials, without a replacement.
    m_Results.replacementShader = nullptr;
    MinMaxAABB casterBounds;
    ShadowCasters casters;
    ShadowCasterParts parts;
    CollectShadowCasterParts(true, view, m_Results, lists, casterBounds, casters, parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].subMeshIndex, 0);
    // The second part comes from slot 3, not from slot 1: the index names the slot's sub-mesh and
    // does not count the casting slots.
    EXPECT_EQ(parts[1].subMeshIndex, 3);
    EXPECT_EQ(parts[1].material, casterMaterial);
}

// ---- Light pre-pass ----

TEST(PrePassRulesTest, BaseStencilValuesAndLayerSlots)
{
    // The slot is -1 when the object's layer has none; the four flags are the inputs of the
    // stencil value.
    struct Case {
        const char* name;
        bool lightmapped, probesApart, usesProbes, beyond;
        int slot;
        int value;
    };
    // The value is a sum of bits: 128 in every row, 64 for objects treated as dynamic, 32 beyond
    // the shadow distance and 1 << slot for the layer. So slot 3 on a lightmapped object gives 128
    // + 8 = 136, and slot 0 beyond the distance gives 128 + 32 + 1 = 161.
    const Case cases[] = {
        {"dynamic", false, false, false, false, -1, 192},
        {"lightmapped", true, false, false, false, -1, 128},
        {"probe-lit, probes told apart", false, true, true, false, -1, 128},
        {"probe-lit without probes or with dual lightmaps", false, false, true, false, -1, 192},
        {"beyond the shadow distance", false, false, false, true, -1, 224},
        {"lightmapped on the layer of slot 3", true, false, false, false, 3, 136},
        {"slot 0, beyond", true, false, false, true, 0, 161},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrePassBaseStencilValue(c.lightmapped, c.probesApart, c.usesProbes, c.beyond, c.slot), c.value)
            << c.name;

    LightLayerSlots slots;
    // Build takes a mask of the layers that some light leaves out and hands out slots from 3
    // downwards. Layer 8 gets slot 3, whose bit is 1 << 3 = 8.
    slots.Build(1u << 8);
    EXPECT_EQ(slots.SlotOf(8), 3) << "the only excluded layer";
    EXPECT_EQ(LightExcludedLayerBits(~(1u << 8), slots), 8u);
    EXPECT_EQ(LightExcludedLayerBits(0xFFFFFFFFu, slots), 0u) << "a light of every layer tests no layer bits";
    // Layers 0 to 4 are five, and there are only four slots. The count still goes to 5, and the
    // last layer gets -1.
    slots.Build(0x1F);
    EXPECT_EQ(slots.count, 5);
    const int expected[5] = {3, 2, 1, 0, -1};
    for (int layer = 0; layer < 5; ++layer)
        EXPECT_EQ(slots.SlotOf(layer), expected[layer]) << "layer " << layer;
    // Without a slot there is no stencil bit to test, so a light that leaves out layer 4 ends up
    // with no bits at all.
    EXPECT_EQ(LightExcludedLayerBits(~(1u << 4), slots), 0u) << "the fifth layer is lit by every light";
}

TEST(PrePassRulesTest, LightPassesStencilTestsShapesAndShadowTypes)
{
    struct PassCase {
        const char* name;
        int mode;
        bool dual;
        std::vector<std::pair<int, int>> readAndReference;
    };
    // The read mask picks the bits and the reference says how they must be. {192, 192} needs 128
    // and 64 set, which dynamic objects have; {224, 128} needs 128 set with 64 and 32 clear, which
    // means lightmapped and within the shadow distance; {128, 128} accepts every object of the
    // base pass.
    const PassCase cases[] = {
        {"realtime", 0, false, {{128, 128}}},
        {"auto: bits 7 and 6", 1, false, {{192, 192}}},
        {"auto with dual lightmaps: dynamic, then lightmapped within the distance", 1, true, {{192, 192}, {224, 128}}},
        {"baked", 2, false, {{192, 192}, {224, 128}}},
    };
    for (const PassCase& c : cases) {
        const PrePassLightPasses passes = GetPrePassLightPasses(c.mode, c.dual);
        // Fatal, because the loop below uses the count to index the expected pairs.
        ASSERT_EQ(passes.count, static_cast<int>(c.readAndReference.size())) << c.name;
        for (int i = 0; i < passes.count; ++i) {
            const PrePassLightStencil stencil = GetPrePassLightStencil(i, c.mode, passes.bases[i], 0, false);
            EXPECT_EQ(stencil.state.readMask, c.readAndReference[size_t(i)].first) << c.name << " pass " << i;
            EXPECT_EQ(stencil.reference, c.readAndReference[size_t(i)].second) << c.name << " pass " << i;
            EXPECT_EQ(stencil.state.stencilFuncFront, kFuncEqual);
            EXPECT_EQ(stencil.state.writeMask, 0);
        }
    }
    // A marked volume also tests and clears the marking bit; layer bits join
    // the read mask.
    const PrePassLightStencil marked = GetPrePassLightStencil(0, 0, 0, 8, true);
    EXPECT_EQ(marked.state.readMask, 128 | 8 | 0x10);
    EXPECT_EQ(marked.reference, 128 | 0x10);
    EXPECT_EQ(marked.state.writeMask, 0x10);
    EXPECT_EQ(marked.state.stencilPassOpFront, kStencilOpZero);

    struct ShapeCase {
        int type;
        float height;
        bool nearPlane, farPlane;
        PrePassLightShape shape;
    };
    // A point light taller than a quarter of the screen gets the fine sphere, and exactly 0.25
    // still gets the coarse one. Crossing the near plane alone keeps the sphere; crossing both
    // planes leaves no usable volume face, so a quad is drawn. The directional light gets a quad
    // whatever its size.
    const ShapeCase shapes[] = {
        {kLightPoint, 0.3f, false, false, PrePassLightShape::kFineSphere},
        {kLightPoint, 0.25f, false, false, PrePassLightShape::kCoarseSphere},
        {kLightPoint, 0.3f, true, false, PrePassLightShape::kFineSphere},
        {kLightPoint, 0.3f, true, true, PrePassLightShape::kQuad},
        {kLightSpot, 0.3f, false, false, PrePassLightShape::kPyramid},
        {kLightDirectional, 1.0f, false, false, PrePassLightShape::kQuad},
    };
    for (const ShapeCase& c : shapes) {
        ActiveLight light;
        light.type = c.type;
        light.screenRect = Rectf(0, 0, 0.5f, c.height);
        light.intersectsNear = c.nearPlane;
        light.intersectsFar = c.farPlane;
        EXPECT_EQ(ChoosePrePassLightShape(light), c.shape) << c.type << " " << c.height;
    }

    EXPECT_EQ(PrePassShadowType(2, 1), 1) << "quality shadows 1 turns soft shadows hard";
    EXPECT_EQ(PrePassShadowType(2, 2), 2);
    EXPECT_EQ(PrePassShadowType(0, 1), 0);
}

// The pre-pass over the recording device: the objects' shader has a base and
// a final pass, the lighting shader two plain passes.
class PrePassLoopTest : public RenderLoopTest {
protected:
    // The base set-up has to run first, since it starts the scene that the objects below are
    // created in. The temporary texture pool and the script mapper must be in place before a
    // render: the loop takes its buffers from the one and finds the lighting shader by name
    // through the other.
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        CreateTempRenderTexturePool();
        m_Mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, m_Mapper);
        m_Mapper->AddShader(MakeShader(R"(Shader "Hidden/Internal-PrePassLighting" {
            SubShader { Pass { Color (0,0,1,1) } Pass { Color (0,0,1,1) } } })"),
                            "Hidden/Internal-PrePassLighting");
        // Objects log red in the base pass and green in the final pass. The lighting passes do not
        // draw a renderer, so their blue does not reach the log.
        m_Shader = MakeShader("Shader \"P\" { SubShader { " + Pass("PrePassBase", "(1,0,0,1)") + " " +
                              Pass("PrePassFinal", "(0,1,0,1)") + " } }");
    }
    void TearDown() override
    {
        // Undoes this class's own set-up before the base class takes down the rest.
        SetManagerSlot(kScriptMapperSlot, nullptr);
        DestroyTempRenderTexturePool();
        RenderLoopTest::TearDown();
    }
    // Adds a light that covers the whole screen and counts as visible. The returned reference
    // points into the vector of lights, so it has to be used before the next call, which may move
    // the entries.
    ActiveLight& AddLight(LightType type, int lightmappingMode, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        GameObject* go = MakeGameObject("light", false);
        go->GetTransform()->Reset();
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(type);
        ActiveLight active;
        active.light = light;
        active.type = type;
        active.onScreen = true;
        active.lightmappingMode = lightmappingMode;
        active.cullingMask = cullingMask;
        active.screenRect = Rectf(0, 0, 1, 1);
        m_Results.activeLights.lights.push_back(active);
        return m_Results.activeLights.lights.back();
    }
    // Picks the references of one kind of draw by its exact write mask. The base pass writes with
    // 0xEF, every bit but the 0x10 that marks light volumes.
    std::vector<int> References(int writeMask) const
    {
        std::vector<int> references;
        for (const auto& [state, reference] : m_Device.stencils)
            if (state.writeMask == writeMask)
                references.push_back(reference);
        return references;
    }
    // Light draws that only test the stencil write nothing, so a write mask of 0 singles them out.
    // Draws that clear a volume mark have 0x10 and are not listed.
    std::vector<std::pair<int, int>> LightTests() const
    {
        std::vector<std::pair<int, int>> tests;
        for (const auto& [state, reference] : m_Device.stencils)
            if (state.writeMask == 0)
                tests.emplace_back(state.readMask, reference);
        return tests;
    }
    bool Recorded(const std::string& call) const
    {
        return std::find(m_Device.calls.begin(), m_Device.calls.end(), call) != m_Device.calls.end();
    }

    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
};

TEST_F(PrePassLoopTest, TheBaseStampsEachObjectsStencilAndTheFinalPassDrawsThemAll)
{
    Material* material = MakeMaterial(m_Shader);
    AddRenderer("far", {material}, Vector3f(0, 0, 50));
    AddRenderer("near", {material}, Vector3f(0, 0, 5));
    AddRenderer("lightmapped", {material}, Vector3f(0, 0, 8)).SetLightmapIndex(0);
    Shader* forwardOnly = MakeShader("Shader \"F\" { SubShader { " + Pass("ForwardBase", "(0,0,1,1)") + " } }");
    AddRenderer("forward", {MakeMaterial(forwardOnly)}, Vector3f(0, 0, 6));
    // With a distance of 20, the object at z = 50 gets the extra 32 and is stamped 192 + 32 = 224,
    // while the one at z = 5 stays at 192.
    m_Results.shadowCullData.shadowDistance = 20.0f;
    for (const bool layerLight : {false, true}) {
        m_Device.stencils.clear();
        m_Results.activeLights.lights.clear();
        if (layerLight)
            AddLight(kLightPoint, 0, ~1u);
        m_Log.clear();
        Render(2);
        // Lightmapped first, then near to far; the far one lies beyond the
        // shadow distance. A light that leaves out layer 0 gives it slot 3.
        const int layerBit = layerLight ? 8 : 0;
        EXPECT_EQ(References(0xEF), (std::vector<int>{128 + layerBit, 192 + layerBit, 224 + layerBit}))
            << layerLight;
        EXPECT_EQ(m_Log, (std::vector<std::string>{"lightmapped 0 red", "near 0 red", "far 0 red",
                                                   "lightmapped 0 green", "near 0 green", "far 0 green",
                                                   "forward 0 blue"}))
            << "base, final, then the forward loop's leftovers";
    }
    // The camera clears nothing: the normals pass keeps the target's depth.
    EXPECT_TRUE(Recorded("Clear 1 (0, 0, 0, 0) 1 0"));
    // With a clearing camera the normals pass issues its clear with 7 in place of 1. The two calls
    // differ in text, so the earlier record does not have to be emptied first.
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    Render(2);
    EXPECT_TRUE(Recorded("Clear 7 (0, 0, 0, 0) 1 0"));
}

TEST_F(PrePassLoopTest, WithoutLightsTheFinalPassReadsASmallBufferOfNoLight)
{
    AddRenderer("object", {MakeMaterial(m_Shader)}, Vector3f(0, 0, 5));
    // Reports the HDR format as available, so that the second round can really switch the camera
    // to HDR.
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = true;
    for (const bool hdr : {false, true}) {
        m_Device.calls.clear();
        m_Camera->SetHDR(hdr);
        // Applies the changed HDR setting to the camera before the render reads it.
        m_Camera->SetupRender(0);
        Render(2);
        const Tintscript::TextureEnvironment* buffer =
            Tintscript::GlobalShaderPropertySheet().FindTexEnv(ShaderPropertyID::FromName("_LightBuffer"));
        ASSERT_NE(buffer, nullptr);
        ASSERT_NE(buffer->ownerTexture, nullptr);
        EXPECT_EQ(buffer->ownerTexture->GetDataWidth(), kPrePassFallbackLightBufferSize) << hdr;
        // "No light" is white in the ordinary buffer and zero in the HDR one, so the clear colour
        // has to follow the camera's mode together with the keyword checked below.
        EXPECT_TRUE(Recorded(hdr ? "Clear 1 (0, 0, 0, 0) 1 0" : "Clear 1 (1, 1, 1, 1) 1 0")) << hdr;
        EXPECT_EQ((Tintscript::CurrentKeywordSet() & KeywordBit(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"))) != 0,
                  hdr);
    }
    m_Camera->SetHDR(false);
    // The capabilities are global, so the change is undone for the tests that follow.
    GetGraphicsCaps() = GraphicsCaps();
}

TEST_F(PrePassLoopTest, LightsTestTheirStencilBitsAndCullByTheClipPlanesTheyCross)
{
    AddRenderer("object", {MakeMaterial(m_Shader)}, Vector3f(0, 0, 5));
    auto* settings = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    SetManagerSlot(kLightmapSettingsSlot, settings);
    struct Case {
        const char* name;
        int lightmapsMode;
        std::vector<std::pair<int, int>> tests;
    };
    const Case cases[] = {
        {"auto, single lightmaps", LightmapSettings::kSingle, {{192, 192}}},
        {"auto, dual lightmaps: twice", LightmapSettings::kDual, {{192, 192}, {224, 128}}},
    };
    for (const Case& c : cases) {
        // The object and the light stay the same in both rounds. Only the lightmap mode changes,
        // and it decides whether a light of mode 1 is drawn once or twice.
        settings->SetLightmapsMode(c.lightmapsMode);
        m_Results.activeLights.lights.clear();
        AddLight(kLightDirectional, 1);
        m_Device.stencils.clear();
        Render(2);
        EXPECT_EQ(LightTests(), c.tests) << c.name;
    }

    // A point light holding the near plane draws its back faces where the
    // scene lies nearer than them; one in front of both planes marks its
    // volume first and draws its front faces with the usual test. Both need
    // the light shapes of the built-in resources.
    PathNamePersistentManager persistentManager;
    // Has to be in place before the built-in resources are looked up, because instance ids are
    // made from a path and a local id through this manager.
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    for (const int32_t localID : {10211, 10212, 10213}) {
        const InstanceID id =
            persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, localID);
        // Registers a one-triangle mesh under the id the resource table resolves to, so the loop
        // finds an object there. Its shape does not matter, since the test reads states and not
        // pixels.
        auto* mesh = static_cast<Mesh*>(
            Object::CreateByClassID(ClassIDs::Mesh, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        const Vector3f corners[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        const uint16_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(corners, 3);
        mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    settings->SetLightmapsMode(LightmapSettings::kSingle);
    for (const bool crossesNear : {true, false}) {
        m_Results.activeLights.lights.clear();
        // The flag is set through the returned reference at once, while it is still valid.
        AddLight(kLightPoint, 0).intersectsNear = crossesNear;
        m_Device.stencils.clear();
        m_Device.cullModes.clear();
        m_Device.depthFuncs.clear();
        Render(2);
        ASSERT_FALSE(m_Device.cullModes.empty());
        const std::vector<int> marking = References(0x10);
        // Where the volume reaches through the near plane, its front faces would be clipped away.
        // So the front faces are culled and the depth test is turned round to "greater", with no
        // marking step.
        if (crossesNear) {
            EXPECT_TRUE(marking.empty());
            EXPECT_NE(std::find(m_Device.cullModes.begin(), m_Device.cullModes.end(), int(kCullFront)),
                      m_Device.cullModes.end());
            EXPECT_NE(std::find(m_Device.depthFuncs.begin(), m_Device.depthFuncs.end(), int(kFuncGreater)),
                      m_Device.depthFuncs.end());
        } else {
            // Both steps write through the mask 0x10: the first has the reference 0xC0, and the
            // second tests for 128 + 16 = 144 and zeroes the mark, ready for the next light.
            EXPECT_EQ(marking, (std::vector<int>{0xC0, 128 | 0x10})) << "mark, then light and clear the mark";
            EXPECT_EQ(std::find(m_Device.depthFuncs.begin(), m_Device.depthFuncs.end(), int(kFuncGreater)),
                      m_Device.depthFuncs.end());
        }
    }
    // The manager is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    SetPersistentManagerInstance(nullptr);
}

TEST_F(PrePassLoopTest, HandedBackObjectsJoinTheDepthWhenTheMainLightsShadowsOrTheCameraNeedIt)
{
    // The depth shader draws blue and is chosen by "RenderType", so the forward shader below
    // carries the same "Opaque" tag; without it the object could not join the depth.
    m_Mapper->AddShader(MakeShader(R"(Shader "Hidden/Camera-DepthTexture" {
        SubShader { Tags { "RenderType" = "Opaque" } Pass { Color (0,0,1,1) } } })"),
                        "Hidden/Camera-DepthTexture");
    Shader* forward = MakeShader("Shader \"F\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } " +
                                 Pass("ForwardBase", "(1,0,0,1)") + " } }");
    AddRenderer("prepass", {MakeMaterial(m_Shader)}, Vector3f(0, 0, 5));
    LoggingRenderer& handedBack = AddRenderer("forward", {MakeMaterial(forward)}, Vector3f(0, 0, 6));
    GetGraphicsCaps().hasNativeDepthTexture = true;
    CurrentCameraRegistry()->SetCurrentCamera(m_Camera);
    struct Case {
        const char* name;
        int depthTextureMode;
        int mainLightShadows;
        bool receives;
        bool joins;
    };
    // Either of two things is enough: the camera's depth mode, which works even if the object
    // receives no shadows, or shadows of the main light together with an object that receives
    // them.
    const Case cases[] = {
        {"nothing needs the depth", 0, 0, true, false},
        {"the camera asks for it", 1, 0, false, true},
        {"the main light's shadows, a receiver", 0, 1, true, true},
        {"the main light's shadows, no receiver", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        m_Results.activeLights.lights.clear();
        m_Results.activeLights.hasMainLight = true;
        AddLight(kLightDirectional, 0).light->GetShadows().m_Type = c.mainLightShadows;
        handedBack.SetReceiveShadows(c.receives);
        m_Camera->SetDepthTextureMode(c.depthTextureMode);
        m_Log.clear();
        Render(2);
        // The extra depth draw has its place between the base pass and the final pass, so the
        // depth is complete before the final pass and the forward draw.
        std::vector<std::string> expected = {"prepass 0 red"};
        if (c.joins)
            expected.push_back("forward 0 blue");
        expected.insert(expected.end(), {"prepass 0 green", "forward 0 red"});
        EXPECT_EQ(m_Log, expected) << c.name;
    }
    m_Camera->SetDepthTextureMode(0);
    // Restores the global capabilities, as the native depth texture was switched on for this test
    // only.
    GetGraphicsCaps() = GraphicsCaps();
}

TEST_F(PrePassLoopTest, TheDepthNormalsTextureStartsAsAFacingNormalAtTheFarPlane)
{
    AddRenderer("object", {MakeMaterial(m_Shader)}, Vector3f(0, 0, 5));
    // The pass that combines depth and normals looks up this shader by name; an empty pass is
    // enough, since only the clear and the published texture are checked.
    m_Mapper->AddShader(MakeShader(R"(Shader "Hidden/Internal-CombineDepthNormals" { SubShader { Pass { } } })"),
                        "Hidden/Internal-CombineDepthNormals");
    m_Camera->SetDepthTextureMode(2);
    Render(2);
    // Pixels that no object covers keep this value: 0.5, 0.5 encodes a normal facing the camera,
    // and 1, 1 is the farthest depth.
    EXPECT_TRUE(Recorded("Clear 1 (0.5, 0.5, 1, 1) 1 0"));
    const Tintscript::TextureEnvironment* texture = Tintscript::GlobalShaderPropertySheet().FindTexEnv(
        ShaderPropertyID::FromName("_CameraDepthNormalsTexture"));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->ownerTexture, nullptr);
    m_Camera->SetDepthTextureMode(0);
}

}  // namespace
