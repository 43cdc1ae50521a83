/*
 * Exercises the tree of billboard batches, from building and inserting to choosing what a camera
 * sees and filling the meshes. Build sorts the database's instances into leaves, InsertLast adds
 * the newest one, and CollectVisible walks the nodes and spreads trees over a near list, a list of
 * single billboards and a list of whole leaves to draw as batches. Nodes hold indices into the
 * database's instance array, not trees. Positions in the database are fractions of the terrain
 * size, while bounds, split planes and camera distances are in world units.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/Plane.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "tests/terrain/TerrainFixture.h"

namespace TreeBillboardBatchTreeTests {

// A 1000 × 100 × 1000 terrain at the origin, trees of one prototype.
class BillboardBatchTreeTest : public TerrainFixture {
protected:
    BillboardBatchTreeTest()
    {
        host.size = Vector3f(1000, 100, 1000);
        trees.GetTreePrototypes().resize(1);
        // With a zero normal and a distance of 1, any point comes out at distance 1 from the
        // plane, so the frustum culls nothing.
        for (Plane& plane : everything)
            plane = Plane(Vector3f(0, 0, 0), 1.0f);
    }

    void AddTree(float x, float z)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0, z);
        trees.GetInstances().push_back(tree);
    }
    std::unique_ptr<TreeBillboardBatchNode> Build()
    {
        return TreeBillboardBatchNode::Build(trees, origin, host.size, TreeBillboardBatchNode::kLeafLimit);
    }
    // Distances are given in world units and squared here, since the frame compares squared
    // values. The frame points to the fixture's own lists, so results of an earlier call stay in
    // them until a test clears them.
    TreeBillboardFrame Frame(const Vector3f& camera, float treeDistance, float fadeEnd)
    {
        TreeBillboardFrame frame;
        frame.cameraPosition = camera;
        frame.frustum = everything;
        frame.treeDistanceSqr = treeDistance * treeDistance;
        frame.fadeEndSqr = fadeEnd * fadeEnd;
        frame.nearList = &nearList;
        frame.singleBillboards = &singles;
        frame.batches = &batches;
        return frame;
    }

    TreeDatabase trees{host};
    Vector3f origin{0, 0, 0};
    Plane everything[6];
    std::vector<int> nearList, singles;
    std::vector<TreeBillboardBatchNode*> batches;
};

}  // namespace TreeBillboardBatchTreeTests

using TreeBillboardBatchTreeTests::BillboardBatchTreeTest;

// The limit is inclusive: 500 trees are one leaf and the 501st causes a split. Without trees there
// is no root at all.
TEST_F(BillboardBatchTreeTest, BuildKeepsUpTo500TreesInOneLeafAndSplitsMoreAtTheCentreOfTheirPositions)
{
    EXPECT_EQ(Build(), nullptr);
    for (int i = 0; i < 500; ++i)
        AddTree(0.1f + 0.001f * float(i), 0.5f);
    auto leaf = Build();
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->IsLeaf());
    EXPECT_EQ(leaf->instances.size(), 500u);

    AddTree(0.601f, 0.5f);  // 501 trees along x, from x = 100 to 601
    auto root = Build();
    ASSERT_FALSE(root->IsLeaf());
    // The trees spread along x and share one z, so the split runs across x.
    EXPECT_EQ(root->splitNormal, Vector3f(1, 0, 0));
    // The centre of 100 and 601 is 701 / 2 = 350.5; the plane stores it with the opposite sign.
    EXPECT_NEAR(-root->splitDistance, 350.5f, 1e-3f);
    // An inner node keeps no trees of its own, so its two children must add up to all 501.
    EXPECT_TRUE(root->instances.empty());
    EXPECT_EQ(root->children[0]->instances.size() + root->children[1]->instances.size(), 501u);
    EXPECT_TRUE(root->children[0]->IsLeaf() && root->children[1]->IsLeaf());
}

// Trees at one point cannot be parted by any plane, so the leaf goes over its limit instead of
// splitting without end.
TEST_F(BillboardBatchTreeTest, TreesAtOnePlaceNeverSplit)
{
    for (int i = 0; i < 1200; ++i)
        AddTree(0.25f, 0.75f);
    auto root = Build();
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->instances.size(), 1200u);
}

// A leaf that exists already takes trees up to 2 * 500 = 1000. The next insertion returns false
// and leaves the leaf as it was, although the tree is in the database.
TEST_F(BillboardBatchTreeTest, InsertingFillsALeafUpToTwiceTheLimit)
{
    for (int i = 0; i < 999; ++i)
        AddTree(0.5f, 0.5f);
    auto root = Build();
    AddTree(0.5f, 0.5f);
    EXPECT_TRUE(TreeBillboardBatchNode::InsertLast(*root, origin, host.size, 500));
    EXPECT_EQ(root->instances.size(), 1000u);
    AddTree(0.6f, 0.9f);
    EXPECT_FALSE(TreeBillboardBatchNode::InsertLast(*root, origin, host.size, 500));
    EXPECT_EQ(root->instances.size(), 1000u);
}

// InsertLast takes the last instance of the database, so the tree must be added there first.
TEST_F(BillboardBatchTreeTest, InsertingGrowsTheBoundsOnTheWayDown)
{
    for (int i = 0; i < 501; ++i)
        AddTree(0.1f + 0.001f * float(i), 0.5f);
    auto root = Build();
    AddTree(0.9f, 0.9f);
    ASSERT_TRUE(TreeBillboardBatchNode::InsertLast(*root, origin, host.size, 500));
    const Vector3f max = root->bounds.m_Center + root->bounds.m_Extent;
    EXPECT_NEAR(max.x, 900.0f, 1e-3f);
    EXPECT_NEAR(max.z, 900.0f, 1e-3f);
    // Children[0] is the side the normal points to; index 501 is the tree just added, at x = 900.
    EXPECT_EQ(root->children[0]->instances.back(), 501);  // on the positive side of x = 350.5
}

// The sector is row * 3 + column. A position counts as past a lower bound only when strictly
// greater, on both axes.
TEST_F(BillboardBatchTreeTest, SectorsCountColumnsAlongXAndRowsFromFarZ)
{
    // Spans -1 to 1 on each axis. For (1.5, 0, 0) x is beyond the maximum, column 2, and z lies
    // inside, row 1: 1 * 3 + 2 = 5. For (-2, 0, -1) z equals the minimum, so it falls in row 2: 2
    // * 3 + 0 = 6.
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const struct {
        Vector3f position;
        int sector;
    } cases[] = {
        {{-1, 0, 2}, 0},  // exactly at min.x is not beyond it
        {{0, 0, 2}, 1},  {{2, 0, 2}, 2},  {{-2, 0, 0}, 3}, {{0, 0, 0}, 4},
        {{1.5f, 0, 0}, 5}, {{-2, 0, -1}, 6}, {{0, 0, -3}, 7}, {{3, 0, -3}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeBillboardBatchNode::ComputeSector(box, c.position), c.sector) << c.sector;
}

TEST_F(BillboardBatchTreeTest, TriangleOrderRunsBackToFrontExceptInsideTheLeaf)
{
    AddTree(0.2f, 0.2f);
    AddTree(0.8f, 0.8f);
    AddTree(0.5f, 0.5f);
    auto leaf = Build();
    // Sector 4 is the inside of the box, where no direction is the far one, so insertion order is
    // kept.
    EXPECT_EQ(leaf->SortedTreeOrder(4), (std::vector<int>{0, 1, 2}));
    // From beyond max z the trees of low z are the farthest.
    EXPECT_EQ(leaf->SortedTreeOrder(1), (std::vector<int>{0, 2, 1}));
    // Seen from below the minimum z, high z is farthest: 0.8, then 0.5, then 0.2.
    EXPECT_EQ(leaf->SortedTreeOrder(7), (std::vector<int>{1, 2, 0}));
}

TEST_F(BillboardBatchTreeTest, LeavesInRangeAreClassifiedTreeByTreeAndFarLeavesDrawAsBatches)
{
    // Two leaves: near the origin and far along x.
    for (int i = 0; i < 400; ++i)
        AddTree(0.01f + 0.0001f * float(i), 0.01f);
    for (int i = 0; i < 400; ++i)
        AddTree(0.9f + 0.0001f * float(i), 0.01f);
    // 400 + 400 trees are more than one leaf may hold, and the wide gap in x parts them into the
    // two groups.
    auto root = Build();
    ASSERT_FALSE(root->IsLeaf());

    // Trees closer than 40 are near, 40 up to the tree distance of 200 billboards.
    TreeBillboardFrame frame = Frame(Vector3f(0, 0, 10), 2000, 40);
    // Also writes each classified tree's squared distance into temporaryDistance, which the checks
    // compare with 40 * 40 = 1600.
    root->CollectVisible(frame, origin, host.size);
    EXPECT_EQ(nearList.size() + singles.size(), 400u);
    for (int i : nearList)
        EXPECT_LT(trees.GetInstances()[size_t(i)].temporaryDistance, 1600.0f);
    for (int i : singles)
        EXPECT_GE(trees.GetInstances()[size_t(i)].temporaryDistance, 1600.0f);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->meshState, 1);
    ASSERT_NE(batches[0]->batchMesh, nullptr);
    // Four vertices and six indices for each of the 400 trees.
    EXPECT_EQ(batches[0]->batchMesh->GetVertexCount(), 1600u);
    EXPECT_EQ(batches[0]->batchMesh->IndexCount(), 2400u);
    EXPECT_EQ(batches[0]->sortedSector, 6);  // left of the leaf, not beyond its z

    // Called on the root, it reaches the leaf's mesh. The nodes themselves survive, so the pointer
    // in batches is still good.
    root->DestroyMeshes();
    EXPECT_EQ(batches[0]->batchMesh, nullptr);
    EXPECT_EQ(batches[0]->meshState, 0);
}

// A tree is near only when strictly closer than the fade end; at equality it is already a
// billboard.
TEST_F(BillboardBatchTreeTest, ATreeAtExactlyTheFadeEndIsASingleBillboard)
{
    AddTree(0.05f, 0.0f);  // 50 from the origin
    auto leaf = Build();
    TreeBillboardFrame frame = Frame(Vector3f(0, 0, 0), 100, 50);
    leaf->CollectVisible(frame, origin, host.size);
    EXPECT_TRUE(nearList.empty());
    EXPECT_EQ(singles, std::vector<int>{0});

    // Emptied so that the final check speaks for the second call alone.
    singles.clear();
    frame = Frame(Vector3f(0, 0, 0), 49, 40);  // and beyond the tree distance: nothing
    leaf->CollectVisible(frame, origin, host.size);
    EXPECT_TRUE(nearList.empty() && singles.empty() && batches.empty());
}

// When there are more billboards than one mesh can hold, the farthest are dropped, and the rest
// are ordered for back-to-front drawing.
TEST_F(BillboardBatchTreeTest, SingleBillboardsSortFarToNearAndKeepTheNearestMeshful)
{
    const int count = TreeBillboardBatchNode::kMaxTreesPerMesh + 5;
    std::vector<TreeInstance>& instances = trees.GetInstances();
    instances.resize(size_t(count));
    std::vector<int> list;
    for (int i = 0; i < count; ++i) {
        // The distance equals the index, so the kept order can be read straight from the list: the
        // five highest indices must go.
        instances[size_t(i)].temporaryDistance = float(i);
        list.push_back(i);
    }
    SortSingleBillboards(list, instances);
    ASSERT_EQ(list.size(), size_t(TreeBillboardBatchNode::kMaxTreesPerMesh));
    EXPECT_EQ(list.front(), TreeBillboardBatchNode::kMaxTreesPerMesh - 1);
    EXPECT_EQ(list.back(), 0);

    Mesh* mesh = CreateMeshObject(4, MemoryLabel::BaseObject);
    BuildBillboardMesh(*mesh, trees, nullptr, list, origin, host.size, true);
    EXPECT_EQ(mesh->GetVertexCount(), 4u * uint32_t(list.size()));
    const uint16_t* indices = mesh->SubMeshIndices(0);
    ASSERT_NE(indices, nullptr);
    // The last index belongs to the last tree's fourth vertex. It has to fit into 16 bits, which
    // is what bounds the number of trees in a mesh.
    EXPECT_EQ(indices[mesh->IndexCount() - 1], 4 * (TreeBillboardBatchNode::kMaxTreesPerMesh - 1) + 3);
}

// All four corners of a quad share the tree's base point, and the offset of each corner travels in
// the second UV set.
TEST_F(BillboardBatchTreeTest, BillboardQuadsCarryTheTreeSizeAndTint)
{
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.1f, 0.25f);
    tree.widthScale = 2.0f;
    tree.heightScale = 3.0f;
    tree.color = ColorRGBA32(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    trees.GetInstances().push_back(tree);
    Mesh* mesh = CreateMeshObject(4, MemoryLabel::BaseObject);
    // The last argument is false here and the mesh ends up without indices; the test above passes
    // true and gets them.
    BuildBillboardMesh(*mesh, trees, nullptr, {0}, Vector3f(10, 0, 0), host.size, false);

    std::vector<Vector3f> positions(4);
    std::vector<Vector2f> uv1(4);
    ASSERT_TRUE(mesh->GetVertices(positions.data()));
    ASSERT_TRUE(mesh->GetUV(1, uv1.data()));
    for (const Vector3f& p : positions)
        EXPECT_EQ(p, Vector3f(510, 10, 250));
    // Height, top and width of 1: quads from −ws/2 to ws/2 and 0 up to hs.
    EXPECT_EQ(uv1[0], Vector2f(-1, 0));
    // Width scale 2 gives -1 to 1 across, height scale 3 gives 0 to 3 upwards.
    EXPECT_EQ(uv1[3], Vector2f(1, 3));
    EXPECT_EQ(mesh->IndexCount(), 0u);
    // The bounds include the corner offsets: the base at y 10 plus half of the height 3 is 11.5.
    // The half width of 1 applies to x and z alike.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(510, 11.5f, 250));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 1.5f, 1));
}
