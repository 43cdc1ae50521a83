/*
 * Checks that one field declaration per object serves four visitors: writing bytes, reading them
 * back, remapping references and building a type tree. Two object classes, a small one and one
 * with strings, arrays and references, send their visitor overrides through a shared
 * TransferFields, so stored order and tree order are the same by construction. The remaining tests
 * feed the reader hand-made bytes: damaged counts, arrays kept in a resource image, data that ends
 * early, and arrays placed across block boundaries. Messages are checked through a console capture
 * that must be alive before the step that logs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using Bytes = LabeledArray<uint8_t>;
// Serves both as an empty output buffer and as the expected bytes of a comparison.
Bytes MakeByteArray(std::initializer_list<uint8_t> values = {})
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.assign(values.begin(), values.end());
    return bytes;
}

// Declares its fields once for every visitor.
class FlagsObject : public Object {
public:
    FlagsObject() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    // Differs from the class id of RichObject, which is what makes copying between the two a type
    // mismatch.
    ClassID GetClassID() const override { return static_cast<ClassID>(1); }

    bool first = true;
    bool second = true;
    // Four different bytes, so a wrong byte order or offset shows: stored little-endian as 44 33
    // 22 11.
    int32_t value = 0x11223344;

    // The order of the calls is the stored layout. The bytes carry no field names, so reading
    // works only because it makes the same calls in the same order as writing. The two bools end
    // at offset 2 and the alignment moves value to offset 4.
    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.AlignTo4();
        transfer.Transfer(value, "value");
    }
    void TransferWrite(BinaryWriteTransfer& t) override { TransferFields(t); }
    void TransferRead(BinaryReadTransfer& t) override { TransferFields(t); }
    void TransferReferences(ReferenceRemapTransfer& t) override { TransferFields(t); }
    void TransferTypeTree(TypeTreeTransfer& t) override { TransferFields(t); }
};

// An element type that is no Object: arrays of it call its own Transfer for each element. Only
// target is passed with a strong-reference flag, which lets the remap test see flags arrive per
// field.
struct Slot {
    PPtr<Object> target;
    float weight = 0.0f;
    static const char* GetTypeString() { return "Slot"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(target, "target", kMetaStrongReference);
        transfer.Transfer(weight, "weight");
    }
};

class RichObject : public Object {
public:
    RichObject() : Object(MemoryLabel::BaseObject, ObjectCreationMode::Register) {}
    ClassID GetClassID() const override { return static_cast<ClassID>(4); }

    CoreString name;
    PPtr<Object> owner;
    std::vector<int32_t> numbers;
    std::vector<Slot> slots;
    std::vector<std::pair<CoreString, PPtr<Object>>> named;
    uint16_t small = 0;

    // Under the skip flag the owner takes no bytes at all, so writer and reader must be given the
    // same flags; otherwise every later field is read from the wrong place. The closing alignment
    // pads the 2-byte m_Small, which keeps the whole object a multiple of 4 bytes long.
    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(name, "m_Name");
        if (!transfer.IsSkipHierarchyLinks())
            transfer.Transfer(owner, "m_Owner");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(slots, "m_Slots");
        transfer.Transfer(named, "m_Named");
        transfer.Transfer(small, "m_Small");
        transfer.AlignTo4();
    }
    void TransferWrite(BinaryWriteTransfer& t) override { TransferFields(t); }
    void TransferRead(BinaryReadTransfer& t) override { TransferFields(t); }
    void TransferReferences(ReferenceRemapTransfer& t) override { TransferFields(t); }
    void TransferTypeTree(TypeTreeTransfer& t) override { TransferFields(t); }
};

// A stored array: `at` filler bytes, the element count, the elements, filler.
template <class T>
std::vector<uint8_t> StoredArray(size_t at, const T* values, uint32_t count)
{
    // With at = 4 and five floats the result is 4 filler + 4 count + 20 element + 8 filler = 36
    // bytes. The filler is not zero, so a read from the wrong offset does not pass for an empty
    // array.
    std::vector<uint8_t> bytes(at, 0xEE);
    const auto* countBytes = reinterpret_cast<const uint8_t*>(&count);
    bytes.insert(bytes.end(), countBytes, countBytes + sizeof(count));
    const auto* valueBytes = reinterpret_cast<const uint8_t*>(values);
    bytes.insert(bytes.end(), valueBytes, valueBytes + count * sizeof(T));
    // Room behind the elements, which a string needs because the reader skips up to 3 bytes of
    // alignment after it.
    bytes.resize(bytes.size() + 8, 0xEE);
    return bytes;
}

// Serves bytes as blocks of kBlockSize that start `shift` bytes past an
// aligned address.
class ShiftedBlocks {
public:
    static constexpr size_t kBlockSize = 64;

    // The storage is one block longer than needed, so the last block also has kBlockSize bytes of
    // memory behind it although the data may end earlier.
    ShiftedBlocks(const std::vector<uint8_t>& bytes, size_t shift)
        : m_Storage(shift + bytes.size() + kBlockSize), m_Length(bytes.size())
    {
        std::memcpy(m_Storage.data() + shift, bytes.data(), bytes.size());
        // The blocks lie back to back, so 100 bytes give two, at 0 and 64. Since 64 is a multiple
        // of the element alignments, every block is off by the same shift.
        for (size_t at = 0; at < bytes.size(); at += kBlockSize)
            m_Blocks.push_back(m_Storage.data() + shift + at);
    }
    // The blocks handed over are addresses inside this object, which must outlive the source and
    // any cursor reading from it.
    MemoryCacherReadBlocks Source() { return MemoryCacherReadBlocks(m_Blocks.data(), m_Length, kBlockSize); }

private:
    std::vector<uint8_t> m_Storage;
    // Points into m_Storage; a copied ShiftedBlocks would still point into the storage of the
    // first.
    std::vector<uint8_t*> m_Blocks;
    size_t m_Length;
};

// Reads the array stored at `at` into a value that held something else.
template <class Value, class Stored>
void ExpectStoredArrayReads(size_t at, size_t shift, const Stored& stored, Value stale)
{
    const auto* first = stored.data();
    const uint32_t count = static_cast<uint32_t>(stored.size());
    // Named locals, because the cursor goes on reading from the source, and the source from the
    // blocks, until End.
    ShiftedBlocks blocks(StoredArray(at, first, count), shift);
    MemoryCacherReadBlocks source = blocks.Source();
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, source.GetFileLength());
    transfer.GetCursor().Seek(at);
    // The old content must disappear completely, whether it is longer or shorter than the stored
    // array.
    Value value = stale;
    transfer.Transfer(value, "value");
    EXPECT_EQ(Value(stored.begin(), stored.end()), value);
    // The cursor must stop right behind the elements: at 4, five floats end at 4 + 4 + 20 = 28. An
    // 11-character string at 0 ends at 15 and is rounded up to 16.
    size_t end = at + sizeof(count) + count * sizeof(*first);
    if constexpr (std::is_same_v<Value, CoreString>)
        end = (end + 3) & ~static_cast<size_t>(3); // strings are aligned after
    EXPECT_EQ(end, transfer.GetCursor().End());
}

class TransferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The allocators have to be ready on this thread before the init callbacks run and before
        // a test creates objects.
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
    }
    void TearDown() override { RunRuntimeCleanupCallbacks(); }
};

TEST_F(TransferTest, SmallFieldsAreAlignedAndTheTypeTreeRecordsIt)
{
    FlagsObject object;
    Bytes bytes = MakeByteArray();
    WriteObjectToBytes(object, bytes, 0);
    // One byte for each bool, two bytes of padding, then the value.
    EXPECT_EQ(MakeByteArray({1, 1, 0, 0, 0x44, 0x33, 0x22, 0x11}), bytes);

    TypeTree tree;
    BuildTypeTree(object, tree, 0);
    // 1 + 1 + 4: padding is not part of the size. It is recorded as a flag on the field it
    // follows, here second, and the parent notes that a child aligns.
    EXPECT_EQ(6, tree.m_ByteSize);
    EXPECT_EQ(kMetaAnyChildAligns, tree.m_MetaFlag & kMetaAnyChildAligns);
    const TypeTree* second = FindTypeTreeChild(tree, "second");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(kMetaAlignAfter, second->m_MetaFlag);
    EXPECT_EQ("bool", second->m_Type);
    EXPECT_EQ(0, FindTypeTreeChild(tree, "first")->m_MetaFlag);
    // The tree points straight at the fields of the object it was built from, so these pointers
    // are of use only while that object lives.
    EXPECT_EQ(&object.value, FindTypeTreeChild(tree, "value")->m_DirectPtr);

    FlagsObject copy;
    // The copy would start out equal to the source, so its fields are changed first; otherwise a
    // read that did nothing would pass.
    copy.first = copy.second = false;
    copy.value = 0;
    ReadObjectFromBytes(copy, bytes, 0);
    EXPECT_TRUE(copy.first && copy.second);
    EXPECT_EQ(0x11223344, copy.value);
}

TEST_F(TransferTest, StringsAreLengthPrefixedAndAligned)
{
    Bytes bytes = MakeByteArray();
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    CoreString text("abc");
    transfer.Transfer(text, "m_Name");
    uint32_t emptyBlock = 0;
    // A typeless block is a 4-byte size followed by raw bytes. An empty one is the four zeros at
    // the end, and a null pointer is fine for its zero bytes.
    transfer.TypelessSize(emptyBlock);
    transfer.TypelessBytes(0, nullptr);
    ASSERT_TRUE(transfer.GetCursor().Complete());
    // Length 3, three characters and one byte of padding make 8 bytes, and the empty block brings
    // it to 12. There is no terminating zero; the 0 after 'c' is alignment.
    EXPECT_EQ(MakeByteArray({3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0}), bytes);
}

TEST_F(TransferTest, TypeTreeOfStringsArraysAndReferences)
{
    RichObject object;
    TypeTree tree;
    BuildTypeTree(object, tree, 0);
    EXPECT_EQ("Base", tree.m_Name);
    // An object with strings or arrays has no fixed size, which the tree marks with -1.
    EXPECT_EQ(-1, tree.m_ByteSize);
    const TypeTree* array = FindTypeTreeChild(tree, "m_Name.Array");
    ASSERT_NE(nullptr, array);
    // The alignment belongs to the inner Array node, since the padding follows its characters; the
    // string node above only notes that a child aligns.
    EXPECT_EQ(kMetaAlignAfter | kMetaHideInDisplay, array->m_MetaFlag);
    EXPECT_EQ(1, array->m_IsArray);
    EXPECT_EQ(kMetaAnyChildAligns, FindTypeTreeChild(tree, "m_Name")->m_MetaFlag);
    EXPECT_EQ("char", FindTypeTreeChild(tree, "m_Name.Array.data")->m_Type);
    EXPECT_EQ(4, FindTypeTreeChild(tree, "m_Name.Array.size")->m_ByteSize);
    const TypeTree* owner = FindTypeTreeChild(tree, "m_Owner");
    ASSERT_NE(nullptr, owner);
    EXPECT_EQ("PPtr<Object>", owner->m_Type);
    EXPECT_EQ(8, owner->m_ByteSize);
    EXPECT_EQ(kMetaHideInDisplay, FindTypeTreeChild(tree, "m_Owner.m_PathID")->m_MetaFlag);
    EXPECT_EQ("float", FindTypeTreeChild(tree, "m_Slots.Array.data.weight")->m_Type);
    // A path steps through Array and data to reach an element's fields, and a pair names its
    // halves first and second.
    EXPECT_EQ("string", FindTypeTreeChild(tree, "m_Named.Array.data.first")->m_Type);
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "m_Slots.Array.missing"));
    // Lookup compares whole names, so the beginning of a field name finds nothing.
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "m_Nam"));

    TypeTree skipped;
    // The flag reaches the field declaration and drops m_Owner, so a tree depends on the flags as
    // well as on the class.
    BuildTypeTree(object, skipped, kSkipHierarchyLinks);
    EXPECT_EQ(nullptr, FindTypeTreeChild(skipped, "m_Owner"));
    EXPECT_FALSE(TypeTreeEqual(tree, skipped));
    TypeTree again;
    BuildTypeTree(object, again, 0);
    EXPECT_TRUE(TypeTreeEqual(tree, again));
}

TEST_F(TransferTest, ObjectDataRoundTripsThroughMemory)
{
    RichObject source;
    source.name = "wheel";
    // No object exists under these ids. Storing and reading a reference handles only its id and
    // resolves nothing, so the round trip works all the same.
    source.owner = PPtr<Object>(-42);
    source.numbers = {1, -2, 3};
    source.slots = {{PPtr<Object>(-6), 0.5f}, {PPtr<Object>(0), 2.0f}};
    source.named = {{"left", PPtr<Object>(-8)}};
    source.small = 77;
    Bytes bytes = MakeByteArray();
    WriteObjectToBytes(source, bytes, 0);
    EXPECT_EQ(0u, bytes.size() % 4);

    ConsoleCapture log;
    RichObject copy;
    ReadObjectFromBytes(copy, bytes, 0);
    // Checked before the values: the read must not have logged anything.
    EXPECT_EQ("", ConsoleCapture::Text());
    EXPECT_EQ("wheel", copy.name);
    EXPECT_EQ(-42, copy.owner.GetInstanceID());
    EXPECT_EQ(source.numbers, copy.numbers);
    ASSERT_EQ(2u, copy.slots.size());
    EXPECT_EQ(-6, copy.slots[0].target.GetInstanceID());
    EXPECT_EQ(2.0f, copy.slots[1].weight);
    ASSERT_EQ(1u, copy.named.size());
    EXPECT_EQ("left", copy.named[0].first);
    EXPECT_EQ(-8, copy.named[0].second.GetInstanceID());
    EXPECT_EQ(77, copy.small);
}

TEST_F(TransferTest, CopyObjectDataRefusesOtherClassesAndSkipsHierarchyLinks)
{
    ConsoleCapture log;
    FlagsObject flags;
    RichObject rich;
    rich.name = "kept";
    // The class ids are 1 and 4, so the copy logs and returns with the destination as it was.
    CopyObjectData(flags, rich);
    EXPECT_EQ(1u, ConsoleCapture::Count("Source and Destination Types do not match"));
    EXPECT_EQ("kept", rich.name);

    RichObject source;
    source.name = "copied";
    source.owner = PPtr<Object>(-10);
    source.numbers = {5};
    rich.owner = PPtr<Object>(-20);
    // The copy leaves out hierarchy links, so the destination keeps its own owner, -20, while name
    // and numbers are replaced.
    CopyObjectData(source, rich);
    EXPECT_EQ("copied", rich.name);
    EXPECT_EQ(std::vector<int32_t>({5}), rich.numbers);
    EXPECT_EQ(-20, rich.owner.GetInstanceID());
}

// Notes each reference in visiting order and answers with an id that is easy to recognise: -4
// becomes -1004. The list keeps growing when the same functor serves several passes.
class RecordingFunctor : public GenerateIDFunctor {
public:
    std::vector<std::pair<InstanceID, int32_t>> seen;
    InstanceID GenerateInstanceID(InstanceID id, int32_t flags) override
    {
        seen.emplace_back(id, flags);
        return id - 1000;
    }
};

TEST_F(TransferTest, RemapVisitsEveryReferenceAndWritesBackOnlyWhenAsked)
{
    RichObject object;
    object.owner = PPtr<Object>(-2);
    object.slots = {{PPtr<Object>(-4), 1.0f}};
    object.named = {{"x", PPtr<Object>(-6)}};
    RecordingFunctor functor;
    // With write-back off the functor is still asked for every reference, but its answers are
    // dropped, so the same pass can be used just to collect ids.
    ReferenceRemapTransfer readOnly(0, false);
    readOnly.SetGenerateIDFunctor(&functor);
    object.TransferReferences(readOnly);
    using Seen = std::vector<std::pair<InstanceID, int32_t>>;
    // Owner, slots, then named, in declaration order. The strong flag is present for the slot
    // alone, so flags set for one field do not leak into the next.
    EXPECT_EQ((Seen{{-2, 0}, {-4, kMetaStrongReference}, {-6, 0}}), functor.seen);
    EXPECT_EQ(-2, object.owner.GetInstanceID());
    EXPECT_EQ(0, readOnly.GetMetaFlags());

    // The owner is not even visited under the skip flag and keeps -2, while the other references
    // take the functor's answers.
    ReferenceRemapTransfer writeBack(kSkipHierarchyLinks, true);
    writeBack.SetGenerateIDFunctor(&functor);
    object.TransferReferences(writeBack);
    EXPECT_EQ(-2, object.owner.GetInstanceID());
    EXPECT_EQ(-1004, object.slots[0].target.GetInstanceID());
    EXPECT_EQ(-1006, object.named[0].second.GetInstanceID());

    ReferenceRemapTransfer stack(0, false);
    stack.PushMetaFlags(0x40);
    stack.PushMetaFlags(0x2);
    // Pushed flags add to those already in force, 0x40 | 0x2 = 0x42, and a pop brings back the
    // previous combination.
    EXPECT_EQ(0x42, stack.GetMetaFlags());
    stack.PopMetaFlags();
    EXPECT_EQ(0x40, stack.GetMetaFlags());
}

// Damaged element counts must neither allocate their claimed size nor read on.
TEST_F(TransferTest, DamagedCountsGiveEmptyArraysAndTheCorruptionMessage)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // In the second case three elements need 12 bytes but only 8 follow the count, so a count must
    // be checked against the remaining data and not just for being absurdly large.
    const Case cases[] = {
        {"huge count", MakeByteArray({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4})},
        {"count one past the data", MakeByteArray({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleCapture log;
        MemoryCacheReader reader(c.bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, c.bytes.size());
        // The old element has to go: a refused array ends up empty, not unchanged.
        std::vector<int32_t> numbers{9};
        transfer.Transfer(numbers, "numbers");
        EXPECT_TRUE(numbers.empty());
        EXPECT_EQ(1u, ConsoleCapture::Count("corrupted! Remove it and launch orvane again!"));
        CoreString text("old");
        transfer.Transfer(text, "text");
        // In the second case the bytes after the count would form a one-character string. An empty
        // result shows that reading does not carry on there as if nothing had happened.
        EXPECT_EQ("", text);
        transfer.GetCursor().End();
    }
}

TEST_F(TransferTest, ResourceImageArraysAreBoundedByTheImage)
{
    // A writable array, because mkstemp replaces the trailing X characters with the name it
    // picked.
    char path[] = "/tmp/orvane-image-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const int32_t stored[4] = {10, 20, 30, 40};
    ASSERT_EQ(16, ::write(fd, stored, sizeof(stored)));
    ::close(fd);
    ResourceImage image(path, false);
    // The name is removed as soon as the image is constructed, so no file is left behind when a
    // later check fails; the contents stay readable through the image.
    std::remove(path);
    ASSERT_EQ(16u, image.GetSize());
    ResourceImage* images[3] = {&image, nullptr, nullptr};

    struct Case {
        uint8_t count, offset;
        std::vector<int32_t> expected;
        size_t messages;
    };
    // The offset counts bytes, so 8 skips two elements. Two more end at 8 + 8 = 16, exactly the
    // image size; three would end at 20, and 200 elements need 800 bytes.
    const Case cases[] = {
        {2, 8, {30, 40}, 0},
        {3, 8, {}, 1},      // runs past the image
        {200, 0, {}, 1},    // count far beyond the image
    };
    for (const Case& c : cases) {
        ConsoleCapture log;
        // For an array in an image the stream holds just the count and the offset; the 7 belongs
        // to the next field.
        Bytes bytes = MakeByteArray({c.count, 0, 0, 0, c.offset, 0, 0, 0, 7, 0, 0, 0});
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        transfer.GetCursor().SetResourceImages(images);
        // Has to come right before the array it is meant for.
        transfer.GetCursor().SelectResourceImage(0);
        std::vector<int32_t> values;
        transfer.Transfer(values, "values");
        EXPECT_EQ(c.expected, values);
        EXPECT_EQ(c.messages, ConsoleCapture::Count("corrupted!"));
        int32_t after = 0;
        transfer.Transfer(after, "after"); // the selection served one array only
        // Holds for the refused arrays too: count and offset are consumed either way, so the
        // following field stays in step.
        EXPECT_EQ(7, after);
        transfer.GetCursor().End();
    }

    ConsoleCapture log;
    Bytes bytes = MakeByteArray({1, 0, 0, 0, 0, 0, 0, 0});
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    // Every slot is empty, so asking for image data gives null and one message that names the
    // stream.
    ResourceImage* none[3] = {nullptr, nullptr, nullptr};
    transfer.GetCursor().SetResourceImages(none);
    EXPECT_EQ(nullptr, transfer.GetCursor().ResourceImageData(0, 4));
    EXPECT_EQ(1u, ConsoleCapture::Count("Resource image for 'MemoryStream' couldn't be loaded!"));
    transfer.GetCursor().End();
}

TEST_F(TransferTest, ReadingMoreThanTheDataHoldsIsReported)
{
    ConsoleCapture log;
    FlagsObject object;
    // Enough for the two bools and their padding, nothing for the value. The missing field becomes
    // 0 and does not keep its initial 0x11223344.
    Bytes bytes = MakeByteArray({1, 0, 0, 0});
    ReadObjectFromBytes(object, bytes, 0);
    EXPECT_EQ(0, object.value);
    EXPECT_EQ(1u, ConsoleCapture::Count("Error while reading serialized data."));
}

// Arrays and strings read the same whether their bytes lie inside the locked
// block, end exactly at its end, cross into the next one (count included), or
// are misaligned for the element type: blocks at odd and even unaligned
// addresses, and doubles that follow their 4-byte count.
TEST_F(TransferTest, ArraysAndStringsReadTheSameInsideAndAcrossBlocksAtAnyAlignment)
{
    struct Case {
        const char* what;
        size_t at;
    };
    // Elements start 4 bytes after at. Doubles are aligned from 4, as they start at 8, but not
    // from 16, where they start at 20. Five floats from 40 fill 44 to 64, the exact block end, and
    // a count at 62 has two bytes in each block.
    const Case cases[] = {
        {"at the block start", 0},
        {"inside the block, doubles aligned", 4},
        {"inside the block, doubles misaligned", 16},
        {"floats ending at the block end", 40},
        {"elements crossing into the next block", 52},
        {"count crossing into the next block", 62},
    };
    const std::vector<float> floats = {1.5f, -2.25f, 3.0f, 1e20f, -0.0f};
    const std::vector<double> doubles = {1.0 / 3.0, -7.5, 2e300, 4.0, -1e-300};
    const std::vector<uint16_t> shorts = {1, 0xFFFF, 3, 0x8000, 5};
    // Eleven characters, so the string needs padding and the aligned end differs from the plain
    // one.
    const std::string text = "eleven char";
    for (const Case& c : cases) {
        // An odd shift misaligns every element type wider than a byte; a shift of 2 leaves the
        // 2-byte elements aligned and misaligns floats and doubles.
        for (size_t shift : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", blocks shifted by " + std::to_string(shift));
            ConsoleCapture log;
            // The old values are longer than the stored five elements, shorter or empty, so the
            // reads have to shrink as well as grow their target.
            ExpectStoredArrayReads(c.at, shift, floats, std::vector<float>(9, 7.0f));
            ExpectStoredArrayReads(c.at, shift, doubles, std::vector<double>(2, 7.0));
            ExpectStoredArrayReads(c.at, shift, shorts, std::vector<uint16_t>());
            ExpectStoredArrayReads(c.at, shift, text, CoreString("a stale text longer than the stored one"));
            ExpectStoredArrayReads(c.at, shift, text, CoreString());
            // None of these layouts is damaged, so crossing a block or being misaligned must not
            // be reported as corruption.
            EXPECT_EQ("", ConsoleCapture::Text());
        }
    }
}

} // namespace
