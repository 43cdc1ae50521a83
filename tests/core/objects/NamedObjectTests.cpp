/*
 * Tests how named objects store their names, using a mesh as the concrete class. Storage is
 * observed from outside, by counting the live blocks of the heap that serves the BaseObject label.
 * An uncommon name costs one block, while a common name uses a shared string and costs none.
 */
#include <gtest/gtest.h>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/NamedObject.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

class NamedObjectTest : public testing::Test {
protected:
    NamedObjectTest()
    {
        StartObjectRuntime();
        // Fetched after the runtime has started; the mesh and its name are both counted on this
        // allocator.
        m_Heap = GetAllocationManager().GetAllocator(MemoryLabel::BaseObject);
    }

    // A mesh: a named asset class.
    static NamedObject* CreateNamed()
    {
        return static_cast<NamedObject*>(
            Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
    uint32_t LiveBlocks() const { return m_Heap->GetLiveAllocationCount(); }

    BaseAllocator* m_Heap = nullptr;
};

TEST_F(NamedObjectTest, IsAnAbstractEditorExtension)
{
    const ClassRecord* record = Object::FindClassRecord(ClassIDs::NamedObject);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "NamedObject");
    EXPECT_TRUE(record->isAbstract);
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::NamedObject), ClassIDs::EditorExtension);
    EXPECT_EQ(Object::CreateByClassID(ClassIDs::NamedObject, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register),
              nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::Texture2D, ClassIDs::NamedObject));
}

TEST_F(NamedObjectTest, RenamingCopiesOnlyChangedUncommonNamesAndDestructionFreesTheName)
{
    NamedObject* mesh = CreateNamed();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetClassID(), ClassIDs::Mesh);
    EXPECT_STREQ(mesh->GetName(), "");
    // This count already includes the mesh itself.
    const uint32_t withoutName = LiveBlocks();

    mesh->SetName("Rearwheel");
    EXPECT_STREQ(mesh->GetName(), "Rearwheel");
    EXPECT_EQ(LiveBlocks(), withoutName + 1);

    const char* characters = mesh->GetName();
    mesh->SetName("Rearwheel");
    // Compares addresses, not text: setting an equal name must keep the existing copy.
    EXPECT_EQ(mesh->GetName(), characters);
    EXPECT_EQ(LiveBlocks(), withoutName + 1);

    mesh->SetName("TextMesh");
    EXPECT_EQ(mesh->GetName(), FindCommonName("TextMesh"));
    // Switching to a common name also frees the private copy.
    EXPECT_EQ(LiveBlocks(), withoutName);

    // An uncommon name again, so that destruction has a copy to free. Mesh and name both go, which
    // leaves one block fewer than the baseline.
    mesh->SetName("Frontwheel");
    DestroyObjectAndFree(mesh);
    EXPECT_EQ(LiveBlocks(), withoutName - 1);
}

}  // namespace
