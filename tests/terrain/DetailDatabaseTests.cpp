/*
 * Takes a DetailDatabase from prototypes to drawable geometry, and from loaded or saved fields to
 * a usable state. The fixture's helpers make prototypes; a refresh then fills in their vertices,
 * colors and triangles, packs the textures into one atlas and moves the uvs into it, and the tests
 * read the results from the same prototype list. Patches are instead written by hand and judged by
 * CheckPatches. The database is linked to a tree database, whose contents travel in the same saved
 * bytes. An atlas may also be packed ahead by SetupPreloadTextureAtlas, which has to come before
 * the first refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/terrain/DetailDatabase.h"
#include "Runtime/terrain/SplatDatabase.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

// Declares _MainTex, the property GrassMaterial puts its texture into; nothing is drawn with it.
const char* const kGrassShader = R"(Shader "Grass" {
    Properties { _MainTex ("t", 2D) = "white" {} }
    SubShader { Pass { } }
})";

class DetailDatabaseTest : public TerrainFixture {
protected:
    Material* GrassMaterial(Texture2D* texture)
    {
        // The shader is made on first use and then shared by the test's materials.
        if (grass == nullptr)
            grass = AddShader("Grass", kGrassShader);
        Material* material = Material::NewFromShader(grass, 0);
        material->SetTextureProperty("_MainTex", texture);
        return material;
    }
    // The flag usePrototypeMesh is what makes the refresh read the game object's mesh rather than
    // the texture.
    static DetailPrototype MeshPrototype(GameObject* object, int mode = kDetailMeshLit)
    {
        DetailPrototype prototype;
        prototype.prototype = PPtr<GameObject>(object);
        prototype.usePrototypeMesh = 1;
        prototype.renderMode = mode;
        return prototype;
    }
    // The object is optional and adds no geometry here: when the texture is missing, its name
    // appears in the error.
    static DetailPrototype BillboardPrototype(Texture2D* texture, GameObject* object = nullptr)
    {
        DetailPrototype prototype;
        prototype.prototypeTexture = PPtr<Texture2D>(texture);
        prototype.prototype = PPtr<GameObject>(object);
        prototype.renderMode = kDetailBillboard;
        return prototype;
    }
    // Runs the record's own Transfer with a writing transfer. Complete must come before the bytes
    // are returned, as it finishes the writer and tells whether the writing succeeded.
    template <class T>
    static Bytes Write(T& record)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        record.Transfer(transfer);
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }
    // The counterpart of Write: the same Transfer function, now filling the record, so fields have
    // to be visited in the same order both ways.
    template <class T>
    static void Read(const Bytes& bytes, T& record)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        record.Transfer(transfer);
        transfer.GetCursor().End();
    }

    Shader* grass = nullptr;
    // Declared before the details, which keep a pointer to it, and therefore destroyed after them.
    TreeDatabase trees{host};
    DetailDatabase details{host, &trees};
};

}  // namespace

TEST_F(DetailDatabaseTest, MeshPrototypesCopyTheirMeshWithWhiteAndUpDefaults)
{
    Texture2D* texture = MakeTexture(4, 4, ColorRGBA32(0, 255, 0, 255));
    // The two flags leave out colors and normals, so the refresh has to supply its defaults:
    // white, and straight up. The second mesh has both and must keep its own.
    GameObject* plain = MakePrefab("Fern", MakeMesh(4, false, false), {GrassMaterial(texture)});
    GameObject* full = MakePrefab("Bush", MakeMesh(3, true, true), {GrassMaterial(texture)});
    details.GetDetailPrototypes() = {MeshPrototype(plain), MeshPrototype(full)};
    LogCapture log;
    details.RefreshPrototypes();
    EXPECT_TRUE(Logged(LogType::Error).empty());
    EXPECT_FALSE(details.ArePrototypesDirty());

    const DetailPrototype& fern = details.GetDetailPrototypes()[0];
    ASSERT_EQ(fern.vertices.size(), 4u);
    EXPECT_EQ(fern.colors, std::vector<ColorRGBA32>(4, ColorRGBA32(255, 255, 255, 255)));
    EXPECT_EQ(fern.normals, std::vector<Vector3f>(4, Vector3f(0, 1, 0)));
    EXPECT_EQ(fern.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const DetailPrototype& bush = details.GetDetailPrototypes()[1];
    EXPECT_EQ(bush.colors, std::vector<ColorRGBA32>(3, ColorRGBA32(10, 20, 30, 40)));
    EXPECT_EQ(bush.normals, std::vector<Vector3f>(3, Vector3f(0, 0, -1)));
    // Both use the one texture: one atlas rectangle, the uvs inside it.
    const std::vector<Rectf>& rects = details.GetAtlasRects();
    ASSERT_EQ(rects.size(), 2u);
    // Rectangles are stored per prototype, not per texture, so a shared texture appears as two
    // equal entries.
    EXPECT_EQ(rects[0], rects[1]);
    EXPECT_GT(rects[0].width, 0.0f);
    ASSERT_NE(details.GetDetailAtlas(), nullptr);
    EXPECT_EQ(details.GetDetailAtlas()->GetHideFlags(), 13u);
    EXPECT_EQ(details.GetDetailAtlas()->GetWrapMode(), 1);
    // The fourth vertex has a uv x of 1, which lands on the right edge of the rectangle: x + 1 *
    // width.
    EXPECT_FLOAT_EQ(fern.uvs[3].x, rects[0].x + rects[0].width);
}

TEST_F(DetailDatabaseTest, BrokenPrototypesReportWhyAndDrawNothing)
{
    Texture2D* texture = MakeTexture(4, 4, ColorRGBA32(0, 255, 0, 255));
    Material* material = GrassMaterial(texture);
    GameObject* bare = CreateGameObjectWithTransform("Bare");
    GameObject* twoMaterials = MakePrefab("Twin", MakeMesh(3, false, false), {material, material});
    GameObject* noMaterial = MakePrefab("Hollow", MakeMesh(3, false, false), {nullptr});
    GameObject* noFilter = CreateGameObjectWithTransform("Unfiltered");
    // Put together by hand to get a renderer with its one material but no mesh filter; otherwise
    // an earlier check would report first.
    static_cast<Renderer*>(AddComponentByName(*noFilter, "MeshRenderer"))->SetMaterialCount(1);
    static_cast<Renderer*>(noFilter->QueryComponentDerived(ClassIDs::Renderer))->SetMaterialAt(0, PPtr<Material>(material));
    GameObject* noMesh = MakePrefab("Meshless", nullptr, {material});
    Mesh* uvless = CreateMeshObject(4, MemoryLabel::BaseObject);
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Vertices are set and nothing else, which leaves the mesh without uvs.
    uvless->SetVertices(points, 3);
    GameObject* noUVs = MakePrefab("Smooth", uvless, {material});
    Mesh* unindexed = MakeMesh(3, false, false);
    // Dropping the submeshes takes the indices away while vertices and uvs stay, so the triangle
    // check is the one that fails.
    unindexed->SetSubMeshCount(0, false);
    GameObject* noTriangles = MakePrefab("Loose", unindexed, {material});

    details.GetDetailPrototypes() = {
        MeshPrototype(bare),        MeshPrototype(twoMaterials), MeshPrototype(noMaterial),
        MeshPrototype(noFilter),    MeshPrototype(noMesh),       MeshPrototype(noUVs),
        MeshPrototype(noTriangles), BillboardPrototype(nullptr, bare), BillboardPrototype(nullptr),
        MeshPrototype(nullptr)};
    LogCapture log;
    details.RefreshPrototypes();
    // One error per prototype, in list order: each stops at its first failed check and does not
    // keep the others from being examined. The last two have no object to name, so their message
    // ends without one.
    EXPECT_EQ(Logged(LogType::Error),
              (std::vector<std::string>{"Missing renderer Bare", "Twin must have exactly one material.",
                                        "Missing material Hollow", "Missing mesh filter Unfiltered",
                                        "Missing mesh Meshless", "No uvs available Smooth",
                                        "No triangles available Loose", "Missing prototype Bare",
                                        "Missing prototype", "Missing prototype"}));
    // The broken entries stay in the list with empty geometry, so the layer indices of the patches
    // still point at the right prototypes.
    for (const DetailPrototype& prototype : details.GetDetailPrototypes()) {
        EXPECT_TRUE(prototype.vertices.empty());
        EXPECT_TRUE(prototype.triangles.empty());
    }
}

TEST_F(DetailDatabaseTest, BillboardsTakeTheQuadAndAMissingTextureCollapsesItsUVs)
{
    Texture2D* red = MakeTexture(8, 8, ColorRGBA32(255, 0, 0, 255));
    Texture2D* blue = MakeTexture(8, 8, ColorRGBA32(0, 0, 255, 255));
    // The material is there but holds no texture, which is not an error as a missing material is.
    GameObject* fern = MakePrefab("Fern", MakeMesh(3, false, false), {GrassMaterial(nullptr)});
    details.GetDetailPrototypes() = {BillboardPrototype(red), BillboardPrototype(blue), BillboardPrototype(red),
                                     MeshPrototype(fern)};
    details.RefreshPrototypes();

    const std::vector<Rectf>& rects = details.GetAtlasRects();
    ASSERT_EQ(rects.size(), 4u);
    // The first and third billboard share the red texture and so its place in the atlas.
    EXPECT_EQ(rects[0], rects[2]);
    EXPECT_NE(rects[0], rects[1]);
    // Without a texture there is nothing to pack. The entry is kept as an empty rectangle, which
    // holds the list in step with the prototypes, and scaling uvs by its zero size puts them all
    // at the origin.
    EXPECT_EQ(rects[3], Rectf(0, 0, 0, 0));
    for (const Vector2f& uv : details.GetDetailPrototypes()[3].uvs)
        EXPECT_EQ(uv, Vector2f(0, 0));
    const DetailPrototype& quad = details.GetDetailPrototypes()[1];
    // One unit wide around x = 0 and one unit high from y = 0, so the foot of the quad stands on
    // the ground. Corners run bottom left, top left, top right, bottom right.
    EXPECT_EQ(quad.vertices, (std::vector<Vector3f>{{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}}));
    // The bottom corners are darker and have alpha 0, the top ones are white with full alpha.
    EXPECT_EQ(quad.colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(quad.colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(quad.triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(quad.normals.empty());
    // Corner 2 is the top right with uv (1, 1), so it reaches the far edges of its rectangle.
    EXPECT_FLOAT_EQ(quad.uvs[2].x, rects[1].x + rects[1].width);
    EXPECT_FLOAT_EQ(quad.uvs[2].y, rects[1].y + rects[1].height);

    // A second refresh reuses the atlas.
    Texture2D* atlas = details.GetDetailAtlas();
    // UpdateIfDirty refreshes when the flag is set, so the flag is set again to force a second
    // pass.
    details.SetDetailPrototypesDirty();
    details.UpdateIfDirty();
    EXPECT_EQ(details.GetDetailAtlas(), atlas);
    EXPECT_FALSE(details.ArePrototypesDirty());
}

TEST_F(DetailDatabaseTest, LoadedPatchesThatDoNotMatchTheirLayersAreDroppedWithOneError)
{
    details.GetDetailPrototypes().resize(2);
    // Two patches a side with four cells a side: 4 patches, and 16 counts for each layer of a
    // patch.
    details.ResetPatches(2, 4);
    std::vector<DetailPatch>& patches = details.GetPatches();
    patches[0].layerIndices = {0, 1};
    // Two layers need 2 * 16 = 32 counts.
    patches[0].numberOfObjects.assign(32, 1);  // good
    patches[1].layerIndices = {2};               // no such prototype
    patches[1].numberOfObjects.assign(16, 1);
    patches[2].layerIndices = {0};
    patches[2].numberOfObjects.assign(15, 1);  // one count short
    LogCapture log;
    details.CheckPatches();
    // Two patches were bad, yet there is a single message for the whole check.
    EXPECT_EQ(Logged(LogType::Error).size(), 1u);
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    // Bad patches are emptied in place and not removed, which keeps the grid complete. The last
    // patch was empty from the start.
    EXPECT_TRUE(details.IsPatchEmpty(1, 0));
    EXPECT_TRUE(details.IsPatchEmpty(0, 1));
    EXPECT_TRUE(details.IsPatchEmpty(1, 1));

    // A list that is not patch count squared: no details at all.
    patches.pop_back();
    LogCapture again;
    details.CheckPatches();
    EXPECT_EQ(Logged(LogType::Error).size(), 1u);
    // Three patches cannot fill a 2 x 2 grid, and no position can be trusted, so the whole grid is
    // dropped and the patch count becomes 0.
    EXPECT_EQ(details.GetPatchCount(), 0);
    EXPECT_TRUE(details.GetPatches().empty());
}

TEST_F(DetailDatabaseTest, TheSavedFieldsRoundTripWithTheTreesAmongThem)
{
    details.ResetPatches(1, 8);
    details.GetPatches()[0].layerIndices = {0, 1, 2, 3, 4};
    // Five layers of 8 * 8 cells make 320 counts.
    details.GetPatches()[0].numberOfObjects.assign(5 * 64, 3);
    details.GetDetailPrototypes().resize(5);
    // Set on the last of the five prototypes, where a mistake in reading an earlier one would
    // show.
    details.GetDetailPrototypes()[4].maxHeight = 7.0f;
    // The ID need not belong to a loaded texture, as the test compares just the ID that comes
    // back.
    details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(InstanceID(44))};
    trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(InstanceID(22)), 0.5f}};
    TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.5f, 0.75f);
    tree.color = ColorRGBA32(1, 2, 3, 4);
    trees.GetInstances() = {tree};

    const Bytes bytes = Write(details);
    TerrainHostStub otherHost;
    // A second pair of databases on another host, so a value found there can have come from the
    // bytes alone.
    TreeDatabase readTrees(otherHost);
    DetailDatabase read(otherHost, &readTrees);
    Read(bytes, read);
    // Writing the copy again must give as many bytes, which also covers fields the checks below do
    // not name.
    EXPECT_EQ(Write(read).size(), bytes.size());
    EXPECT_EQ(read.GetPatchCount(), 1);
    EXPECT_EQ(read.GetPatches()[0].layerIndices.size(), 5u);
    EXPECT_EQ(read.GetPatches()[0].numberOfObjects, details.GetPatches()[0].numberOfObjects);
    EXPECT_EQ(read.GetDetailPrototypes()[4].maxHeight, 7.0f);
    EXPECT_EQ(read.GetPreloadTextureAtlasData()[0].GetInstanceID(), InstanceID(44));
    ASSERT_EQ(readTrees.GetInstances().size(), 1u);
    EXPECT_EQ(readTrees.GetInstances()[0].position, tree.position);
    EXPECT_EQ(readTrees.GetInstances()[0].color, tree.color);
    EXPECT_EQ(readTrees.GetTreePrototypes()[0].bendFactor, 0.5f);

    SplatDatabase splats(host);
    splats.GetSplatPrototypes().resize(2);
    splats.GetSplatPrototypes()[1].tileOffset = Vector2f(3, 4);
    splats.SetAlphamapResolution(64);
    SplatDatabase readSplats(otherHost);
    Read(Write(splats), readSplats);
    EXPECT_EQ(readSplats.GetSplatPrototypes()[1].tileOffset, Vector2f(3, 4));
    EXPECT_EQ(readSplats.GetAlphamapResolution(), 64);
}

TEST_F(DetailDatabaseTest, AnAtlasPackedWhileLoadingIsRegisteredAndKeptByTheFirstRefresh)
{
    Texture2D* red = MakeTexture(8, 8, ColorRGBA32(255, 0, 0, 255));
    Texture2D* blue = MakeTexture(16, 16, ColorRGBA32(0, 0, 255, 255));
    details.GetDetailPrototypes() = {BillboardPrototype(red), BillboardPrototype(blue)};
    details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(red), PPtr<Texture2D>(blue)};
    details.SetupPreloadTextureAtlas();
    Texture2D* atlas = details.GetDetailAtlas();
    ASSERT_NE(atlas, nullptr);
    // An instance ID of 0 marks the atlas as not yet registered as an object; packing while
    // loading leaves that step to the first refresh.
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    // Copied, as the refresh below could change the list that is compared with it.
    const std::vector<Rectf> packed = details.GetAtlasRects();
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_GT(packed[1].width, packed[0].width);

    // The prototypes still count as dirty, so this runs the refresh. It must adopt the packed
    // atlas and its rectangles instead of packing anew.
    details.UpdateIfDirty();
    EXPECT_EQ(details.GetDetailAtlas(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(Object::FindInstanceID(atlas->GetInstanceID()), atlas);
    EXPECT_EQ(atlas->GetHideFlags(), 13u);
    EXPECT_EQ(details.GetAtlasRects(), packed);
    EXPECT_FLOAT_EQ(details.GetDetailPrototypes()[1].uvs[2].x, packed[1].x + packed[1].width);
}

TEST_F(DetailDatabaseTest, APreloadListWithAMissingTextureLeavesThePackingToTheRefresh)
{
    Texture2D* red = MakeTexture(8, 8, ColorRGBA32(255, 0, 0, 255));
    details.GetDetailPrototypes() = {BillboardPrototype(red)};
    // The second ID belongs to no texture, and one such entry is enough to give up the early
    // packing.
    details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(red), PPtr<Texture2D>(InstanceID(987654))};
    details.SetupPreloadTextureAtlas();
    EXPECT_EQ(details.GetDetailAtlas(), nullptr);
    EXPECT_TRUE(details.GetAtlasRects().empty());
    details.RefreshPrototypes();
    ASSERT_NE(details.GetDetailAtlas(), nullptr);
    EXPECT_NE(details.GetDetailAtlas()->GetInstanceID(), 0);
    // One rectangle for the one prototype: the refresh packs what the prototypes use and not the
    // preload list.
    EXPECT_EQ(details.GetAtlasRects().size(), 1u);
}
