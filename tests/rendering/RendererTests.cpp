/*
 * Checks a renderer's link to its scene, its bounds, lightmap and material state, sorting and
 * property hashes, and its serialized form. Control usually runs from a setter on the renderer,
 * through UpdateAllRenderers where scene membership matters, to the node or getter that must show
 * the result. Enabling waits for that refresh, while disabling and script removal reach the scene
 * at once. The scene and the message log are shared state outside the test objects, so the tests
 * rely on StartRendererRuntime for the scene and clear the log themselves.
 */
#include "Runtime/rendering/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/shading/PropertyBlock.h"
#include "tests/rendering/RendererTestSupport.h"

namespace {

// Starts the renderer runtime before each test. The tests expect the first renderer added to get
// handle 0, so they depend on SetUp leaving an empty scene.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { StartRendererRuntime(); }
    // Looks the scene up on every call instead of keeping a pointer. CurrentRendererScene() must
    // not be null, so call this only after SetUp.
    RendererScene& Scene() { return *CurrentRendererScene(); }
};

// Event callback that appends the kind to the vector passed as userData. The pointer is cast back
// without a check, so the same std::vector<int> must be given to AttachEventCallback and must live
// until the callback is detached.
void RecordEvent(void* userData, Object*, int32_t kind)
{
    static_cast<std::vector<int>*>(userData)->push_back(kind);
}

TEST_F(RendererTest, SceneMembershipChangesWaitForTheRendererRefresh)
{
    // Made disabled, so the first refresh has nothing to add and the handle stays at -1.
    RendererObject made = MakeRendererObject("Box", false);
    UpdateAllRenderers();
    EXPECT_EQ(-1, made.renderer->GetSceneHandle());

    made.renderer->SetEnabled(true);
    // Enabling only queues the renderer: it is pending and still has no handle until the next
    // UpdateAllRenderers.
    EXPECT_EQ(-1, made.renderer->GetSceneHandle());
    EXPECT_TRUE(made.renderer->IsPending());
    UpdateAllRenderers();
    EXPECT_EQ(0, made.renderer->GetSceneHandle());
    EXPECT_FALSE(made.renderer->IsPending());
    // The node took the world bounds.
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), Scene().GetBounds(0).m_Extent);

    // An add refused during a cull leaves the renderer waiting; no node is
    // written at -1.
    RendererObject late = MakeRendererObject("Late");
    // The refresh runs between BeginCulling and EndCulling, when the scene takes no new nodes. The
    // pending flag has to survive that refusal, or the renderer would never be added.
    Scene().BeginCulling();
    UpdateAllRenderers();
    Scene().EndCulling();
    EXPECT_EQ(-1, late.renderer->GetSceneHandle());
    EXPECT_TRUE(late.renderer->IsPending());
    EXPECT_EQ(1, Scene().GetNodeCount());
    // The retry needs no new request from the renderer. Box holds handle 0, so Late gets 1.
    UpdateAllRenderers();
    EXPECT_EQ(1, late.renderer->GetSceneHandle());
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform)
{
    // No UpdateAllRenderers is called in this test: GetWorldAABB has to give current bounds
    // straight after a transform change.
    RendererObject made = MakeRendererObject("Box");
    Transform& transform = *made.gameObject->GetTransform();
    transform.SetLocalScale(Vector3f(2, 1, 1));
    AABB bounds;
    made.renderer->GetWorldAABB(bounds);
    // The box has half extents of 0.5, so a scale of 2 on x gives 0.5 * 2 = 1 there and leaves y
    // and z alone.
    EXPECT_EQ(Vector3f(1, 0.5f, 0.5f), bounds.m_Extent);
    // The drawing matrix leaves the non-uniform scale to the local bounds.
    const TransformInfo& info = made.renderer->GetTransformInfo();
    // Only this bit is tested, so other bits in transformType may be set without failing the
    // check.
    EXPECT_NE(0u, info.transformType & 2u);
    EXPECT_EQ(Vector3f(1, 0.5f, 0.5f), info.localAABB.m_Extent);

    // Moving it later keeps the extents: the scale is not applied twice.
    transform.SetLocalPosition(Vector3f(3, 0, 0));
    // The centre moves to x = 3 and the x extent stays 1. Applying the scale to the already scaled
    // local bounds would give 2.
    made.renderer->GetWorldAABB(bounds);
    EXPECT_EQ(Vector3f(3, 0, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(1, 0.5f, 0.5f), bounds.m_Extent);
}

TEST_F(RendererTest, DisablingAVisibleRendererTellsItAtOnce)
{
    RendererObject made = MakeRendererObject("Box");
    UpdateAllRenderers();
    // Visibility is set by hand because no camera culls the scene here. Without it, disabling
    // would have no change to report.
    made.renderer->NotifyBecameVisible();
    ASSERT_TRUE(made.renderer->IsVisible());
    std::vector<int> events;
    Object::AttachEventCallback(made.renderer, &RecordEvent, &events);
    // Drops what was logged so far, so the comparison below sees only messages caused by the
    // disabling.
    MessageLog().clear();

    // No refresh follows. The message, the event and the removal of the node must all have
    // happened by the time SetEnabled returns.
    made.renderer->SetEnabled(false);
    EXPECT_EQ((std::vector<std::string>{"Box OnBecameInvisible"}), MessageLog());
    EXPECT_FALSE(made.renderer->IsVisible());
    // Only the first event is compared, so further events after it do not matter.
    EXPECT_EQ(std::vector<int>{kObjectEventBecameInvisible}, std::vector<int>(events.begin(), events.begin() + 1));
    EXPECT_EQ(-1, made.renderer->GetSceneHandle());
    EXPECT_FALSE(made.renderer->IsPending());
    EXPECT_EQ(0, Scene().GetNodeCount());
    // Detached with the same function and pointer as attached. The vector is a local, and the
    // renderer would otherwise keep a pointer to it after the test ends.
    Object::DetachEventCallback(made.renderer, &RecordEvent, &events);
}

TEST_F(RendererTest, LightmapIndexOutsideTheRangeMeansNone)
{
    RendererObject made = MakeRendererObject("Box");
    struct Case {
        int value;
        int stored;
        bool reported;
    };
    // 255 is the stored form of "no lightmap". -1 asks for it and is silent; 256 and -2 also end
    // as 255 but are reported. 254 is the largest index that is kept as given.
    const Case cases[] = {{-1, 255, false}, {256, 255, true}, {-2, 255, true}, {3, 3, false}, {254, 254, false}};
    for (const Case& c : cases) {
        // A new capture for each case: {3, 3, false} follows a reported case and must count no
        // message.
        ConsoleCapture console;
        made.renderer->SetLightmapIndex(c.value);
        EXPECT_EQ(c.stored, made.renderer->GetLightmapIndex()) << c.value;
        EXPECT_EQ(c.reported ? 1u : 0u, ConsoleCapture::Count("Lightmap index must be less than 256")) << c.value;
    }
    made.renderer->SetLightmapIndex(-1);
    // The int getter turns the stored 255 back into -1, unlike GetLightmapIndex, which returns
    // 255.
    EXPECT_EQ(-1, made.renderer->GetLightmapIndexInt());
    EXPECT_FALSE(made.renderer->HasLightmapIndex());
    made.renderer->SetLightmapIndex(254);
    EXPECT_TRUE(made.renderer->HasLightmapIndex());
    // The two queries differ at 254: it counts as an index, yet the renderer is not lightmapped.
    EXPECT_FALSE(made.renderer->IsLightmapped());
}

TEST_F(RendererTest, MaterialSlotsAndSubsetIndices)
{
    RendererObject made = MakeRendererObject("Box");
    BoxRenderer& renderer = *made.renderer;
    renderer.SetMaterialCount(3);
    // No subset index has been set yet, so a slot answers with its own number.
    EXPECT_EQ(2, renderer.GetSubsetIndex(2));
    // The first explicit index fills the list for the other slots too, each with its own number:
    // {0, 7, 2}.
    renderer.SetSubsetIndex(1, 7);
    EXPECT_EQ((LabeledArray<uint32_t>{0, 7, 2}), renderer.GetSubsetIndices());
    // Outside the list: no change.
    for (int slot : {3, -1})
        renderer.SetSubsetIndex(slot, 9);
    EXPECT_EQ((LabeledArray<uint32_t>{0, 7, 2}), renderer.GetSubsetIndices());

    // A statically batched renderer growing from 2 to 4 slots draws the new
    // slots' own sub-meshes.
    renderer.SetMaterialCount(2);
    // Shrinking cuts the tail and keeps the index set for slot 1.
    EXPECT_EQ((LabeledArray<uint32_t>{0, 7}), renderer.GetSubsetIndices());
    renderer.SetMaterialCount(4);
    EXPECT_EQ((LabeledArray<uint32_t>{0, 7, 2, 3}), renderer.GetSubsetIndices());
    // An empty list stays empty when slots are added. Growth extends only a list that already has
    // entries.
    renderer.ClearSubsetIndices();
    renderer.SetMaterialCount(5);
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());

    // Slots outside the list: get gives null, set does nothing.
    renderer.SetMaterialAt(5, PPtr<Material>(42));
    renderer.SetMaterialAt(-1, PPtr<Material>(42));
    // Setting slot 5 of 5 must not grow the list. The last valid slot is 4, which is set below.
    EXPECT_EQ(5, renderer.GetMaterialCount());
    EXPECT_EQ(0, renderer.GetMaterial(5).GetInstanceID());
    EXPECT_EQ(0, renderer.GetMaterial(-1).GetInstanceID());
    renderer.SetMaterialAt(4, PPtr<Material>(42));
    EXPECT_EQ(42, renderer.GetMaterial(4).GetInstanceID());
}

TEST_F(RendererTest, SortingKeyPacksOrderAndLayer)
{
    RendererObject made = MakeRendererObject("Box");
    // The order fills the upper 16 bits and the lower 16 stay 0 here. An order of -1 is 0xFFFF in
    // 16 bits, giving 0xFFFF0000; an order of 3 gives 3 << 16 = 0x00030000.
    EXPECT_EQ(0u, made.renderer->GetSortingKey());
    made.renderer->SetSortingOrder(-1);
    EXPECT_EQ(0xFFFF0000u, made.renderer->GetSortingKey());
    made.renderer->SetSortingOrder(3);
    EXPECT_EQ(0x00030000u, made.renderer->GetSortingKey());
}

TEST_F(RendererTest, WillRenderObjectFlagFollowsTheScripts)
{
    // With the third argument the object carries a script as well, and the node's flag is expected
    // to be 1 because of it.
    RendererObject made = MakeRendererObject("Box", true, 0x10);
    UpdateAllRenderers();
    ASSERT_EQ(0, made.renderer->GetSceneHandle());
    EXPECT_EQ(1, Scene().GetNode(0).needsWillRenderObject);
    // The node must change at once, as no refresh runs before the next check. The removed script
    // still exists and no longer belongs to the object, so the test destroys it itself.
    made.gameObject->RemoveComponentAtIndex(made.gameObject->GetComponentIndex(made.script));
    EXPECT_EQ(0, Scene().GetNode(0).needsWillRenderObject);
    DestroyObjectAndFree(made.script);
}

TEST_F(RendererTest, PropertyBlockHashCoversNamesShapesAndValues)
{
    RendererObject a = MakeRendererObject("A");
    RendererObject b = MakeRendererObject("B");
    // Zero is kept for a renderer without a property block, which is why filled blocks must hash
    // to something else below.
    EXPECT_EQ(0u, a.renderer->GetCustomPropertiesHash());
    const float colour[4] = {1, 0.5f, 0.25f, 1};
    struct Case {
        int idA;
        int idB;
        bool vectorB;
        bool equal;
    };
    const Case cases[] = {
        {7, 7, true, true},    // same name, same values
        {7, 8, true, false},   // same values under another name
        {7, 7, false, false},  // same first value in another shape
    };
    for (const Case& c : cases) {
        // The two renderers are reused for every case, so properties left from the case before
        // would take part in the next hash.
        a.renderer->ClearPropertyBlock();
        b.renderer->ClearPropertyBlock();
        a.renderer->GetOrCreatePropertyBlock().AddVector(c.idA, colour);
        if (c.vectorB)
            b.renderer->GetOrCreatePropertyBlock().AddVector(c.idB, colour);
        else
            b.renderer->GetOrCreatePropertyBlock().AddFloat(c.idB, colour[0]);
        // The block is filled through a reference, so the hash is brought up to date explicitly
        // once the values are in.
        a.renderer->UpdatePropertyBlockHash();
        b.renderer->UpdatePropertyBlockHash();
        EXPECT_NE(0u, a.renderer->GetCustomPropertiesHash());
        EXPECT_EQ(c.equal, a.renderer->GetCustomPropertiesHash() == b.renderer->GetCustomPropertiesHash())
            << c.idB;
    }
    a.renderer->ClearPropertyBlock();
    EXPECT_EQ(0u, a.renderer->GetCustomPropertiesHash());
    EXPECT_EQ(nullptr, a.renderer->GetCustomProperties());
}

TEST_F(RendererTest, TheSharedFieldsRoundTripInOrder)
{
    RendererObject made = MakeRendererObject("Box");
    BoxRenderer& source = *made.renderer;
    // The object references get different ids (77, 55 and 66), so a reader that swaps two fields
    // fails the checks.
    source.SetCastShadows(false);
    source.SetReceiveShadows(false);
    source.SetLightmapIndex(12);
    source.SetLightmapST(Vector4f(2, 3, 0.25f, 0.5f));
    source.SetMaterialCount(2);
    source.SetMaterialAt(1, PPtr<Material>(77));
    // Setting one of two slots gives {4, 1}: the other slot is written with its own number.
    source.SetSubsetIndex(0, 4);
    source.SetStaticBatchRoot(PPtr<Transform>(55));
    source.SetUseLightProbes(true);
    source.SetLightProbeAnchor(PPtr<Transform>(66));
    source.SetSortingOrder(-3);
    source.SetEnabled(false);

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Writing, reading and building the type tree must use the same flag, because it decides which
    // fields are in the stream. With it, the fields start at m_Enabled.
    WriteObjectToBytes(source, bytes, kSkipHierarchyLinks);
    // The copy is not attached to a game object, so the test destroys it at the end.
    auto* copy = CreateSceneObject<BoxRenderer>(ClassIDs::MeshRenderer);
    ReadObjectFromBytes(*copy, bytes, kSkipHierarchyLinks);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_FALSE(copy->GetCastShadows());
    EXPECT_FALSE(copy->GetReceiveShadows());
    EXPECT_EQ(12, copy->GetLightmapIndex());
    EXPECT_EQ(Vector4f(2, 3, 0.25f, 0.5f), copy->GetLightmapST());
    ASSERT_EQ(2, copy->GetMaterialCount());
    EXPECT_EQ(77, copy->GetMaterial(1).GetInstanceID());
    EXPECT_EQ((LabeledArray<uint32_t>{4, 1}), copy->GetSubsetIndices());
    EXPECT_EQ(55, copy->GetStaticBatchRoot().GetInstanceID());
    EXPECT_TRUE(copy->GetUseLightProbes());
    EXPECT_EQ(66, copy->GetLightProbeAnchor().GetInstanceID());
    EXPECT_EQ(-3, copy->GetSortingOrder());
    EXPECT_EQ(0u, copy->GetSortingLayerID());

    TypeTree tree;
    BuildTypeTree(source, tree, kSkipHierarchyLinks);
    struct Field {
        const char* name;
        const char* type;
        int32_t metaFlags;
    };
    // The order of this table is the order of the fields in the stream. Moving, renaming or
    // retyping an entry changes the serialized layout.
    const Field fields[] = {
        {"m_Enabled", "bool", 1},
        {"m_CastShadows", "bool", 0},
        {"m_ReceiveShadows", "bool", 0},
        {"m_LightmapIndex", "UInt8", 0x800000},
        {"m_LightmapTilingOffset", "Vector4f", 0x800000 | 0x200000},
        {"m_Materials", "vector", 0},
        {"m_SubsetIndices", "vector", 1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 1},
        {"m_UseLightProbes", "bool", kMetaAlignAfter},
        {"m_LightProbeAnchor", "PPtr<Transform>", kMetaAlignAfter},
        {"m_SortingLayerID", "unsigned int", 1},
        {"m_SortingOrder", "SInt16", 1 | kMetaAlignAfter},
    };
    // Stops the test on a different count, because the loop below advances child without checking
    // for the end.
    ASSERT_EQ(std::size(fields), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_STREQ(field.name, child->m_Name.c_str());
        EXPECT_STREQ(field.type, child->m_Type.c_str());
        // kMetaAnyChildAligns is masked out, so the table lists only the other flags of a field.
        EXPECT_EQ(field.metaFlags, child->m_MetaFlag & ~kMetaAnyChildAligns);
        ++child;
    }
    DestroyObjectAndFree(copy);
}

}  // namespace
