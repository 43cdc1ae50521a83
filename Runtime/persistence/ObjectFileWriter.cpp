/*
 * Collects objects and external references and serializes them into one contiguous image: a fixed
 * header, a metadata block and an aligned data section. The object data is produced first, because
 * the object table in the metadata needs the start and size of each object, and the header in turn
 * needs the size of the metadata. Pending objects are kept sorted by local id, which fixes the
 * order of the data, the object table and the type trees alike. The image is built fully in
 * memory, and the file on disk is written from that finished buffer.
 */
#include "Runtime/persistence/ObjectFileWriter.h"

#include <algorithm>
#include <cstring>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"

namespace {

// Four big-endian 32-bit words, the byte-order byte at offset 16 and three bytes that stay zero.
constexpr size_t kWrittenHeaderSize = 20;
// Object data starts on this boundary after the metadata.
constexpr size_t kDataAlignment = 16;

using Bytes = LabeledArray<uint8_t>;

// Where one object's data landed in the data section.
struct WrittenObject {
    int32_t localID = 0;
    // Counted from the start of the data section, not from the start of the file.
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    ClassID classID = 0;
};

// Copies the value as it lies in memory, so metadata takes the byte order of the machine running
// this, unlike the header words, which go through StoreBigEndian32.
void AppendU32(Bytes& out, uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof(bytes));
    out.insert(out.end(), bytes, bytes + sizeof(bytes));
}

void AppendU16(Bytes& out, uint16_t value)
{
    uint8_t bytes[2];
    std::memcpy(bytes, &value, sizeof(bytes));
    out.insert(out.end(), bytes, bytes + sizeof(bytes));
}

// The terminating zero is stored as well, so an empty string still takes one byte.
void AppendString(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

void StoreBigEndian32(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// RoundUp(117, 16) is 132 / 16 * 16 = 128, while a multiple such as 128 stays as it is. The
// alignment must not be zero.
size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A tree's nodes in pre-order, each with its depth.
void AppendTypeTreeNodes(Bytes& out, const TypeTree& node, uint32_t depth)
{
    AppendU32(out, depth);
    AppendU32(out, static_cast<uint32_t>(node.m_ByteSize));
    AppendU32(out, static_cast<uint32_t>(node.m_IsArray));
    AppendU32(out, static_cast<uint32_t>(node.m_Version));
    AppendU32(out, static_cast<uint32_t>(node.m_MetaFlag));
    AppendString(out, node.m_Type.c_str());
    AppendString(out, node.m_Name.c_str());
    // No child count is stored, as nesting follows from order and depth: depths 0, 1, 2, 1
    // describe a root with two children, the first of which has a child of its own.
    for (const TypeTree& child : node.m_Children)
        AppendTypeTreeNodes(out, child, depth + 1);
}

// Counts the node itself too. The result is stored ahead of the nodes, so it must equal the number
// that AppendTypeTreeNodes emits for the same tree.
uint32_t CountTypeTreeNodes(const TypeTree& node)
{
    uint32_t count = 1;
    for (const TypeTree& child : node.m_Children)
        count += CountTypeTreeNodes(child);
    return count;
}

// Values are appended without padding, so the position of a field depends on the strings and
// counts before it, and the order of the calls is the layout itself.
Bytes BuildMetadata(const Bytes& typeTrees, const LabeledArray<WrittenObject>& objects,
                    const LabeledArray<ExternalReference>& externals)
{
    Bytes metadata{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
    AppendString(metadata, ObjectFile::EngineVersion());
    AppendU32(metadata, static_cast<uint32_t>(ObjectFile::kTargetPlatform));
    metadata.insert(metadata.end(), typeTrees.begin(), typeTrees.end());
    AppendU32(metadata, 0);  // 4-byte local ids
    AppendU32(metadata, static_cast<uint32_t>(objects.size()));
    for (const WrittenObject& object : objects) {
        AppendU32(metadata, static_cast<uint32_t>(object.localID));
        AppendU32(metadata, object.byteStart);
        AppendU32(metadata, object.byteSize);
        AppendU32(metadata, static_cast<uint32_t>(object.classID));  // type id
        AppendU16(metadata, static_cast<uint16_t>(object.classID));
        AppendU16(metadata, 0);  // not destroyed
    }
    AppendU32(metadata, static_cast<uint32_t>(externals.size()));
    for (const ExternalReference& external : externals) {
        AppendString(metadata, "");
        metadata.insert(metadata.end(), external.identifier, external.identifier + sizeof(external.identifier));
        AppendU32(metadata, static_cast<uint32_t>(external.type));
        AppendString(metadata, external.pathName.c_str());
    }
    AppendString(metadata, "");
    return metadata;
}

}  // namespace

ObjectFileWriter::ObjectFileWriter(uint32_t options)
    : m_Options(options),
      m_Objects(LabelAllocator<PendingObject>(MemoryLabel::Serialization)),
      m_Externals(LabelAllocator<ExternalReference>(MemoryLabel::Serialization))
{
}

ObjectFileWriter::~ObjectFileWriter() = default;

bool ObjectFileWriter::AddObject(int32_t localID, Object& object)
{
    // Finds the first entry whose id is not below localID: either the duplicate to refuse or the
    // spot that keeps the list sorted. With ids 1 and 5 present, 3 goes in before 5.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const PendingObject& pending, int32_t id) { return pending.localID < id; });
    if (it != m_Objects.end() && it->localID == localID)
        return false;
    m_Objects.insert(it, PendingObject{localID, &object});
    return true;
}

void ObjectFileWriter::AddExternal(const ExternalReference& external) { m_Externals.push_back(external); }

LabeledArray<uint8_t> ObjectFileWriter::BuildTypeTreeSection() const
{
    Bytes trees{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
    LabeledArray<ClassID> written{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    if (m_WriteTypeTrees) {
        for (const PendingObject& pending : m_Objects) {
            const ClassID classID = pending.object->GetClassID();
            // The first object of a class supplies the tree for that class; later ones are
            // skipped.
            if (pending.object->HasInstanceDefinedLayout() ||
                std::find(written.begin(), written.end(), classID) != written.end())
                continue;
            written.push_back(classID);
            TypeTree tree;
            // Uses the same option bits as the transfer in WriteToBytes, so the tree describes the
            // layout that is really written.
            BuildTypeTree(*pending.object, tree, m_Options | kSerializedFileData);
            AppendU32(trees, static_cast<uint32_t>(classID));
            AppendU32(trees, CountTypeTreeNodes(tree));
            AppendTypeTreeNodes(trees, tree, 0);
        }
    }
    // The count stands before the trees but is known only after they are built, hence the second
    // buffer. With type trees off, the section is just a zero count.
    Bytes section{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
    AppendU32(section, static_cast<uint32_t>(written.size()));
    section.insert(section.end(), trees.begin(), trees.end());
    return section;
}

bool ObjectFileWriter::WriteToBytes(LabeledArray<uint8_t>& bytes)
{
    bytes.clear();
    // All objects go through one transfer; each starts on a 4-byte boundary of
    // the data section, which itself starts on a kDataAlignment boundary.
    Bytes data{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
    LabeledArray<WrittenObject> written{LabelAllocator<WrittenObject>(MemoryLabel::Serialization)};
    written.reserve(m_Objects.size());
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(m_Options | kSerializedFileData);
    CacheWriteCursor& cursor = transfer.GetCursor();
    cursor.Begin(writer);
    for (const PendingObject& pending : m_Objects) {
        // Padding goes in before start is taken, so it belongs to no object: after 10 bytes at 0
        // the next object starts at 12, and the first keeps size 10.
        cursor.AlignTo4();
        const size_t start = cursor.Position();
        pending.object->TransferWrite(transfer);
        written.push_back({pending.localID, static_cast<uint32_t>(start),
                           static_cast<uint32_t>(cursor.Position() - start), pending.object->GetClassID()});
    }
    const size_t dataSize = cursor.Position();
    // bytes was cleared on entry, so returning here leaves it empty.
    if (!cursor.Complete() || data.size() != dataSize)
        return false;

    const Bytes metadata = BuildMetadata(BuildTypeTreeSection(), written, m_Externals);
    // With 100 bytes of metadata, 20 + 100 = 120 is rounded up to 128, leaving a gap of 8 bytes.
    const size_t dataOffset = RoundUp(kWrittenHeaderSize + metadata.size(), kDataAlignment);
    const size_t fileSize = dataOffset + data.size();
    // The header holds sizes in 32 bits. The narrowed starts and sizes in the object table depend
    // on this check too, since a data section too large for them makes the file too large as well.
    if (fileSize > UINT32_MAX)
        return false;

    // The zero fill provides the unused header bytes and the gap before the data.
    bytes.assign(fileSize, 0);
    StoreBigEndian32(bytes.data(), static_cast<uint32_t>(metadata.size()));
    StoreBigEndian32(bytes.data() + 4, static_cast<uint32_t>(fileSize));
    StoreBigEndian32(bytes.data() + 8, ObjectFile::kCurrentFormatVersion);
    StoreBigEndian32(bytes.data() + 12, static_cast<uint32_t>(dataOffset));
    bytes[16] = 0;  // the target's byte order
    std::memcpy(bytes.data() + kWrittenHeaderSize, metadata.data(), metadata.size());
    // An empty array may return a null pointer, which memcpy does not accept even for zero bytes.
    if (!data.empty())
        std::memcpy(bytes.data() + dataOffset, data.data(), data.size());
    return true;
}

bool ObjectFileWriter::WriteToFile(const char* path)
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
    if (!WriteToBytes(bytes))
        return false;
    return WriteBufferToFile(bytes.data(), bytes.size(), CoreString(path));
}
