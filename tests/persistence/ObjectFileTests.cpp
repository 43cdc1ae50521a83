/*
 * Checks how ObjectFile opens serialized files, refuses damaged ones and reads their objects.
 * Input comes from ObjectFileWriter for well-formed files and from RawFile for older layouts,
 * swapped byte order and damage, and is opened from memory or from a temporary folder. A typical
 * test opens the bytes, looks at the object table and externals, reads objects through the fixture
 * and compares the captured console text. That text is shared through ConsoleCapture's static
 * functions, so loops clear it before each case they count messages for. Objects read through the
 * fixture stay alive until TearDown, so reads within one test need distinct instance IDs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ObjectFileTestSupport.h"
#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/FileCacherRead.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/TransferFlags.h"
#include "TemporaryFolder.h"

namespace {

using ByteVector = std::vector<uint8_t>;

// A file opened from memory appears as 'none' in this message. Refusals caused by the metadata log
// it, while those caused by the header log nothing, so counting it tells the two apart.
const char* const kCorrupted = "Failed to read file 'none' because it is corrupted.";

// Copies the bytes out of the labeled array, so the result can outlive the temporary it was
// written to.
ByteVector ToVector(const LabeledArray<uint8_t>& bytes) { return ByteVector(bytes.begin(), bytes.end()); }

// Starts the runtime before each test and destroys the objects the test read after it. Objects
// that live on a test's stack must stay out of m_Created, because TearDown frees what it finds
// there.
class ObjectFileTest : public testing::Test {
protected:
    void SetUp() override { StartObjectFileRuntime(); }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroyObjectAndFree(object);
        m_Created.clear();
    }

    // The object data a SampleAsset writes into a serialized file.
    static ByteVector SampleBytes(int32_t number, const char* name, std::vector<float> weights = {})
    {
        // The asset is a throwaway local; just its bytes leave this function. They are the bare
        // object data without any table, ready for RawFile::AddObject.
        SampleAsset asset(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        asset.number = number;
        asset.name = name;
        asset.weights = std::move(weights);
        asset.flag = true;
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // Uses the same kSerializedFileData option that shows up in readOptions when a file's
        // object is read, so the layout matches what the reader expects.
        WriteObjectToBytes(asset, bytes, kSerializedFileData);
        return ToVector(bytes);
    }

    // A file of three sample assets (local ids 1, 2, 7) and two externals.
    static ByteVector WrittenFile()
    {
        SampleAsset a(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        SampleAsset b(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        SampleAsset c(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        a.number = 11;
        a.name = "wheel";
        a.flag = true;
        b.number = -2;
        b.weights = {0.5f, 1.5f, 2.5f};
        c.number = 7;
        c.name = "tyre";
        ObjectFileWriter writer;
        // Added in the order 7, 1, 2 on purpose: the table read back must be 1, 2, 7, which shows
        // that the writer sorts by local ID.
        EXPECT_TRUE(writer.AddObject(7, c));
        EXPECT_TRUE(writer.AddObject(1, a));
        EXPECT_TRUE(writer.AddObject(2, b));
        // A local ID already in use is refused and the first object stays: reading ID 2 later must
        // still give the weights of b, not the name of c.
        EXPECT_FALSE(writer.AddObject(2, c));
        ExternalReference shared;
        shared.pathName = "sharedassets0.assets";
        shared.type = 2;
        // Gives each identifier byte its own value, from 0 up to 15 * 17 = 255, so a shifted or
        // reordered identifier would show.
        for (int i = 0; i < 16; ++i)
            shared.identifier[i] = static_cast<uint8_t>(i * 17);
        writer.AddExternal(shared);
        ExternalReference resources;
        resources.pathName = "library/orvane default resources";
        writer.AddExternal(resources);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        EXPECT_TRUE(writer.WriteToBytes(bytes));
        return ToVector(bytes);
    }

    // Starts from a null pointer, which makes ReadObject create the object instead of filling a
    // given one. A created object is recorded for TearDown; a failed read returns null and records
    // nothing. The ID must not belong to an object that is still alive.
    Object* Read(ObjectFile& file, int32_t localID, InstanceID id,
                 ObjectCreationMode mode = ObjectCreationMode::Register)
    {
        Object* object = nullptr;
        file.ReadObject(localID, id, mode, true, object);
        if (object != nullptr)
            m_Created.push_back(object);
        return object;
    }

    ConsoleCapture m_Console;
    std::vector<Object*> m_Created;
};

// ---- Written files read back ----

TEST_F(ObjectFileTest, WrittenFileReadsBackItsTableExternalsAndObjects)
{
    MemoryBlocks source(WrittenFile());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    // Opening a sound file must log nothing; the same check at the end covers the reads.
    EXPECT_EQ("", ConsoleCapture::Text());

    const auto& table = file.GetObjectTable();
    ASSERT_EQ(3u, table.size());
    EXPECT_EQ(1, table[0].localID);
    EXPECT_EQ(2, table[1].localID);
    EXPECT_EQ(7, table[2].localID);
    for (const ObjectFileEntry& entry : table) {
        // Object data has to start on a 4-byte boundary even though the names have different
        // lengths.
        EXPECT_EQ(0u, entry.byteStart % 4) << entry.localID;
        EXPECT_EQ(SampleAsset::kClassID, entry.classID);
        EXPECT_EQ(SampleAsset::kClassID, entry.typeID);
    }
    EXPECT_EQ(7, file.HighestLocalID());
    EXPECT_EQ(ObjectFile::kTargetPlatform, file.GetTargetPlatform());
    EXPECT_FALSE(file.IsSwapped());
    EXPECT_TRUE(file.IsMemory());
    EXPECT_EQ(kReadFromPersistentManagerFile, file.GetOptions());

    ASSERT_EQ(2u, file.GetExternalCount());
    EXPECT_EQ("sharedassets0.assets", file.GetExternal(0).pathName);
    EXPECT_EQ(2, file.GetExternal(0).type);
    // The last identifier byte, 255, shows that all 16 bytes were carried over.
    EXPECT_EQ(17 * 15, file.GetExternal(0).identifier[15]);
    EXPECT_EQ("library/orvane default resources", file.GetExternal(1).pathName);

    // The second argument is the instance ID the new object gets, independent of its local ID:
    // local ID 1 becomes instance 2.
    auto* a = static_cast<SampleAsset*>(Read(file, 1, 2));
    auto* b = static_cast<SampleAsset*>(Read(file, 2, 4));
    auto* c = static_cast<SampleAsset*>(Read(file, 7, 6));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(11, a->number);
    EXPECT_EQ("wheel", a->name);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ((std::vector<float>{0.5f, 1.5f, 2.5f}), b->weights);
    EXPECT_EQ("tyre", c->name);
    EXPECT_EQ(7, c->number);
    EXPECT_TRUE(a->IsPersistent());
    EXPECT_EQ(2, a->GetInstanceID());
    // With Register mode the object can be found by its instance ID as soon as the read returns.
    EXPECT_EQ(a, Object::FindInstanceID(2));
    // The object sees the file's own options combined with the flag for serialized file data. A
    // normal file sets no hide flags, unlike a built-in resource file, whose objects get 15.
    EXPECT_EQ(kReadFromPersistentManagerFile | kSerializedFileData, a->readOptions);
    EXPECT_EQ(0u, a->GetHideFlags());
    EXPECT_EQ("", ConsoleCapture::Text());
}

TEST_F(ObjectFileTest, FileOnDiskReadsObjectsThatSpanSeveralBlocks)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/level0";
    // 5000 floats make 20000 bytes. Each value equals its index, so a block that is lost, repeated
    // or misplaced while reading changes the result.
    std::vector<float> many(5000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<float>(i);
    {
        // The source assets live in this inner scope and are gone before the file is opened, so
        // the values compared below can come from nowhere but the disk.
        SampleAsset small(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        SampleAsset large(MemoryLabel::BaseObject, ObjectCreationMode::Register);
        small.name = "x";
        large.weights = many;
        large.name = "large";
        ObjectFileWriter writer;
        writer.AddObject(1, small);
        writer.AddObject(2, large);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    }
    ObjectFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str(), nullptr, ObjectFile::kFileBlockSize, ObjectFile::kMaxCachedFileBlocks, 0, 0));
    EXPECT_FALSE(file.IsMemory());
    auto* large = static_cast<SampleAsset*>(Read(file, 2, 4));
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(many, large->weights);
    EXPECT_EQ("large", large->name);
    // Reading the large object must not push the cache beyond the block limit given to OpenFile.
    // The cast holds because a file opened from disk is read through a FileCacherRead.
    EXPECT_LE(static_cast<FileCacherRead*>(file.GetBlockReader())->GetCachedBlockCount(),
              ObjectFile::kMaxCachedFileBlocks);
    EXPECT_EQ("", ConsoleCapture::Text());
}

TEST_F(ObjectFileTest, MemoryFileOverSeveralBlocksAndAtAStartOffset)
{
    std::vector<float> many(30000, 0.25f);  // 120000 bytes: crosses the first memory block
    RawFile raw;
    // The first object lies wholly in the first 102400-byte block, the second runs across its end,
    // and the third lies entirely in the next block.
    raw.AddObject(3, SampleAsset::kClassID, SampleBytes(1, "first"));
    raw.AddObject(4, SampleAsset::kClassID, SampleBytes(2, "second", many));
    raw.AddObject(5, SampleAsset::kClassID, SampleBytes(3, "third"));
    ByteVector embedded(16, 0xEE);  // the serialized file starts 16 bytes into the data
    const ByteVector built = raw.Build();
    embedded.insert(embedded.end(), built.begin(), built.end());

    MemoryBlocks source(embedded);
    ObjectFile file;
    // Build knows nothing of the 16 leading bytes, so the offsets stored in the header and table
    // count from the serialized file's own start. Reading the right objects shows that the start
    // offset is added to them.
    ASSERT_TRUE(source.Open(file, 0, 16));
    EXPECT_EQ(16u, file.GetStartOffset());
    auto* second = static_cast<SampleAsset*>(Read(file, 4, 2));
    auto* third = static_cast<SampleAsset*>(Read(file, 5, 4));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(many, second->weights);
    EXPECT_EQ("third", third->name);
    EXPECT_EQ(3, third->number);
    EXPECT_EQ("", ConsoleCapture::Text());
}

// A loading thread read fills the object and gives it its instance ID, but neither registers it
// nor marks it persistent.
TEST_F(ObjectFileTest, LoadingThreadReadLeavesTheObjectUnregistered)
{
    MemoryBlocks source(WrittenFile());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    Object* object = nullptr;
    // Calls ReadObject directly instead of the fixture's Read, because an object that was never
    // registered must not end up in m_Created.
    file.ReadObject(1, 40, ObjectCreationMode::LoadingThread, false, object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(nullptr, Object::FindInstanceID(40));
    EXPECT_EQ(40, object->GetInstanceID());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(kReadFromPersistentManagerFile | kSerializedFileData | kLoadingThreadRead,
              static_cast<SampleAsset*>(object)->readOptions);
    // Matches the unregistered state: the object is freed without being removed from a registry it
    // never entered.
    Object::DeleteWithoutUnregister(object);
}

TEST_F(ObjectFileTest, ReadingIntoAGivenObjectReplacesItsData)
{
    MemoryBlocks source(WrittenFile());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    // Lives on the stack, so it is passed to ReadObject directly; the fixture's Read would hand it
    // to TearDown to be freed.
    SampleAsset asset(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    asset.number = 99;
    asset.weights = {9.0f};
    Object* object = &asset;
    file.ReadObject(1, 0, ObjectCreationMode::Register, true, object);
    EXPECT_EQ(&asset, object);
    EXPECT_EQ(11, asset.number);
    // The stored weights are empty and the old single element is gone, so the read replaces the
    // array instead of adding to it.
    EXPECT_TRUE(asset.weights.empty());
    EXPECT_TRUE(asset.IsPersistent());
}

// ---- Header refusals: silent ----

TEST_F(ObjectFileTest, HeaderRefusalsAreSilent)
{
    struct Case {
        const char* name;
        std::function<void(ByteVector&)> damage;
    };
    // Each case damages one header property of a good file. The offsets are those RawFile::Header
    // uses: 0 metadata size, 4 file size, 8 version, 12 data offset, with the byte order flag at
    // 16.
    const Case cases[] = {
        {"19 bytes", [](ByteVector& b) { b.resize(19); }},
        {"version 1", [](ByteVector& b) { RawFile::StoreBigEndian(b, 8, 1); }},
        {"version 10", [](ByteVector& b) { RawFile::StoreBigEndian(b, 8, 10); }},
        {"metadata size all ones", [](ByteVector& b) { RawFile::StoreBigEndian(b, 0, 0xFFFFFFFFu); }},
        {"data offset past the file", [](ByteVector& b) { RawFile::StoreBigEndian(b, 12, uint32_t(b.size() + 1)); }},
        {"file size past the source", [](ByteVector& b) { RawFile::StoreBigEndian(b, 4, uint32_t(b.size() + 1)); }},
        {"metadata past the file", [](ByteVector& b) { RawFile::StoreBigEndian(b, 0, uint32_t(b.size())); }},
        {"byte order 2", [](ByteVector& b) { b[16] = 2; }},
        {"old version, metadata size 0", [](ByteVector& b) {
             // Version 5 keeps its metadata at the end, where the size also counts the byte order
             // flag, so a size of 0 leaves no room even for that byte.
             RawFile::StoreBigEndian(b, 8, 5);
             RawFile::StoreBigEndian(b, 0, 0);
         }},
        {"old version, metadata larger than the file", [](ByteVector& b) {
             // The start of trailing metadata is found by going back from the end of the file; a
             // size one larger than the file would put it before the first byte.
             RawFile::StoreBigEndian(b, 8, 5);
             RawFile::StoreBigEndian(b, 0, uint32_t(b.size() + 1));
         }},
    };
    for (const Case& test : cases) {
        // Builds a new file for each case, so that one case's damage can't carry over into the
        // next.
        ByteVector bytes = WrittenFile();
        test.damage(bytes);
        MemoryBlocks source(bytes);
        ObjectFile file;
        ConsoleCapture::Text().clear();
        EXPECT_FALSE(source.Open(file)) << test.name;
        EXPECT_EQ("", ConsoleCapture::Text()) << test.name;
        // A refused open leaves the object as if nothing had been opened: no block reader and an
        // empty table.
        EXPECT_EQ(nullptr, file.GetBlockReader()) << test.name;
        EXPECT_EQ(0u, file.GetObjectTable().size()) << test.name;
    }
}

// Unlike a bad header, a file that can't be opened on disk is reported, exactly once.
TEST_F(ObjectFileTest, MissingFileOnDiskIsRefused)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/absent";
    ObjectFile file;
    EXPECT_FALSE(file.OpenFile(path.c_str(), nullptr, ObjectFile::kFileBlockSize, 2, 0, 0));
    EXPECT_EQ(1u, ConsoleCapture::Count("Could not open file"));
}

// ---- Metadata refusals ----

TEST_F(ObjectFileTest, OtherBuildTargetIsReportedAndRefused)
{
    RawFile raw;
    // RawFile's default of 9 is accepted by the other tests; 8 stands for a different target, and
    // the message has to name that number.
    raw.platform = 8;
    raw.AddObject(1, SampleAsset::kClassID, SampleBytes(1, "a"));
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    EXPECT_FALSE(source.Open(file));
    const std::string target =
        "The file can not be loaded because it was created for another build target that is not compatible with "
        "this platform.\nPlease make sure to build asset bundles using the build target platform that it is used "
        "by.\nFile's Build target is: 8\n";
    const std::string& log = ConsoleCapture::Text();
    ASSERT_NE(std::string::npos, log.find(target));
    // Searches from the position of the first message, so the corruption message has to come after
    // the explanation of the build target.
    EXPECT_NE(std::string::npos, log.find(kCorrupted, log.find(target)));
}

// Checks the boundary exactly: an entry that ends at the last data byte is accepted, and one that
// ends a single byte later is refused.
TEST_F(ObjectFileTest, ObjectEntryMustEndInsideTheObjectData)
{
    // In version 9 the object data ends with the file. In version 5 the metadata follows it, so an
    // entry one byte too long still lies inside the file and has to be measured against the end of
    // the data.
    for (uint32_t version : {9u, 5u}) {
        for (uint32_t extra : {0u, 1u}) {
            RawFile raw;
            raw.version = version;
            raw.AddObject(1, SampleAsset::kClassID, SampleBytes(1, "a"));
            raw.entries[0].byteSize = static_cast<uint32_t>(raw.data.size()) + extra;
            MemoryBlocks source(raw.Build());
            ObjectFile file;
            ConsoleCapture::Text().clear();
            // The built-in option skips the engine version check. A version 5 file stores no
            // engine version and would otherwise be refused even when its entry is sound.
            EXPECT_EQ(extra == 0, source.Open(file, kBuiltinResourceFile)) << version << " " << extra;
            EXPECT_EQ(extra == 0 ? 0u : 1u, ConsoleCapture::Count(kCorrupted)) << version << " " << extra;
        }
    }
}

// The header stays valid in these cases and the fault lies in the metadata, so unlike a header
// refusal each one must log the corruption message once.
TEST_F(ObjectFileTest, DamagedTablesAreRefusedAsCorrupted)
{
    struct Case {
        const char* name;
        std::function<void(RawFile&)> damage;
    };
    const Case cases[] = {
        {"negative byte start", [](RawFile& r) { r.entries[0].byteStart = 0x80000000u; }},
        {"negative byte size", [](RawFile& r) { r.entries[0].byteSize = 0xFFFFFFFCu; }},
        {"start plus size wraps", [](RawFile& r) {
             // Each value alone is positive as a signed 32-bit number, but their sum, 0xFFFFFFE0,
             // is -32 in that type and would pass a plain comparison with the data size.
             r.entries[0].byteStart = 0x7FFFFFF0u;
             r.entries[0].byteSize = 0x7FFFFFF0u;
         }},
        {"descending local ids", [](RawFile& r) { r.entries[1].localID = 1; }},
        {"repeated local id", [](RawFile& r) { r.entries[1].localID = r.entries[0].localID; }},
        {"long ids equal in their low 32 bits", [](RawFile& r) {
             // As 64-bit numbers these IDs ascend, but both keep the low word 5, so they collide
             // once shortened to 32 bits.
             r.longIDs = true;
             r.entries[0].localID = 5;
             r.entries[1].localID = (uint64_t{1} << 32) | 5;
         }},
        {"long ids descending in their low 32 bits", [](RawFile& r) {
             // Ascending as 64-bit numbers, but 6 followed by 5 after shortening, which breaks the
             // sorted order of the table.
             r.longIDs = true;
             r.entries[0].localID = 6;
             r.entries[1].localID = (uint64_t{1} << 32) | 5;
         }},
        {"engine version without terminator", [](RawFile& r) {
             // Clearing the entries takes the version comparison out of play, since a file without
             // objects may name any version. The refusal then comes from the string alone.
             r.engineVersion.assign(3000, 'v');
             r.entries.clear();
         }},
    };
    for (const Case& test : cases) {
        RawFile raw;
        raw.AddObject(3, SampleAsset::kClassID, SampleBytes(1, "a"));
        raw.AddObject(4, SampleAsset::kClassID, SampleBytes(2, "b"));
        test.damage(raw);
        ByteVector bytes = raw.Build();
        // This damage has to be done on the finished bytes, because Build works out the metadata
        // size itself. With the size set to 100, the metadata is 100 letters and holds no
        // terminating zero.
        if (std::string(test.name) == "engine version without terminator") {
            // Cut the metadata inside the version string.
            RawFile::StoreBigEndian(bytes, 0, 100);
        }
        MemoryBlocks source(bytes);
        ObjectFile file;
        ConsoleCapture::Text().clear();
        EXPECT_FALSE(source.Open(file)) << test.name;
        EXPECT_EQ(1u, ConsoleCapture::Count(kCorrupted)) << test.name;
        EXPECT_FALSE(file.IsObjectAvailable(3)) << test.name;
    }
}

// Overwrites the object count or the external count in a finished file with a number the metadata
// can't possibly hold, and expects the open to be refused as corrupt.
TEST_F(ObjectFileTest, CountsBeyondTheMetadataAreRefusedBeforeAllocating)
{
    for (bool externals : {false, true}) {
        RawFile raw;
        raw.AddObject(1, SampleAsset::kClassID, SampleBytes(1, "a"));
        raw.externals.resize(1);
        ByteVector bytes = raw.Build();
        // The object count follows the version string and three words; the
        // external count follows the single 20-byte entry.
        const size_t countAt = 20 + raw.engineVersion.size() + 1 + 12;
        // Skips the object count itself (4 bytes) and its one entry with a short ID: four words
        // for ID, start, size and type plus two halves for class and destroyed flag, 4 * 4 + 2 * 2
        // = 20.
        const size_t at = externals ? countAt + 4 + 20 : countAt;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = 0xFF;
        // The object count becomes 0xFFFFFFFF. For the externals the highest byte is lowered to
        // 0x7F, giving 0x7FFFFFFF, so that count stays positive even as a signed number and must
        // be refused for its size.
        if (externals)
            bytes[at + 3] = 0x7F;
        MemoryBlocks source(bytes);
        ObjectFile file;
        ConsoleCapture::Text().clear();
        EXPECT_FALSE(source.Open(file)) << externals;
        EXPECT_EQ(1u, ConsoleCapture::Count(kCorrupted)) << externals;
    }
}

// ---- Class ids, long ids, type trees ----

TEST_F(ObjectFileTest, ClassAndTypeID1012ReadAs1011)
{
    RawFile raw;
    // The table stores 1012 in both fields and both must read back as 1011. The object then
    // becomes a SampleAsset, which is registered under 1011 alone.
    raw.AddObject(1, 1012, SampleBytes(42, "alias"));
    raw.entries[0].typeID = 1012;
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    EXPECT_EQ(1011, file.GetObjectTable()[0].classID);
    EXPECT_EQ(1011, file.GetObjectTable()[0].typeID);
    EXPECT_EQ(1011, file.ClassIDOf(1));
    auto* asset = static_cast<SampleAsset*>(Read(file, 1, 2));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(42, asset->number);
}

// Local IDs stored with 64 bits are known by their low half once the file is open, in either byte
// order.
TEST_F(ObjectFileTest, LongIDsKeepTheirLow32Bits)
{
    for (bool swapped : {false, true}) {
        RawFile raw;
        raw.swapped = swapped;
        raw.longIDs = true;
        // The ID has 1 in its high word and 5 in its low word. If the two words were taken in the
        // wrong order, the object would turn up as 1 instead of 5.
        raw.AddObject((uint64_t{1} << 32) | 5, SampleAsset::kClassID, SampleBytes(5, "five"));
        raw.AddObject(9, SampleAsset::kClassID, SampleBytes(9, "nine"));
        MemoryBlocks source(raw.Build());
        ObjectFile file;
        ASSERT_TRUE(source.Open(file)) << swapped;
        EXPECT_TRUE(file.IsObjectAvailable(5)) << swapped;
        EXPECT_TRUE(file.IsObjectAvailable(9)) << swapped;
        EXPECT_EQ(9, file.HighestLocalID()) << swapped;
    }
    // Reads an object by its shortened ID. This uses an unswapped file, since a swapped one opens
    // but gives no objects.
    RawFile raw;
    raw.longIDs = true;
    raw.AddObject((uint64_t{1} << 32) | 5, SampleAsset::kClassID, SampleBytes(5, "five"));
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    auto* asset = static_cast<SampleAsset*>(Read(file, 5, 2));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ("five", asset->name);
}

// The count announces one tree but typeTrees stays empty, so the long-ID word and the object table
// stand where the tree's data is expected.
TEST_F(ObjectFileTest, ATypeTreeCountWithoutItsTreesIsCorrupt)
{
    RawFile raw;
    raw.typeTreeCount = 1;
    raw.engineVersion = "0.1.0a1";
    raw.AddObject(1, SampleAsset::kClassID, SampleBytes(3, "t"));
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    EXPECT_FALSE(source.Open(file));
    EXPECT_EQ(1u, ConsoleCapture::Count(kCorrupted));
}

// ---- Engine version check ----

TEST_F(ObjectFileTest, EngineVersionCheck)
{
    struct Case {
        std::string version;
        bool withObjects;
        uint32_t options;
        bool opens;
    };
    // Apart from the engine's own version, a string passes when it ends in a newline followed by
    // exactly 1, whatever stands before it; "x\n1\n" fails because of what follows the 1. The last
    // two cases show that the check does not apply to a file without objects or to a built-in
    // resource file.
    const Case cases[] = {
        {ObjectFile::EngineVersion(), true, 0, true},
        {"x\n1", true, 0, true},
        {"anything at all\n1", true, 0, true},
        {"x\n2", true, 0, false},
        {"x\n1\n", true, 0, false},
        {"0.9.0f1", true, 0, false},
        {"", true, 0, false},
        {"x\n2", false, 0, true},
        {"x\n2", true, kBuiltinResourceFile, true},
    };
    for (const Case& test : cases) {
        RawFile raw;
        raw.engineVersion = test.version;
        if (test.withObjects)
            raw.AddObject(1, SampleAsset::kClassID, SampleBytes(1, "a"));
        MemoryBlocks source(raw.Build());
        ObjectFile file;
        ConsoleCapture::Text().clear();
        EXPECT_EQ(test.opens, source.Open(file, test.options)) << test.version;
        // An accepted version must not leave even a warning behind.
        if (test.opens) {
            EXPECT_EQ("", ConsoleCapture::Text()) << test.version;
            continue;
        }
        // The message quotes the stored version unchanged, including any newline in it, and the
        // general corruption message is logged as well.
        const std::string expected = "Invalid serialized file version. File: \"none\". Expected version: " +
                                     std::string(ObjectFile::EngineVersion()) + ". Actual version: " +
                                     test.version + ".";
        EXPECT_EQ(1u, ConsoleCapture::Count(expected)) << test.version;
        EXPECT_EQ(1u, ConsoleCapture::Count(kCorrupted)) << test.version;
    }
}

// ---- Older layouts ----

TEST_F(ObjectFileTest, OlderFormatVersionsKeepTheMetadataAtTheEnd)
{
    // Takes in both sides of each layout change RawFile knows at versions 5, 6, 7 and 8. Version 9
    // is what the other tests use by default.
    for (uint32_t version : {0u, 2u, 4u, 5u, 6u, 7u, 8u}) {
        RawFile raw;
        raw.version = version;
        raw.AddObject(2, SampleAsset::kClassID, SampleBytes(20, "old"));
        raw.AddObject(3, SampleAsset::kClassID, SampleBytes(30, "older", {1.0f}));
        RawFile::External external;
        external.path = "sharedassets1.assets";
        external.type = 3;
        external.identifier[0] = 0xAB;
        raw.externals.push_back(external);
        MemoryBlocks source(raw.Build());
        ObjectFile file;
        ConsoleCapture::Text().clear();
        // Files of older layouts name no matching engine version: only the
        // built-in resource files skip the check.
        ASSERT_TRUE(source.Open(file, kBuiltinResourceFile)) << version;
        ASSERT_EQ(1u, file.GetExternalCount()) << version;
        EXPECT_EQ("sharedassets1.assets", file.GetExternal(0).pathName) << version;
        // Externals carry a type and an identifier from version 5 on; for earlier files both must
        // come out as zero, not as leftover bytes.
        EXPECT_EQ(version >= 5 ? 3 : 0, file.GetExternal(0).type) << version;
        EXPECT_EQ(version >= 5 ? 0xAB : 0, file.GetExternal(0).identifier[0]) << version;
        // Files before version 8 store no platform, and the value reported for them is -2.
        EXPECT_EQ(version >= 8 ? ObjectFile::kTargetPlatform : -2, file.GetTargetPlatform()) << version;
        // Objects from earlier rounds are still alive, so the version is worked into the instance
        // ID: 100 for version 0 up to 116 for version 8.
        auto* asset = static_cast<SampleAsset*>(Read(file, 3, 2 * static_cast<InstanceID>(version) + 100));
        ASSERT_NE(nullptr, asset) << version;
        EXPECT_EQ("older", asset->name) << version;
        EXPECT_EQ(std::vector<float>{1.0f}, asset->weights) << version;
        // Objects from a built-in resource file get hide flags 15, whereas those from a normal
        // file get 0.
        EXPECT_EQ(15u, asset->GetHideFlags()) << version;
        EXPECT_EQ("", ConsoleCapture::Text()) << version;

        ObjectFile checked;
        MemoryBlocks again(raw.Build());
        // Opens the same bytes without the built-in option. From version 7 the metadata names the
        // engine version, which matches, so the file opens; versions 0 to 6 name none and are
        // refused.
        EXPECT_EQ(version >= 7, again.Open(checked)) << version;
    }
}

// ---- Byte-swapped files ----

TEST_F(ObjectFileTest, ByteSwappedFileOpensButGivesNoObjects)
{
    RawFile raw;
    // Affects the metadata alone: the header keeps its fixed order and the object bytes stay as
    // they were written.
    raw.swapped = true;
    raw.AddObject(4, SampleAsset::kClassID, SampleBytes(1, "a"));
    // Four different bytes, so a missing or incomplete swap would give another number; read
    // without swapping, it would be 0x04030201. The same goes for the external's type below.
    raw.AddObject(0x01020304, SampleAsset::kClassID, SampleBytes(2, "b"));
    RawFile::External external;
    external.path = "other.assets";
    external.type = 0x0A0B0C0D;
    external.identifier[1] = 0x77;
    raw.externals.push_back(external);
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    EXPECT_TRUE(file.IsSwapped());
    EXPECT_TRUE(file.IsObjectAvailable(4));
    EXPECT_EQ(0x01020304, file.HighestLocalID());
    EXPECT_EQ(SampleAsset::kClassID, file.ClassIDOf(4));
    ASSERT_EQ(1u, file.GetExternalCount());
    EXPECT_EQ(0x0A0B0C0D, file.GetExternal(0).type);
    // The identifier is stored as swapped words, so byte 1 is back in its place just when each
    // word has been swapped back.
    EXPECT_EQ(0x77, file.GetExternal(0).identifier[1]);
    EXPECT_EQ("other.assets", file.GetExternal(0).pathName);
    EXPECT_EQ("", ConsoleCapture::Text());

    EXPECT_EQ(nullptr, Read(file, 4, 2));
    EXPECT_EQ(nullptr, Read(file, 0x01020304, 4));
    EXPECT_EQ(nullptr, Object::FindInstanceID(2));
    // Two reads were refused but the message is there once, so it is given once for the file and
    // not for each object.
    EXPECT_EQ(1u, ConsoleCapture::Count("was written in the other byte order; its objects can not be read."));
}

// ---- Object reads ----

TEST_F(ObjectFileTest, MismatchedObjectSizesAreReportedAndTheObjectKept)
{
    ShortReadAsset shortRead(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    shortRead.first = 5;
    shortRead.second = 6;
    ObjectFileWriter writer;
    writer.AddObject(1, shortRead);
    LabeledArray<uint8_t> written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    ASSERT_TRUE(writer.WriteToBytes(written));
    MemoryBlocks source(ToVector(written));
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    auto* object = static_cast<ShortReadAsset*>(Read(file, 1, 2));
    ASSERT_NE(nullptr, object);
    // The part that was read is kept: the mismatch is reported, yet the caller still gets the
    // object.
    EXPECT_EQ(5, object->first);
    EXPECT_EQ(1u, ConsoleCapture::Count(
                      "Mismatched serialization in the builtin class 'ShortReadAsset'. (Read 4 bytes but expected 8 "
                      "bytes)"));

    RawFile raw;
    // Script behaviours have a message of their own for the same situation. The 64 zero bytes are
    // more than the class reads, and the checks below leave out how many it does read.
    raw.AddObject(1, static_cast<uint16_t>(ClassIDs::ScriptBehaviour), ByteVector(64, 0));
    MemoryBlocks scripts(raw.Build());
    ObjectFile scriptFile;
    ASSERT_TRUE(scripts.Open(scriptFile));
    ConsoleCapture::Text().clear();
    EXPECT_NE(nullptr, Read(scriptFile, 1, 4));
    EXPECT_EQ(1u, ConsoleCapture::Count("A script behaviour has a different serialization layout when loading. (Read "));
    EXPECT_EQ(1u, ConsoleCapture::Count(" bytes but expected 64 bytes)\nDid you #ifdef ORVANE_EDITOR a section of "
                                        "your serialized properties in any of your scripts?"));
}

// A length that can't be right empties the field it belongs to, but neither loses the fields
// before it nor makes the read fail.
TEST_F(ObjectFileTest, DamagedObjectDataGivesZerosForTheDamagedPart)
{
    ByteVector bytes = SampleBytes(77, "abcd", {1.0f, 2.0f});
    // The name's length becomes far larger than the object.
    bytes[4] = 0xFF;
    // Bytes 4 and 5 are the low half of the name's length, after the 4-byte number. The length
    // goes from 4 to 0xFFFF = 65535.
    bytes[5] = 0xFF;
    RawFile raw;
    raw.AddObject(1, SampleAsset::kClassID, bytes);
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    auto* asset = static_cast<SampleAsset*>(Read(file, 1, 2));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(77, asset->number);
    EXPECT_TRUE(asset->name.empty());
    EXPECT_GE(ConsoleCapture::Count("is corrupted! Remove it and launch orvane again!"), 1u);
    EXPECT_EQ(1u, ConsoleCapture::Count("Mismatched serialization in the builtin class 'SampleAsset'."));
}

// Covers the ways a read can give no object: a missing or destroyed entry is passed over silently,
// while a class that can't be produced is reported with its ID.
TEST_F(ObjectFileTest, MissingDestroyedAndUnproducibleObjects)
{
    RawFile raw;
    raw.AddObject(1, SampleAsset::kClassID, SampleBytes(1, "a"));
    raw.AddObject(2, SampleAsset::kClassID, SampleBytes(2, "b"));
    raw.entries[1].destroyed = 1;
    // Class 999 has no record, and the Object class in the next entry has one but can't be
    // produced. Both have valid table entries, so the file still opens.
    raw.AddObject(3, 999, ByteVector(4, 0));
    raw.AddObject(4, static_cast<uint16_t>(ClassIDs::Object), ByteVector(4, 0));
    raw.AddObject(5, static_cast<uint16_t>(ClassIDs::Transform), ByteVector());
    MemoryBlocks source(raw.Build());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));

    EXPECT_TRUE(file.IsObjectAvailable(1));
    EXPECT_FALSE(file.IsObjectAvailable(2));
    EXPECT_FALSE(file.IsObjectAvailable(6));
    EXPECT_EQ(kNoClassID, file.ClassIDOf(6));
    LabeledArray<int32_t> loadable{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    // A value placed in the list beforehand must survive, which shows that the IDs are appended.
    // Of the file's own entries, 2 is destroyed and 3 and 4 can't be produced, leaving 1 and 5.
    loadable.push_back(-1);
    file.CollectLoadableLocalIDs(loadable);
    EXPECT_EQ((std::vector<int32_t>{-1, 1, 5}), std::vector<int32_t>(loadable.begin(), loadable.end()));

    EXPECT_EQ(nullptr, Read(file, 2, 2));
    EXPECT_EQ(nullptr, Read(file, 6, 2));
    SampleAsset given(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Object* object = &given;
    // Reading a destroyed entry into a given object must leave both the pointer and the object
    // alone, not set the pointer to null.
    file.ReadObject(2, 2, ObjectCreationMode::Register, true, object);
    EXPECT_EQ(&given, object);
    EXPECT_FALSE(given.IsPersistent());
    EXPECT_EQ("", ConsoleCapture::Text());

    EXPECT_EQ(nullptr, Read(file, 3, 2));
    EXPECT_EQ(1u, ConsoleCapture::Count("Could not produce class with ID 999"));
    EXPECT_EQ(nullptr, Read(file, 4, 2));
    EXPECT_EQ(1u, ConsoleCapture::Count("Could not produce class with ID 0"));
    // The failed reads were given instance ID 2, and none of them may leave an object registered
    // under it.
    EXPECT_EQ(nullptr, Object::FindInstanceID(2));
}

TEST_F(ObjectFileTest, ObjectsReadInAnyOrderAreTheOnesTheirLocalIDsName)
{
    // Reads in table order take the entry after the last one read; any other
    // order, repeats, missing ids and entries inserted while open must still
    // find exactly the entry of the id asked for.
    struct Case {
        const char* name;
        std::vector<int32_t> order;
        std::vector<int32_t> destroyedBefore;
    };
    // Marking 0 as destroyed in the last case puts a new entry at the front and moves the others
    // up by one, just before ID 3 is due. A remembered table position would then point at the
    // wrong entry for the reads that follow.
    const std::vector<Case> cases = {
        {"table order", {1, 2, 3, 4, 5, 6}, {}},
        {"reverse order", {6, 5, 4, 3, 2, 1}, {}},
        {"skips and repeats", {2, 2, 5, 1, 6, 3, 3, 4}, {}},
        {"missing ids between", {1, 9, 2, 0, 3, -1, 4, 5, 6}, {}},
        {"entries inserted before the next one", {1, 2, 3, 4, 5, 6}, {0, 3}},
    };
    RawFile raw;
    // Each object's number is 100 plus its local ID, so the value read shows which entry was
    // really used.
    for (int32_t id = 1; id <= 6; ++id)
        raw.AddObject(static_cast<uint64_t>(id), SampleAsset::kClassID, SampleBytes(100 + id, "entry"));
    const ByteVector bytes = raw.Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBlocks source(bytes);
        ObjectFile file;
        ASSERT_TRUE(source.Open(file));
        for (int32_t id : c.order) {
            if (id == 3)
                for (int32_t destroyed : c.destroyedBefore)
                    file.MarkObjectDestroyed(destroyed);
            // The ID grows with each object created, across all cases, so no two living objects
            // share one. A failed read uses none up, and the next read takes the same ID.
            Object* object = Read(file, id, 2 * static_cast<InstanceID>(m_Created.size()) + 1000);
            // IDs outside 1 to 6 have no entry, and 3 is gone in the case that marks it destroyed;
            // these reads must give null without logging anything.
            if (id < 1 || id > 6 || (id == 3 && !c.destroyedBefore.empty())) {
                EXPECT_EQ(nullptr, object) << id;
                continue;
            }
            ASSERT_NE(nullptr, object) << id;
            EXPECT_EQ(100 + id, static_cast<SampleAsset*>(object)->number);
        }
    }
    EXPECT_EQ("", ConsoleCapture::Text());
}

// ---- Changes made while open ----

TEST_F(ObjectFileTest, MarkObjectDestroyedKeepsTheTableSorted)
{
    MemoryBlocks source(WrittenFile());
    ObjectFile file;
    ASSERT_TRUE(source.Open(file));
    EXPECT_FALSE(file.IsModified());
    // True means that an existing object was marked. Its entry stays in the table, flagged as
    // destroyed.
    EXPECT_TRUE(file.MarkObjectDestroyed(2));
    EXPECT_TRUE(file.IsModified());
    EXPECT_FALSE(file.IsObjectAvailable(2));
    // An ID without an entry gives false, yet a destroyed entry is still inserted at its sorted
    // place: 5 goes between 2 and 7, and 9 at the end. This does not make the object available.
    EXPECT_FALSE(file.MarkObjectDestroyed(5));
    EXPECT_FALSE(file.MarkObjectDestroyed(9));
    std::vector<int32_t> ids;
    for (const ObjectFileEntry& entry : file.GetObjectTable())
        ids.push_back(entry.localID);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 5, 7, 9}), ids);
    EXPECT_FALSE(file.IsObjectAvailable(5));
    // Destroyed entries count here as well; the highest ID with an object behind it is still 7.
    EXPECT_EQ(9, file.HighestLocalID());
    EXPECT_EQ(nullptr, Read(file, 5, 2));
    LabeledArray<int32_t> loadable{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    file.CollectLoadableLocalIDs(loadable);
    EXPECT_EQ((std::vector<int32_t>{1, 7}), std::vector<int32_t>(loadable.begin(), loadable.end()));

    ExternalReference added;
    added.pathName = "level1";
    // An external added while the file is open goes to the end, so the indexes of the two already
    // there stay the same.
    file.AddExternal(added);
    ASSERT_EQ(3u, file.GetExternalCount());
    EXPECT_EQ("level1", file.GetExternal(2).pathName);
}

TEST_F(ObjectFileTest, CloseReleasesEverythingAndTheFileCanBeReopened)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/sharedassets0.assets";
    const ByteVector bytes = WrittenFile();
    ASSERT_TRUE(WriteBufferToFile(bytes.data(), bytes.size(), CoreString(path.c_str())));
    ObjectFile file;
    // The array has a slot for each of three images, and empty slots are null. OpenFile takes over
    // the images, so the test never deletes them.
    ResourceImage* images[3] = {nullptr, nullptr, new ResourceImage((path + ".resS").c_str(), true)};
    ASSERT_TRUE(file.OpenFile(path.c_str(), images, ObjectFile::kFileBlockSize, 2, 0, 0));
    EXPECT_EQ(images[2], file.GetResourceImage(2));
    // Close also releases the images it took over; the checks below expect the state of an object
    // that was never opened.
    file.Close();
    EXPECT_EQ(nullptr, file.GetBlockReader());
    EXPECT_EQ(nullptr, file.GetResourceImage(2));
    EXPECT_EQ(0u, file.GetObjectTable().size());
    EXPECT_EQ(0u, file.GetExternalCount());
    EXPECT_EQ(0, file.HighestLocalID());

    // A refused open still takes (and releases) the images it was given.
    ResourceImage* refused[3] = {new ResourceImage((path + ".resS").c_str(), true), nullptr, nullptr};
    EXPECT_FALSE(file.OpenFile((path + ".missing").c_str(), refused, ObjectFile::kFileBlockSize, 2, 0, 0));
    EXPECT_EQ(nullptr, file.GetResourceImage(0));

    // The same object opens again after both a Close and a refused open, this time without images,
    // and its objects can be read as before.
    ASSERT_TRUE(file.OpenFile(path.c_str(), nullptr, ObjectFile::kFileBlockSize, 2, 0, 0));
    EXPECT_EQ(3u, file.GetObjectTable().size());
    EXPECT_NE(nullptr, Read(file, 1, 2));
}

}  // namespace
