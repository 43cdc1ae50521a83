/*
 * Checks how a transform passes through four transfers: binary writing, binary reading, building a
 * type tree and remapping references. The fixture links two children to one parent, and the
 * expected bytes are put together by hand: the Component part, ten pose floats, the child count
 * and references, then the father. The Component part is produced by the code itself, so the tests
 * pin down only what Transform adds after it. kSkipHierarchyLinks has to drop the links from all
 * four transfers alike, because reader and writer must agree on the layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes MakeBytes() { return Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)}; }

// Adds the value's raw memory in host byte order. T must be trivially copyable, and its size sets
// the field width, so callers spell out int32_t to get four bytes.
template <class T>
void Append(Bytes& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// What the Component part of a transform writes under these options.
Bytes ComponentBytes(Transform& transform, uint32_t options)
{
    Bytes bytes = MakeBytes();
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(options);
    transfer.GetCursor().Begin(writer);
    // The qualified name picks Component's own version, so the pose and links of Transform stay
    // out of the result.
    transform.Component::TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return bytes;
}

Bytes Write(Transform& transform, uint32_t options)
{
    Bytes bytes = MakeBytes();
    WriteObjectToBytes(transform, bytes, options);
    return bytes;
}

// The order is rotation, position, scale, which makes 16 + 12 + 12 = 40 bytes. The cut positions
// in the truncation test depend on it.
void AppendPose(Bytes& bytes, const Quaternionf& r, const Vector3f& p, const Vector3f& s)
{
    for (float f : {r.x, r.y, r.z, r.w, p.x, p.y, p.z, s.x, s.y, s.z})
        Append(bytes, f);
}

// A reference takes eight bytes: the id and a zero word. A null reference is written with id 0
// rather than left out.
void AppendReference(Bytes& bytes, InstanceID id)
{
    Append(bytes, int32_t{id});
    Append(bytes, int32_t{0});
}

// Creates the transform directly instead of through a game object, as an unlinked target for
// reading.
Transform* NewTransform() { return CreateSceneObject<Transform>(ClassIDs::Transform); }

// Records every reference the remap visitor hands over and maps ids by table.
struct RecordingRemap : GenerateIDFunctor {
    std::vector<std::pair<InstanceID, int32_t>> seen;
    std::vector<std::pair<InstanceID, InstanceID>> mapping;
    // The id is logged before it is mapped. The first matching pair wins, and an id without a pair
    // comes back unchanged, so an empty mapping only records.
    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        for (const auto& [from, to] : mapping)
            if (from == id)
                return to;
        return id;
    }
    bool Saw(InstanceID id) const
    {
        for (const auto& entry : seen)
            if (entry.first == id)
                return true;
        return false;
    }
};

// A root "p" posed off identity with children "a" and "b".
class TransformTransfer : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        p = MakeGameObject("p", false)->GetTransform();
        a = MakeGameObject("a", false)->GetTransform();
        b = MakeGameObject("b", false)->GetTransform();
        // The order of these two calls fixes the child order that the byte, read and remap tests
        // expect.
        a->SetParent(p, SetParentMode::KeepLocal);
        b->SetParent(p, SetParentMode::KeepLocal);
        p->SetLocalTRS(kPosition, kRotation, kScale);
    }

    // Already of unit length, 0.36 + 0.64 = 1, so exact comparisons can expect the value back as
    // given.
    const Quaternionf kRotation{0.0f, 0.6f, 0.0f, 0.8f};
    const Vector3f kPosition{1.5f, -2.0f, 3.25f};
    // Three different sizes and one negative axis, so swapped components or a lost sign would
    // change the bytes.
    const Vector3f kScale{2.0f, 3.0f, -4.0f};
    Transform* p = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
};

}  // namespace

TEST_F(TransformTransfer, WritesPoseChildrenAndFatherByteExact)
{
    Bytes expected = ComponentBytes(*p, 0);
    AppendPose(expected, kRotation, kPosition, kScale);
    Append(expected, int32_t{2});
    AppendReference(expected, a->GetInstanceID());
    AppendReference(expected, b->GetInstanceID());
    // p is a root, and its father is still written, as a null reference.
    AppendReference(expected, 0);
    EXPECT_EQ(Write(*p, 0), expected);

    Bytes child = Write(*a, 0);
    // With no children, the links of a are a count of 0 in four bytes and the father in eight, 12
    // bytes at the very end.
    ASSERT_GE(child.size(), 12u);
    Bytes tail = MakeBytes();
    Append(tail, int32_t{0});
    AppendReference(tail, p->GetInstanceID());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), child.end() - 12));
}

TEST_F(TransformTransfer, ReadIntoFreshTransformRestoresPoseLinksAndScaleType)
{
    // The type code is not part of the written bytes, so reading has to derive it from the scale.
    // One negative axis, as in (-1, 2, 3), gives 6, while two, as in (-1, -2, 3), cancel out and
    // give 2.
    struct Case {
        Vector3f scale;
        uint8_t type;
    };
    const Case cases[] = {
        {{1.0f, 1.00005f, 1.0f}, 0}, {{2.0f, 2.0f, 2.0f}, 1}, {{-2.0f, -2.0f, -2.0f}, 6},
        {{1.0f, 2.0f, 3.0f}, 2},     {{-1.0f, 2.0f, 3.0f}, 6}, {{-1.0f, -2.0f, 3.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        p->SetLocalScale(c.scale);
        // A new target for each case, so no type or link is left over from the one before.
        Transform* fresh = NewTransform();
        ReadObjectFromBytes(*fresh, Write(*p, 0), 0);
        EXPECT_EQ(fresh->GetLocalRotation(), kRotation);
        EXPECT_EQ(fresh->GetLocalPosition(), kPosition);
        EXPECT_EQ(fresh->GetLocalScale(), c.scale);
        EXPECT_EQ(fresh->GetInternalTransformType(), c.type);
        ASSERT_EQ(fresh->GetChildCount(), 2);
        EXPECT_EQ(fresh->ChildAt(0), a);
        EXPECT_EQ(fresh->ChildAt(1), b);
        EXPECT_EQ(fresh->GetParent(), nullptr);
    }

    // By now several transforms have read a as their child, yet its written father is still p.
    // Reading fills in the links of the target, not those of the objects it refers to.
    Transform* freshChild = NewTransform();
    ReadObjectFromBytes(*freshChild, Write(*a, 0), 0);
    EXPECT_EQ(freshChild->GetParent(), p);
    EXPECT_EQ(freshChild->GetChildCount(), 0);
}

TEST_F(TransformTransfer, TypeTreeFlagsPoseNodesAndDeclaresLinks)
{
    TypeTree tree;
    BuildTypeTree(*p, tree, 0);
    EXPECT_EQ(tree.m_Type, "Transform");

    const std::pair<const char*, const char*> poseFields[] = {
        {"m_LocalRotation", "Quaternionf"}, {"m_LocalPosition", "Vector3f"}, {"m_LocalScale", "Vector3f"}};
    for (const auto& [name, type] : poseFields) {
        SCOPED_TRACE(name);
        const TypeTree* node = FindTypeTreeChild(tree, name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, type);
        EXPECT_EQ(node->m_MetaFlag, 0x200800);
        std::string members;
        for (const TypeTree& member : node->m_Children) {
            members += member.m_Name;
            EXPECT_EQ(member.m_Type, "float");
            EXPECT_EQ(member.m_ByteSize, 4);
            EXPECT_EQ(member.m_MetaFlag, 0x200800);
        }
        // Joining the names checks the number and the order of the components at once.
        EXPECT_EQ(members, std::string(type) == "Quaternionf" ? "xyzw" : "xyz");
    }

    std::vector<std::string> lastFields;
    for (const TypeTree& field : tree.m_Children)
        lastFields.emplace_back(field.m_Name.c_str());
    ASSERT_GE(lastFields.size(), 5u);
    // Component's fields come first and their number is not fixed here, so only the last five are
    // compared. Their order is also the order of the bytes.
    lastFields.erase(lastFields.begin(), lastFields.end() - 5);
    EXPECT_EQ(lastFields, (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                                     "m_Children", "m_Father"}));

    const TypeTree* children = FindTypeTreeChild(tree, "m_Children");
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->m_Type, "vector");
    EXPECT_EQ(children->m_MetaFlag, 0x10041);
    const TypeTree* element = FindTypeTreeChild(tree, "m_Children.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "PPtr<Transform>");
    const TypeTree* father = FindTypeTreeChild(tree, "m_Father");
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(father->m_Type, "PPtr<Transform>");
    EXPECT_EQ(father->m_MetaFlag, 0x10001);
    // Two ints of four bytes each, the same eight bytes that AppendReference adds.
    EXPECT_EQ(father->m_ByteSize, 8);
    for (const char* id : {"m_Father.m_FileID", "m_Father.m_PathID", "m_Children.Array.data.m_PathID"}) {
        const TypeTree* leaf = FindTypeTreeChild(tree, id);
        ASSERT_NE(leaf, nullptr) << id;
        EXPECT_EQ(leaf->m_Type, "int");
        EXPECT_EQ(leaf->m_ByteSize, 4);
        EXPECT_NE(leaf->m_MetaFlag & kMetaHideInDisplay, 0);
    }
}

TEST_F(TransformTransfer, SkipHierarchyLinksLeavesLinksOutOfAllFourTransfers)
{
    // The Component part is taken under the same option as the full write, so both sides start
    // with the same bytes.
    Bytes expected = ComponentBytes(*p, kSkipHierarchyLinks);
    AppendPose(expected, kRotation, kPosition, kScale);
    const Bytes bytes = Write(*p, kSkipHierarchyLinks);
    EXPECT_EQ(bytes, expected);

    // Reading pose-only data into a linked transform keeps its links.
    Bytes identity = ComponentBytes(*p, kSkipHierarchyLinks);
    AppendPose(identity, Quaternionf(), Vector3f(), Vector3f(1.0f, 1.0f, 1.0f));
    ReadObjectFromBytes(*p, identity, kSkipHierarchyLinks);
    // The scale goes from (2, 3, -4) to one, so the type must drop to 0 while both children stay
    // linked.
    EXPECT_EQ(p->GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p->GetInternalTransformType(), 0);
    EXPECT_EQ(p->GetChildCount(), 2);
    ReadObjectFromBytes(*a, identity, kSkipHierarchyLinks);
    EXPECT_EQ(a->GetParent(), p);

    TypeTree tree;
    BuildTypeTree(*p, tree, kSkipHierarchyLinks);
    EXPECT_NE(FindTypeTreeChild(tree, "m_LocalScale"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Children"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Father"), nullptr);

    RecordingRemap functor;
    ReferenceRemapTransfer remap(kSkipHierarchyLinks, true);
    remap.SetGenerateIDFunctor(&functor);
    // With links included, a would report p, and p would report a and b. One functor collects both
    // runs, so the checks below cover the link from either end.
    a->TransferReferences(remap);
    p->TransferReferences(remap);
    EXPECT_FALSE(functor.Saw(p->GetInstanceID()));
    EXPECT_FALSE(functor.Saw(a->GetInstanceID()));
    EXPECT_FALSE(functor.Saw(b->GetInstanceID()));
}

TEST_F(TransformTransfer, RemapVisitsLinksWithTheirFlagsAndStoresResultsBack)
{
    RecordingRemap functor;
    // Only a is mapped. Its entry in p becomes b and the existing b passes unchanged, so p ends
    // with b twice; duplicates are not merged.
    functor.mapping = {{a->GetInstanceID(), b->GetInstanceID()}};
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    p->TransferReferences(remap);
    // Links are visited after anything Component reports, so the last three records are the two
    // children and the father. The null father is handed over too, with id 0. The flags match
    // those the type tree declares for m_Children and m_Father.
    const std::vector<std::pair<InstanceID, int32_t>> links(functor.seen.end() - 3, functor.seen.end());
    EXPECT_EQ(links, (std::vector<std::pair<InstanceID, int32_t>>{
                         {a->GetInstanceID(), 0x10041}, {b->GetInstanceID(), 0x10041}, {0, 0x10001}}));
    EXPECT_EQ(p->ChildAt(0), b);
    EXPECT_EQ(p->ChildAt(1), b);
    EXPECT_EQ(p->GetParent(), nullptr);

    functor.mapping = {{p->GetInstanceID(), b->GetInstanceID()}};
    // The second argument decides whether results are stored. With false the functor still answers
    // b for p, but a keeps its father.
    ReferenceRemapTransfer readOnly(0, false);
    readOnly.SetGenerateIDFunctor(&functor);
    a->TransferReferences(readOnly);
    EXPECT_EQ(a->GetParent(), p);
}

TEST_F(TransformTransfer, TruncatedOrDamagedDataReadsWithoutCrashAndIsReported)
{
    const Bytes full = Write(*p, 0);
    // This is the offset where the pose starts, not its size. After it come 40 bytes of pose, 4 of
    // child count, 16 of child references and 8 of father, 68 in all.
    const size_t pose = ComponentBytes(*p, 0).size();
    struct Case {
        size_t length;
        int maxChildren;
    };
    // The cuts fall inside the position (20), before the child count (40), right after it (44),
    // between the two child references (52) and one byte before the end. One reference out of two
    // yields no children at all. In the last cut the child list is complete and only the father is
    // short.
    const Case cuts[] = {{pose + 20, 0}, {pose + 40, 0}, {pose + 44, 0}, {pose + 52, 0}, {full.size() - 1, 2}};
    for (const Case& cut : cuts) {
        SCOPED_TRACE(cut.length);
        // The capture lives for one iteration, because each cut expects exactly one error of its
        // own.
        ConsoleCapture console;
        Bytes truncated = MakeBytes();
        truncated.assign(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut.length));
        Transform* fresh = NewTransform();
        ReadObjectFromBytes(*fresh, truncated, 0);
        EXPECT_LE(fresh->GetChildCount(), cut.maxChildren);
        EXPECT_EQ(ConsoleCapture::Count("Error while reading serialized data."), 1u);
    }

    ConsoleCapture console;
    Bytes hugeCount = full;
    const int32_t count = 0x7fffffff;
    // The child count sits 40 bytes into the pose data. It now claims 2147483647 entries while
    // only 24 bytes follow, so the list must stay empty, but the pose read before it is kept.
    std::memcpy(hugeCount.data() + pose + 40, &count, sizeof(count));
    Transform* fresh = NewTransform();
    ReadObjectFromBytes(*fresh, hugeCount, 0);
    EXPECT_EQ(fresh->GetChildCount(), 0);
    EXPECT_EQ(fresh->GetLocalPosition(), kPosition);
    EXPECT_GE(ConsoleCapture::Count("Error while reading serialized data."), 1u);
}
