/*
 * Checks how game objects and components are written, read, described as a type tree and remapped.
 * Car supplies a known source object, WrittenObject produces its actual bytes, and Expected
 * assembles by hand the bytes they must equal. The transfer flags decide what happens to the links
 * between a game object and its components: plain instance ids, references looked up through the
 * persistent manager, or nothing. Reading goes into a second object, whose fields and links are
 * then compared with the source.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes NewBytes() { return Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)}; }

// Little-endian stream builder for expected data.
struct Expected {
    std::vector<uint8_t> bytes;
    // Raw copies the value as it lies in memory and the builders return the object itself, so a
    // whole record can be chained in one expression.
    Expected& I32(int32_t v) { return Raw(&v, 4); }
    Expected& U16(uint16_t v) { return Raw(&v, 2); }
    Expected& U8(uint8_t v) { return Raw(&v, 1); }
    Expected& Text(const char* s) { return Raw(s, std::strlen(s)); }
    Expected& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

// The result is copied into a std::vector, which compares directly with the expected bytes and
// does not depend on the temporary array.
std::vector<uint8_t> WrittenObject(Object& object, uint32_t options)
{
    Bytes bytes = NewBytes();
    WriteObjectToBytes(object, bytes, options);
    return {bytes.begin(), bytes.end()};
}

// "Car": a transform and a recording component, layer 5, tag 3, active.
struct Car {
    GameObject* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    Transform* transform = CreateSceneObject<Transform>(ClassIDs::Transform);
    RecordingComponent* recorder = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    Car()
    {
        go->Reset();
        go->SetName("Car");
        // Raw attaching and the internal active flag below set up the data alone, without
        // awakening components or running an activation pass.
        go->AttachComponentRaw(transform);
        go->AttachComponentRaw(recorder);
        go->SetLayer(5);
        go->SetTag(3);
        go->SetSelfActiveInternal(true);
    }
    // The tail after the component list.
    static Expected& Fields(Expected& e) { return e.I32(5).I32(3).Text("Car").U8(0).U16(3).U8(1); }
    // The list is a count followed by 12 bytes per component: class id, then the two halves of the
    // reference. Without file references the instance id fills the first half and the second is 0.
    std::vector<uint8_t> ExpectedData(int32_t transformRef, int32_t recorderRef) const
    {
        Expected e;
        e.I32(2).I32(ClassIDs::Transform).I32(transformRef).I32(0);
        e.I32(RecordingComponent::kClassID).I32(recorderRef).I32(0);
        return Fields(e).bytes;
    }
};

void ExpectSameFields(GameObject& copy)
{
    EXPECT_EQ(copy.GetLayer(), 5u);
    EXPECT_STREQ(copy.GetName(), "Car");
    EXPECT_EQ(copy.GetTag(), 3);
    EXPECT_TRUE(copy.IsSelfActive());
}

// Writes one line per node, indented by a space per level, with name, type and the meta flag in
// hexadecimal, so a whole tree can be compared as one text.
std::string Flatten(const TypeTree& node, int depth = 0)
{
    std::string out = std::string(depth, ' ') + node.m_Name.c_str() + " " + node.m_Type.c_str() + " " +
                      PrintfToString("%x", node.m_MetaFlag).c_str() + "\n";
    for (const TypeTree& child : node.m_Children)
        out += Flatten(child, depth + 1);
    return out;
}

struct RecordingFunctor : GenerateIDFunctor {
    std::vector<std::pair<InstanceID, int32_t>> seen;
    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        // The shifted id makes a rewritten reference easy to tell from the old one. It need not
        // belong to an object, since the test compares ids without resolving them.
        return id + 1000;
    }
};

}  // namespace

TEST(GameObjectTransfer, WritesTheLayoutByteForByteAndReadsItBack)
{
    StartSceneRuntime();
    Car car;
    const auto bytes = WrittenObject(*car.go, 0);
    EXPECT_EQ(bytes, car.ExpectedData(car.transform->GetInstanceID(), car.recorder->GetInstanceID()));
    // The sum is 4 for the count, 24 for two entries, 4 for the layer, 4 for the name length, 3
    // for "Car", 1 byte of padding, 2 for the tag and 1 for the active flag: 43.
    EXPECT_EQ(bytes.size(), 43u);

    auto* copy = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    Bytes stream = NewBytes();
    stream.assign(bytes.begin(), bytes.end());
    ReadObjectFromBytes(*copy, stream, 0);
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(0), ClassIDs::Transform);
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(1), RecordingComponent::kClassID);
    // Instance ids resolve to objects that are still alive, so the copy lists the car's own
    // components and not duplicates of them.
    EXPECT_EQ(copy->GetComponentAtIndex(0), car.transform);
    EXPECT_EQ(copy->GetComponentAtIndex(1), car.recorder);
    ExpectSameFields(*copy);
    // Writing the copy again catches a field that was read into the wrong place without any getter
    // showing it.
    EXPECT_EQ(WrittenObject(*copy, 0), bytes);
}

TEST(GameObjectTransfer, ComponentWritesAndReadsItsGameObject)
{
    StartSceneRuntime();
    Car car;
    const auto bytes = WrittenObject(*car.recorder, 0);
    // The link to the game object is the only thing this component writes, 8 bytes in total.
    EXPECT_EQ(bytes, Expected().I32(car.go->GetInstanceID()).I32(0).bytes);

    auto* detached = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    Bytes stream = NewBytes();
    stream.assign(bytes.begin(), bytes.end());
    ReadObjectFromBytes(*detached, stream, 0);
    EXPECT_EQ(detached->GetGameObjectPtr(), car.go);
}

TEST(GameObjectTransfer, FileReferencesGoThroughThePersistentManager)
{
    StartSceneRuntime();
    InMemoryPersistentManager manager;
    Car car;
    // Only the transform and the game object are known to the manager, so the recorder has no
    // place in the file.
    manager.stored[car.transform->GetInstanceID()] = ClassIDs::Transform;
    manager.stored[car.go->GetInstanceID()] = ClassIDs::GameObject;
    // The recorder is not in the file: (0, 0).
    Expected e;
    // In file data the instance id is replaced by a pair, here 0 and half the instance id, as this
    // manager answers for a stored object.
    e.I32(2).I32(ClassIDs::Transform).I32(0).I32(car.transform->GetInstanceID() / 2);
    e.I32(RecordingComponent::kClassID).I32(0).I32(0);
    const auto bytes = WrittenObject(*car.go, kSerializedFileData);
    EXPECT_EQ(bytes, Car::Fields(e).bytes);

    auto* copy = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    Bytes stream = NewBytes();
    stream.assign(bytes.begin(), bytes.end());
    ReadObjectFromBytes(*copy, stream, kSerializedFileData);
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_EQ(copy->GetComponentAtIndex(0), car.transform);
    // The unresolvable component keeps its entry and class id but reads back as null, so positions
    // in the list do not shift.
    EXPECT_EQ(copy->GetComponentAtIndex(1), nullptr);
    // What counts is whether the target is in the file: the recorder is not stored itself, yet its
    // link to the stored game object is written.
    EXPECT_EQ(WrittenObject(*car.recorder, kSerializedFileData), Expected().I32(0).I32(car.go->GetInstanceID() / 2).bytes);
}

TEST(GameObjectTransfer, TypeTreeDeclaresTheFieldsInOrder)
{
    StartSceneRuntime();
    Car car;
    TypeTree tree;
    BuildTypeTree(*car.go, tree, 0);
    EXPECT_EQ(tree.m_Version, 4);
    // The nodes follow the order of the written bytes. The flag 10041 on m_Component is repeated
    // on every node below it, down to the two halves of the reference.
    EXPECT_EQ(Flatten(tree), "Base GameObject 8000\n"
                             " m_Component vector 10041\n"
                             "  Array Array 10041\n"
                             "   size int 10041\n"
                             "   data pair 10041\n"
                             "    first int 10041\n"
                             "    second PPtr<Component> 10041\n"
                             "     m_FileID int 10041\n"
                             "     m_PathID int 10041\n"
                             " m_Layer unsigned int 0\n"
                             " m_Name string 4000\n"
                             "  Array Array 1\n"
                             "   size int 1\n"
                             "   data char 1\n"
                             " m_Tag UInt16 0\n"
                             " m_IsActive bool 0\n");

    TypeTree componentTree;
    BuildTypeTree(*car.transform, componentTree, 0);
    const TypeTree* link = FindTypeTreeChild(componentTree, "m_GameObject");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_Type, "PPtr<GameObject>");
    EXPECT_EQ(link->m_MetaFlag, 0x10041);
}

TEST(GameObjectTransfer, SkipHierarchyLinksLeavesTheLinksOut)
{
    StartSceneRuntime();
    Car car;
    Expected tail;
    // Without the component list the data starts directly at the layer. The component consists of
    // nothing but its link, so it writes no bytes at all.
    EXPECT_EQ(WrittenObject(*car.go, kSkipHierarchyLinks), Car::Fields(tail).bytes);
    EXPECT_TRUE(WrittenObject(*car.recorder, kSkipHierarchyLinks).empty());

    TypeTree tree;
    BuildTypeTree(*car.go, tree, kSkipHierarchyLinks);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Component"), nullptr);
    EXPECT_NE(FindTypeTreeChild(tree, "m_Layer"), nullptr);
    BuildTypeTree(*car.recorder, tree, kSkipHierarchyLinks);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_GameObject"), nullptr);

    // Reading keeps the target's own links.
    GameObject* other = MakeGameObject("Other", false, false);
    Component* otherTransform = other->GetComponentAtIndex(0);
    Bytes stream = NewBytes();
    WriteObjectToBytes(*car.go, stream, kSkipHierarchyLinks);
    // Layer, name, tag and active flag are overwritten from the car, while the component list that
    // the stream does not mention stays as it was.
    ReadObjectFromBytes(*other, stream, kSkipHierarchyLinks);
    ASSERT_EQ(other->GetComponentCount(), 1);
    EXPECT_EQ(other->GetComponentAtIndex(0), otherTransform);
    EXPECT_STREQ(other->GetName(), "Car");

    RecordingFunctor functor;
    ReferenceRemapTransfer remap(kSkipHierarchyLinks, true);
    remap.SetGenerateIDFunctor(&functor);
    car.go->TransferReferences(remap);
    car.recorder->TransferReferences(remap);
    // The flag holds for remapping too: no link is visited, so none is rewritten.
    EXPECT_TRUE(functor.seen.empty());
}

TEST(GameObjectTransfer, RemapVisitsEveryLinkWithTheHierarchyFlags)
{
    StartSceneRuntime();
    Car car;
    // The ids are saved first because the remap overwrites the references they are compared with.
    const InstanceID transformID = car.transform->GetInstanceID();
    const InstanceID recorderID = car.recorder->GetInstanceID();
    const InstanceID goID = car.go->GetInstanceID();
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    car.go->TransferReferences(remap);
    car.recorder->TransferReferences(remap);
    // The game object offers its components in list order, and the component then offers its link
    // back.
    const std::vector<std::pair<InstanceID, int32_t>> expected{
        {transformID, 0x10041}, {recorderID, 0x10041}, {goID, 0x10041}};
    EXPECT_EQ(functor.seen, expected);
    // The functor's answer is stored in the list entry itself; the transform object keeps its own
    // id.
    EXPECT_EQ(car.go->GetComponentListInternal()[0].component.GetInstanceID(), transformID + 1000);
    EXPECT_EQ(car.recorder->GetGameObjectInstanceID(), goID + 1000);
}

TEST(GameObjectTransfer, DamagedStreamsAreReportedWithoutCrashing)
{
    ConsoleCapture console;
    StartSceneRuntime();
    Car car;
    const auto good = WrittenObject(*car.go, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall at different points of the 43 bytes: within the count (0, 2), right after it
    // (4), one byte into the second entry (17), within the layer (30), between the name length and
    // its characters (36), before the tag (40) and before the active flag (42).
    for (size_t length : {size_t{0}, size_t{2}, size_t{4}, size_t{17}, size_t{30}, size_t{36}, size_t{40}, size_t{42}})
        cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(length)}});
    Expected hugeCount;
    // The count claims 2147483647 entries while only 4 bytes follow, so the reader has to check it
    // against the remaining data.
    hugeCount.I32(0x7fffffff).I32(ClassIDs::Transform);
    cases.push_back({"huge count", hugeCount.bytes});
    Expected hugeName;
    // An empty list and a valid layer lead the reader to a name length of -1, which is 4294967295
    // when taken as unsigned, with 3 bytes behind it.
    hugeName.I32(0).I32(5).I32(-1).Text("abc");
    cases.push_back({"huge name", hugeName.bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        // Cleared per case, so the count of 1 below means one report for this stream and not a
        // running total.
        ConsoleCapture::Text().clear();
        auto* copy = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        Bytes stream = NewBytes();
        stream.assign(c.bytes.begin(), c.bytes.end());
        ReadObjectFromBytes(*copy, stream, 0);
        EXPECT_EQ(ConsoleCapture::Count("Error while reading serialized data."), 1u);
        EXPECT_LE(copy->GetComponentCount(), 2);
        for (int i = 0; i < copy->GetComponentCount(); ++i)
            copy->GetComponentAtIndex(i);  // resolving a damaged entry must be safe
    }
}
