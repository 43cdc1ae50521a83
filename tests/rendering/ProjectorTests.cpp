/*
 * Checks a Projector component against values worked out by hand: its matrices, its queue among
 * the camera's renderables, the limits on its fields, the renderers it draws over and its saved
 * form. The fixture makes one projector and one camera, and the drawing tests fill a CullResults
 * with renderers that append a line to a shared log. Render is then called directly, or in one
 * test through a whole camera render, and the log or the device's built-in matrices are compared.
 * The visible nodes hold raw pointers to the renderers, so these must live until the last Render
 * of a test.
 */
#include "Runtime/rendering/Projector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Treats v as a column vector, so a matrix's translation is read from column 3. The result keeps
// its w; callers that want a texture coordinate divide by it themselves.
Vector4f Apply(const Matrix4x4f& m, const Vector4f& v)
{
    Vector4f out;
    for (int row = 0; row < 4; ++row)
        out[row] = m.Get(row, 0) * v.x + m.Get(row, 1) * v.y + m.Get(row, 2) * v.z + m.Get(row, 3) * v.w;
    return out;
}

// Logs every draw with its slot's sub-mesh and the x of "_ProjectorDistance"
// applied to the object's origin.
class DrawLoggingRenderer : public BaseRenderer {
public:
    // The log is kept by reference and has to outlive the renderer; the fixture's log does, since
    // TearDown deletes the renderers before the members go.
    DrawLoggingRenderer(std::string name, std::vector<std::string>& log, int layer)
        : BaseRenderer(kRendererIntermediate), m_Name(std::move(name)), m_Log(log), m_Layer(layer)
    {
    }
    void Draw(int subsetIndex, const ChannelAssigns&) override
    {
        // Slot 2 of "mixed" appends "mixed 12".
        m_Log.push_back(m_Name + " " + std::to_string(subsetIndex));
    }
    // Sets the world matrix alone; the z a test passes to AddVisible lives only in the visible
    // node's bounds.
    void RefreshTransformInfo() override { m_TransformInfo.worldMatrix.MakeIdentity(); }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    // A null entry becomes a PPtr made from null, a slot without a material. The drawing test
    // relies on this to show that such a slot still receives the projection.
    PPtr<Material> GetMaterial(int slot) const override { return PPtr<Material>(materials[size_t(slot)]); }
    // Keeps the sub-mesh index apart from the slot number, so the log proves which of the two
    // reached Draw: slot 0 must show up as 10.
    int GetSubsetIndex(int slot) const override { return 10 + slot; }

    std::vector<Material*> materials;

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
    int m_Layer;
};

class ProjectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        GameObject* go = MakeGameObject("projector", false);
        projector = static_cast<Projector*>(AddComponentByName(*go, "Projector"));
        // A fatal failure here makes gtest skip the test body, so the tests use projector without
        // checking it again.
        ASSERT_NE(projector, nullptr);
        GameObject* cameraObject = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*cameraObject, "Camera"));
    }
    void TearDown() override
    {
        for (DrawLoggingRenderer* renderer : renderers)
            delete renderer;
    }

    // Compiles the shader text and wraps it in a material. An unsupported shader is reported with
    // its text, but the test goes on. A queue of -1 leaves the queue to the shader.
    Material* MakeMaterial(const char* shaderText, int queue = -1)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(shaderText);
        EXPECT_TRUE(shader->IsSupported()) << shaderText;
        Material* material = Material::NewFromShader(shader, 0);
        material->SetCustomRenderQueue(queue);
        return material;
    }
    // Lists a new renderer as visible without any culling, so Render's own tests decide whether it
    // is drawn. The box is given as centre and extent: z = 20 covers 19.5 to 20.5. The returned
    // reference stays valid when more renderers are added, because each one is a separate heap
    // object.
    DrawLoggingRenderer& AddVisible(const char* name, std::vector<Material*> materials, float z, int layer = 0)
    {
        auto* renderer = new DrawLoggingRenderer(name, log, layer);
        renderer->materials = std::move(materials);
        renderers.push_back(renderer);
        VisibleNode node;
        node.renderer = renderer;
        node.transformInfo.worldAABB = AABB(Vector3f(0, 0, z), Vector3f(0.5f, 0.5f, 0.5f));
        results.nodes.push_back(node);
        return *renderer;
    }

    // As a member it exists before SetUp starts the scene and is destroyed after TearDown.
    RecordingGfxDevice device;
    Projector* projector = nullptr;
    Camera* camera = nullptr;
    CullResults results;
    std::vector<DrawLoggingRenderer*> renderers;
    std::vector<std::string> log;
};

// With the default planes of 0.1 and 100, the distance at z = 50 is 50 / 100 = 0.5, and the clip
// value, which runs from 0 at the near plane to 1 at the far one, is 49.9 / 99.9, about 0.4995.
TEST_F(ProjectorTest, DefaultMatricesMapAPointOnTheAxis)
{
    const ProjectorMatrices m = projector->ComputeMatrices(nullptr);
    const Vector4f point(0, 0, 50, 1);
    EXPECT_NEAR(Apply(m.distanceMatrix, point).x, 0.5f, 1e-6f);
    EXPECT_NEAR(Apply(m.clipMatrix, point).x, (50.0f - 0.1f) / 99.9f, 1e-6f);
    const Vector4f uv = Apply(m.textureMatrix, point);
    EXPECT_NEAR(uv.x / uv.w, 0.5f, 1e-6f);
    EXPECT_NEAR(uv.y / uv.w, 0.5f, 1e-6f);
    // A point to the side at the edge of the 60-degree cone lands on u = 1.
    const Vector4f edge = Apply(m.textureMatrix, Vector4f(50.0f * std::tan(30.0f * 3.14159265f / 180.0f), 0, 50, 1));
    // The point lies 50 * tan(30°), about 28.87, to the side, which is half the field of view and
    // so takes u from 0.5 to 1. The looser tolerance leaves room for rounding in the tangent and
    // the division.
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
    EXPECT_EQ(m.passCount, 0);

    // The transform moves the projector: scale is ignored.
    Transform* transform = projector->GetGameObjectPtr()->GetTransform();
    // From z = 10 the point is 40 away, giving 40 / 100 = 0.4. If the scale of 3 counted, the
    // result would be about 0.133.
    transform->SetLocalPosition(Vector3f(0, 0, 10));
    transform->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_NEAR(Apply(projector->ComputeMatrices(nullptr).distanceMatrix, point).x, 0.4f, 1e-6f);
}

TEST_F(ProjectorTest, QueueFollowsTheMaterialWith2000MovedPastTheOpaques)
{
    const int cases[][2] = {{2000, 2501}, {3000, 3000}, {2450, 2450}};
    CameraRegistry* registry = CurrentCameraRegistry();
    ASSERT_NE(registry, nullptr);
    // Without a material the projector takes 2501, the first queue after the opaque range that
    // ends at 2500.
    EXPECT_EQ(projector->GetRenderQueue(), 2501);
    for (const auto& c : cases) {
        projector->m_Material = PPtr<Material>(MakeMaterial(R"(Shader "Q" { SubShader { Pass { } } })", c[0]));
        // No removal comes before the second and third calls, so the size check below also proves
        // that adding again replaces the old queue entry and leaves no duplicate.
        projector->AddToManager();
        ASSERT_EQ(registry->GetRenderables().size(), 1u);
        EXPECT_EQ(registry->GetRenderables().begin()->first, c[1]) << c[0];
        EXPECT_EQ(registry->GetRenderables().begin()->second, projector);
    }
    projector->RemoveFromManager();
    EXPECT_TRUE(registry->GetRenderables().empty());
}

// A perspective near plane is raised to 0.01, while an orthographic one may be negative. The far
// plane is kept 0.01 from the near one on the side it already lies: with near 5, a far plane of 5
// becomes 5.01 and one of 4.995 becomes 4.99.
TEST_F(ProjectorTest, ConsistencyKeepsPlanesApartAndValuesAwayFromZero)
{
    struct Case {
        bool orthographic;
        float nearPlane, farPlane;
        float expectNear, expectFar;
    };
    const Case cases[] = {
        {false, 0.0f, 0.005f, 0.01f, 0.02f},
        {false, 1.0f, 50.0f, 1.0f, 50.0f},
        {true, 5.0f, 5.0f, 5.0f, 5.01f},
        {true, 5.0f, 4.995f, 5.0f, 4.99f},
        {true, -3.0f, 7.0f, -3.0f, 7.0f},
    };
    for (const Case& c : cases) {
        projector->m_Orthographic = c.orthographic;
        projector->m_NearClipPlane = c.nearPlane;
        projector->m_FarClipPlane = c.farPlane;
        // Set again in each round because CheckConsistency overwrites them. Values too close to
        // zero move to 1e-8 with their sign kept, and the sign of a zero counts: 0 gives 1e-8, -0
        // gives -1e-8.
        projector->m_FieldOfView = 0.0f;
        projector->m_AspectRatio = -0.0f;
        projector->m_OrthographicSize = -1e-9f;
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(projector->m_NearClipPlane, c.expectNear);
        EXPECT_FLOAT_EQ(projector->m_FarClipPlane, c.expectFar);
        EXPECT_EQ(projector->m_FieldOfView, 1e-8f);
        EXPECT_EQ(projector->m_AspectRatio, -1e-8f);
        EXPECT_EQ(projector->m_OrthographicSize, -1e-8f);
    }
}

TEST_F(ProjectorTest, DrawsVisibleRenderersInsideItsFrustumExceptIgnoredOnes)
{
    Material* receiving = MakeMaterial(R"(Shader "R" { SubShader { Pass { } } })");
    Material* ignoring =
        MakeMaterial(R"(Shader "I" { SubShader { Tags { "IgnoreProjector" = "True" } Pass { } } })");
    projector->m_Material = PPtr<Material>(MakeMaterial(R"(Shader "P" { SubShader { Pass { } Pass { } } })"));
    // Bit 4 leaves out layer 4, the layer of "ignoredLayer" below.
    projector->m_IgnoreLayers.m_Bits = 1u << 4;

    // Slot 1 has the ignoring shader, so "mixed 11" must be missing from the log. The other three
    // renderers each fail one test: the layer, z = -20 behind the projector, and z = 200 past the
    // far plane of 100.
    AddVisible("mixed", {receiving, ignoring, nullptr}, 20.0f);
    AddVisible("ignoredLayer", {receiving}, 20.0f, 4);
    AddVisible("behind", {receiving}, -20.0f);
    AddVisible("beyondFar", {receiving}, 200.0f);

    Matrix4x4f view;
    // A view matrix other than the identity shows below that Render puts the device's view back:
    // element (0, 3) must still be 1.
    view.MakeTranslation(Vector3f(1, 2, 3));
    device.SetViewMatrix(view);
    projector->Render(results, *camera);
    // Two passes, each over the slots that take projections.
    EXPECT_EQ(log, (std::vector<std::string>{"mixed 10", "mixed 12", "mixed 10", "mixed 12"}));
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f);

    int distance = -1;
    ASSERT_TRUE(FindBuiltinOtherMatrixParam("_ProjectorDistance", &distance));
    // Element (0, 2) is the factor of z in the distance x, 1 over the far plane of 100.
    EXPECT_NEAR(device.GetBuiltinParamValues().GetMatrix(distance).Get(0, 2), 0.01f, 1e-7f);
}

// Each of the first three calls has just one reason to draw nothing. The last call lifts them all
// and must draw, which shows that the empty log before it was not caused by the set-up.
TEST_F(ProjectorTest, NothingIsDrawnWithoutMaterialOrOutsideTheCameraMaskOrWithAReplacement)
{
    AddVisible("r", {MakeMaterial(R"(Shader "R" { SubShader { Pass { } } })")}, 20.0f);
    projector->Render(results, *camera);  // no material
    projector->m_Material = PPtr<Material>(MakeMaterial(R"(Shader "P" { SubShader { Pass { } } })"));
    camera->SetCullingMask(~1u);  // the projector is on layer 0
    projector->Render(results, *camera);
    camera->SetCullingMask(~0u);
    results.replacementShader = projector->m_Material.Resolve()->GetShader();
    projector->Render(results, *camera);
    EXPECT_TRUE(log.empty());
    results.replacementShader = nullptr;
    projector->Render(results, *camera);
    EXPECT_EQ(log, std::vector<std::string>{"r 10"});
}

// Registers the projector and the object before culling, so that the camera's own render finds
// both. The object's translation of 5 along z ends up in the translation column of the distance
// matrix.
TEST_F(ProjectorTest, ACameraRenderCallsItAtItsQueueOverWhatTheCameraSees)
{
    projector->m_Material = PPtr<Material>(MakeMaterial(R"(Shader "P" { SubShader { Pass { } } })"));
    projector->AddToManager();
    Matrix4x4f ahead;
    ahead.MakeTranslation(Vector3f(0, 0, 5));
    MeshIntermediateRenderer::Create(ahead, nullptr, PPtr<Material>(), 0, false, false, 0, camera);
    int distance = -1;
    ASSERT_TRUE(FindBuiltinOtherMatrixParam("_ProjectorDistance", &distance));

    CullResults cull;
    camera->CullDefault(cull);
    camera->Render(cull, Camera::kRenderFlagSetRenderTarget);
    // Distance x of the object's origin: 5 over the far plane.
    EXPECT_NEAR(device.GetBuiltinParamValues().GetMatrix(distance).Get(0, 3), 0.05f, 1e-6f);
}

TEST_F(ProjectorTest, FieldsAreSavedInTheirOrderAndReadBack)
{
    TypeTree tree;
    BuildTypeTree(*projector, tree, 0);
    EXPECT_EQ(tree.m_Version, Projector::kTypeVersion);
    std::vector<std::string> names;
    std::vector<int> flags;
    for (const TypeTree& child : tree.m_Children) {
        names.push_back(child.m_Name.c_str());
        // Keeps only the 0x800 bit, so every entry is either 0x800 or 0 and other flags cannot
        // disturb the comparison.
        flags.push_back(child.m_MetaFlag & 0x800);
    }
    // Has to be fatal: end() - 8 on a shorter list would be undefined behaviour. Only the last
    // eight names are compared, so fields listed ahead of them do not matter.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 8, names.end()),
              (std::vector<std::string>{"m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView", "m_AspectRatio",
                                        "m_Orthographic", "m_OrthographicSize", "m_Material", "m_IgnoreLayers"}));
    EXPECT_EQ(std::vector<int>(flags.end() - 8, flags.end()), (std::vector<int>{0x800, 0x800, 0x800, 0, 0, 0, 0x800, 0}));

    projector->m_NearClipPlane = 2.0f;
    projector->m_Orthographic = true;
    projector->m_OrthographicSize = 7.0f;
    projector->m_IgnoreLayers.m_Bits = 0x30;
    // Writes the changed projector to bytes and reads them into a second one. The far plane was
    // not changed, so it must come back as its default of 100.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*projector, bytes, 0);
    auto* copy = CreateSceneObject<Projector>(ClassIDs::Projector);
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->m_NearClipPlane, 2.0f);
    EXPECT_TRUE(copy->m_Orthographic);
    EXPECT_EQ(copy->m_OrthographicSize, 7.0f);
    EXPECT_EQ(copy->m_IgnoreLayers.m_Bits, 0x30u);
    EXPECT_EQ(copy->m_FarClipPlane, 100.0f);
}

}  // namespace
