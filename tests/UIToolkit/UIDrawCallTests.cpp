// orvane-test: game-scripts
// The toolkit's draw call: checks of a batch's geometry before upload, the
// trim of over-long list storage, the shared quad index arrays, the pools of
// active and parked draw calls, and the shader form chosen for a clip chain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "LogRecorder.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkShaderSetSupport.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace UIDrawCallTests {

namespace OE = OrvaneEngine;
using Pelk::UIDrawCall;
using Pelk::UIPanel;

// Gives each test a null graphics device, the script bindings and the toolkit's shaders, with
// helpers that build panels and batches and read back what reached the engine's mesh and the live
// material.
class DrawCallScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine's own mesh filter, which the draw calls fill.
        StartScriptBindings(true, true);
        SetCurrentGfxDevice(&device);
        const PelkShaderSetSupport::LoadedShaders shaders = PelkShaderSetSupport::LoadPelkShaders();
        // A fatal failure in SetUp keeps the test body from running, so no test chooses among
        // shaders that did not load.
        ASSERT_EQ(shaders.failed, "");
    }
    void TearDown() override
    {
        // The active and parked lists are static, so draw calls left in them would turn up in the
        // next test. They go first, while the device is still set.
        UIDrawCall::DestroyAll();
        // The device is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        SetCurrentGfxDevice(nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }

    // n positions, `uvs` texture coordinates and n colours, quads of one
    // unit from `origin` along x.
    static void Fill(UIDrawCall* dc, int n, int uvs, float origin = 0.0f)
    {
        // i / 4 is the quad's number and i % 2 alternates y, so vertex 5 with origin 100 lies at
        // (101, 1). The four corners share one x: only the counts and the bounds matter here.
        // Positions are added to what the lists already hold.
        for (int i = 0; i < n; ++i)
            dc->positions->Add({origin + static_cast<float>(i / 4), static_cast<float>(i % 2), 0.0f});
        for (int i = 0; i < uvs; ++i)
            dc->texCoords->Add({0.0f, 1.0f});
        for (int i = 0; i < n; ++i)
            dc->colors->Add({255, 255, 255, 255});
    }
    // Looks behind the script wrapper, so the tests see what was really uploaded and not what the
    // lists hold.
    static ::Mesh* EngineMesh(UIDrawCall* dc)
    {
        return static_cast<::Mesh*>(ScriptWrapperToObject(dc->mesh, ClassIDs::Mesh));
    }
    // Matches by text alone, so warnings count as well as errors. Returning the number lets a test
    // demand exactly one message.
    static size_t ErrorsWith(const std::string& text)
    {
        size_t count = 0;
        for (const LoggedEntry& entry : LogRecorder::Entries())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // A panel clipping to centre (10, 20), half size (50, 25).
    static UIPanel* Panel(Pelk::ClipMode mode, UIPanel* parent = nullptr)
    {
        auto* panel = OE::GameObject::New(ScriptString::NewUtf8("Panel"))->AddComponent<UIPanel>();
        panel->clipMode = mode;
        panel->parentPanel = parent;
        // The softness is left at its default, which the expected kArgs takes as (4, 4).
        panel->drawCallClip = {10.0f, 20.0f, 50.0f, 25.0f};
        return panel;
    }
    // A draw call of one quad clipped by the panel, just before rendering.
    static UIDrawCall* Rendered(UIPanel* clip, OE::Shader* shader = nullptr)
    {
        UIDrawCall* dc = UIDrawCall::Create(nullptr);
        dc->clipPanel = clip;
        dc->set_shader(shader);
        Fill(dc, 4, 4);
        // The order matters: the upload builds the material for the panel and shader set above,
        // and OnWillRenderObject then writes the clip values into that material.
        dc->UploadBatch(1);
        dc->OnWillRenderObject();
        return dc;
    }
    static std::string ShaderName(UIDrawCall* dc)
    {
        return ScriptString::ToUtf8(dc->get_liveMaterial()->get_shader()->get_name());
    }
    static OE::Color Property(UIDrawCall* dc, const char* name)
    {
        // The clip values are four-part vectors, read here through the colour getter, so x, y, z,
        // w come back as r, g, b, a.
        return dc->get_liveMaterial()->GetColor(ScriptString::NewUtf8(name));
    }
    static void ExpectVector(OE::Color actual, OE::Vector4 expected, const char* what)
    {
        EXPECT_NEAR(actual.r, expected.x, 1e-5f) << what;
        EXPECT_NEAR(actual.g, expected.y, 1e-5f) << what;
        EXPECT_NEAR(actual.b, expected.z, 1e-5f) << what;
        EXPECT_NEAR(actual.a, expected.w, 1e-5f) << what;
    }
    static OE::Shader* Find(const std::string& name) { return OE::Shader::Find(ScriptString::NewUtf8(name.c_str())); }

    GfxDeviceNull device{GfxRenderer::None};
};

const std::string kBase = PelkShaderNames::kDefault;
// The range of the panels' clip rectangle, and the arguments of a softness
// of (4, 4) without a turn.
constexpr OE::Vector4 kRange{-10.0f / 50.0f, -20.0f / 25.0f, 1.0f / 50.0f, 1.0f / 25.0f};
// For centre (10, 20) and half size (50, 25) the range is (-0.2, -0.8, 0.02, 0.04). The arguments
// are half size over softness, then the sine and cosine of the turn: (12.5, 6.25, 0, 1).
constexpr OE::Vector4 kArgs{50.0f / 4.0f, 25.0f / 4.0f, 0.0f, 1.0f};

TEST_F(DrawCallScene, GeometryThatIsNotWholeQuadsEmptiesTheMeshAndClearsTheLists)
{
    struct Case {
        int vertices;
        int uvs;
    };
    // One case for each rule: texture coordinates that do not match the positions, no vertices at
    // all, and a count of 6 that is not a multiple of four.
    for (const Case c : {Case{4, 2}, Case{0, 0}, Case{6, 6}}) {
        UIDrawCall* dc = UIDrawCall::Create(nullptr);
        Fill(dc, 8, 8);
        // A good batch goes first, so the mesh has four triangles that the bad batch must take
        // away again.
        dc->UploadBatch(2);
        ASSERT_EQ(dc->get_triangleCount(), 4);
        Fill(dc, c.vertices, c.uvs);
        LogRecorder log;
        {
            ConsoleCapture quiet;
            dc->UploadBatch(1);
        }
        EXPECT_EQ(ErrorsWith("invalid geometry, vertices: " + std::to_string(c.vertices)), 1u) << c.vertices;
        EXPECT_EQ(EngineMesh(dc)->GetVertexCount(), 0u) << c.vertices;
        // The refused batch is cleared from the lists too, or the next batch would be added behind
        // it.
        EXPECT_EQ(dc->positions->size + dc->texCoords->size + dc->colors->size, 0) << c.vertices;
        // The widget count is taken from the call even when its geometry is refused.
        EXPECT_EQ(dc->widgetTotal, 1);
    }
}

TEST_F(DrawCallScene, AMeshTakesFewerThan65000Vertices)
{
    UIDrawCall* dc = UIDrawCall::Create(nullptr);
    // 64996 is the last multiple of four below 65000: 16249 quads, so 32498 triangles.
    Fill(dc, 64996, 64996);
    dc->UploadBatch(16249);
    EXPECT_EQ(dc->get_triangleCount(), 32498);
    EXPECT_EQ(EngineMesh(dc)->GetVertexCount(), 64996u);

    // 65000 vertices are 16250 whole quads, so the quad check passes and only the vertex limit can
    // refuse them.
    Fill(dc, 65000, 65000);
    LogRecorder log;
    {
        ConsoleCapture quiet;
        dc->UploadBatch(16250);
    }
    EXPECT_EQ(ErrorsWith("too many vertices for one mesh: 65000"), 1u);
    EXPECT_EQ(dc->get_triangleCount(), 0);
    EXPECT_EQ(EngineMesh(dc)->GetVertexCount(), 0u);
    EXPECT_EQ(dc->positions->size, 0);
    EXPECT_NE(dc->get_liveMaterial(), nullptr) << "the renderer and material are still updated";
}

TEST_F(DrawCallScene, StorageMoreThanTwiceTheCountIsTrimmedAndItsBoundsRecomputed)
{
    struct Case {
        int vertices;
        bool trimmed;
    };
    // Storage grows to 64 with the first batch of 40; keepBounds holds for
    // all later ones, so only a trimmed batch moves the bounds.
    for (const Case c : {Case{16, true}, Case{40, false}}) {
        UIDrawCall* dc = UIDrawCall::Create(nullptr);
        Fill(dc, 40, 40);
        dc->UploadBatch(10);
        ASSERT_EQ(dc->positions->Capacity(), 64);
        // From here on the bounds of the first batch, near x = 0, stay in place unless something
        // forces them to be computed again.
        dc->keepBounds = true;
        Fill(dc, c.vertices, c.vertices, 100.0f);
        dc->UploadBatch(c.vertices / 4);
        // 64 is more than twice 16, so the storage shrinks to 16. For 40 vertices the bound is 80,
        // so the 64 stay.
        EXPECT_EQ(dc->positions->Capacity(), c.trimmed ? c.vertices : 64) << c.vertices;
        // The mesh gets the whole storage, not just the filled part: 40 vertices in untrimmed
        // storage upload as 64.
        EXPECT_EQ(EngineMesh(dc)->GetVertexCount(), c.trimmed ? 16u : 64u) << c.vertices;
        // The four quads of the trimmed batch lie at x = 100 to 103, so new bounds centre above
        // 50, while the kept ones stay near the first batch.
        EXPECT_EQ(EngineMesh(dc)->GetBounds().m_Center.x > 50.0f, c.trimmed) << c.vertices;
        // Unlike the mesh's vertex count, the triangle count follows the filled vertices: 16 give
        // 8 and 40 give 20.
        EXPECT_EQ(dc->get_triangleCount(), c.vertices / 2);
    }
}

TEST_F(DrawCallScene, QuadIndicesAreSharedByLengthAndTheCacheKeepsElevenArrays)
{
    Array<int32_t>* eight = UIDrawCall::AcquireIndexBuffer(8, 12);
    // Each quad takes two triangles, 0 1 2 and 2 3 0, and the next quad repeats them with 4 added.
    const std::vector<int32_t> expected{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    ASSERT_EQ(eight->Count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ((*eight)[static_cast<uintptr_t>(i)], expected[static_cast<size_t>(i)]) << i;

    UIDrawCall* a = UIDrawCall::Create(nullptr);
    UIDrawCall* b = UIDrawCall::Create(nullptr);
    Fill(a, 8, 8);
    Fill(b, 8, 8);
    a->UploadBatch(2);
    b->UploadBatch(2);
    // Both draw calls hold the very same array, so a write through one of them would change the
    // indices of the other.
    EXPECT_EQ(a->indexBuffer, eight);
    EXPECT_EQ(b->indexBuffer, eight);

    // Ten more lengths: the cache holds eleven; the twelfth evicts the oldest.
    for (int quads = 1; quads <= 10; ++quads)
        UIDrawCall::AcquireIndexBuffer(quads * 4 + 100, quads * 6 + 150);
    // This is a hit, but it does not renew the array's place: the next new length still evicts it
    // as the oldest.
    EXPECT_EQ(UIDrawCall::AcquireIndexBuffer(8, 12), eight);
    UIDrawCall::AcquireIndexBuffer(200, 300);
    EXPECT_NE(UIDrawCall::AcquireIndexBuffer(8, 12), eight);
}

TEST_F(DrawCallScene, RecyclingTwiceWhilePlayingParksOnceAndCreateReusesIt)
{
    UIDrawCall* dc = UIDrawCall::Create(nullptr);
    ASSERT_EQ(UIDrawCall::get_activeList()->size, 1);
    UIDrawCall::Recycle(dc);
    // If the second call parked the draw call again, two later Create calls would hand out the
    // same object to two owners.
    UIDrawCall::Recycle(dc);
    EXPECT_EQ(UIDrawCall::get_activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 1);
    EXPECT_FALSE(dc->get_gameObject()->get_activeSelf());

    UIDrawCall* again = UIDrawCall::Create(ScriptString::NewUtf8("Reused"));
    // Create takes the parked object before making a new one, activates it and gives it the new
    // name.
    EXPECT_EQ(again, dc);
    EXPECT_TRUE(dc->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ScriptString::ToUtf8(dc->get_name()), "Reused");
    EXPECT_EQ(UIDrawCall::get_parkedList()->size, 0);
    // Passes by returning: a null draw call must not raise.
    UIDrawCall::Recycle(nullptr);
}

TEST_F(DrawCallScene, DestroyAllDestroysActiveAndParkedDrawCalls)
{
    UIDrawCall* parked = UIDrawCall::Create(nullptr);
    UIDrawCall* active = UIDrawCall::Create(nullptr);
    // Leaves one draw call in each list, so DestroyAll has to go through both.
    UIDrawCall::Recycle(parked);
    UIDrawCall::DestroyAll();
    // The pointers are not null after the destruction. The engine's implicit test is what tells a
    // destroyed object from a living one.
    EXPECT_FALSE(OE::Object::op_Implicit(parked));
    EXPECT_FALSE(OE::Object::op_Implicit(active));
    EXPECT_EQ(UIDrawCall::get_activeList()->size + UIDrawCall::get_parkedList()->size, 0);
}

TEST_F(DrawCallScene, DropAllLeavesTheDrawCallsDeactivatedInNeitherList)
{
    UIDrawCall* dc = UIDrawCall::Create(nullptr);
    UIDrawCall::DropAll();
    EXPECT_TRUE(OE::Object::op_Implicit(dc));
    EXPECT_FALSE(dc->get_gameObject()->get_activeSelf());
    EXPECT_EQ(UIDrawCall::get_activeList()->size + UIDrawCall::get_parkedList()->size, 0);
    // DropAll took the object out of both lists, so the DestroyAll in TearDown can no longer find
    // it and the test destroys it here.
    OE::Object::DestroyImmediate(dc->get_gameObject());
}

TEST_F(DrawCallScene, TheClipChainChoosesTheShaderForm)
{
    struct Case {
        const char* what;
        std::vector<Pelk::ClipMode> chain;  // the clip panel first, then its parents
        std::string shader;
        int levels;
    };
    using Pelk::ClipMode;
    // Panels that do not clip add no level, so the three panels of "two soft edges" give level 2.
    // Five levels have no shader form: the default shader is used, while clipLevels still says 5.
    const Case cases[] = {
        {"unclipped", {}, kBase, 0},
        {"not clipping", {ClipMode::ConstrainOnly}, kBase, 0},
        {"one soft edge", {ClipMode::SoftEdge}, "Hidden/" + kBase + " 1", 1},
        {"a mask", {ClipMode::TextureMask}, "Hidden/" + kBase + " (Mask Clip)", 1},
        {"two soft edges", {ClipMode::SoftEdge, ClipMode::None, ClipMode::SoftEdge}, "Hidden/" + kBase + " 2", 2},
        {"five soft edges", std::vector<ClipMode>(5, ClipMode::SoftEdge), kBase, 5},
    };
    for (const Case& c : cases) {
        UIPanel* clip = nullptr;
        // Builds the chain from its outermost panel inwards, since a panel needs its parent when
        // it is made. `clip` ends as the first entry, or stays null for an empty chain.
        for (auto mode = c.chain.rbegin(); mode != c.chain.rend(); ++mode)
            clip = Panel(*mode, clip);
        UIDrawCall* dc = Rendered(clip);
        EXPECT_EQ(ShaderName(dc), c.shader) << c.what;
        EXPECT_EQ(dc->clipLevels, c.levels) << c.what;
        // `what` is a plain character pointer, so one side is made a string to compare the text
        // and not the addresses.
        EXPECT_EQ(dc->maskClip, c.what == std::string("a mask")) << c.what;
        EXPECT_EQ(ScriptString::ToUtf8(dc->get_liveMaterial()->get_name()), "[Pelk] " + c.shader) << c.what;
    }
}

TEST_F(DrawCallScene, EachClippingLevelWritesItsRangeAndArgumentsUpToFour)
{
    UIPanel* clip = nullptr;
    for (int i = 0; i < 5; ++i)
        clip = Panel(Pelk::ClipMode::SoftEdge, clip);
    // Five levels fall back to the default shader, yet the first four still write their values to
    // the material.
    UIDrawCall* dc = Rendered(clip);
    for (int level = 0; level < 4; ++level) {
        ExpectVector(Property(dc, PelkShaderNames::kClipRange[level]), kRange, "range");
        ExpectVector(Property(dc, PelkShaderNames::kClipArgs[level]), kArgs, "arguments");
    }
    // A fifth level has no slot.
    dc->ApplyClipLevel(4, {0, 0, 1, 1}, {1, 1}, 0);
    EXPECT_EQ(dc->get_liveMaterial()->HasProperty(ScriptString::NewUtf8("_ClipRange4")), false);
}

TEST_F(DrawCallScene, ASoftnessOfZeroKeepsTheEdgeSharpAndATurnAboutZRotatesTheLevel)
{
    UIPanel* outer = Panel(Pelk::ClipMode::SoftEdge);
    // Zero cannot be a divisor, so x gets the fixed argument 1000, a sharp edge, while y is 25 / 5
    // = 5.
    outer->clipSoftness = {0.0f, 5.0f};
    outer->get_transform()->set_localEulerAngles({0.0f, 0.0f, 90.0f});
    UIPanel* inner = Panel(Pelk::ClipMode::SoftEdge, outer);
    UIDrawCall* dc = Rendered(inner);
    // Turns are measured from the draw call's own clip panel, so level 0 always has sine 0 and
    // cosine 1.
    ExpectVector(Property(dc, PelkShaderNames::kClipArgs[0]), kArgs, "inner level");
    const OE::Color outerArgs = Property(dc, PelkShaderNames::kClipArgs[1]);
    EXPECT_FLOAT_EQ(outerArgs.r, 1000.0f);
    EXPECT_FLOAT_EQ(outerArgs.g, 5.0f);
    // The inner panel stands at 0 degrees and the outer at 90, and the level gets the difference,
    // 0 - 90 = -90.
    EXPECT_NEAR(outerArgs.b, -1.0f, 1e-5f) << "sin of -90 degrees";
    EXPECT_NEAR(outerArgs.a, 0.0f, 1e-5f);
}

TEST_F(DrawCallScene, AClipPanelTurnedAboutXWarnsAndUsesTheZTurnOnly)
{
    UIPanel* outer = Panel(Pelk::ClipMode::SoftEdge);
    outer->get_transform()->set_localEulerAngles({30.0f, 0.0f, 0.0f});
    UIPanel* inner = Panel(Pelk::ClipMode::SoftEdge, outer);
    LogRecorder log;
    UIDrawCall* dc = nullptr;
    {
        ConsoleCapture quiet;
        dc = Rendered(inner);
    }
    EXPECT_EQ(ErrorsWith("only be turned about the view axis"), 1u);
    const OE::Color outerArgs = Property(dc, PelkShaderNames::kClipArgs[1]);
    // The turn about z is 0, so sine and cosine are those of an unturned level; the 30 degrees
    // about x leave no trace in them.
    EXPECT_NEAR(outerArgs.b, 0.0f, 1e-5f);
    EXPECT_NEAR(outerArgs.a, 1.0f, 1e-5f);
}

TEST_F(DrawCallScene, ALevelFormAsSourceIsFirstReducedToItsBase)
{
    struct Case {
        std::string source;
        Pelk::ClipMode mode;
        std::string chosen;
    };
    // The prefix and the suffix of the source are removed before a form is chosen. A level 2
    // source under one soft edge therefore gives form 1, and an unclipped soft form gives the
    // plain shader.
    const Case cases[] = {
        {"Hidden/" + kBase + " 2", Pelk::ClipMode::SoftEdge, "Hidden/" + kBase + " 1"},
        {kBase + " (Soft Clip)", Pelk::ClipMode::None, kBase},
        {"Hidden/" + kBase + " (Mask Clip)", Pelk::ClipMode::SoftEdge, "Hidden/" + kBase + " 1"},
    };
    for (const Case& c : cases) {
        OE::Shader* source = Find(c.source);
        // A null source would make Rendered use the default shader, and the test could then pass
        // without trying the name.
        ASSERT_NE(source, nullptr) << c.source;
        UIDrawCall* dc = Rendered(Panel(c.mode), source);
        EXPECT_EQ(ShaderName(dc), c.chosen) << c.source;
    }
}

TEST_F(DrawCallScene, AHiddenShaderOfAnotherKindDrawsAsItIsUnclipped)
{
    auto* glyphShader = CreateSceneObject<Shader>(ClassIDs::Shader);
    // The name starts with "Hidden/" like the level forms but has none of their suffixes, so it
    // must not be reduced to a base name.
    ASSERT_TRUE(glyphShader->SetScriptText(R"(Shader "Hidden/Glyph Cover" { SubShader { Pass { } } })"));
    UIDrawCall* dc = Rendered(nullptr, Script<OE::Shader>(glyphShader));
    EXPECT_EQ(ShaderName(dc), "Hidden/Glyph Cover");
    // Clipped it has no form: the default shader as before.
    EXPECT_EQ(ShaderName(Rendered(Panel(Pelk::ClipMode::SoftEdge), Script<OE::Shader>(glyphShader))), kBase);
}

TEST_F(DrawCallScene, AMaskWritesLevelZeroAndTheClipTexture)
{
    UIPanel* clip = Panel(Pelk::ClipMode::TextureMask);
    UIDrawCall* dc = UIDrawCall::Create(nullptr);
    dc->clipPanel = clip;
    Fill(dc, 4, 4);
    dc->UploadBatch(1);
    OE::Texture2D* mask = OE::Texture2D::New(4, 4);
    dc->clipMask = mask;
    // The mask was set after the upload and still reaches the material, because the clip values
    // are written at this point.
    dc->OnWillRenderObject();
    ExpectVector(Property(dc, PelkShaderNames::kClipRange[0]), kRange, "range");
    EXPECT_EQ(dc->get_liveMaterial()->GetTexture(ScriptString::NewUtf8(PelkShaderNames::kClipTexture)), mask);
    // A mask has no soft edge, so no arguments are written for its level.
    EXPECT_FALSE(dc->get_liveMaterial()->HasProperty(ScriptString::NewUtf8(PelkShaderNames::kClipArgs[0])));
}

TEST_F(DrawCallScene, ASourceMaterialIsCopiedUnderThePrefixWithItsKeywords)
{
    OE::Material* source = OE::Material::New(Find(kBase));
    source->set_name(ScriptString::NewUtf8("Atlas"));
    source->EnableKeyword(ScriptString::NewUtf8("GLOW_ON"));
    UIDrawCall* dc = UIDrawCall::Create(nullptr);
    dc->set_sourceMaterial(source);
    Fill(dc, 4, 4);
    dc->UploadBatch(1);
    OE::Material* live = dc->get_liveMaterial();
    ASSERT_NE(live, nullptr);
    // The draw call works on a copy, so its queue and clip values do not change the material that
    // was passed in.
    EXPECT_NE(live, source);
    EXPECT_EQ(ScriptString::ToUtf8(live->get_name()), "[Pelk] Atlas");
    Array<ScriptString*>* keywords = live->get_shaderKeywords();
    ASSERT_EQ(keywords->Count(), 1);
    EXPECT_EQ(ScriptString::ToUtf8((*keywords)[0]), "GLOW_ON");
    EXPECT_EQ(ScriptString::ToUtf8(dc->mesh->get_name()), "[Pelk] Atlas");
    EXPECT_EQ(dc->meshRenderer->get_sharedMaterial(), live);

    // The same material again rebuilds nothing; another one does.
    dc->set_sourceMaterial(source);
    // The first upload emptied the lists, so a second one needs its geometry again.
    Fill(dc, 4, 4);
    dc->UploadBatch(1);
    EXPECT_EQ(dc->get_liveMaterial(), live);
    dc->set_renderQueue(3005);
    // The new queue reaches the live material at once, without another upload.
    EXPECT_EQ(live->get_renderQueue(), 3005);
    EXPECT_EQ(dc->get_effectiveQueue(), 3005);
}

TEST_F(DrawCallScene, UnusableClipRectanglesGiveFiniteClipParameters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        OE::Vector4 clip;
        OE::Vector2 softness;
    };
    // Each row breaks a plain division: a zero size divides by zero, NaN and infinity carry
    // through, and 1e30 / 1e-30 overflows a float.
    const Case cases[] = {
        {"no size", {0, 0, 0, 0}, {4, 4}},
        {"NaN centre and size", {nan, nan, nan, nan}, {4, 4}},
        {"infinite size", {0, 0, inf, -inf}, {4, 4}},
        {"NaN softness", {10, 20, 50, 25}, {nan, nan}},
        {"tiny softness", {10, 20, 1e30f, 1e30f}, {1e-30f, 1e-30f}},
    };
    for (const Case& c : cases) {
        UIPanel* outer = Panel(Pelk::ClipMode::SoftEdge);
        // The outer level's sine and cosine come from this angle, so they would be NaN in every
        // case if it were used unchecked.
        outer->get_transform()->set_localEulerAngles({0, 0, nan});
        UIPanel* inner = Panel(Pelk::ClipMode::SoftEdge, outer);
        inner->drawCallClip = c.clip;
        inner->clipSoftness = c.softness;
        outer->drawCallClip = c.clip;
        outer->clipSoftness = c.softness;
        UIDrawCall* dc = nullptr;
        {
            ConsoleCapture quiet;
            dc = Rendered(inner);
        }
        // Level 0 is the inner panel and level 1 the outer, so both the unturned and the turned
        // path are checked.
        for (int level = 0; level < 2; ++level)
            for (const char* name : {PelkShaderNames::kClipRange[level], PelkShaderNames::kClipArgs[level]}) {
                const OE::Color v = Property(dc, name);
                EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && std::isfinite(v.a))
                    << c.what << " " << name;
            }
    }
}

TEST_F(DrawCallScene, MissingListsOrPanelDoNotStopTheDrawCall)
{
    UIDrawCall* dc = UIDrawCall::Create(nullptr, nullptr, nullptr, nullptr);
    // With nothing passed to Create, the render queue is 3000.
    EXPECT_EQ(dc->get_renderQueue(), 3000);
    dc->positions = nullptr;
    dc->normals = nullptr;
    LogRecorder log;
    {
        ConsoleCapture quiet;
        dc->UploadBatch(0);
    }
    // A missing position list counts as zero vertices and takes the same path as an empty batch.
    EXPECT_EQ(ErrorsWith("invalid geometry, vertices: 0"), 1u);
    // Fill writes through dc->positions without a check, so the refused upload must have put a new
    // list in place of the null one.
    Fill(dc, 4, 4);
    dc->UploadBatch(1);
    EXPECT_EQ(dc->get_triangleCount(), 2);
}

}  // namespace UIDrawCallTests
