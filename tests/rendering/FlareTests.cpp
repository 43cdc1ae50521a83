/*
 * Checks how flare sources fade, pass the view and ray tests, and become quads, plus the cell and
 * colour helpers, the serialized fields and the components that feed the manager. Most tests put
 * sources into the one FlareManager and register the camera, by AddCamera or through a FlareLayer.
 * They then move the clock and either read the visibility kept per camera or let RenderFlares draw
 * into the capturing device. The expected brightnesses depend on that order, because a visibility
 * grows with the time that passes after its source was added.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/LensFlare.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "rendering/StreamCaptureDevice.h"
#include "shading/ShaderAssetFixture.h"

namespace {

struct FieldRow {
    const char* name;
    const char* type;
    int32_t metaFlags;
};

// The last children of a node against a table of rows.
void ExpectLastFields(const TypeTree& node, const std::vector<FieldRow>& rows)
{
    ASSERT_GE(node.m_Children.size(), rows.size());
    auto child = node.m_Children.end();
    // The size is unsigned, so it is cast before the minus sign; negating it directly would wrap
    // to a huge positive distance.
    std::advance(child, -static_cast<long>(rows.size()));
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(child->m_Name, row.name);
        EXPECT_EQ(child->m_Type, row.type);
        // The two alignment flags are masked out, so a row states just the remaining flags and
        // doesn't depend on where padding falls.
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), row.metaFlags);
        ++child;
    }
}

// Answers every ray with `hit` and keeps the rays asked.
class ScriptedRaycast : public IRaycast {
public:
    int BatchIntersect(const RaycastSegment*, int, BatchedRaycastResult*, uint32_t, bool) override { return 0; }
    // The result argument is left unwritten, so a test built on this class can steer the outcome
    // by the return value alone, not by hit distance or object.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastServiceHit&) override
    {
        rays.push_back({ray, maxDistance, layerMask});
        return hit;
    }
    struct Asked {
        Ray ray;
        float length;
        uint32_t layerMask;
    };
    bool hit = false;
    std::vector<Asked> rays;
};

// An orthographic camera at the origin looking down +z (half size 5, aspect
// 1: viewport x = 0.5 + x / 10), the flare shader, a frame clock of 0.1 s
// steps, drawn through a capturing device.
class FlareTest : public ShaderAssetTest {
protected:
    // Installs the capturing device and the clock before anything is drawn or timed, then makes
    // the camera current. Tests still have to register the camera with the manager themselves,
    // which lets them choose whether sources or camera come first.
    FlareTest()
    {
        SetCurrentGfxDevice(&capture);
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        AddShader(R"(Shader "Hidden/Internal-Flare" { SubShader { Pass { ZWrite Off } } })", true);
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        camera->SetAspect(1.0f);
        camera->SetFar(100.0f);
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        manager = &FlareManager::Get();
    }
    ~FlareTest() override
    {
        // Undoes the global settings while the members still exist. A scripted raycast is a local
        // of the test body and `capture` dies right after this destructor body, so neither may
        // stay installed for what runs next.
        SetRaycastInterface(m_EngineRaycast);
        SetManagerSlot(kTimeManagerSlot, nullptr);
        SetCurrentGfxDevice(&device);
    }

    // Tests index element 0 straight after this call, so they count on Reset leaving one element
    // in the list.
    Flare* MakeFlare(Texture2D* texture)
    {
        auto* flare = CreateSceneObject<Flare>(ClassIDs::Flare);
        flare->Reset();
        flare->SetTexture(texture);
        return flare;
    }
    // The size of 4 x 4 matters to the quad test: half a texel is 0.5 / 4 = 0.125 in texture
    // coordinates.
    static Texture2D* MakeTexture()
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        EXPECT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
        return texture;
    }
    // A source at a world position, layer 0, fade speed 3.
    int AddSource(const Vector3f& position, const Flare* flare = nullptr, uint32_t ignoreMask = 6)
    {
        // The layer bit 1u is not part of the default ignore mask 6 (binary 110, layers 1 and 2),
        // so such a source is updated normally. A test that wants the opposite passes an
        // overlapping layer bit to UpdateFlare.
        const int index = manager->AddFlare();
        manager->UpdateFlare(index, flare, position, false, ColorRGBA(1, 1, 1, 1), 1u, ignoreMask, 1.0f, 3.0f);
        return index;
    }
    // One frame 0.1 s later.
    void Frame()
    {
        // The clock has to move before the update, since the fade step is elapsed time times fade
        // speed: 0.1 s x 3 = 0.3 per frame for sources from AddSource.
        m_Now += 0.1;
        time->SetTime(m_Now);
        manager->UpdateVisibility();
    }
    // The camera must be registered first: GetVisibilities gives null for one that is not, and the
    // result is dereferenced here.
    float Visibility(int index) const { return (*manager->GetVisibilities(camera))[static_cast<size_t>(index)]; }

    StreamCaptureDevice capture;
    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    FlareManager* manager = nullptr;

private:
    double m_Now = 0.0;
    // The physics module's own service, put back afterwards.
    IRaycast* m_EngineRaycast = RaycastInterface();
};

TEST(FlareCellTest, LayoutsGiveTheirCellsWithHalfTexelInsets)
{
    // The two insets differ so that a mix-up of the horizontal and vertical one shows in the
    // result.
    const float hx = 0.01f, hy = 0.02f;
    const struct {
        int layout;
        uint32_t index;
        FlareCell cell;
    } cases[] = {
        {0, 0, {0.0f + hx, 1.0f - hx, 0.0f + hy, 0.5f - hy}},
        {0, 1, {0.0f + hx, 0.5f - hx, 0.5f + hy, 0.75f - hy}},
        {0, 4, {0.5f + hx, 1.0f - hx, 0.75f + hy, 1.0f - hy}},
        // Images 0 to 2 of layout 1 touch the left and top edges: no inset there.
        {1, 0, {0.0f, 1.0f - hx, 0.0f, 0.5f - hy}},
        {1, 1, {0.0f, 0.5f - hx, 0.5f, 0.75f - hy}},
        {1, 2, {0.0f, 0.5f - hx, 0.75f, 1.0f - hy}},
        {1, 3, {0.5f + hx, 0.75f - hx, 0.5f + hy, 0.625f - hy}},
        {1, 10, {0.75f + hx, 1.0f - hx, 0.875f + hy, 1.0f - hy}},
        {3, 3, {0.5f + hx, 1.0f - hx, 0.5f + hy, 1.0f - hy}},
        {3, 4, {0.0f + hx, 0.5f - hx, 1.0f + hy, 1.5f - hy}},  // past the last cell: not clamped
    };
    // Layout 1 shows the index arithmetic: the small cells start at image 3, in two columns. Image
    // 10 is the small cell 7, thus column 7 % 2 = 1 and row 7 / 2 = 3, which gives u = 0.5 + 0.25
    // = 0.75 and v = 0.5 + 3 x 0.125 = 0.875 before the insets.
    for (const auto& c : cases) {
        const FlareCell cell = Flare::GetCell(c.layout, c.index, hx, hy);
        EXPECT_NEAR(cell.uL, c.cell.uL, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell.uR, c.cell.uR, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell.vT, c.cell.vT, 1e-6f) << c.layout << " " << c.index;
        EXPECT_NEAR(cell.vB, c.cell.vB, 1e-6f) << c.layout << " " << c.index;
    }
}

TEST(FlareColorTest, FadeActsOnlyWithTheLightColour)
{
    const ColorRGBA source(0.5f, 1.0f, 1.0f, 1.0f);
    const struct {
        bool useLightColor, fade;
        ColorRGBA32 expected;
    } cases[] = {
        {true, true, ColorRGBA32(64, 128, 128, 128)},   // element x source x 0.5
        {true, false, ColorRGBA32(128, 255, 255, 255)}, // element x source
        {false, true, ColorRGBA32(128, 128, 128, 128)}, // element x 0.5 either way
        {false, false, ColorRGBA32(128, 128, 128, 128)},
    };
    for (const auto& c : cases) {
        FlareElement element;
        element.m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        element.m_UseLightColor = c.useLightColor;
        element.m_Fade = c.fade;
        // The packed colours are compared as one value, so rounding has to match exactly. In the
        // first row red is 1 x 0.5 x 0.5 = 0.25, and 0.25 x 255 = 63.75 becomes 64; alpha is
        // scaled along with the colour.
        EXPECT_EQ(Flare::ElementColor(element, source, 0.5f), c.expected.rgba) << c.useLightColor << c.fade;
    }
}

TEST_F(FlareTest, FieldsFollowTheTablesAndTravelThroughAFile)
{
    Flare* flare = MakeFlare(MakeTexture());
    TypeTree tree;
    BuildTypeTree(*flare, tree, 0);
    ExpectLastFields(tree, {{"m_FlareTexture", "PPtr<Texture>", 0x800},
                            {"m_TextureLayout", "int", 0x800},
                            {"m_Elements", "vector", 0x800},
                            {"m_UseFog", "bool", 0}});
    // "m_Elements" > "Array" > ("size", "data").
    const TypeTree& elements = *std::prev(tree.m_Children.end(), 2);
    const TypeTree& element = elements.m_Children.front().m_Children.back();
    EXPECT_EQ(element.m_Type, "FlareElement");
    // Two 4-byte numbers and the index make 12 bytes, the four-float colour 16 and the four bools
    // 4, together 32 with no padding between them.
    EXPECT_EQ(element.m_ByteSize, 32);
    // Inside the list every field also carries the list's flag.
    ExpectLastFields(element, {{"m_ImageIndex", "unsigned int", 0x800},
                               {"m_Position", "float", 0x800},
                               {"m_Size", "float", 0x800},
                               {"m_Color", "ColorRGBA", 0x800},
                               {"m_UseLightColor", "bool", 0x800},
                               {"m_Rotate", "bool", 0x800},
                               {"m_Zoom", "bool", 0x800},
                               {"m_Fade", "bool", 0x800}});

    GameObject* go = MakeGameObject("sun", false);
    auto* lens = static_cast<LensFlare*>(AddComponentByName(*go, "LensFlare"));
    TypeTree lensTree;
    BuildTypeTree(*lens, lensTree, 0);
    ExpectLastFields(lensTree, {{"m_Flare", "PPtr<Flare>", 0x800},
                                {"m_Color", "ColorRGBA", 0x800},
                                {"m_Brightness", "float", 0},
                                {"m_FadeSpeed", "float", 0},
                                {"m_IgnoreLayers", "BitField", 0},
                                {"m_Directional", "bool", 0}});

    flare->SetTextureLayout(3);
    flare->SetUseFog(false);
    // The pushed element is a default one at index 1, behind the one from Reset. m_Fade is not
    // assigned anywhere in this test, so the true expected after loading comes from the element's
    // default.
    flare->GetElements().push_back(FlareElement());
    flare->GetElements()[1].m_Rotate = true;
    flare->GetElements()[1].m_Position = 2.0f;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*flare, bytes, kSerializedFileData);
    // The target already holds one element of its own. The size of 2 after reading shows that the
    // stored list replaces the old one; appending would give 3.
    Flare* loaded = MakeFlare(nullptr);
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    EXPECT_EQ(loaded->GetTextureLayout(), 3);
    EXPECT_FALSE(loaded->GetUseFog());
    ASSERT_EQ(loaded->GetElements().size(), 2u);
    EXPECT_TRUE(loaded->GetElements()[1].m_Rotate);
    EXPECT_TRUE(loaded->GetElements()[1].m_Fade);
    EXPECT_EQ(loaded->GetElements()[1].m_Position, 2.0f);
}

TEST_F(FlareTest, FreedEntriesAreReusedWithTheirVisibilitiesRestarted)
{
    // The camera is registered while there are no sources, so its visibility list has to grow with
    // each source added. The first index being 0 also requires a manager without leftover entries.
    manager->AddCamera(camera);
    EXPECT_EQ(AddSource(Vector3f(0, 0, 10)), 0);
    EXPECT_EQ(AddSource(Vector3f(0, 0, 10)), 1);
    ASSERT_EQ(manager->GetVisibilities(camera)->size(), 2u);
    Frame();
    EXPECT_NEAR(Visibility(1), 0.3f, 1e-5f);
    manager->RemoveFlare(1);
    EXPECT_FALSE(manager->GetEntry(1).inUse);
    // The freed slot is handed out again and the entry count stays 2. Its visibility was 0.3
    // before the removal and must read 0 now, or a new source would appear already partly faded
    // in.
    EXPECT_EQ(manager->AddFlare(), 1);
    EXPECT_EQ(Visibility(1), 0.0f);
    EXPECT_EQ(manager->GetEntryCount(), 2);
    manager->AddCamera(camera);
    EXPECT_EQ(Visibility(0), 0.0f) << "a camera added again starts over";
    manager->RemoveCamera(camera);
    EXPECT_EQ(manager->GetVisibilities(camera), nullptr);
}

TEST_F(FlareTest, VisibilityRisesWithTheFadeSpeedAndFallsAtHalfIt)
{
    SetRaycastInterface(nullptr);  // without ray casts a source in view counts as visible
    manager->AddCamera(camera);
    const int index = AddSource(Vector3f(1, 1, 10));
    // Each frame adds 0.1 x 3 = 0.3; the fourth would reach 1.2 and is clamped to 1.
    for (float expected : {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}) {
        Frame();
        EXPECT_NEAR(Visibility(index), expected, 1e-5f);
    }
    // At x = 20 the viewport x is 0.5 + 20 / 10 = 2.5, outside the view. Updating the entry keeps
    // its visibility, so the fall starts from 1 and loses 0.3 / 2 = 0.15 per frame.
    manager->UpdateFlare(index, nullptr, Vector3f(20, 1, 10), false, ColorRGBA(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
    for (float expected : {0.85f, 0.7f}) {
        Frame();
        EXPECT_NEAR(Visibility(index), expected, 1e-5f);
    }
}

TEST_F(FlareTest, OnlySourcesStrictlyInsideTheViewAndBeforeTheFarPlaneAreTested)
{
    // Its `hit` stays false, so a ray that is asked finds nothing in the way and the source fades
    // in. Counting the rays tells a source rejected before the ray test from one that was tested.
    ScriptedRaycast raycast;
    SetRaycastInterface(&raycast);
    manager->AddCamera(camera);
    const struct {
        Vector3f position;
        bool rayCast;
        float visibility;
    } cases[] = {
        {Vector3f(4.9f, 0, 10), true, 0.3f},
        {Vector3f(5.0f, 0, 10), false, 0.0f},   // viewport x = 1
        {Vector3f(-5.0f, 0, 10), false, 0.0f},  // viewport x = 0
        {Vector3f(0, 5.0f, 10), false, 0.0f},   // viewport y = 1
        {Vector3f(0, 0, 100), false, 0.0f},     // at the far plane
        {Vector3f(0, 0, 150), false, 0.0f},
    };
    for (const auto& c : cases) {
        raycast.rays.clear();
        const int index = AddSource(c.position);
        Frame();
        EXPECT_EQ(raycast.rays.size(), c.rayCast ? 1u : 0u) << c.position.x << " " << c.position.z;
        EXPECT_NEAR(Visibility(index), c.visibility, 1e-5f) << c.position.x << " " << c.position.z;
        // Freeing the entry lets the next case start from visibility 0 again, which is why the
        // expected value stays 0.3 instead of adding up over the cases.
        manager->RemoveFlare(index);
    }
}

TEST_F(FlareTest, AHitHidesTheSourceAndItsOwnIgnoredLayerFreezesIt)
{
    ScriptedRaycast raycast;
    SetRaycastInterface(&raycast);
    manager->AddCamera(camera);
    // A 3-4-5 triangle from the camera at the origin: the ray is 5 long and its direction has y =
    // 3 / 5 = 0.6. The source's ignore mask 6 is inverted for the ray, so the ignored layers can't
    // block it.
    const int index = AddSource(Vector3f(0, 3, 4));
    Frame();
    ASSERT_EQ(raycast.rays.size(), 1u);
    EXPECT_NEAR(raycast.rays[0].length, 5.0f, 1e-5f);
    EXPECT_NEAR(raycast.rays[0].ray.m_Direction.y, 0.6f, 1e-5f);
    EXPECT_EQ(raycast.rays[0].layerMask, ~6u);
    raycast.hit = true;
    Frame();
    // One blocked frame takes 0.15 from the 0.3 reached before.
    EXPECT_NEAR(Visibility(index), 0.15f, 1e-5f);

    // Its own layer ignored: the value stays whatever the view.
    manager->UpdateFlare(index, nullptr, Vector3f(0, 3, 4), false, ColorRGBA(1, 1, 1, 1), 1u << 2, 6u, 1.0f, 3.0f);
    raycast.rays.clear();
    Frame();
    EXPECT_NEAR(Visibility(index), 0.15f, 1e-5f);
    EXPECT_TRUE(raycast.rays.empty());
}

TEST_F(FlareTest, SourcesSharingATextureNeedOnePassSetUp)
{
    manager->AddCamera(camera);
    Texture2D* shared = MakeTexture();
    // Two separate flares with the same texture, so one pass setup for both shows that the texture
    // decides, not the flare object. Each source still makes its own draw.
    Flare* a = MakeFlare(shared);
    Flare* b = MakeFlare(shared);
    Flare* other = MakeFlare(MakeTexture());
    AddSource(Vector3f(1, 0, 10), a);
    AddSource(Vector3f(2, 0, 10), b);
    manager->RenderFlares();
    EXPECT_EQ(capture.stream.drawn.size(), 2u);
    EXPECT_EQ(capture.passSetups, 1);

    AddSource(Vector3f(3, 0, 10), other);
    // Both records are cleared so that the second render is counted alone: three draws over two
    // different textures need two setups.
    capture.passSetups = 0;
    capture.stream.drawn.clear();
    manager->RenderFlares();
    EXPECT_EQ(capture.stream.drawn.size(), 3u);
    EXPECT_EQ(capture.passSetups, 2);
}

TEST_F(FlareTest, ElementsAreQuadsInCameraSpaceScaledByDepth)
{
    manager->AddCamera(camera);
    Flare* flare = MakeFlare(MakeTexture());
    flare->SetUseFog(false);
    FlareElement& element = flare->GetElements()[0];
    // Places the element halfway between the source at x = 2 and the view centre, hence the 1.0 in
    // the expected corner.
    element.m_Position = 0.5f;
    element.m_Size = 10.0f;
    AddSource(Vector3f(2, 0, 10), flare);
    // Frame isn't called here: RenderFlares brings the visibilities up to date itself, and 0.1 s
    // at speed 3 gives the 0.3 used below.
    time->SetTime(0.1);
    manager->RenderFlares();
    ASSERT_EQ(capture.stream.drawn.size(), 1u);
    EXPECT_EQ(capture.stream.askedMode, kDrawQuads);
    // Brightness 0.3 after one frame; s = 10 x z x 0.01 x 0.3 with z = -10.
    const float s = 10.0f * -10.0f * 0.01f * 0.3f;
    const CapturingStreamVBO::Vertex first = capture.stream.At(0, 0);
    EXPECT_NEAR(first.x, 1.0f - s, 1e-4f);
    EXPECT_NEAR(first.y, -s, 1e-4f);
    EXPECT_NEAR(first.z, -10.0f, 1e-4f);
    // Half a texel of the 4-texel texture: u right edge 1 - 0.125.
    EXPECT_NEAR(first.u, 0.875f, 1e-6f);
    EXPECT_NEAR(first.v, 0.875f, 1e-6f);
}

TEST_F(FlareTest, ADirectionalSourceSitsAtTwiceTheNearPlaneAndACentredOneTurnsRight)
{
    manager->AddCamera(camera);
    Flare* flare = MakeFlare(MakeTexture());
    flare->SetUseFog(false);
    flare->GetElements()[0].m_Rotate = true;
    flare->GetElements()[0].m_Size = 10.0f;
    // Shining towards the camera: seen straight ahead.
    const int index = manager->AddFlare();
    // For a directional source the vector is a direction, not a place. Light travelling along -z
    // comes from +z, where the camera looks, so the source lands in the centre of the view.
    manager->UpdateFlare(index, flare, Vector3f(0, 0, -1), true, ColorRGBA(1, 1, 1, 1), 1u, 6u, 1.0f, 3.0f);
    time->SetTime(0.1);
    manager->RenderFlares();
    ASSERT_EQ(capture.stream.drawn.size(), 1u);
    const float z = -2.0f * camera->GetNear();
    // A centred source has no offset from the view centre to turn along, so the direction (1, 0)
    // stands in. The corners then lie on the axes; as z and thus `a` are negative, the first is to
    // the right and the second above.
    const float a = 1.4f * 10.0f * z * 0.01f * 0.3f;  // rotated as if towards (1, 0)
    const CapturingStreamVBO::Vertex first = capture.stream.At(0, 0), second = capture.stream.At(0, 1);
    EXPECT_NEAR(first.x, -a, 1e-5f);
    EXPECT_NEAR(first.y, 0.0f, 1e-5f);
    EXPECT_NEAR(first.z, z, 1e-5f);
    EXPECT_NEAR(second.x, 0.0f, 1e-5f);
    EXPECT_NEAR(second.y, -a, 1e-5f);
}

TEST_F(FlareTest, ALensFlareKeepsItsEntryInStep)
{
    Flare* flare = MakeFlare(MakeTexture());
    GameObject* go = MakeGameObject("sun", false);
    // Layer and position are set before the component is added, so the entry has to pick them up
    // from the object when it is made.
    go->SetLayer(3);
    go->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    auto* lens = static_cast<LensFlare*>(AddComponentByName(*go, "LensFlare"));
    EXPECT_EQ(lens->GetIgnoreLayers(), 6u);
    // Changed after the entry exists, so the checks below show that the setters pass their values
    // on to the manager.
    lens->SetFlare(PPtr<Flare>(flare));
    lens->SetBrightness(0.25f);
    ASSERT_NE(lens->GetHandle(), -1);
    const FlareEntry& entry = manager->GetEntry(lens->GetHandle());
    EXPECT_TRUE(entry.inUse);
    EXPECT_EQ(entry.flare, flare->GetInstanceID());
    EXPECT_EQ(entry.brightness, 0.25f);
    EXPECT_EQ(entry.fadeSpeed, 3.0f);
    EXPECT_EQ(entry.layerBit, 1u << 3);
    EXPECT_EQ(entry.ignoreMask, 6u);
    EXPECT_EQ(entry.color.a, 0.0f);
    // Nothing is called on the component and no frame passes; moving the transform alone must
    // reach the entry.
    go->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(manager->GetEntry(lens->GetHandle()).position.y, 5.0f);

    // Kept because disabling sets the component's handle to -1, and the old index is needed to see
    // that its entry was freed.
    const int handle = lens->GetHandle();
    lens->SetEnabled(false);
    EXPECT_EQ(lens->GetHandle(), -1);
    EXPECT_FALSE(manager->GetEntry(handle).inUse);
}

TEST_F(FlareTest, AFlareLayerGivesItsCameraVisibilities)
{
    // The source comes before the camera is registered here, so the new visibility list must start
    // with a slot for each entry already present.
    AddSource(Vector3f(0, 0, 10));
    auto* layer = static_cast<Behaviour*>(AddComponentByName(camera->GetGameObject(), "FlareLayer"));
    ASSERT_NE(manager->GetVisibilities(camera), nullptr);
    EXPECT_EQ(manager->GetVisibilities(camera)->size(), 1u);
    layer->SetEnabled(false);
    EXPECT_EQ(manager->GetVisibilities(camera), nullptr);
}

TEST_F(FlareTest, ACameraDrawsTheFlaresWhileItsFlareLayerIsEnabled)
{
    AddSource(Vector3f(2, 0, 10), MakeFlare(MakeTexture()));
    auto* layer = static_cast<Behaviour*>(AddComponentByName(camera->GetGameObject(), "FlareLayer"));
    time->SetTime(0.1);
    // The enabled round comes first, so the 0 draws of the second show that disabling takes away
    // flares the same camera has just drawn. Clearing the draws keeps the rounds apart.
    for (const bool enabled : {true, false}) {
        layer->SetEnabled(enabled);
        capture.stream.drawn.clear();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        EXPECT_EQ(capture.stream.drawn.size(), enabled ? 1u : 0u) << enabled;
    }
}

}  // namespace
