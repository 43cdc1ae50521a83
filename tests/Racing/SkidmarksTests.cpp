// orvane-test: game-scripts
// The skid-mark strips: quads from pairs of marks, the ring and its wrap, the
// intensity limits, a ring size below 1, and the mesh rebuilt once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Racing/CarTestSupport.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/ScriptChecks.h"

using Racing::Skidmarks;

namespace skidmarks_tests {

class SkidmarkStrips : public CarScene {
protected:
    SkidmarkStrips() { engineMeshFilter = true; }

    // Skid marks on a game object with an empty mesh filter, started.
    Skidmarks* Marks(int32_t maxMarks = 1024)
    {
        GameObject* go = Node("Skidmarks");
        filter = CreateSceneObject<::MeshFilter>(ClassIDs::MeshFilter);
        go->AddComponentInternal(filter);
        Skidmarks* marks = AddScript<Skidmarks>(go);
        marks->maxMarks = maxMarks;
        marks->Start();
        return marks;
    }

    OE::Mesh* Drawn() { return Script<OE::MeshFilter>(filter)->get_sharedMesh(); }

    static std::vector<int32_t> Triangles(OE::Mesh* mesh)
    {
        Array<int32_t>* t = mesh->get_triangles();
        return {t->Elements(), t->Elements() + t->Count()};
    }

    static constexpr OE::Vector3 kUp{0, 1, 0};
    ::MeshFilter* filter = nullptr;
};

}  // namespace skidmarks_tests

using namespace skidmarks_tests;

TEST_F(SkidmarkStrips, StartGivesTheFilterAMeshAndTheRingItsRecords)
{
    Skidmarks* marks = Marks();
    ASSERT_TRUE(Racing::Exists(Drawn()));
    ASSERT_NE(marks->marks, nullptr);
    EXPECT_EQ(marks->marks->Count(), 1024);
    EXPECT_EQ((*marks->marks)[0].lastIndex, 0) << "a new record is all zeros";
}

TEST_F(SkidmarkStrips, TheFirstMarkOfAStripDrawsNothingAndTheSecondOneQuad)
{
    Skidmarks* marks = Marks();
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1), 0);
    marks->LateUpdate();
    EXPECT_EQ(Drawn()->get_vertexCount(), 0);

    EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, kUp, 0.7f, 0), 1);
    marks->LateUpdate();
    OE::Mesh* mesh = Drawn();
    ASSERT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(Triangles(mesh), (std::vector<int32_t>{0, 2, 1, 2, 3, 1}));
    // Moving along +z on flat ground the strip's side direction is -x. The strip's first mark
    // takes its edges at the second mark's position.
    Array<OE::Vector3>* v = mesh->get_vertices();
    const float half = 0.275f * 0.5f;
    const OE::Vector3 expected[4] = {{-half, 0.02f, 1}, {half, 0.02f, 1}, {-half, 0.02f, 1}, {half, 0.02f, 1}};
    for (uintptr_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR((*v)[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR((*v)[i].y, expected[i].y, 1e-6f) << i;
        EXPECT_NEAR((*v)[i].z, expected[i].z, 1e-6f) << i;
    }
    const Racing::MarkSection& first = (*marks->marks)[0];
    EXPECT_EQ(first.tangent.w, 1.0f);
    EXPECT_NEAR(first.tangent.x, -1.0f, 1e-6f);
    Array<OE::Vector2>* uv = mesh->get_uv();
    EXPECT_EQ((*uv)[1].x, 1.0f);
    EXPECT_EQ((*uv)[2].y, 1.0f);

    // A third mark adds a second quad whose base is 4.
    marks->AddSkidMark({0, 0, 2}, kUp, 0.7f, 1);
    marks->LateUpdate();
    const std::vector<int32_t> two = Triangles(Drawn());
    EXPECT_EQ(std::vector<int32_t>(two.begin() + 6, two.end()), (std::vector<int32_t>{4, 6, 5, 6, 7, 5}));
}

TEST_F(SkidmarkStrips, IntensityAboveOneIsOneAndBelowZeroAddsNothing)
{
    Skidmarks* marks = Marks();
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 1.7f, -1), 0);
    EXPECT_EQ((*marks->marks)[0].intensity, 1.0f);
    marks->updated = false;
    EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, kUp, -0.1f, 0), -1);
    EXPECT_EQ(marks->numMarks, 1);
    EXPECT_FALSE(marks->updated);
    EXPECT_EQ((*marks->marks)[1].pos.z, 0.0f) << "the next slot is untouched";
}

TEST_F(SkidmarkStrips, TheRingWrapsAndDropsQuadsWhosePreviousMarkIsGone)
{
    Skidmarks* marks = Marks();
    int32_t last = -1;
    for (int i = 0; i < 1024; ++i)
        last = marks->AddSkidMark({0, 0, float(i)}, kUp, 0.5f, last);
    EXPECT_EQ(marks->CountSegments(), 1023) << "every mark is still in the ring";
    EXPECT_EQ(marks->AddSkidMark({5, 0, 0}, kUp, 0.5f, last), 1024) << "the index is not reduced to the ring";
    EXPECT_EQ((*marks->marks)[0].pos.x, 5.0f) << "the 1025th mark took slot 0";
    // Mark 1's predecessor, mark 0, is overwritten; the new mark closes a quad.
    EXPECT_EQ(marks->CountSegments(), 1023);
    marks->LateUpdate();
    EXPECT_EQ(Drawn()->get_vertexCount(), 4 * 1023);
    // The oldest mark still in the ring (index 1) still ends mark 2's quad.
    EXPECT_EQ((*marks->marks)[2].lastIndex, 1);
}

TEST_F(SkidmarkStrips, AMarkWhosePredecessorIsExactlyTheRingSizeBackIsNotDrawn)
{
    Skidmarks* marks = Marks(4);
    marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
    for (int i = 1; i < 4; ++i)
        marks->AddSkidMark({0, 0, float(i)}, kUp, 0.5f, -1);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 4}, kUp, 0.5f, 0), 4);
    EXPECT_EQ(marks->CountSegments(), 0);
    marks->LateUpdate();
    EXPECT_EQ(Drawn()->get_vertexCount(), 0);
}

TEST_F(SkidmarkStrips, ARingSizeBelowOneIsRaisedToOne)
{
    for (int32_t size : {0, -3})
    {
        Skidmarks* marks = Marks(size);
        EXPECT_EQ(marks->maxMarks, 1) << size;
        EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1), 0);
        EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, kUp, 0.5f, 0), 1);
        marks->LateUpdate();
        EXPECT_EQ(marks->CountSegments(), 0) << "one record holds no pair";
    }
}

TEST_F(SkidmarkStrips, TheMeshIsRebuiltOnceAFrameHoweverManyMarksCame)
{
    Skidmarks* marks = Marks();
    marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
    marks->AddSkidMark({0, 0, 1}, kUp, 0.5f, 0);
    marks->AddSkidMark({0, 0, 2}, kUp, 0.5f, 1);
    EXPECT_EQ(Drawn()->get_vertexCount(), 0) << "adding marks leaves the mesh";
    marks->LateUpdate();
    EXPECT_EQ(Drawn()->get_vertexCount(), 8);
    EXPECT_FALSE(marks->updated);
    Drawn()->Clear();
    marks->LateUpdate();
    EXPECT_EQ(Drawn()->get_vertexCount(), 0) << "nothing new: no rebuild";
}

// A wrapping strip keeps its number of quads: the mesh gets the new
// positions, colours and bounds, and keeps triangles and texture coordinates
// that are those a full rebuild gives; a mesh emptied meanwhile is rebuilt whole.
TEST_F(SkidmarkStrips, AnUnchangedQuadCountRedrawsTheMarksAndTheirBounds)
{
    Skidmarks* marks = Marks(4);
    int32_t last = -1;
    for (int i = 0; i < 4; ++i)
        last = marks->AddSkidMark({0, 0, float(i)}, kUp, 0.5f, last);
    marks->LateUpdate();
    OE::Mesh* mesh = Drawn();
    const std::vector<int32_t> triangles = Triangles(mesh);
    ASSERT_EQ(triangles.size(), 18u);
    const ::Mesh* drawn = filter->GetSharedMesh();
    for (float z : {4.0f, 5.0f})
    {
        last = marks->AddSkidMark({0, 0, z}, kUp, 1.0f, last);
        marks->LateUpdate();
        ASSERT_EQ(mesh->get_vertexCount(), 12) << z;
        EXPECT_EQ(Triangles(mesh), triangles) << z;
        Array<OE::Vector3>* v = mesh->get_vertices();
        float farthest = 0.0f;
        for (uintptr_t i = 0; i < 12; ++i)
            farthest = std::max(farthest, (*v)[i].z);
        EXPECT_NEAR(farthest, z, 1e-6f) << "the newest mark is drawn";
        Array<OE::Vector2>* uv = mesh->get_uv();
        ASSERT_EQ(uv->Count(), 12);
        EXPECT_EQ((*uv)[11].x, 1.0f);
        EXPECT_EQ((*uv)[11].y, 1.0f);
        const AABB& bounds = drawn->GetBounds();
        EXPECT_NEAR(bounds.m_Center.z + bounds.m_Extent.z, z, 1e-5f);
        EXPECT_NEAR(bounds.m_Center.z - bounds.m_Extent.z, z - 3.0f, 1e-5f) << "the oldest quad's first mark is gone";
        const AABB& sub = drawn->GetSubMesh(0).localAABB;
        EXPECT_NEAR(sub.m_Center.z + sub.m_Extent.z, z, 1e-5f);
    }
    mesh->Clear(false);
    last = marks->AddSkidMark({0, 0, 6}, kUp, 1.0f, last);
    marks->LateUpdate();
    ASSERT_EQ(mesh->get_vertexCount(), 12);
    EXPECT_EQ(Triangles(mesh), triangles);
    EXPECT_EQ(mesh->get_uv()->Count(), 12);
}

TEST_F(SkidmarkStrips, BadInputRaisesInsteadOfTouchingMemory)
{
    Skidmarks* marks = Marks();
    EXPECT_EQ(RaisedBy([&] { marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -7); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(marks->numMarks, 0);
    GameObject* bare = Node("Bare");
    Skidmarks* lost = AddScript<Skidmarks>(bare);
    EXPECT_EQ(RaisedBy([&] { lost->Start(); }).rfind("System.NullReferenceException", 0), 0u);
}

// The ring is a public field: a record given a previous index below -1 (or
// one past every mark) from outside is drawn as no quad, or read from its
// slot, and never from outside the ring.
TEST_F(SkidmarkStrips, RecordsWrittenFromOutsideAreReadInsideTheRing)
{
    Skidmarks* marks = Marks(8);
    int32_t last = -1;
    for (int i = 0; i < 4; ++i)
        last = marks->AddSkidMark({0, 0, float(i)}, kUp, 0.5f, last);
    ASSERT_EQ(marks->CountSegments(), 3);
    (*marks->marks)[2].lastIndex = -3;
    EXPECT_EQ(marks->CountSegments(), 2);
    (*marks->marks)[3].lastIndex = 9;
    EXPECT_EQ(marks->CountSegments(), 2);
    marks->RebuildMesh();
    EXPECT_EQ(Drawn()->get_vertexCount(), 8);
}
