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
        EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask != 0, c.skinned);
        EXPECT_EQ(mesh->GetBlendShapeData().IsConsistent(c.vertices), true);

        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*mesh, bytes, 0);
        Mesh* copy = Make();
        ReadObjectFromBytes(*copy, bytes, 0);
        LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*copy, again, 0);
        EXPECT_EQ(again, bytes);
    }
    EXPECT_TRUE(LogCapture::Entries().empty());
}
