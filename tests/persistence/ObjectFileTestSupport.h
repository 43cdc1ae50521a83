/*
 * Gives the ObjectFile tests classes to load, a runtime start and two ways to supply file bytes.
 * One field list drives SampleAsset's writing, type tree and reading, so its bytes round-trip,
 * while ShortReadAsset reads back less than it wrote. StartObjectFileRuntime registers both
 * classes and has to run before a file can produce them. RawFile holds a file's parts as plain
 * fields that a test may alter; Build then lays them out for the chosen version and fills in the
 * header. MemoryBlocks keeps its own copy of such bytes and passes them to an ObjectFile block by
 * block.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// An asset with a field of every kind the serialized files carry.
class SampleAsset : public Object {
public:
    static constexpr ClassID kClassID = 1011;

    SampleAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }

    int32_t number = 0;
    CoreString name;
    std::vector<float> weights;
    PPtr<Object> link;
    bool flag = false;
    // Options of the last read.
    uint32_t readOptions = 0;

    // The call order is the byte layout: number takes bytes 0 to 3 and the length of name starts
    // at byte 4, which the damaged-data test overwrites by position. Writing, type tree and
    // reading share this one list, so a field added here reaches all three at once.
    template <class TransferT>
    void TransferFields(TransferT& transfer)
    {
        transfer.Transfer(number, "m_Number");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(weights, "m_Weights");
        transfer.Transfer(link, "m_Link");
        transfer.Transfer(flag, "m_Flag");
        // The flag comes last, so the padding after it brings the end of the object's data to a
        // 4-byte boundary.
        transfer.AlignTo4();
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override { TransferFields(transfer); }
    void TransferRead(BinaryReadTransfer& transfer) override
    {
        readOptions = transfer.GetOptions();
        TransferFields(transfer);
    }
};

// Writes two words and reads only the first: a layout that changed between
// writing and reading.
class ShortReadAsset : public Object {
public:
    static constexpr ClassID kClassID = 1020;

    ShortReadAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }

    int32_t first = 0;
    int32_t second = 0;

    void TransferWrite(BinaryWriteTransfer& transfer) override
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    // Takes 4 of the 8 written bytes and leaves second at 0, which is what provokes the size
    // mismatch report.
    void TransferRead(BinaryReadTransfer& transfer) override { transfer.Transfer(first, "first"); }
};

// Engine start as far as objects need it: memory, the runtime callbacks, the
// class list, plus the sample classes above.
inline void StartObjectFileRuntime()
{
    // The sample records name ClassIDs::Object as their base, so they are added after the engine's
    // own classes. The test fixture calls this from SetUp, so it runs again for each test.
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    RegisterAllClasses();
    Object::AddClassRecord(SampleAsset::kClassID, ClassIDs::Object, "SampleAsset", sizeof(SampleAsset),
                           &ProduceObject<SampleAsset>, false);
    Object::AddClassRecord(ShortReadAsset::kClassID, ClassIDs::Object, "ShortReadAsset", sizeof(ShortReadAsset),
                           &ProduceObject<ShortReadAsset>, false);
}

// Bytes held in the 102400-byte blocks ObjectFile::OpenMemory reads.
class MemoryBlocks {
public:
    explicit MemoryBlocks(const std::vector<uint8_t>& bytes) : m_Bytes(bytes)
    {
        // The blocks are pointers into one buffer, not copies: 250000 bytes give pointers at 0,
        // 102400 and 204800, the last block being shorter.
        for (size_t at = 0; at < m_Bytes.size(); at += ObjectFile::kMemoryBlockSize)
            m_Blocks.push_back(m_Bytes.data() + at);
        // Empty input skips the loop; one entry is still added so that the block table itself is
        // not empty.
        if (m_Blocks.empty())
            m_Blocks.push_back(m_Bytes.data());
    }
    // Copying is disabled because m_Blocks points into this object's own m_Bytes; a copied table
    // would still point into the source object.
    MemoryBlocks(const MemoryBlocks&) = delete;
    MemoryBlocks& operator=(const MemoryBlocks&) = delete;

    bool Open(ObjectFile& file, uint32_t options = 0, uint32_t startOffset = 0)
    {
        return file.OpenMemory(m_Blocks.data(), m_Bytes.size(), startOffset, options);
    }

private:
    std::vector<uint8_t> m_Bytes;
    std::vector<uint8_t*> m_Blocks;
};

// Builds serialized files byte by byte, for layouts and damage the engine's
// writer never produces. Entry byte starts are relative to the object data,
// which follows the header (versions below 9) or the metadata (version 9).
struct RawFile {
    struct Entry {
        uint64_t localID = 0;
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        uint32_t typeID = 0;
        uint16_t classID = 0;
        uint16_t destroyed = 0;
    };
    struct External {
        std::string path;
        uint8_t identifier[16] = {};
        uint32_t type = 0;
    };

    // Decides which parts Metadata and Build emit: external identifiers and types from 5, a
    // further string per external from 6, the engine version and the long-ID word from 7, the
    // platform from 8, and metadata ahead of the data from 9.
    uint32_t version = 9;
    bool swapped = false;
    std::string engineVersion = ObjectFile::EngineVersion();
    uint32_t platform = 9;
    uint32_t typeTreeCount = 0;
    // The stored trees, as they follow the count.
    std::vector<uint8_t> typeTrees;
    bool longIDs = false;
    std::vector<Entry> entries;
    std::vector<External> externals;
    std::vector<uint8_t> data;

    // Appends one object's data (padded to 4) and its entry.
    void AddObject(uint64_t localID, uint16_t classID, const std::vector<uint8_t>& bytes)
    {
        // Start and size are taken before the data is appended and padded, so byteSize stays the
        // unpadded length. IDs are neither sorted nor checked here, which lets tests store bad
        // tables.
        Entry entry;
        entry.localID = localID;
        entry.byteStart = static_cast<uint32_t>(data.size());
        entry.byteSize = static_cast<uint32_t>(bytes.size());
        entry.typeID = classID;
        entry.classID = classID;
        entries.push_back(entry);
        data.insert(data.end(), bytes.begin(), bytes.end());
        // Rounds up to a multiple of 4, so 5 bytes become (5 + 3) / 4 * 4 = 8 and the next object
        // starts aligned.
        data.resize((data.size() + 3) / 4 * 4, 0);
    }

    std::vector<uint8_t> Metadata() const
    {
        std::vector<uint8_t> out;
        if (version >= 7)
            String(out, engineVersion);
        if (version >= 8)
            Word(out, platform);
        Word(out, typeTreeCount);
        out.insert(out.end(), typeTrees.begin(), typeTrees.end());
        if (version >= 7)
            Word(out, longIDs ? 1 : 0);
        Word(out, static_cast<uint32_t>(entries.size()));
        // Versions below 9 store offsets from the start of the file, so the 20 header bytes are
        // added; version 9 has a data offset in its header instead.
        const uint32_t dataBase = version >= 9 ? 0 : kHeaderSize;
        for (const Entry& entry : entries) {
            if (longIDs) {
                // The low word comes first in the target's order, second when swapped.
                Word(out, static_cast<uint32_t>(swapped ? entry.localID >> 32 : entry.localID));
                Word(out, static_cast<uint32_t>(swapped ? entry.localID : entry.localID >> 32));
            } else {
                Word(out, static_cast<uint32_t>(entry.localID));
            }
            Word(out, entry.byteStart + dataBase);
            Word(out, entry.byteSize);
            Word(out, entry.typeID);
            Half(out, entry.classID);
            Half(out, entry.destroyed);
        }
        Word(out, static_cast<uint32_t>(externals.size()));
        for (const External& external : externals) {
            if (version >= 6)
                String(out, "");
            if (version >= 5) {
                for (int i = 0; i < 4; ++i) {
                    // Identifiers travel as four words, so a swapped file reverses the bytes
                    // within each word. On a little-endian host, bytes 00 77 00 00 load as 0x7700
                    // and are stored swapped as 00 00 77 00.
                    uint32_t word = 0;
                    std::memcpy(&word, external.identifier + 4 * i, 4);
                    Word(out, word);
                }
                Word(out, external.type);
            }
            String(out, external.path);
        }
        if (version >= 5)
            String(out, "");
        return out;
    }

    std::vector<uint8_t> Build() const
    {
        const std::vector<uint8_t> metadata = Metadata();
        std::vector<uint8_t> file(kHeaderSize, 0);
        if (version >= 9) {
            // Rounds the data start up to 16: with 50 metadata bytes, (20 + 50 + 15) / 16 * 16 =
            // 80, and the gap is filled with zeros.
            const size_t dataOffset = (kHeaderSize + metadata.size() + 15) / 16 * 16;
            file.insert(file.end(), metadata.begin(), metadata.end());
            file.resize(dataOffset, 0);
            file.insert(file.end(), data.begin(), data.end());
            // Header stores the vector's current size as the file size, so it has to run after the
            // last append.
            Header(file, static_cast<uint32_t>(metadata.size()), static_cast<uint32_t>(dataOffset));
            file[16] = swapped ? 1 : 0;
        } else {
            file.insert(file.end(), data.begin(), data.end());
            // In the older layouts the byte order flag leads the metadata at the end of the file,
            // and the stored metadata size counts it, hence the + 1 below.
            file.push_back(swapped ? 1 : 0);
            file.insert(file.end(), metadata.begin(), metadata.end());
            Header(file, static_cast<uint32_t>(metadata.size() + 1), 0);
        }
        return file;
    }

    static constexpr uint32_t kHeaderSize = 20;

    // Overwrites four bytes in place and needs at + 4 to lie within the vector. Header fields use
    // this order even when swapped is set; tests also use it to damage a finished header.
    static void StoreBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }

private:
    void Header(std::vector<uint8_t>& file, uint32_t metadataSize, uint32_t dataOffset) const
    {
        StoreBigEndian(file, 0, metadataSize);
        StoreBigEndian(file, 4, static_cast<uint32_t>(file.size()));
        StoreBigEndian(file, 8, version);
        StoreBigEndian(file, 12, dataOffset);
    }
    // Metadata words follow the swapped flag: 0x01020304 is stored as 04 03 02 01 normally and as
    // 01 02 03 04 when swapped.
    void Word(std::vector<uint8_t>& out, uint32_t value) const
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(swapped ? value >> (24 - 8 * i) : value >> (8 * i)));
    }
    void Half(std::vector<uint8_t>& out, uint16_t value) const
    {
        out.push_back(static_cast<uint8_t>(swapped ? value >> 8 : value));
        out.push_back(static_cast<uint8_t>(swapped ? value : value >> 8));
    }
    static void String(std::vector<uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
};
