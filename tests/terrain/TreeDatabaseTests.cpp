/*
 * Checks the list of placed trees and the render data derived from their prototypes. Edits to the
 * instances go through the database, which reads heights from the host and notifies it of changes;
 * the host here records those notifications so they can be compared. Instance positions are
 * fractions of the terrain size, and each instance names its prototype by index, so an index
 * outside the prototype list is refused or removed. RefreshPrototypes turns each prefab into one
 * render record with its own material copies, and reports prefabs it cannot use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

// The cutoff of 0.25 and the green value of 0.25 come back in the prototype checks below, and the
// dependency names the shader the imposter material has to use.
const char* const kBarkShader = R"(Shader "Nature/Bark" {
    Properties { _Color ("c", Color) = (0.5, 0.25, 1, 1) _Cutoff ("a", Range(0, 1)) = 0.25 }
    Dependency "BillboardShader" = "Hidden/TreeBillboard"
    SubShader { Pass { Color [_Color] } }
})";
const char* const kBillboardShader = R"(Shader "Hidden/TreeBillboard" {
    Properties { _Color ("c", Color) = (1, 1, 1, 1) _HalfOverCutoff ("h", Float) = 0 }
    SubShader { Pass { Color [_Color] } }
})";
// Has neither a colour, a cutoff nor a billboard dependency, so the prototype code must fall back
// to defaults.
const char* const kPlainShader = R"(Shader "Plain" { SubShader { Pass { } } })";

class TreeDatabaseTest : public TerrainFixture {
protected:
    // Three prototypes make 0, 1 and 2 the valid indices for the instance tests.
    TreeDatabaseTest() { trees.GetTreePrototypes().resize(3); }

    static TreeInstance Tree(float x, float y, float z, int index)
    {
        TreeInstance instance;
        instance.position = Vector3f(x, y, z);
        instance.index = index;
        return instance;
    }
    // The prototype indices double as a fingerprint of which trees are left and in what order.
    std::vector<int> Indices() const
    {
        std::vector<int> indices;
        for (const TreeInstance& instance : trees.GetInstances())
            indices.push_back(instance.index);
        return indices;
    }

    TreeDatabase trees{host};
};

}  // namespace

// Positions are repaired by clamping to 0 .. 1, while a tree with an unknown prototype is removed.
// Each bad index is reported once, however many trees carry it.
TEST_F(TreeDatabaseTest, ValidationClampsPositionsAndDropsBadIndicesWithOneErrorEach)
{
    trees.GetInstances() = {Tree(1.2f, -0.1f, 0.5f, 0), Tree(0, 0, 0, 7), Tree(0.5f, 0.5f, 0.5f, 1),
                            Tree(0, 0, 0, -1), Tree(0, 0, 0, 7), Tree(std::nanf(""), 0.1f, 0.1f, 2)};
    LogCapture log;
    trees.ValidateTrees();

    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    const Vector3f& clamped = trees.GetInstances()[0].position;
    EXPECT_EQ(clamped, Vector3f(1, 0, 0.5f));
    EXPECT_EQ(trees.GetInstances()[2].position, Vector3f(0, 0.1f, 0.1f));  // not a number reads 0
    // Index 7 occurs twice and comes first in the list, yet it is logged once and after -1: the
    // messages run in ascending order of index.
    EXPECT_EQ(Logged(LogType::Error), (std::vector<std::string>{"Tree removed: invalid prototype index -1",
                                                                 "Tree removed: invalid prototype index 7"}));
}

// The given height is ignored; the ground decides it.
TEST_F(TreeDatabaseTest, AddingSeatsTheTreeOnTheGroundAndRefusesBadIndices)
{
    host.baseHeight = 10.0f;  // a height of 10 on a terrain 50 high
    LogCapture log;
    EXPECT_TRUE(trees.AddTree(Tree(0.5f, 0.9f, 0.5f, 2)));
    ASSERT_EQ(trees.GetInstances().size(), 1u);
    // 10 / 50 = 0.2 replaces the 0.9 passed in, since heights are stored as a fraction of the
    // terrain's height.
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].position.y, 0.2f);
    EXPECT_EQ(host.notified, std::vector<int>{ChangedTreeInstances});

    // 3 is the first index past the end of three prototypes, -1 the first below the start.
    for (int bad : {3, -1}) {
        EXPECT_FALSE(trees.AddTree(Tree(0.5f, 0, 0.5f, bad)));
        EXPECT_EQ(Logged(LogType::Error).back(),
                  "Cannot add tree instance: invalid prototype index " + std::to_string(bad));
    }
    EXPECT_EQ(trees.GetInstances().size(), 1u);
    // Still the one notification of the successful add: a refused tree changes nothing and reports
    // no change.
    EXPECT_EQ(host.notified.size(), 1u);
}

// A tree goes when it lies within the radius in x and z and has the chosen prototype, with -1
// standing for all of them. The order of the others is preserved.
TEST_F(TreeDatabaseTest, RemovingTakesTheCircleOfTheChosenPrototypes)
{
    struct Case {
        const char* what;
        float radius;
        int prototype;
        std::vector<int> kept;  // in their original order
    };
    const Case cases[] = {
        // Only the trees exactly at the centre go with a zero radius.
        {"radius 0, all prototypes", 0.0f, -1, {1, 2}},
        {"radius 0.2, all prototypes", 0.2f, -1, {2}},
        {"radius 0.2, prototype 2", 0.2f, 2, {0, 1, 2, 0}},
        {"radius 0.2, prototype 0", 0.2f, 0, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Measured from (0.5, 0.5): three trees are at distance 0, the one with prototype 1 at
        // 0.1, and the one at (0.9, 0.9) about 0.57 away, beyond either radius. For radius 0.2 and
        // all prototypes just that last one is kept.
        trees.GetInstances() = {Tree(0.5f, 0, 0.5f, 0), Tree(0.6f, 0, 0.5f, 1), Tree(0.5f, 0, 0.5f, 2),
                                Tree(0.9f, 0, 0.9f, 2), Tree(0.5f, 0, 0.5f, 0)};
        host.notified.clear();
        const int removed = trees.RemoveTrees(Vector2f(0.5f, 0.5f), c.radius, c.prototype);
        const std::vector<int> indices = Indices();
        EXPECT_EQ(removed, int(5 - indices.size()));
        // One notification for the whole removal, not one for each tree.
        EXPECT_EQ(host.notified, std::vector<int>{ChangedTreeInstances});
        EXPECT_EQ(indices, c.kept);
    }
    // When the circle hits nothing, the host must not be notified.
    trees.GetInstances() = {Tree(0.1f, 0, 0.1f, 0)};
    host.notified.clear();
    EXPECT_EQ(trees.RemoveTrees(Vector2f(0.9f, 0.9f), 0.1f, -1), 0);
    EXPECT_TRUE(host.notified.empty());
}

// Each tree's height is taken from the ground at its own x, and the old height is discarded.
TEST_F(TreeDatabaseTest, RecalculatingPositionsPutsEveryTreeOnTheSlope)
{
    host.slope = 25.0f;  // height 2 + 25 x on a terrain 50 high
    trees.GetInstances() = {Tree(0, 0.7f, 0.3f, 0), Tree(1, 0, 0.3f, 1)};
    trees.RecalculateTreePositions();
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].position.y, 2.0f / 50.0f);
    // At x = 1 the ground is 2 + 25 = 27 high, stored as 27 / 50.
    EXPECT_FLOAT_EQ(trees.GetInstances()[1].position.y, 27.0f / 50.0f);
    // Both trees move under a single notification.
    EXPECT_EQ(host.notified, std::vector<int>{ChangedTreeInstances});
}

// Each material of the prefab gets two counterparts, a copy for the mesh and one for the
// billboard, at the same position in their arrays. The bark material follows the regular path and
// the plain one the fallbacks.
TEST_F(TreeDatabaseTest, PrototypesGetMaterialCopiesCutoffsAndBoundsFromTheirPrefab)
{
    AddShader("Hidden/TreeBillboard", kBillboardShader);
    Material* bark = Material::NewFromShader(AddShader("Nature/Bark", kBarkShader), 0);
    Material* plain = Material::NewFromShader(AddShader("Plain", kPlainShader), 0);
    Mesh* mesh = MakeMesh(4, true, false);  // bounds: centre 0, extent (1, 1, 0)
    GameObject* prefab = MakePrefab("Oak", mesh, {bark, plain});
    trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(prefab), 0.75f}};

    LogCapture log;
    trees.RefreshPrototypes();

    EXPECT_EQ(host.notified, std::vector<int>{FlushRenderers});
    ASSERT_EQ(trees.GetRenderData().size(), 1u);
    const TreePrototypeRenderData& data = trees.GetRenderData()[0];
    EXPECT_EQ(data.mesh.GetInstanceID(), mesh->GetInstanceID());
    // The stored value is half over the cutoff: 0.5 / 0.25 = 2 for the bark. The plain shader has
    // no cutoff and gets 1.
    EXPECT_EQ(data.inverseCutoffs, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(data.materialColors[0].g, 0.25f);
    // White stands in where the shader has no colour property.
    EXPECT_EQ(data.materialColors[1], ColorRGBA(1, 1, 1, 1));
    ASSERT_EQ(data.materials.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(data.materials[i], nullptr);
        EXPECT_EQ(data.materials[i]->GetHideFlags(), 13u);
        ASSERT_NE(data.imposterMaterials[i], nullptr);
    }
    EXPECT_STREQ(data.imposterMaterials[0]->GetShader()->GetName(), "Hidden/TreeBillboard");
    // The same 2 as above, handed on to the billboard shader.
    EXPECT_FLOAT_EQ(data.imposterMaterials[0]->GetFloatProperty(ShaderPropertyID::FromName("_HalfOverCutoff")), 2.0f);
    // The plain material has no billboard shader: one warning, its own shader kept.
    EXPECT_EQ(data.imposterMaterials[1]->GetShader(), plain->GetShader());
    EXPECT_EQ(Logged(LogType::Warning),
              std::vector<std::string>{"The tree Oak must use the Nature/Soft Occlusion shader. Otherwise "
                                       "billboarding/lighting will not work correctly."});
    // The extent of 1 in y gives a full height of 2, and the top is at centre 0 + 1.
    EXPECT_FLOAT_EQ(data.height, 2.0f);
    EXPECT_FLOAT_EQ(data.top, 1.0f);
    EXPECT_FLOAT_EQ(data.width, 1.9f);
    // Width over height: 1.9 / 2.
    EXPECT_FLOAT_EQ(data.aspect, 0.95f);
    EXPECT_FLOAT_EQ(data.bendFactor, 0.75f);

    // A second refresh replaces the copies.
    const InstanceID firstCopy = data.materials[0]->GetInstanceID();
    trees.RefreshPrototypes();
    EXPECT_EQ(Object::FindInstanceID(firstCopy), nullptr);
}

// A prefab that cannot be used does not stop the refresh: the prototypes after it are still
// examined and reported.
TEST_F(TreeDatabaseTest, BrokenPrefabsKeepADefaultRecordWithTheirReport)
{
    Material* plain = Material::NewFromShader(AddShader("Plain", kPlainShader), 0);
    GameObject* bare = CreateGameObjectWithTransform("Bare");
    // The second material slot is null, which is enough to reject the whole prefab although the
    // first is usable.
    GameObject* holed = MakePrefab("Holed", MakeMesh(3, false, false), {plain, nullptr});
    // An ID that belongs to no object stands for a deleted prefab. This case is logged as an
    // error, the other two as warnings.
    trees.GetTreePrototypes() = {TreePrototype{PPtr<GameObject>(InstanceID(987654)), 1.0f},
                                 TreePrototype{PPtr<GameObject>(bare), 1.0f},
                                 TreePrototype{PPtr<GameObject>(holed), 1.0f}};
    LogCapture log;
    trees.RefreshPrototypes();

    EXPECT_EQ(Logged(LogType::Error),
              std::vector<std::string>{"A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                       "instance of the Island asset in a scene and make it reference only tree "
                                       "prefabs that exist."});
    EXPECT_EQ(Logged(LogType::Warning),
              (std::vector<std::string>{
                  "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer",
                  "The tree Holed couldn't be instanced because one of the materials is missing"}));
    // The records stay at their defaults: no materials, and a size of 1 that keeps the aspect at
    // 1.
    for (const TreePrototypeRenderData& data : trees.GetRenderData()) {
        EXPECT_TRUE(data.materials.empty());
        EXPECT_FLOAT_EQ(data.height, 1.0f);
        EXPECT_FLOAT_EQ(data.aspect, 1.0f);
    }
}
