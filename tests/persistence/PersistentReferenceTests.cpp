/*
 * Checks how PPtr references are written, read, resolved and followed, using a test class, Holder,
 * whose fields cover the kinds of reference. The reading and writing tests push Holder through
 * byte arrays and compare words; the collecting tests run a reference transfer over the same field
 * list and count visits in g_ReferenceVisits. Files are played by an in-memory manager that a test
 * only has to declare, since it is not passed to the code under test. In the expected values a
 * stored object's instance id is twice its local id, and negative ids belong to run-time objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/IDCollectorFunctor.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes MakeBytes(std::initializer_list<int32_t> words = {})
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    for (int32_t word : words)
    {
        uint8_t little[4];
        std::memcpy(little, &word, 4);
        bytes.insert(bytes.end(), little, little + 4);
    }
    return bytes;
}

// How often each object's references were visited.
std::map<InstanceID, int> g_ReferenceVisits;

// Supplies just a type name: PPtr<Target> appears in the type tree as PPtr<Transform>.
struct Target {
    static constexpr const char* kTypeName = "Transform";
};

// A group of references declared without flags of their own.
struct Links {
    PPtr<Object> first;
    static const char* GetTypeString() { return "Links"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        // Passes no flag, so whether this reference is strong depends on the flags given where the
        // group itself is transferred.
        transfer.Transfer(first, "first");
    }
};

// An asset with every kind of reference field; registered as the Material class.
class Holder : public Object {
public:
    static constexpr ClassID kClassID = ClassIDs::Material;
    Holder(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }

    PPtr<Object> strong;
    PPtr<Object> weak;
    Links links;
    std::vector<PPtr<Object>> list;

    // The one field list behind all four overrides below, so its order is the byte layout: words
    // 0-1 strong, 2-3 weak, 4-5 links.first, word 6 the list count, then two words per element. A
    // field added or moved here changes the words the tests expect.
    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(strong, "m_Strong", kMetaStrongReference);
        // The only one of the four without the strong flag, so collecting does not follow it.
        transfer.Transfer(weak, "m_Weak");
        transfer.Transfer(links, "m_Links", kMetaStrongReference);
        transfer.Transfer(list, "m_List", kMetaStrongReference);
    }
    void TransferWrite(BinaryWriteTransfer& t) override { TransferFields(t); }
    void TransferRead(BinaryReadTransfer& t) override { TransferFields(t); }
    void TransferReferences(ReferenceRemapTransfer& t) override
    {
        // Counts before the fields are transferred, so an object met again inside its own walk
        // would show up as a second visit.
        ++g_ReferenceVisits[GetInstanceID()];
        TransferFields(t);
    }
    void TransferTypeTree(TypeTreeTransfer& t) override { TransferFields(t); }
};

void DeclareHolderClass()
{
    // The parent is declared first because the record below names it by id. Holder derives
    // directly from Object in C++; its place under NamedObject exists only in the class records.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(Holder::kClassID, ClassIDs::NamedObject, "Material", sizeof(Holder),
                           &ProduceObject<Holder>, false);
}

// The in-memory files, remembering the references they were asked to map.
class RecordingFiles : public InMemoryPersistentManager {
public:
    std::vector<std::pair<int32_t, int32_t>> mapped;
    InstanceID LocalRefToInstanceID(SerializedObjectReference reference) override
    {
        mapped.emplace_back(reference.fileID, reference.pathID);
        return InMemoryPersistentManager::LocalRefToInstanceID(reference);
    }
};

class PersistentReferenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareHolderClass();
        RegisterAllClasses();
    }

    // With the default id of 0 each object gets an id of its own, which tests read back through
    // GetInstanceID.
    static Holder* MakeHolder(InstanceID id = 0)
    {
        return static_cast<Holder*>(
            Object::CreateByClassID(Holder::kClassID, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }

    static std::vector<int32_t> Words(const Bytes& bytes)
    {
        // Integer division drops a tail shorter than a word; memcpy avoids reading the byte array
        // through an int32_t pointer.
        std::vector<int32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    static std::vector<InstanceID> Collect(Object* object)
    {
        InstanceIDSet ids;
        CollectReferencedInstanceIDs(object, ids);
        return std::vector<InstanceID>(ids.begin(), ids.end());
    }
};

// ---- Writing and reading ----

TEST_F(PersistentReferenceTest, ReferencesAreWrittenAsFilePairsOrAsInstanceIDs)
{
    RecordingFiles files;
    // Instance id 14 is local id 7, so the file form is (0, 7), with file id 0 for the same file.
    // A memory copy keeps the id itself in the first word and 0 in the second.
    files.stored[14] = Holder::kClassID;
    struct Case {
        InstanceID id;
        uint32_t options;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0, kSerializedFileData, {0, 0}},  // null in a file
        {0, 0, {0, 0}},                    // null in a memory copy
        {14, kSerializedFileData, {0, 7}},
        {14, 0, {14, 0}},
        {-6, 0, {-6, 0}},
        {-6, kSerializedFileData, {0, 0}},  // not stored in any file
    };
    for (const Case& c : cases)
    {
        Holder* holder = MakeHolder();
        holder->strong = PPtr<Object>(c.id);
        Bytes bytes = MakeBytes();
        WriteObjectToBytes(*holder, bytes, c.options);
        const std::vector<int32_t> words = Words(bytes);
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(c.expected, std::vector<int32_t>(words.begin(), words.begin() + 2))
            << "id " << c.id << " options " << c.options;
    }
}

TEST_F(PersistentReferenceTest, ReadReferencesNameLocalObjectsOfTheFileOrInstanceIDs)
{
    struct Case {
        int32_t first;
        int32_t second;
        uint32_t options;
        InstanceID expected;
        bool asksTheFiles;
    };
    const Case cases[] = {
        {0, 7, kSerializedFileData, 14, true},  // local id 7 of the same file
        {3, 0, kSerializedFileData, 0, false},  // path id 0 is null whatever the file id
        {0, 0, kSerializedFileData, 0, false},
        {-6, 99, 0, -6, false},                 // memory copies: the second word is ignored
        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // A new manager per case starts with an empty mapped list, so requests of an earlier case
        // cannot be counted.
        RecordingFiles files;
        Holder* holder = MakeHolder();
        // Starts from an id no case expects, so a read that leaves the field alone fails, also
        // where the result is null.
        holder->strong = PPtr<Object>(-100);
        // Seven words fill the whole layout: the pair under test, zero pairs for weak and
        // links.first, and a list count of 0. With those path ids zero, only the first pair can
        // cause a mapping request.
        ReadObjectFromBytes(*holder, MakeBytes({c.first, c.second, 0, 0, 0, 0, 0}), c.options);
        EXPECT_EQ(c.expected, holder->strong.GetInstanceID()) << c.first << ", " << c.second;
        if (c.asksTheFiles)
            EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{c.first, c.second}}), files.mapped);
        else
            EXPECT_TRUE(files.mapped.empty()) << c.first << ", " << c.second;
    }
}

TEST_F(PersistentReferenceTest, ReferenceArraysRoundTripThroughAFile)
{
    RecordingFiles files;
    files.stored[14] = Holder::kClassID;
    files.stored[20] = Holder::kClassID;
    Holder* source = MakeHolder();
    source->list = {PPtr<Object>(20), PPtr<Object>(0), PPtr<Object>(-8), PPtr<Object>(14)};
    Bytes bytes = MakeBytes();
    WriteObjectToBytes(*source, bytes, kSerializedFileData);
    const std::vector<int32_t> words = Words(bytes);
    ASSERT_EQ(6u + 1u + 8u, words.size());
    // The tail reads as count 4, then (0, 10) for id 20, (0, 0) for null, (0, 0) for the run-time
    // id -8 and (0, 7) for id 14.
    EXPECT_EQ((std::vector<int32_t>{4, 0, 10, 0, 0, 0, 0, 0, 7}), std::vector<int32_t>(words.begin() + 6, words.end()));

    Holder* copy = MakeHolder();
    // The element already there must be replaced, not kept in front of the four that are read.
    copy->list = {PPtr<Object>(-2)};
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    ASSERT_EQ(4u, copy->list.size());
    EXPECT_EQ(20, copy->list[0].GetInstanceID());
    EXPECT_EQ(0, copy->list[1].GetInstanceID());
    EXPECT_EQ(0, copy->list[2].GetInstanceID()) << "a run-time object has no place in a file";
    EXPECT_EQ(14, copy->list[3].GetInstanceID());
}

TEST_F(PersistentReferenceTest, TypeTreeDeclaresFileAndPathIDs)
{
    struct TypedHolder {
        PPtr<Target> target;
    } typed;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.OpenNode("Base", "Holder", nullptr, 0);
    transfer.Transfer(typed.target, "m_Target");
    transfer.CloseNode();
    const TypeTree* node = FindTypeTreeChild(tree, "m_Target");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ("PPtr<Transform>", node->m_Type);
    EXPECT_EQ(8, node->m_ByteSize);
    for (const char* leaf : {"m_Target.m_FileID", "m_Target.m_PathID"})
    {
        const TypeTree* child = FindTypeTreeChild(tree, leaf);
        ASSERT_NE(nullptr, child) << leaf;
        EXPECT_EQ("int", child->m_Type);
        EXPECT_EQ(4, child->m_ByteSize);
        EXPECT_EQ(kMetaHideInDisplay, child->m_MetaFlag);
    }
}

// ---- Resolving ----

TEST_F(PersistentReferenceTest, ResolveFindsLoadsOrGivesNull)
{
    InMemoryPersistentManager files;
    files.stored[30] = Holder::kClassID;
    Holder* live = MakeHolder();

    EXPECT_EQ(nullptr, PPtr<Object>().Resolve());
    EXPECT_EQ(live, PPtr<Holder>(live).Resolve());
    EXPECT_EQ(nullptr, PPtr<Object>::Resolve(-1000)) << "unknown run-time ids are never read from a file";
    EXPECT_TRUE(files.reads.empty());

    Object* loaded = PPtr<Object>::Resolve(30);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(30, loaded->GetInstanceID());
    EXPECT_EQ(loaded, PPtr<Object>::Resolve(30));
    EXPECT_EQ(std::vector<InstanceID>{30}, files.reads) << "a loaded object is found, not read again";
}

TEST_F(PersistentReferenceTest, ADestroyedObjectWhoseFileEntryIsGoneResolvesToNull)
{
    InMemoryPersistentManager files;
    files.stored[30] = Holder::kClassID;
    Object* loaded = PPtr<Object>::Resolve(30);
    ASSERT_NE(nullptr, loaded);
    DestroyObjectAndFree(loaded);
    // With the entry still there, Resolve could load the object again; removing it leaves neither
    // a live object nor a stored one.
    files.stored.erase(30);
    EXPECT_EQ(nullptr, PPtr<Object>::Resolve(30));
    EXPECT_EQ(nullptr, Object::FindInstanceID(30));
}

// ---- Collecting dependencies ----

TEST_F(PersistentReferenceTest, ObjectsReferringToEachOtherAreCollectedOnce)
{
    Holder* a = MakeHolder();
    Holder* b = MakeHolder();
    a->strong = PPtr<Object>(b);
    b->strong = PPtr<Object>(a);
    // b refers to itself as well and to a twice, so neither a self-reference nor a repeated one
    // may cause another visit.
    b->list = {PPtr<Object>(a), PPtr<Object>(b)};
    // The start object is in the result too. The ids come out in the order of the set: a was
    // visited first but is listed last.
    EXPECT_EQ((std::vector<InstanceID>{b->GetInstanceID(), a->GetInstanceID()}), Collect(a));
    EXPECT_EQ(1, g_ReferenceVisits[a->GetInstanceID()]);
    EXPECT_EQ(1, g_ReferenceVisits[b->GetInstanceID()]);
}

TEST_F(PersistentReferenceTest, OnlyStrongReferencesAreFollowed)
{
    Holder* root = MakeHolder();
    Holder* weakTarget = MakeHolder();
    Holder* behindWeak = MakeHolder();
    Holder* inGroup = MakeHolder();
    weakTarget->strong = PPtr<Object>(behindWeak);
    root->weak = PPtr<Object>(weakTarget);
    root->links.first = PPtr<Object>(inGroup);  // strong through the flag of its group
    root->strong = PPtr<Object>(-1000);         // resolves to nothing

    EXPECT_EQ((std::vector<InstanceID>{inGroup->GetInstanceID(), root->GetInstanceID()}), Collect(root));
    // Uses count, since operator[] would insert an entry for an object that was not visited.
    EXPECT_EQ(0, g_ReferenceVisits.count(weakTarget->GetInstanceID()));
    EXPECT_EQ(0, g_ReferenceVisits.count(behindWeak->GetInstanceID()));
}

TEST_F(PersistentReferenceTest, CollectingLoadsStoredObjectsAndFollowsThem)
{
    InMemoryPersistentManager files;
    files.stored[40] = Holder::kClassID;
    files.stored[42] = Holder::kClassID;
    Holder* root = MakeHolder();
    // Of the two ids that are not null, only 40 has an entry; 44 is asked for and yields no
    // object.
    root->list = {PPtr<Object>(40), PPtr<Object>(0), PPtr<Object>(44)};

    InstanceIDSet ids;
    IDCollectorFunctor collector(ids);
    // Loading 40 gives an empty holder; point it at 42 before it is visited.
    Holder* stored = static_cast<Holder*>(PPtr<Object>::Resolve(40));
    ASSERT_NE(nullptr, stored);
    stored->strong = PPtr<Object>(42);

    ReferenceRemapTransfer remap(0, /*writeBack*/ true);
    remap.SetGenerateIDFunctor(&collector);
    // Starts at root's own fields rather than through CollectReferencedInstanceIDs, so root is not
    // among the ids below.
    root->TransferReferences(remap);
    EXPECT_EQ((std::vector<InstanceID>{40, 42}), std::vector<InstanceID>(ids.begin(), ids.end()));
    // 40 was read by the Resolve above, 42 when the walk followed 40, and 44 was tried without
    // success, so it is missing from ids but not from reads.
    EXPECT_EQ((std::vector<InstanceID>{40, 42, 44}), files.reads);
    ASSERT_EQ(3u, root->list.size());
    // writeBack is on, so the ids the collector returns go back into the fields; an unresolved one
    // must come back as it was, not as 0.
    EXPECT_EQ(44, root->list[2].GetInstanceID()) << "the collector never changes an id";
}

TEST_F(PersistentReferenceTest, CollectingFromNullAddsNothing)
{
    InstanceIDSet ids;
    CollectReferencedInstanceIDs(nullptr, ids);
    EXPECT_TRUE(ids.empty());
}

}  // namespace
