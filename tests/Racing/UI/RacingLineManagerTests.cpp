// orvane-test: game-scripts
// The racing line: sampling the spline through its points, dropping the
// samples onto the ground and the ribbon mesh made from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/UI/RacingLineItem.h"
#include "Scripts/Racing/UI/RacingLineManager.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "physics/ColliderTestSupport.h"

using namespace RaceTests;

namespace RacingLineManagerTests {

class RacingLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine's own mesh filter, which the line fills.
        StartScriptBindings(true, true);
        auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        host = NewObject("Racing line");
        Add<Racing::SplineInterpolator>(host);
        filter = static_cast<OE::MeshFilter*>(host->AddComponent(TypeOf<OE::MeshFilter>()));
        line = Add<Racing::RacingLineManager>(host);
    }
    // Points under the manager, named and placed as given.
    void Points(const std::vector<std::pair<std::string, OE::Vector3>>& points)
    {
        for (const auto& [name, position] : points)
            NewObject(name, host, position);
    }
    // A flat box whose top is at height 0 over x and z in [-50, 50].
    static void Ground()
    {
        GameObject* go = Node("Ground");
        go->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
        AddTo<BoxCollider>(go, "BoxCollider")->SetSize(Vector3f(100, 1, 100));
    }
    OE::Mesh* Mesh() { return filter->get_mesh(); }
    int32_t Quads() { return Mesh()->get_vertexCount() / 4; }

    OE::GameObject* host = nullptr;
    OE::MeshFilter* filter = nullptr;
    Racing::RacingLineManager* line = nullptr;
};

}  // namespace RacingLineManagerTests

using RacingLineManagerTests::RacingLine;

TEST_F(RacingLine, TheDefaultsSampleTheSpline1023TimesIntoQuadsOfWhichTheFirstHasNoArea)
{
    Points({{"0", {0, 0, 0}}, {"1", {0, 0, 50}}, {"2", {20, 0, 80}}});
    line->Build();
    EXPECT_EQ(line->sampleCount, 1022);
    EXPECT_EQ(line->sectionCount, 0) << "a build starts the next one afresh";
    EXPECT_EQ(line->lastIndex, -1);
    // 1023 sections filled: the last slot of the ring is untouched.
    EXPECT_EQ((*line->sections)[1022].intensity, 1.0f);
    EXPECT_EQ((*line->sections)[1022].previousIndex, 1021);
    EXPECT_EQ((*line->sections)[1023].intensity, 0.0f);
    EXPECT_EQ(Quads(), 1022);
    Array<int32_t>* triangles = Mesh()->get_triangles();
    ASSERT_EQ(triangles->Count(), 6 * 1022);
    const std::vector<int32_t> second(triangles->Elements() + 6, triangles->Elements() + 12);
    EXPECT_EQ(second, (std::vector<int32_t>{4, 6, 5, 6, 7, 5}));

    Array<OE::Vector3>* vertices = Mesh()->get_vertices();
    ExpectNear((*vertices)[0], (*vertices)[2]);
    ExpectNear((*vertices)[1], (*vertices)[3]);
    // Beyond the first quad the ribbon is lineWidth across, lifted by the offset.
    EXPECT_NEAR(OE::Vector3::DistanceBetween((*vertices)[6], (*vertices)[7]), 1.6f, 1e-4f);
    EXPECT_NEAR((*vertices)[6].y, 0.02f, 1e-5f);
    // The line runs along +z at first: the left edge lies at -x.
    EXPECT_LT((*vertices)[6].x, (*vertices)[7].x);
    // The points are sampled from the first to the last.
    ExpectNear((*vertices)[0] + (*vertices)[1], OE::Vector3(0, 0.04f, 0), 0.5f);
    const int32_t last = vertices->Count() - 1;
    ExpectNear(((*vertices)[last] + (*vertices)[last - 1]) * 0.5f, OE::Vector3(20, 0.02f, 80), 1e-3f);
}

TEST_F(RacingLine, ARingSmallerThan16IsRaisedAndBuildsOnlyTheNextTime)
{
    Points({{"0", {0, 0, 0}}, {"1", {0, 0, 30}}});
    for (int32_t size : {10, 0, -3})
    {
        line->maxSections = size;
        line->sampleCount = 10;
        Mesh()->Clear();
        line->Build();
        EXPECT_EQ(line->maxSections, 16) << size;
        EXPECT_EQ(line->sampleCount, 14) << size;
        EXPECT_EQ(Quads(), 0) << size;
        line->Build();
        EXPECT_EQ(Quads(), 14) << size << ": 15 samples";
        line->RebuildMesh();
        EXPECT_EQ(Quads(), 14) << size << ": nothing changed, nothing rebuilt";
    }
}

TEST_F(RacingLine, PointsAreTakenInTheOrderOfTheirNumbersAndANameThatIsNoNumberFails)
{
    Points({{"2", {0, 0, 20}}, {"10", {0, 0, 30}}, {"1", {0, 0, 10}}});
    Array<OE::Transform*>* points = line->GetPoints();
    std::vector<std::string> names;
    for (int32_t i = 0; i < points->Count(); ++i)
        names.push_back(ScriptStringToUtf8((*points)[static_cast<uintptr_t>(i)]->get_name()));
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "10"}));

    // Another root's points, the root itself left out.
    OE::GameObject* root = NewObject("7");
    NewObject("3", root, {5, 0, 0});
    line->waypointRoot = root->get_transform();
    ASSERT_EQ(line->GetPoints()->Count(), 1);
    EXPECT_EQ(ScriptStringToUtf8((*line->GetPoints())[0]->get_name()), "3");

    NewObject("Start", root);
    EXPECT_EQ(RaisedBy([&] { line->GetPoints(); }).rfind("System.FormatException:", 0), 0u);
}

TEST_F(RacingLine, SamplesDropOntoGroundWithinOneMetreAndKeepTheSplineHeightOtherwise)
{
    Ground();
    line->projectToGround = true;
    line->maxSections = 16;
    // The first half of the line 0.5 m above the ground, then 3 m above it.
    Points({{"0", {0, 0.5f, 0}}, {"1", {0, 0.5f, 10}}, {"2", {0, 3, 10.001f}}, {"3", {0, 3, 20}}});
    line->Build();
    Array<OE::Vector3>* vertices = Mesh()->get_vertices();
    ASSERT_EQ(vertices->Count(), 4 * 14);
    EXPECT_NEAR((*vertices)[4].y, 0.02f, 1e-3f) << "on the ground, lifted by the offset";
    EXPECT_NEAR((*vertices)[vertices->Count() - 1].y, 3.02f, 1e-3f) << "in the air";

    // The drop itself: a hit gives the ground's point and normal, a miss
    // with a fallback goes that far and lifts by the offset.
    const Racing::RacingLinePoint hit = line->ProjectPoint(0.5f, {1, 0.5f, 1}, {0, -2, 0}, 0, 1);
    ExpectNear(hit.position, {1, 0, 1}, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-3f);
    const Racing::RacingLinePoint fallback = line->ProjectPoint(0.5f, {1, 30, 1}, {0, -2, 0}, 4, 10);
    ExpectNear(fallback.position, {1, 26.5f, 1});
    line->projectToGround = false;
    ExpectNear(line->ProjectPoint(0.5f, {1, 0.5f, 1}, {0, -1, 0}, 0, 1).position, {1, 0.5f, 1});
}

TEST_F(RacingLine, SectionsClampTheirIntensityAndAQuadNeedsItsPredecessorInTheRing)
{
    line->maxSections = 4;
    line->sections = Array<Racing::RacingLineSection>::New(4);
    EXPECT_EQ(line->AddSection(-1, {0, 0, 0}, {0, 1, 0}, -0.1f), -1);
    EXPECT_EQ(line->sectionCount, 0);
    EXPECT_FALSE(line->dirty);
    int32_t last = line->AddSection(-1, {0, 0, 0}, {0, 1, 0}, 1.7f);
    EXPECT_EQ((*line->sections)[0].intensity, 1.0f);
    // The chain's first section takes the second's edges.
    last = line->AddSection(last, {0, 0, 2}, {0, 1, 0}, 0.5f);
    ExpectNear((*line->sections)[0].leftEdge, {-0.8f, 0.02f, 2});
    ExpectNear((*line->sections)[1].rightEdge, {0.8f, 0.02f, 2});
    EXPECT_EQ((*line->sections)[1].tangent.w, 1.0f);
    for (int32_t z = 4; z <= 8; z += 2)
        last = line->AddSection(last, {0, 0, static_cast<float>(z)}, {0, 1, 0}, 1.0f);
    // Five sections in a ring of four: slot 0 holds section 4 and slot 3
    // section 3, whose predecessors are in the ring; slot 1's predecessor 0
    // is overwritten and slot 2's lies exactly a ring back.
    line->RebuildMesh();
    EXPECT_EQ(Quads(), 2);
    EXPECT_FALSE(line->dirty);
    // A texture repeat every 10 m: each 2 m quad is a fifth of one.
    Array<OE::Vector2>* uv = Mesh()->get_uv();
    EXPECT_NEAR((*uv)[2].y, 0.2f, 1e-5f);
    EXPECT_NEAR((*uv)[4].y, 0.2f, 1e-5f);
    EXPECT_NEAR((*uv)[7].y, 0.4f, 1e-5f);
    EXPECT_EQ(line->uvOffset, 0.0f);
}

TEST_F(RacingLine, WithoutASplineOrAMeshFilterTheBuildRaisesANullReference)
{
    Points({{"0", {0, 0, 0}}, {"1", {0, 0, 30}}});
    OE::GameObject* bare = NewObject("Bare");
    auto* lonely = Add<Racing::RacingLineManager>(bare);
    NewObject("0", bare);
    NewObject("1", bare, {0, 0, 5});
    EXPECT_EQ(RaisedBy([&] { lonely->Build(); }).rfind("System.NullReferenceException:", 0), 0u);
    bare->AddComponent(TypeOf<OE::MeshFilter>());
    EXPECT_EQ(RaisedBy([&] { lonely->Build(); }).rfind("System.NullReferenceException:", 0), 0u);
}

TEST_F(RacingLine, AClosedLoopSpreadsThePointsOverTheDurationAndClosesAtItsEnd)
{
    Points({{"0", {0, 0, 0}}, {"1", {0, 0, 10}}, {"2", {10, 0, 10}}, {"3", {10, 0, 0}}});
    line->closedLoop = true;
    line->splineDuration = 2.0f;
    auto* spline = host->GetComponent<Racing::SplineInterpolator>();
    line->SetupSpline(spline, line->GetPoints());
    std::vector<float> times;
    for (int32_t i = 0; i < spline->NodeCount(); ++i)
        times.push_back(spline->Node(i)->time);
    for (float time : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
        EXPECT_NE(std::find(times.begin(), times.end(), time), times.end()) << time;
    spline->Begin(nullptr, false, false);
    ExpectNear(spline->PositionAtTime(2.0f), {0, 0, 0});
}

TEST_F(RacingLine, ConvertingARootCopiesItsPointsAsItemsOfTheLine)
{
    OE::GameObject* root = NewObject("Route");
    NewObject("2", root, {0, 0, 20});
    NewObject("1", root, {0, 0, 10});
    line->waypointRoot = root->get_transform();
    line->ConvertRoot();
    EXPECT_EQ(line->waypointRoot, nullptr);
    Array<OE::Transform*>* points = line->GetPoints();
    ASSERT_EQ(points->Count(), 2);
    ExpectNear((*points)[1]->get_position(), {0, 0, 20});
    line->SetItemsValue(7);
    for (int32_t i = 0; i < points->Count(); ++i)
    {
        auto* item = (*points)[static_cast<uintptr_t>(i)]->GetComponent<Racing::RacingLineItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->value, 7);
    }
    EXPECT_EQ(root->get_transform()->get_childCount(), 2) << "the root keeps its own points";
}
