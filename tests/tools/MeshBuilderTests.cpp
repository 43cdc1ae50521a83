/*
 * Checks the meshes that the data builder generates: plain test shapes and the volumes drawn for
 * lights. Shapes are compared with known counts, then written, read into a second mesh and written
 * again. Light volumes are judged by their geometry, through the winding of each triangle and its
 * distance from the origin. Meshes come from the fixture's Make, which keeps them in a list that
 * TearDown destroys, so tests hold plain pointers and must not free them.
 */
#include "Tools/DataBuilder/MeshBuilder.h"

#include <gtest/gtest.h>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "core/memory/LogCapture.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

class MeshBuilderTest : public testing::Test {
protected:
    void SetUp() override { StartObjectRuntime(); }
    void TearDown() override
    {
        for (Object* object : objects)
            DestroyObjectAndFree(object);
    }
    Mesh* Make()
    {
        objects.push_back(Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject,
                                                  ObjectCreationMode::Register));
        return static_cast<Mesh*>(objects.back());
    }
    std::vector<Object*> objects;
};

} // namespace

TEST_F(MeshBuilderTest, ShapesHaveEveryChannelAndReadBackAsWritten)
{
    struct Case {
        MeshDescription description;
        uint32_t vertices;
        uint32_t indices;
        bool skinned;
    };
    // A grid of 4 cells a side has 5 x 5 = 25 vertices and 4 x 4 x 6 = 96 indices. A cube with 2
    // cells a side keeps separate vertices for its faces: 6 x 3 x 3 = 54, with 6 x 2 x 2 x 6 = 144
    // indices.
    const Case cases[] = {
        {{MeshDescription::Shape::Grid, 4, false, false, 0}, 25, 96, false},
        {{MeshDescription::Shape::Cube, 2, true, true, 0}, 54, 144, true},
    };
    LogCapture log;
    for (const Case& c : cases) {
        Mesh* mesh = Make();
        FillMesh(*mesh, c.description);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->IndexCount(), c.indices);
        EXPECT_EQ(mesh->ChannelMask(), 0x3Fu);
        // Stream 1 holds channels only when the mesh is skinned.
        EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask != 0, c.skinned);
        EXPECT_EQ(mesh->GetBlendShapeData().IsConsistent(c.vertices), true);

        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*mesh, bytes, 0);
        Mesh* copy = Make();
        ReadObjectFromBytes(*copy, bytes, 0);
        LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*copy, again, 0);
        // Comparing the two byte arrays covers whatever the transfer writes, without naming each
        // field.
        EXPECT_EQ(again, bytes);
    }
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST_F(MeshBuilderTest, LightShapesEncloseTheirLightsVolumeWithFrontFacesOutside)
{
    struct Case {
        const char* name;
        int subdivisions;  // -1: pyramid
        uint32_t triangles;
        Vector3f inside;
    };
    // One subdivision splits each triangle into four, so 20 becomes 80. The pyramid has four sides
    // and two triangles for its base. Its inside point lies off the origin because the sides meet
    // there, and measured from the origin their outward distance would be 0.
    const Case cases[] = {{"icosahedron", 0, 20, Vector3f(0, 0, 0)},
                          {"icosphere", 1, 80, Vector3f(0, 0, 0)},
                          {"pyramid", -1, 6, Vector3f(0, 0, 0.75f)}};
    for (const Case& c : cases) {
        Mesh* mesh = Make();
        if (c.subdivisions < 0)
            FillLightPyramidMesh(*mesh);
        else
            FillLightSphereMesh(*mesh, c.subdivisions);
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        ASSERT_TRUE(mesh->GetVertices(positions.data()));
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles, 0);
        ASSERT_EQ(triangles.size(), c.triangles * 3) << c.name;
        float nearest = 1e9f;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const Vector3f& a = positions[triangles[t]];
            const Vector3f n = Normalize(Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a));
            // Positive when the inside point lies behind the face, so a triangle wound the wrong
            // way gives a negative value.
            const float outward = Dot(n, a - c.inside);
            EXPECT_GT(outward, 0.0f) << c.name << " triangle " << t / 3;
            // Dot(n, a) is the distance from the origin to the plane of the face. The smallest one
            // is the radius of the largest sphere that fits inside, so 1 means that the faces
            // touch the unit sphere without cutting it.
            nearest = std::min(nearest, Dot(n, a));
        }
        if (c.subdivisions >= 0) {
            EXPECT_NEAR(nearest, 1.0f, 1e-4f) << c.name << ": the faces just enclose the unit sphere";
        }
        const AABB& bounds = mesh->GetBounds();
        if (c.subdivisions < 0) {
            EXPECT_NEAR(bounds.m_Center.z, 0.5f, 1e-6f);
            EXPECT_NEAR(bounds.m_Extent.x, 1.0f, 1e-6f) << "the base spans -1..1 at unit range";
        }
    }
}
