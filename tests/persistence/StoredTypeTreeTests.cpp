/*
 * Feeds the object file reader data whose layout differs from that of the class reading it, and
 * checks that fields are matched through the type tree stored beside the data. Test classes such
 * as OldPhysicMaterial report an engine or sample class's id but transfer an older field list;
 * WriteWithTypeTrees stores them with their trees and the fixture's Read loads them as the current
 * class. Further tests put hand-built damaged trees into files, drive TypeTreeConverter directly
 * on small structs, and run registered field renames through it. Renames must be registered before
 * a read that depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ObjectFileTestSupport.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeConverter.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "fuzz/LevelLoadFuzzInput.h"
#include "persistence/TypeTreeConversionCheck.h"

// Objects stored in an older layout of their class (fields renamed, added,
// removed, retyped, reordered) load by the type tree their file stores.

namespace stored_type_tree_tests {
namespace {

using ByteVector = std::vector<uint8_t>;

ByteVector ToVector(const LabeledArray<uint8_t>& bytes) { return ByteVector(bytes.begin(), bytes.end()); }

// ---- Older layouts, written under the id of the class that reads them ----

// PhysicMaterial as once stored: "bouncyness" for "bounciness", the friction
// as double, no "dynamicFriction" (it keeps its default), a field the class no
// longer has, and no version on the root.
class OldPhysicMaterial : public Object {
public:
    OldPhysicMaterial() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    // Returns the engine class's id, so the stored object is later created as a PhysicMaterial,
    // which then has to read this class's fields.
    ClassID GetClassID() const override { return ClassIDs::PhysicMaterial; }

    CoreString name = "ice";
    double staticFriction = 0.125;
    int32_t obsolete = 77;
    float bouncyness = 0.75f;
    uint8_t frictionCombine = 3;
    int32_t bounceCombine = 2;

    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        // The version is set just while the tree is built; if constexpr drops the call when the
        // function is instantiated for writing, where the transfer need not offer it.
        if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
            transfer.SetNodeVersion(0);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(staticFriction, "staticFriction");
        transfer.Transfer(obsolete, "m_Obsolete");
        transfer.Transfer(bouncyness, "bouncyness");
        transfer.Transfer(frictionCombine, "frictionCombine");
        // The one-byte field above is padded to 4 bytes here, so bounceCombine starts on a word
        // boundary. The tree and the data come from this same list and so agree about the padding.
        transfer.AlignTo4();
        transfer.Transfer(bounceCombine, "bounceCombine");
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { TransferFields(transfer); }
};

// SampleAsset as once stored: its fields in another order and other types,
// a list it no longer has, no "m_Link".
class OldSampleAsset : public Object {
public:
    OldSampleAsset() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    ClassID GetClassID() const override { return SampleAsset::kClassID; }

    bool flag = true;
    // 1e300 fits a double but not a float, so the third element exercises overflow in the
    // conversion.
    std::vector<double> weights{1.5, -2.25, 1e300};
    // Has no counterpart in SampleAsset and a variable length, so the reader must walk it by its
    // stored tree to find m_Number behind it.
    std::vector<CoreString> notes{"a", "bc"};
    int16_t number = -1234;
    CoreString name = "old";

    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(flag, "m_Flag");
        transfer.AlignTo4();
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(notes, "m_Notes");
        transfer.Transfer(number, "m_Number");
        transfer.AlignTo4();
        transfer.Transfer(name, "m_Name");
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { TransferFields(transfer); }
};

// Each pair is a local id and the object stored under it; tree writing is switched on before any
// object is added. The writer lives only for this call, so callers may pass addresses of locals.
ByteVector WriteWithTypeTrees(const std::vector<std::pair<int32_t, Object*>>& objects)
{
    ObjectFileWriter writer;
    writer.SetWriteTypeTrees(true);
    for (const auto& [localID, object] : objects)
        writer.AddObject(localID, *object);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return ToVector(bytes);
}

class StoredTypeTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartObjectFileRuntime();
        // Old name first, then the current one; this links the stored bouncyness to the field
        // bounciness.
        RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness");
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroyObjectAndFree(object);
        m_Created.clear();
    }

    // Starts from a null pointer so that a new object is created, with twice the local id as its
    // instance id. What is created goes into m_Created for TearDown to destroy; null is returned
    // when the read gives no object.
    Object* Read(ObjectFile& file, int32_t localID)
    {
        Object* object = nullptr;
        file.ReadObject(localID, 2 * localID, ObjectCreationMode::Register, true, object);
        if (object != nullptr)
            m_Created.push_back(object);
        return object;
    }

    std::vector<Object*> m_Created;
};

TEST_F(StoredTypeTreeTest, AnOlderPhysicMaterialLoadsByName)
{
    OldPhysicMaterial old;
    MemoryBlocks source(WriteWithTypeTrees({{1, &old}}));
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    ASSERT_NE(nullptr, file.FindStoredTypeTree(ClassIDs::PhysicMaterial));
    ConsoleCapture console;
    auto* material = static_cast<PhysicMaterial*>(Read(file, 1));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ("", ConsoleCapture::Text());
    EXPECT_STREQ("ice", material->GetName());
    EXPECT_FLOAT_EQ(0.4f, material->dynamicFriction);  // not stored: its default
    EXPECT_FLOAT_EQ(0.125f, material->staticFriction);  // from double
    EXPECT_FLOAT_EQ(0.75f, material->bounciness);       // from "bouncyness"
    EXPECT_EQ(3, material->frictionCombine);            // from UInt8
    EXPECT_EQ(2, material->bounceCombine);

    // Read again into the same object: what the file lacks keeps its value.
    material->dynamicFriction = 0.9f;
    // Set away from the stored 0.75, so the check after the second read shows that the value was
    // really read again under its old name.
    material->bounciness = 0.0f;
    Object* same = material;
    // Calls the file itself, because Read would start from null and would also list the object in
    // m_Created a second time, so that TearDown would destroy it twice.
    file.ReadObject(1, 2, ObjectCreationMode::Register, true, same);
    EXPECT_EQ(material, same);
    EXPECT_FLOAT_EQ(0.9f, material->dynamicFriction);
    EXPECT_FLOAT_EQ(0.75f, material->bounciness);
    EXPECT_EQ("", ConsoleCapture::Text());
}

// The level the level-load fuzz target starts from reaches the read by
// stored trees.
TEST_F(StoredTypeTreeTest, TheOlderLayoutLevelSeedReadsByItsTrees)
{
    MemoryBlocks source(OlderLayoutLevel());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    ConsoleCapture console;
    for (int32_t localID : {1, 2}) {
        auto* material = static_cast<PhysicMaterial*>(Read(file, localID));
        ASSERT_NE(nullptr, material);
        EXPECT_STREQ("older", material->GetName());
        EXPECT_FLOAT_EQ(0.25f, material->staticFriction);
        EXPECT_FLOAT_EQ(0.5f, material->bounciness);
        EXPECT_EQ(2, material->frictionCombine);
        EXPECT_FLOAT_EQ(0.4f, material->dynamicFriction);
    }
    EXPECT_EQ("", ConsoleCapture::Text());
}

TEST_F(StoredTypeTreeTest, FieldsReorderedRetypedAddedAndRemoved)
{
    OldSampleAsset old;
    MemoryBlocks source(WriteWithTypeTrees({{4, &old}}));
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    ConsoleCapture console;
    auto* asset = static_cast<SampleAsset*>(Read(file, 4));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ("", ConsoleCapture::Text());
    EXPECT_EQ(-1234, asset->number);
    EXPECT_EQ("old", asset->name);
    ASSERT_EQ(3u, asset->weights.size());
    EXPECT_FLOAT_EQ(1.5f, asset->weights[0]);
    EXPECT_FLOAT_EQ(-2.25f, asset->weights[1]);
    // 1e300 is beyond the float range and becomes infinity, not the largest float.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), asset->weights[2]);
    EXPECT_EQ(0, asset->link.GetInstanceID());
    EXPECT_TRUE(asset->flag);
}

TEST_F(StoredTypeTreeTest, MatchingTreesReadAsTheClassReadsAndOtherObjectsAreUntouched)
{
    SampleAsset current(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    current.number = 9;
    current.name = "now";
    current.weights = {4.0f};
    current.flag = true;
    OldPhysicMaterial old;
    // One file carries both a tree equal to the current layout and one that differs, so each class
    // must be read by its own tree.
    MemoryBlocks source(WriteWithTypeTrees({{1, &current}, {2, &old}}));
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    TypeTree tree;
    BuildTypeTree(current, tree, kSerializedFileData);
    ASSERT_NE(nullptr, file.FindStoredTypeTree(SampleAsset::kClassID));
    EXPECT_TRUE(TypeTreeEqual(tree, *file.FindStoredTypeTree(SampleAsset::kClassID)));
    auto* asset = static_cast<SampleAsset*>(Read(file, 1));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(9, asset->number);
    EXPECT_EQ("now", asset->name);
    EXPECT_EQ(std::vector<float>{4.0f}, asset->weights);
    EXPECT_TRUE(asset->flag);
    EXPECT_NE(nullptr, Read(file, 2));
}

TEST_F(StoredTypeTreeTest, AFileWithTypeTreesSkipsTheVersionCheck)
{
    OldSampleAsset old;
    ByteVector bytes = WriteWithTypeTrees({{1, &old}});
    // The engine version string starts the metadata, right after the header.
    const std::string version = ObjectFile::EngineVersion();
    // Confirms that the version text sits at byte 20 before that byte is changed; if the header
    // changed size, the test would stop here instead of altering something else.
    ASSERT_EQ(0, std::memcmp(bytes.data() + 20, version.data(), version.size()));
    // Changes the first character, so the file no longer names this engine's version; the stored
    // tree is what lets it open anyway.
    bytes[20] = '0';
    MemoryBlocks source(bytes);
    ObjectFile file;
    ConsoleCapture console;
    ASSERT_TRUE(source.Open(file));
    EXPECT_EQ("", ConsoleCapture::Text());
    EXPECT_TRUE(file.IsObjectAvailable(1));
}

// ---- Damaged trees and data ----

// A file with one stored tree given as raw metadata bytes.
ByteVector FileWithTree(const std::vector<uint8_t>& tree, const ByteVector& data)
{
    RawFile raw;
    raw.typeTreeCount = 1;
    raw.typeTrees = tree;
    // The object has the class id of SampleAsset, so the tree bytes must begin with that same id
    // for the tree to belong to it.
    raw.AddObject(1, SampleAsset::kClassID, data);
    return raw.Build();
}

// Spells out a stored tree's metadata by hand, so that a test can also write trees that break the
// rules. A tree is the class id, the node count and then the nodes, parents before their children,
// with the depth telling where each one belongs.
struct TreeWriter {
    std::vector<uint8_t> bytes;
    // Least significant byte first on any machine: 0x0102 becomes 02 01 00 00.
    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Node(uint32_t depth, const char* type, const char* name, int32_t size, bool isArray = false,
              int32_t flags = 0)
    {
        // Five words and two zero-terminated strings: a node "int" "size" takes 20 + 4 + 5 = 29
        // bytes.
        Word(depth);
        Word(static_cast<uint32_t>(size));
        Word(isArray ? 1 : 0);
        Word(1);
        Word(static_cast<uint32_t>(flags));
        bytes.insert(bytes.end(), type, type + std::strlen(type) + 1);
        bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    }
};

TEST_F(StoredTypeTreeTest, DamagedTreesAreRefusedAndDamagedDataIsBounded)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> tree;
        ByteVector data;
        bool opens;
    };
    std::vector<Case> cases;
    {
        TreeWriter deep;
        deep.Word(SampleAsset::kClassID);
        // The count is right for the nodes that follow, depth 0 to kMaxTreeDepth, so the depth
        // alone is the reason for refusal.
        deep.Word(TypeTreeConverter::kMaxTreeDepth + 1);
        for (int depth = 0; depth <= TypeTreeConverter::kMaxTreeDepth; ++depth)
            deep.Node(static_cast<uint32_t>(depth), "S", "s", -1);
        cases.push_back({"deeper than allowed", deep.bytes, {}, false});
    }
    {
        TreeWriter skipping;
        skipping.Word(SampleAsset::kClassID);
        skipping.Word(2);
        skipping.Node(0, "SampleAsset", "Base", -1);
        // Goes from depth 0 straight to 2, so the node has no parent at depth 1.
        skipping.Node(2, "int", "m_Number", 4);
        cases.push_back({"a level skipped", skipping.bytes, {}, false});
    }
    {
        TreeWriter counted;
        counted.Word(SampleAsset::kClassID);
        // Claims a million nodes but supplies one, of 20 + 12 + 5 = 37 bytes, so the count cannot
        // be believed without looking at the bytes that are left.
        counted.Word(1000000);
        counted.Node(0, "SampleAsset", "Base", -1);
        cases.push_back({"more nodes than bytes", counted.bytes, {}, false});
    }
    {
        // A list of lists of numbers whose counts claim far more than the data holds.
        TreeWriter lists;
        lists.Word(SampleAsset::kClassID);
        // The nine nodes form a well-formed tree, so the file opens; only the data below is
        // damaged.
        lists.Word(9);
        lists.Node(0, "SampleAsset", "Base", -1);
        lists.Node(1, "vector", "m_Weights", -1);
        lists.Node(2, "Array", "Array", -1, true);
        lists.Node(3, "int", "size", 4);
        lists.Node(3, "vector", "data", -1);
        lists.Node(4, "Array", "Array", -1, true);
        lists.Node(5, "int", "size", 4);
        lists.Node(5, "float", "data", 4);
        lists.Node(1, "int", "m_Number", 4);
        // The outer count is 0x7FFFFFFF = 2147483647 and the first inner list claims one number,
        // yet no byte follows.
        cases.push_back({"huge counts", lists.bytes, {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, true});
        // The outer count is 1, but the inner count breaks off after two of its four bytes.
        cases.push_back({"truncated data", lists.bytes, {1, 0, 0, 0, 0xFF, 0xFF}, true});
    }
    // Messages logged from here on are dropped; the null hook at the end undoes this.
    SetConsoleLogHook([](int, const char*, va_list) { return 0; });
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        MemoryBlocks source(FileWithTree(test.tree, test.data));
        ObjectFile file;
        ASSERT_EQ(test.opens, source.Open(file));
        if (!test.opens)
            continue;
        auto* asset = static_cast<SampleAsset*>(Read(file, 1));
        // Damaged data still gives an object: the read does not fail as a whole, and the list
        // stays empty.
        ASSERT_NE(nullptr, asset);
        EXPECT_TRUE(asset->weights.empty());
    }
    SetConsoleLogHook(nullptr);
}

// ---- The converter on its own ----

struct KeyV1 {
    float time = 0;
    float value = 0;
    static const char* GetTypeString() { return "Key"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct KeyV2 {
    float time = 0;
    // Defaults to true, so a false after the read can only come from the converted bytes.
    bool broken = true;
    float value = 0;
    static const char* GetTypeString() { return "Key"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(broken, "broken");
        transfer.AlignTo4();
        transfer.Transfer(value, "value");
    }
};

template <class Key>
struct Curve {
    std::vector<Key> keys;
    uint16_t mode = 5;
    static const char* GetTypeString() { return "Curve"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(keys, "m_Keys");
        transfer.Transfer(mode, "m_Mode");
        transfer.AlignTo4();
    }
};

template <class T>
void DescribeValue(T& value, TypeTree& tree)
{
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(value, "Base");
}

template <class T>
ByteVector WriteValue(T& value)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    transfer.Transfer(value, "Base");
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return ToVector(bytes);
}

template <class T>
void ReadValue(const LabeledArray<uint8_t>& bytes, T& value)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    transfer.Transfer(value, "Base");
    // Reading must use up the converted bytes exactly, so a result that is too short or too long
    // for the value fails here.
    EXPECT_EQ(bytes.size(), transfer.GetCursor().End());
}

TEST_F(StoredTypeTreeTest, ArrayElementsGainAFieldAsZero)
{
    Curve<KeyV1> old;
    old.keys = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    old.mode = 9;
    TypeTree stored;
    TypeTree current;
    DescribeValue(old, stored);
    Curve<KeyV2> now;
    DescribeValue(now, current);
    TypeTreeConverter converter(stored, current);
    // All fields of Curve itself are stored; what is missing lies inside list elements, where zero
    // is used. Hence no default data is needed and Convert gets null and 0 for it.
    EXPECT_FALSE(converter.NeedsDefaults());
    const ByteVector data = WriteValue(old);
    LabeledArray<uint8_t> out{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    const TypeTreeConverter::Result result = converter.Convert(data.data(), data.size(), nullptr, 0, out);
    EXPECT_FALSE(result.damaged);
    // Stored are 4 bytes for the count, 2 keys of 8, and 2 + 2 for m_Mode, 24 in all. With broken
    // and its padding a key takes 12, so the result is 4 + 24 + 4 = 32 bytes.
    EXPECT_EQ(data.size(), result.storedConsumed);
    ReadValue(out, now);
    ASSERT_EQ(2u, now.keys.size());
    EXPECT_EQ(3.0f, now.keys[1].time);
    EXPECT_EQ(4.0f, now.keys[1].value);
    EXPECT_FALSE(now.keys[0].broken);
    EXPECT_EQ(9, now.mode);
}

struct StoredNumbers {
    double a = 0, b = 0, c = 0;
    static const char* GetTypeString() { return "N"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
    }
};
struct CurrentNumbers {
    int32_t a = 0;
    uint8_t b = 0;
    bool c = false;
    static const char* GetTypeString() { return "N"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.AlignTo4();
    }
};

TEST_F(StoredTypeTreeTest, NumbersConvertSaturating)
{
    struct Case {
        double stored;
        int32_t asInt;
        uint8_t asByte;
        bool asBool;
    };
    // Fractions are cut toward zero, so -3.5 gives -3; values out of range stop at the nearest
    // limit, so the same -3.5 gives 0 as a byte. NaN becomes 0 as a number yet true as a bool,
    // while 0.0 is the only case that gives false.
    const Case cases[] = {
        {2.75, 2, 2, true},
        {-3.5, -3, 0, true},
        {1e12, std::numeric_limits<int32_t>::max(), 255, true},
        {-1e12, std::numeric_limits<int32_t>::min(), 0, true},
        {std::nan(""), 0, 0, true},
        {0.0, 0, 0, false},
    };
    StoredNumbers stored;
    CurrentNumbers current;
    TypeTree storedTree;
    TypeTree currentTree;
    DescribeValue(stored, storedTree);
    DescribeValue(current, currentTree);
    TypeTreeConverter converter(storedTree, currentTree);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        stored.a = stored.b = stored.c = test.stored;
        const ByteVector data = WriteValue(stored);
        LabeledArray<uint8_t> out{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        converter.Convert(data.data(), data.size(), nullptr, 0, out);
        ReadValue(out, current);
        EXPECT_EQ(test.asInt, current.a);
        EXPECT_EQ(test.asByte, current.b);
        EXPECT_EQ(test.asBool, current.c);
    }
}

// ---- Every registered rename ----

// For each rename an engine class registers: the class's own data, stored
// under a tree with the old field name, converts back to the same bytes.
TEST_F(StoredTypeTreeTest, EveryRegisteredRenameLoadsItsOldName)
{
    // Lets the engine classes register their renames, which must happen before the registry is
    // walked below.
    CallClassInitCallbacks();
    std::vector<std::string> converted;
    // A key is the class name and the current field name; the value lists the old names of that
    // field.
    for (const auto& [key, oldNames] : GetFieldRenameRegistry()->Entries()) {
        const ClassID classID = Object::FindClassIDByName(key.first);
        const ClassRecord* record = classID < 0 ? nullptr : Object::FindClassRecord(classID);
        // A rename may name a class that is unknown here, abstract or without a factory; no object
        // can be made of those, so they are passed over.
        if (record == nullptr || record->factory == nullptr || record->isAbstract)
            continue;
        Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        ASSERT_NE(nullptr, object) << key.first;
        m_Created.push_back(object);
        TypeTree current;
        BuildTypeTree(*object, current, kSerializedFileData);
        LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // Uses the same options as the tree above, since the tree has to describe exactly these
        // bytes.
        WriteObjectToBytes(*object, data, kSerializedFileData);
        for (const char* oldName : oldNames) {
            SCOPED_TRACE(std::string(key.first) + "." + oldName);
            TypeTree stored;
            // Zero means the tree had no field to rename, so there is nothing to convert.
            if (CopyRenamed(current, stored, key.first, oldName, key.second) == 0)
                continue;
            ExpectConvertsUnchanged(stored, current, data);
            // Remembered because the loop skips entries without failing: the check at the end
            // makes sure that certain renames really got this far.
            converted.push_back(std::string(key.first) + "." + oldName);
        }
    }
    // The classes of this build that carry a renamed field at their top level.
    for (const char* expected : {"PhysicMaterial.bouncyness", "MeshFilter.m_LodMesh", "LineRenderer.m_WorldSpace",
                                 "Physics2DSettings.m_DeleteStopsCallbacks"})
        EXPECT_NE(converted.end(), std::find(converted.begin(), converted.end(), expected)) << expected;
}

}  // namespace
}  // namespace stored_type_tree_tests
