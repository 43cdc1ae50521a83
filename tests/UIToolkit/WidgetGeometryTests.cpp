// orvane-test: game-scripts
// A widget's vertex data: the panel-space block written at transform time
// (a quad in the object itself, more vertices in an array that grows),
// appended to lists with and without room, with normals and tangents, and
// short fills completed with zeros.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace WidgetGeometryTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;
using Pelk::WidgetGeometry;

class WidgetGeometrySuite : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }

    // Fills `count` vertices: position (i, 2i, 0), coordinate (i, -i),
    // colour (i, 255 - i, 7, 255); the last `shortBy` coordinates and
    // colours left out.
    static void Fill(WidgetGeometry* g, int count, int shortBy = 0)
    {
        g->Clear();
        for (int i = 0; i < count; ++i)
        {
            const float f = static_cast<float>(i);
            g->positions->Add(OE::Vector3(f, 2 * f, 0));
            if (i < count - shortBy)
            {
                g->texCoords->Add(OE::Vector2(f, -f));
                g->colors->Add(OE::Color32(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 255));
            }
        }
    }

    // Moves by (10, 0, 0).
    static OE::Matrix4x4 Move()
    {
        OE::Matrix4x4 m = OE::Matrix4x4::get_identityMatrix();
        m.m03 = 10.0f;
        return m;
    }

    struct Lists {
        BufferList<OE::Vector3>* positions = BufferList<OE::Vector3>::New();
        BufferList<OE::Vector2>* texCoords = BufferList<OE::Vector2>::New();
        BufferList<OE::Color32>* colors = BufferList<OE::Color32>::New();
        BufferList<OE::Vector3>* normals = BufferList<OE::Vector3>::New();
        BufferList<OE::Vector4>* tangents = BufferList<OE::Vector4>::New();
    };

    // The vertices appended from `from` on equal the fill moved by
    // (10, 0, 0); those a short fill lacked are zero.
    static void ExpectAppended(const Lists& l, int from, int count, int shortBy)
    {
        ASSERT_GE(l.positions->size, from + count);
        ASSERT_EQ(l.texCoords->size, l.positions->size);
        ASSERT_EQ(l.colors->size, l.positions->size);
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            const float f = static_cast<float>(i);
            EXPECT_EQ((*l.positions)[from + i], OE::Vector3(f + 10, 2 * f, 0));
            const bool filled = i < count - shortBy;
            EXPECT_EQ((*l.texCoords)[from + i], filled ? OE::Vector2(f, -f) : OE::Vector2());
            const OE::Color32 c = (*l.colors)[from + i];
            EXPECT_EQ(c.r, filled ? i : 0);
            EXPECT_EQ(c.g, filled ? 255 - i : 0);
            EXPECT_EQ(c.a, filled ? 255 : 0);
        }
    }
};

// Blocks of a quad, of two quads and of three, one after another in the
// same geometry (inline, then an array, then a larger one, then inline
// again), appended to empty lists and to lists that already have room.
TEST_F(WidgetGeometrySuite, BlocksOfEverySizeAppendWhatTheTransformFound)
{
    WidgetGeometry* g = WidgetGeometry::New();
    const OE::Matrix4x4 move = Move();
    const struct {
        int count;
        int shortBy;
    } fills[] = {{4, 0}, {8, 0}, {12, 3}, {4, 1}, {1, 0}, {8, 8}};
    Lists roomy;
    for (int i = 0; i < 64; ++i)
        roomy.positions->Add({}), roomy.texCoords->Add({}), roomy.colors->Add({});
    for (const auto& fill : fills)
    {
        SCOPED_TRACE(testing::Message() << fill.count << " vertices, " << fill.shortBy << " short");
        Fill(g, fill.count, fill.shortBy);
        g->TransformToPanel(move);
        EXPECT_EQ(g->blockCount, fill.count);
        Lists fresh;
        g->AppendTo(fresh.positions, fresh.texCoords, fresh.colors, nullptr, nullptr);
        ExpectAppended(fresh, 0, fill.count, fill.shortBy);
        EXPECT_EQ(fresh.positions->Capacity(), 32);

        roomy.positions->Clear(), roomy.texCoords->Clear(), roomy.colors->Clear();
        roomy.positions->Add({}), roomy.texCoords->Add({}), roomy.colors->Add({});
        g->AppendTo(roomy.positions, roomy.texCoords, roomy.colors, nullptr, nullptr);
        ExpectAppended(roomy, 1, fill.count, fill.shortBy);
        EXPECT_EQ(roomy.positions->Capacity(), 64) << "room enough: no growth";

        // A fill changed after the transform is not seen until the next one.
        g->colors->Clear();
        Lists again;
        g->AppendTo(again.positions, again.texCoords, again.colors, again.normals, again.tangents);
        ExpectAppended(again, 0, fill.count, fill.shortBy);
        ASSERT_EQ(again.normals->size, fill.count);
        ASSERT_EQ(again.tangents->size, fill.count);
        EXPECT_EQ((*again.normals)[0], g->panelNormal);
        EXPECT_EQ((*again.tangents)[fill.count - 1], g->panelTangent);
    }
    g->Clear();
    Lists none;
    g->AppendTo(none.positions, none.texCoords, none.colors, nullptr, nullptr);
    EXPECT_EQ(none.positions->size, 0) << "nothing after Clear";
}

// Appending past a list's storage grows it as Add would, from any size.
TEST_F(WidgetGeometrySuite, AppendingPastTheStorageGrowsByDoubling)
{
    WidgetGeometry* g = WidgetGeometry::New();
    Fill(g, 12);
    g->TransformToPanel(Move());
    Lists l;
    for (int round = 0; round < 6; ++round)
        g->AppendTo(l.positions, l.texCoords, l.colors, nullptr, nullptr);
    EXPECT_EQ(l.positions->size, 72);
    EXPECT_EQ(l.positions->Capacity(), 128);
    EXPECT_EQ(l.texCoords->Capacity(), 128);
    EXPECT_EQ(l.colors->Capacity(), 128);
    ExpectAppended(l, 60, 12, 0);
}

}  // namespace WidgetGeometryTests
