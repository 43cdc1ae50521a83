/*
 * Opens a serialized file from disk or from memory blocks, checks its header, decodes its metadata
 * and then fills objects from the data it describes. Both open calls set up a reader and the
 * options and pass control to ReadHeader, which loads the metadata block whole and hands it to one
 * parser for either byte order. The parse leaves an object table and a list of type trees, both
 * sorted by id, and all later lookups are binary searches that rely on that order. ReadObject
 * finds an entry, creates the object if needed and reads its data directly or through a converter
 * built from the stored tree. A failed open closes the file again, so no half-parsed state is left
 * to read from.
 */
#include "Runtime/persistence/ObjectFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/utility/ByteOrder.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/CacheReaderBase.h"
#include "Runtime/persistence/FileCacherRead.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeConverter.h"

namespace {

// Four 32-bit words, then the byte order mark at offset 16 and three more bytes that are not
// looked at here.
constexpr size_t kHeaderSize = 20;
constexpr uint32_t kInvalidMetadataSize = 0xFFFFFFFFu;
// Options bit that presets the swapped flag before the header is read.
constexpr uint32_t kSwappedOption = 0x200;
// Class and type id stored for the same class under two numbers.
constexpr int32_t kAliasedClassID = 1012;
constexpr int32_t kAliasTargetClassID = 1011;
constexpr ClassID kScriptBehaviourClassID = 114;
constexpr uint32_t kAllHideFlags = 15;
// The fewest metadata bytes of a stored type-tree node: five words and two
// string terminators.
constexpr size_t kMinStoredNodeSize = 5 * 4 + 2;

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t ByteSwap32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint16_t ByteSwap16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

// Applied to the ids of stored trees and to those of object entries alike. If only one side were
// mapped, the search for an entry's tree would miss.
int32_t UnaliasClassID(int32_t id) { return id == kAliasedClassID ? kAliasTargetClassID : id; }

}  // namespace

// Reads the words, half-words and strings of a metadata block, every read
// checked against its end. A read past the end yields zeros and marks the
// parser failed.
class ObjectFile::MetadataParser {
public:
    // Keeps pointers into data and copies nothing, so the buffer must outlive the parser.
    MetadataParser(const uint8_t* data, size_t length, bool swapped)
        : m_Current(data), m_End(data + length), m_Swapped(swapped)
    {
    }

    bool Failed() const { return m_Failed; }
    bool IsSwapped() const { return m_Swapped; }
    void Fail() { m_Failed = true; }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Current); }

    // Because failure is remembered and gives zeros, callers can read several values in a row and
    // test Failed once, as long as they do so before using a value as a count or a size.
    uint32_t ReadU32()
    {
        uint32_t value = 0;
        if (Take(&value, sizeof(value)) && m_Swapped)
            value = ByteSwap32(value);
        return value;
    }
    // Swaps each word on its own, so a byte array stored as words comes out in the same order from
    // files of either byte order. The memcpy lets the destination have any alignment.
    void ReadWords(void* destination, size_t words)
    {
        auto* out = static_cast<uint8_t*>(destination);
        for (size_t i = 0; i < words; ++i) {
            const uint32_t word = ReadU32();
            std::memcpy(out + i * sizeof(word), &word, sizeof(word));
        }
    }
    // The next size bytes, read by the caller; the caller has checked that
    // they are there.
    const uint8_t* TakeBytes(size_t size)
    {
        // Neither tests nor sets the failure flag: a size above Remaining would move m_Current
        // past m_End and make the next Remaining wrap to a huge value.
        const uint8_t* bytes = m_Current;
        m_Current += size;
        return bytes;
    }
    // A zero-terminated string; a missing terminator fails the parse.
    bool ReadString(CoreString* out)
    {
        if (m_Failed || Remaining() == 0) {
            Fail();
            return false;
        }
        // The search is bounded by the end of the block, so an unterminated string can not run
        // into memory behind it.
        const void* terminator = std::memchr(m_Current, 0, Remaining());
        if (terminator == nullptr) {
            Fail();
            return false;
        }
        const auto* text = reinterpret_cast<const char*>(m_Current);
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - m_Current);
        // A null out skips the string: the cursor still moves past it, which keeps the following
        // fields aligned with the format.
        if (out != nullptr)
            out->assign(text, length);
        // The extra byte is the terminator. For "ab" length is 2 and the cursor moves by 3.
        m_Current += length + 1;
        return true;
    }

private:
    bool Take(void* destination, size_t size)
    {
        // Once a read has failed, later ones fail too, even those that would fit. Otherwise a
        // small read after a failed large one would return bytes from the wrong field.
        if (m_Failed || Remaining() < size) {
            m_Failed = true;
            return false;
        }
        std::memcpy(destination, m_Current, size);
        m_Current += size;
        return true;
    }

    const uint8_t* m_Current;
    const uint8_t* m_End;
    bool m_Swapped;
    bool m_Failed = false;
};

const char* ObjectFile::EngineVersion() { return "1.0.0f1"; }

// The special members are defined here because the header only forward-declares TypeTree and
// TypeTreeConverter, and the unique_ptr members need the complete types to destroy them.
ObjectFile::StoredType::StoredType() = default;
ObjectFile::StoredType::~StoredType() = default;
ObjectFile::StoredType::StoredType(StoredType&&) noexcept = default;
ObjectFile::StoredType& ObjectFile::StoredType::operator=(StoredType&&) noexcept = default;

ObjectFile::ObjectFile()
    : m_Objects(LabelAllocator<ObjectFileEntry>(MemoryLabel::Serialization)),
      m_StoredBytes(LabelAllocator<uint8_t>(MemoryLabel::Serialization)),
      m_DefaultBytes(LabelAllocator<uint8_t>(MemoryLabel::Serialization)),
      m_ConvertedBytes(LabelAllocator<uint8_t>(MemoryLabel::Serialization))
{
}

ObjectFile::~ObjectFile() { Close(); }

// ---- Opening ----

bool ObjectFile::OpenFile(const char* path, ResourceImage* const images[3], size_t blockSize,
                          size_t maxCachedBlocks, uint32_t options, uint32_t startOffset)
{
    // Has to come before TakeImages: Close empties the image slots and would delete the images
    // just taken over.
    Close();
    TakeImages(images);
    m_Memory = false;
    m_StartOffset = startOffset;
    m_Reader = std::make_unique<FileCacherRead>(path, blockSize, maxCachedBlocks);
    m_Options = options | kReadFromPersistentManagerFile;
    // Only a preset. ReadHeader overwrites it with the byte order mark, so it lasts only when the
    // header is refused before that point.
    m_Swapped = (options & kSwappedOption) != 0;
    if (ReadHeader())
        return true;
    // Also deletes the images passed in, which is how ownership holds for a refused file. The
    // refusal text is not touched by Close, so the caller can still fetch it.
    Close();
    return false;
}

bool ObjectFile::OpenMemory(uint8_t** blocks, size_t length, uint32_t startOffset, uint32_t options)
{
    // No images are taken in this variant; Close leaves all three slots null and object reads get
    // null images.
    Close();
    m_Memory = true;
    m_StartOffset = startOffset;
    m_Reader = std::make_unique<MemoryCacherReadBlocks>(blocks, length, kMemoryBlockSize);
    m_Options = options | kReadFromPersistentManagerFile;
    m_Swapped = (options & kSwappedOption) != 0;
    if (ReadHeader())
        return true;
    Close();
    return false;
}

void ObjectFile::TakeImages(ResourceImage* const images[3])
{
    for (int i = 0; i < 3; ++i)
        m_Images[i].reset(images == nullptr ? nullptr : images[i]);
}

void ObjectFile::Close()
{
    m_Reader.reset();
    for (auto& image : m_Images)
        image.reset();
    m_Objects.clear();
    // clear alone would keep the capacity, so the table's memory is given back here.
    m_Objects.shrink_to_fit();
    m_Externals.clear();
    m_StoredTypes.clear();
    m_StoredBytes = {};
    m_DefaultBytes = {};
    m_ConvertedBytes = {};
    m_TargetPlatform = -2;
    m_NextReadIndex = 0;
    m_SwappedReadReported = false;
}

bool ObjectFile::RefuseHeader(const CoreString& why)
{
    // Returns false so that a check in ReadHeader can record its reason and leave in one
    // statement.
    m_HeaderRefusal = why;
    return false;
}

bool ObjectFile::ReadHeader()
{
    // Emptied at the start of each header read, so a reason from an earlier open can not be taken
    // for this one.
    m_HeaderRefusal.clear();
    CacheReaderBase& reader = *m_Reader;
    const uint64_t sourceLength = reader.GetFileLength();
    const uint64_t start = m_StartOffset;
    // Clamped to 0 when the start offset lies beyond the source, where the unsigned subtraction
    // would wrap.
    const unsigned long long available = sourceLength > start ? sourceLength - start : 0;
    if (start + kHeaderSize > sourceLength)
        return RefuseHeader(available == 0 ? CoreString("it is empty")
                                                   : PrintfToString("it is too short for a serialized file (%llu "
                                                                    "bytes)",
                                                                    available));

    uint8_t header[kHeaderSize];
    reader.ReadDirect(header, start, kHeaderSize);
    // These words are big-endian whatever the byte order mark says; the mark applies to the
    // metadata and the object data.
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint64_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    // Version 0 passes, as do 2 to 9. The layout tests below depend on the version, so it is
    // checked before any size is used.
    if (metadataSize == kInvalidMetadataSize || version == 1 || version > kCurrentFormatVersion)
        return RefuseHeader(PrintfToString("its header is not that of a serialized file of a known version "
                                                   "(version %u)",
                                                   version));
    const auto truncated = [&] {
        return RefuseHeader(PrintfToString("it is truncated or its header is damaged (%llu bytes, the header "
                                                   "gives %llu)",
                                                   available, static_cast<unsigned long long>(fileSize)));
    };

    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    uint64_t dataEnd = 0;
    uint8_t byteOrder = 0;
    if (version == kCurrentFormatVersion) {
        // The metadata must lie inside the file: its size is never trusted
        // beyond the bytes that are there.
        if (start + fileSize > sourceLength || dataOffset > fileSize || kHeaderSize + metadataSize > fileSize)
            return truncated();
        // With start 0, metadata size 300 and file size 1000, the metadata covers bytes 20 to 319
        // and object data may reach up to byte 1000.
        metadataStart = start + kHeaderSize;
        metadataLength = metadataSize;
        byteOrder = header[16];
        dataEnd = fileSize;
    } else {
        // The metadata size must be at least 1 here, because the block's first byte is the byte
        // order mark and the length below is the size minus 1.
        if (metadataSize == 0 || start + fileSize > sourceLength || metadataSize > fileSize)
            return truncated();
        // With start 0, file size 1000 and metadata size 200, the mark is byte 800, the metadata
        // is the 199 bytes from 801 and object data must end by 800.
        reader.ReadDirect(&byteOrder, start + fileSize - metadataSize, 1);
        metadataStart = start + fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        // In these versions the entries count from the start of the file, so nothing is added to
        // them and the header's data offset is ignored.
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (byteOrder > 1)
        return RefuseHeader(PrintfToString("its byte order mark %u is neither 0 nor 1", byteOrder));
    m_Swapped = byteOrder == 1;

    // The parser and the object table pointer refer into this buffer until parsing ends. What is
    // kept afterwards is copied out into members.
    LabeledArray<uint8_t> metadata{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    metadata.resize(static_cast<size_t>(metadataLength));
    if (metadataLength > 0)
        reader.ReadDirect(metadata.data(), static_cast<size_t>(metadataStart), metadata.size());

    const bool parsed = m_Swapped
                            ? ParseMetadataSwapped(version, dataOffset, metadata.data(), metadata.size(), dataEnd)
                            : ParseMetadata(version, dataOffset, metadata.data(), metadata.size(), dataEnd);
    // Any metadata failure ends here with this general message, after a more specific one where
    // the parse has given it. GetHeaderRefusal stays empty in this case.
    if (!parsed) {
        ErrorString(PrintfToString("Failed to read file '%s' because it is corrupted.", reader.GetPathName()).c_str());
        return false;
    }
    return true;
}

// ---- Metadata ----

bool ObjectFile::ParseMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                               uint64_t dataEnd)
{
    MetadataParser parser(metadata, length, false);
    return ParseMetadataWith(parser, version, dataOffset, dataEnd);
}

bool ObjectFile::ParseMetadataSwapped(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                                      uint64_t dataEnd)
{
    MetadataParser parser(metadata, length, true);
    return ParseMetadataWith(parser, version, dataOffset, dataEnd);
}

// The metadata has no index: each field is found only by reading the ones before it, so the order
// of reads and the version tests must match the format exactly. One field read too many or too few
// shifts everything after it.
bool ObjectFile::ParseMetadataWith(MetadataParser& parser, uint32_t version, uint32_t dataOffset, uint64_t dataEnd)
{
    CoreString fileVersion;
    if (version >= 7 && !parser.ReadString(&fileVersion))
        return false;
    if (version >= 8) {
        // Files before version 8 store no platform; m_TargetPlatform then keeps the -2 that Close
        // set, and no platform check is made.
        m_TargetPlatform = static_cast<int32_t>(parser.ReadU32());
        if (parser.Failed())
            return false;
        if (m_TargetPlatform != kTargetPlatform) {
            ErrorString(PrintfToString("The file can not be loaded because it was created for another build target "
                                       "that is not compatible with this platform.\nPlease make sure to build asset "
                                       "bundles using the build target platform that it is used by.\nFile's Build "
                                       "target is: %d\n",
                                       m_TargetPlatform)
                            .c_str());
            return false;
        }
    }

    const uint32_t typeTreeCount = parser.ReadU32();
    if (parser.Failed())
        return false;
    if (!ParseTypeTrees(parser, typeTreeCount))
        return false;

    // The version test comes first for a reason: before version 7 the flag word is not in the
    // file, and the short circuit keeps it from being read.
    const bool longIDs = version >= 7 && parser.ReadU32() != 0;
    const uint32_t objectCount = parser.ReadU32();
    // 20 bytes with 4-byte ids and 24 with 8-byte ids: the id, then start, size and type id as
    // words, then class id and destroyed mark as half-words.
    const size_t entrySize = (longIDs ? 8 : 4) + 4 + 4 + 4 + 2 + 2;
    // The product is taken in 64 bits, so a huge count can not wrap to a small size. This is the
    // check TakeBytes requires, and it also bounds the memory reserved for the table.
    if (parser.Failed() || static_cast<uint64_t>(objectCount) * entrySize > parser.Remaining())
        return false;
    const uint8_t* table = parser.TakeBytes(static_cast<size_t>(objectCount) * entrySize);
    if (!ParseObjectTable(table, objectCount, longIDs, parser.IsSwapped(), dataOffset, dataEnd))
        return false;

    const bool builtinResources = (m_Options & kBuiltinResourceFile) != 0;
    // The check waits until the table is decoded because a file without objects is let through.
    // Files with type trees and built-in resource files are exempt as well.
    if (typeTreeCount == 0 && !m_Objects.empty() && !builtinResources && !PassesVersionCheck(fileVersion)) {
        ErrorString(PrintfToString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                                   "version: %s.",
                                   m_Reader->GetPathName(), EngineVersion(), fileVersion.c_str())
                        .c_str());
        return false;
    }

    const uint32_t externalCount = parser.ReadU32();
    // The smallest record, with empty strings: 22 bytes from version 6 on, 21 in version 5 and 1
    // before that. It keeps a damaged count from driving the loop beyond what the block can hold.
    const size_t minExternalSize = (version >= 6 ? 1 : 0) + (version >= 5 ? 16 + 4 : 0) + 1;
    if (parser.Failed() || static_cast<uint64_t>(externalCount) * minExternalSize > parser.Remaining())
        return false;
    m_Externals.clear();
    for (uint32_t i = 0; i < externalCount; ++i) {
        ExternalReference external;
        // This string comes before the identifier and is not kept, but it has to be consumed to
        // reach the identifier.
        if (version >= 6)
            parser.ReadString(nullptr);
        if (version >= 5) {
            // Sixteen bytes make four words, each swapped on its own when the file is
            // byte-swapped.
            parser.ReadWords(external.identifier, sizeof(external.identifier) / sizeof(uint32_t));
            external.type = static_cast<int32_t>(parser.ReadU32());
        }
        parser.ReadString(&external.pathName);
        // Tested before the push, so a record filled partly with zeros from failed reads never
        // enters the list.
        if (parser.Failed())
            return false;
        m_Externals.push_back(std::move(external));
    }
    // A closing string that is not kept. It must still be present and terminated, or the file is
    // refused.
    if (version >= 5)
        parser.ReadString(nullptr);
    return !parser.Failed();
}

namespace {

// ObjectFile::ParseObjectTable for one byte order and id width, so that the
// loop over the entries tests neither.
template <bool kSwapped, bool kLongIDs>
bool ParseObjectEntries(const uint8_t* table, uint32_t count, uint32_t dataOffset, uint64_t dataEnd,
                        LabeledArray<ObjectFileEntry>& objects)
{
    // Read through memcpy because the table follows strings of any length and may start at an
    // unaligned address.
    const auto word = [](const uint8_t* at) {
        uint32_t value;
        std::memcpy(&value, at, sizeof(value));
        return kSwapped ? ByteSwap32(value) : value;
    };
    const auto halfWord = [](const uint8_t* at) {
        uint16_t value;
        std::memcpy(&value, at, sizeof(value));
        return kSwapped ? ByteSwap16(value) : value;
    };
    const uint8_t* at = table;
    for (uint32_t i = 0; i < count; ++i) {
        // The low 32 bits of an 8-byte id: the first word in the target's
        // order, the second in byte-swapped files.
        const uint32_t localID = word(kLongIDs && kSwapped ? at + 4 : at);
        at += kLongIDs ? 8 : 4;
        const uint32_t byteStart = word(at);
        const uint32_t byteSize = word(at + 4);
        const uint32_t typeID = word(at + 8);
        const uint16_t classID = halfWord(at + 12);
        const uint16_t destroyed = halfWord(at + 14);
        at += 16;
        // Added in 64 bits, so a start near the 32-bit limit can not wrap back into the valid
        // range.
        const uint64_t absoluteStart = static_cast<uint64_t>(byteStart) + dataOffset;
        // With a data offset of 320, a start of 80 and a size of 100, the object covers bytes 400
        // to 499 and dataEnd must be at least 500. An empty object may sit exactly at dataEnd.
        if (absoluteStart > INT32_MAX || byteSize > INT32_MAX || absoluteStart + byteSize > dataEnd)
            return false;
        // Lookups are binary searches: ids out of order would hide objects.
        if (i > 0 && static_cast<int32_t>(localID) <= objects.back().localID)
            return false;
        // Filled in place: an entry assembled on the stack and copied whole
        // is reloaded before its narrow fields have reached memory.
        ObjectFileEntry& entry = objects.emplace_back();
        // Ids are signed and strictly increasing, so a repeated id is refused along with one out
        // of order, while the first id may be negative.
        entry.localID = static_cast<int32_t>(localID);
        entry.byteStart = static_cast<uint32_t>(absoluteStart);
        entry.byteSize = byteSize;
        entry.typeID = UnaliasClassID(static_cast<int32_t>(typeID));
        // The half-word is made signed before it is widened, so 0xFFFF becomes -1 and not 65535.
        entry.classID = static_cast<int16_t>(UnaliasClassID(static_cast<int16_t>(classID)));
        entry.destroyed = destroyed;
    }
    return true;
}

}  // namespace

bool ObjectFile::ParseObjectTable(const uint8_t* table, uint32_t count, bool longIDs, bool swapped,
                                  uint32_t dataOffset, uint64_t dataEnd)
{
    m_Objects.clear();
    // Reserved once for the whole table, so the loop's emplace_back does not move the entries as
    // it grows.
    m_Objects.reserve(count);
    if (swapped)
        return longIDs ? ParseObjectEntries<true, true>(table, count, dataOffset, dataEnd, m_Objects)
                       : ParseObjectEntries<true, false>(table, count, dataOffset, dataEnd, m_Objects);
    return longIDs ? ParseObjectEntries<false, true>(table, count, dataOffset, dataEnd, m_Objects)
                   : ParseObjectEntries<false, false>(table, count, dataOffset, dataEnd, m_Objects);
}

bool ObjectFile::ParseTypeTrees(MetadataParser& parser, uint32_t count)
{
    m_StoredTypes.clear();
    // Every tree takes at least its type id, its node count and one node.
    if (static_cast<uint64_t>(count) * (8 + kMinStoredNodeSize) > parser.Remaining())
        return false;
    m_StoredTypes.reserve(count);
    // The chain from the root to the node read last: path[d] is the current node at depth d, and
    // the last element left after the resize is the parent of the next node.
    LabeledArray<TypeTree*> path{LabelAllocator<TypeTree*>(MemoryLabel::TempAlloc)};
    for (uint32_t i = 0; i < count; ++i) {
        StoredType stored;
        stored.typeID = UnaliasClassID(static_cast<int32_t>(parser.ReadU32()));
        const uint32_t nodeCount = parser.ReadU32();
        // A tree needs at least its root. The size test is made per tree, against what the trees
        // before it have left.
        if (parser.Failed() || nodeCount == 0 ||
            static_cast<uint64_t>(nodeCount) * kMinStoredNodeSize > parser.Remaining())
            return false;
        stored.tree = std::make_unique<TypeTree>();
        path.clear();
        for (uint32_t n = 0; n < nodeCount; ++n) {
            const uint32_t depth = parser.ReadU32();
            // The root first, then each node at most one level below the one before.
            if (depth > path.size() || (n == 0) != (depth == 0) ||
                depth >= static_cast<uint32_t>(TypeTreeConverter::kMaxTreeDepth))
                return false;
            // Drops the nodes at this depth and below. For depths 0, 1, 2, 1 the path shrinks from
            // three nodes to one at the last step, so the fourth node becomes a second child of
            // the root.
            path.resize(depth);
            // path holds only ancestors of the new node and none of its siblings, so it stays
            // valid even if adding a child moves the earlier children.
            TypeTree& node = depth == 0 ? *stored.tree : path.back()->AddChild();
            node.m_ByteSize = static_cast<int32_t>(parser.ReadU32());
            node.m_IsArray = static_cast<int32_t>(parser.ReadU32());
            node.m_Version = static_cast<int32_t>(parser.ReadU32());
            node.m_MetaFlag = static_cast<int32_t>(parser.ReadU32());
            // Also catches a failure in the four words above, since a failed parser refuses every
            // further string.
            if (!parser.ReadString(&node.m_Type) || !parser.ReadString(&node.m_Name))
                return false;
            path.push_back(&node);
        }
        m_StoredTypes.push_back(std::move(stored));
    }
    // Lookups are binary searches; of two trees for one type id the first is kept.
    std::stable_sort(m_StoredTypes.begin(), m_StoredTypes.end(),
                     [](const StoredType& a, const StoredType& b) { return a.typeID < b.typeID; });
    // Duplicates can come from the id mapping too: trees stored for 1012, 5 and 1011 sort as 5,
    // 1011, 1011, and the one written as 1012 stays because it came first.
    m_StoredTypes.erase(std::unique(m_StoredTypes.begin(), m_StoredTypes.end(),
                                    [](const StoredType& a, const StoredType& b) { return a.typeID == b.typeID; }),
                        m_StoredTypes.end());
    return !parser.Failed();
}

// When the string contains a line feed, only the text after the first one counts and must be
// exactly "1"; the part before it is ignored. Without a line feed the whole string must equal
// EngineVersion.
bool ObjectFile::PassesVersionCheck(const CoreString& fileVersion) const
{
    const size_t lineFeed = fileVersion.find('\n');
    if (lineFeed != CoreString::npos)
        return fileVersion.compare(lineFeed + 1, CoreString::npos, "1") == 0;
    return fileVersion == EngineVersion();
}

// ---- Queries ----

const ObjectFileEntry* ObjectFile::FindEntry(int32_t localID) const
{
    // Gives the first entry whose id is not below localID, which is the next higher one when the
    // id is missing; hence the second comparison.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const ObjectFileEntry& entry, int32_t id) { return entry.localID < id; });
    return it != m_Objects.end() && it->localID == localID ? &*it : nullptr;
}

const ObjectFileEntry* ObjectFile::FindEntryToRead(int32_t localID)
{
    const size_t next = m_NextReadIndex;
    // The hint is accepted only if the id there matches, so a stale index costs a search but never
    // yields a wrong entry. After reading entry 4, a request for the id at index 5 needs no
    // search.
    const ObjectFileEntry* found = next < m_Objects.size() && m_Objects[next].localID == localID
                                       ? &m_Objects[next]
                                       : FindEntry(localID);
    if (found != nullptr)
        m_NextReadIndex = static_cast<size_t>(found - m_Objects.data()) + 1;
    return found;
}

bool ObjectFile::IsObjectAvailable(int32_t localID) const
{
    const ObjectFileEntry* entry = FindEntry(localID);
    return entry != nullptr && entry->destroyed == 0;
}

ClassID ObjectFile::ClassIDOf(int32_t localID) const
{
    // The destroyed mark is not tested, so a destroyed entry still reports its class id.
    const ObjectFileEntry* entry = FindEntry(localID);
    return entry == nullptr ? kNoClassID : entry->classID;
}

void ObjectFile::CollectLoadableLocalIDs(LabeledArray<int32_t>& out) const
{
    for (const ObjectFileEntry& entry : m_Objects) {
        if (entry.destroyed != 0)
            continue;
        const ClassRecord* record = Object::FindClassRecord(entry.classID);
        if (record != nullptr && record->factory != nullptr)
            out.push_back(entry.localID);
    }
}

// The last entry has the highest id because the table is sorted. A result of 0 does not by itself
// tell an empty table from one whose last id is 0.
int32_t ObjectFile::HighestLocalID() const { return m_Objects.empty() ? 0 : m_Objects.back().localID; }

bool ObjectFile::MarkObjectDestroyed(int32_t localID)
{
    // Set before the search, so the file counts as modified even when the entry was already
    // marked.
    m_Modified = true;
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const ObjectFileEntry& entry, int32_t id) { return entry.localID < id; });
    if (it != m_Objects.end() && it->localID == localID) {
        it->destroyed = 1;
        return true;
    }
    ObjectFileEntry entry;
    entry.localID = localID;
    entry.destroyed = 1;
    // it is the first entry with a higher id, so inserting there keeps the table sorted for the
    // searches. The insertion can move entries, so pointers from FindEntry must not be held across
    // this call.
    m_Objects.insert(it, entry);
    return false;
}

void ObjectFile::AddExternal(const ExternalReference& external) { m_Externals.push_back(external); }

const TypeTree* ObjectFile::FindStoredTypeTree(int32_t typeID) const
{
    auto it = std::lower_bound(m_StoredTypes.begin(), m_StoredTypes.end(), typeID,
                               [](const StoredType& stored, int32_t id) { return stored.typeID < id; });
    return it != m_StoredTypes.end() && it->typeID == typeID ? it->tree.get() : nullptr;
}

// ---- Reading objects ----

void ObjectFile::ReadObject(int32_t localID, InstanceID instanceID, ObjectCreationMode loadMode, bool persistent,
                            Object*& object)
{
    const ObjectFileEntry* found = FindEntryToRead(localID);
    if (found == nullptr || found->destroyed != 0 || m_Reader == nullptr)
        return;
    // Works on a copy, so the read does not depend on the table's storage staying where it is
    // while object code runs.
    const ObjectFileEntry entry = *found;

    // Object data is only readable in the target's byte order; creating the
    // objects anyway would hand out defaults posing as loaded data.
    if (m_Swapped) {
        if (!m_SwappedReadReported)
            ErrorString(PrintfToString("The file '%s' was written in the other byte order; its objects can not be "
                                       "read.",
                                       m_Reader->GetPathName())
                            .c_str());
        m_SwappedReadReported = true;
        return;
    }

    // Noted before the creation because it decides later where missing fields get their values:
    // from the class's defaults for a new object, from the object itself for one passed in.
    const bool created = object == nullptr;
    if (created) {
        object = Object::CreateByClassID(entry.classID, instanceID, MemoryLabel::BaseObject, loadMode, persistent);
        if (object == nullptr) {
            ErrorString(PrintfToString("Could not produce class with ID %d", static_cast<int>(entry.classID)).c_str());
            return;
        }
    } else {
        Object::SetPersistent(object, persistent);
    }
    // The hide flags of built-in resources are set after this read, so the values it loads can not
    // replace them.
    ReadObjectData(entry, loadMode, created, *object);
    if ((m_Options & kBuiltinResourceFile) != 0)
        object->SetHideFlags(kAllHideFlags);
}

void ObjectFile::ReadObjectData(const ObjectFileEntry& entry, ObjectCreationMode loadMode, bool created,
                                Object& object)
{
    uint32_t options = m_Options | kSerializedFileData;
    if (loadMode == ObjectCreationMode::LoadingThread)
        options |= kLoadingThreadRead;
    // Asked only now because the decision needs a live object, whose tree is compared with the
    // stored one.
    if (StoredType* converted = ConvertedTypeFor(entry, object, options)) {
        ReadConvertedObjectData(entry, options, *converted, created, object);
        return;
    }
    BinaryReadTransfer transfer(options);
    CacheReadCursor& cursor = transfer.GetCursor();
    ResourceImage* const images[3] = {m_Images[0].get(), m_Images[1].get(), m_Images[2].get()};
    cursor.SetResourceImages(images);
    // Entry offsets count from the start of the serialized file, while the reader counts from the
    // start of its source. With a start offset of 4096 and an entry at 400, reading begins at
    // 4496.
    const size_t begin = static_cast<size_t>(m_StartOffset) + entry.byteStart;
    cursor.Begin(*m_Reader, begin, entry.byteSize);
    // Script components read their script fields inside their own TransferRead.
    object.TransferRead(transfer);
    const size_t end = cursor.End();
    // Guards the unsigned subtraction: an end before begin counts as 0 bytes read and does not
    // wrap to a huge number.
    const size_t consumed = end >= begin ? end - begin : 0;
    if (consumed != entry.byteSize)
        ReportSizeMismatch(entry, consumed, entry.byteSize);
}

ObjectFile::StoredType* ObjectFile::ConvertedTypeFor(const ObjectFileEntry& entry, Object& object,
                                                     uint32_t options)
{
    if (m_StoredTypes.empty())
        return nullptr;
    // Searched by the entry's type id, not its class id; the two are separate fields and may
    // differ.
    auto it = std::lower_bound(m_StoredTypes.begin(), m_StoredTypes.end(), entry.typeID,
                               [](const StoredType& stored, int32_t id) { return stored.typeID < id; });
    // The layout of script components follows their script, known only once
    // their own fields are read: they are read as stored.
    if (it == m_StoredTypes.end() || it->typeID != entry.typeID || object.HasInstanceDefinedLayout())
        return nullptr;
    StoredType& stored = *it;
    // Marked as resolved even when the trees turn out equal, so building and comparing the class's
    // tree happens once per stored type and not for each object.
    if (!stored.resolved) {
        stored.resolved = true;
        stored.resolvedClassID = object.GetClassID();
        TypeTree classTree;
        BuildTypeTree(object, classTree, options);
        // Equal trees leave the converter null, and the return below then sends every object of
        // the type down the direct path.
        if (!TypeTreeEqual(*stored.tree, classTree))
            stored.converter = std::make_unique<TypeTreeConverter>(*stored.tree, classTree);
    }
    // A type id shared by objects of another class (damaged data) describes
    // none of them reliably.
    return stored.converter != nullptr && stored.resolvedClassID == object.GetClassID() ? &stored : nullptr;
}

void ObjectFile::ReadConvertedObjectData(const ObjectFileEntry& entry, uint32_t options, StoredType& type,
                                         bool created, Object& object)
{
    const TypeTreeConverter& converter = *type.converter;
    // The stored bytes are used in place when they lie in one block.
    CacheReadCursor storedCursor;
    storedCursor.Begin(*m_Reader, static_cast<size_t>(m_StartOffset) + entry.byteStart, entry.byteSize);
    const uint8_t* stored = storedCursor.TakeFromBlock(entry.byteSize);
    if (stored == nullptr) {
        // Reached when the range could not be had from a single block: the bytes are gathered into
        // a member buffer, which keeps its memory for the next object.
        m_StoredBytes.resize(entry.byteSize);
        storedCursor.ReadLarge(m_StoredBytes.data(), m_StoredBytes.size());
        stored = m_StoredBytes.data();
    }
    // The fields the stored data lacks keep the object's values: its data as
    // it stands, with references as instance ids (the persistent manager is
    // not asked to name them in this file; they read back as null). Objects
    // made for the read hold their class's defaults, written once per type.
    const LabeledArray<uint8_t>* defaults = &m_DefaultBytes;
    if (converter.NeedsDefaults()) {
        const uint32_t writeOptions = options & ~kSerializedFileData;
        // An object passed in can hold different values each time, so its data is written anew for
        // every read and not cached with the type.
        if (!created) {
            m_DefaultBytes.clear();
            WriteObjectToBytes(object, m_DefaultBytes, writeOptions);
        } else {
            // This must happen before TransferRead below. At this point the new object still holds
            // its defaults; afterwards they would be mixed with loaded values and wrong for later
            // objects of the type.
            if (!type.haveClassDefaults)
                WriteObjectToBytes(object, type.classDefaults, writeOptions);
            type.haveClassDefaults = true;
            defaults = &type.classDefaults;
        }
    }
    const TypeTreeConverter::Result converted =
        converter.Convert(stored, entry.byteSize, defaults->data(), defaults->size(), m_ConvertedBytes);
    // Ended only after Convert, because stored may point straight into the reader's block.
    storedCursor.End();

    // From here the object is read from the converted copy, laid out as its class expects, so the
    // ordinary read path works without knowing of the stored layout. m_ConvertedBytes must not
    // change until the cursor has ended.
    MemoryCacheReader reader(m_ConvertedBytes);
    BinaryReadTransfer transfer(options);
    CacheReadCursor& cursor = transfer.GetCursor();
    ResourceImage* const images[3] = {m_Images[0].get(), m_Images[1].get(), m_Images[2].get()};
    cursor.SetResourceImages(images);
    // The buffer holds just this object, so reading starts at 0 and neither the file's start
    // offset nor the entry's applies.
    cursor.Begin(reader, 0, m_ConvertedBytes.size());
    object.TransferRead(transfer);
    const size_t read = cursor.End();
    // Two different sizes are checked: first how much stored data the converter used against the
    // entry's size, then how much converted data the object read against the buffer's size. At
    // most one mismatch is reported, the stored one first.
    if (converted.damaged || converted.storedConsumed != entry.byteSize)
        ReportSizeMismatch(entry, converted.storedConsumed, entry.byteSize);
    else if (read != m_ConvertedBytes.size())
        ReportSizeMismatch(entry, read, m_ConvertedBytes.size());
}

void ObjectFile::ReportSizeMismatch(const ObjectFileEntry& entry, size_t consumed, size_t expected) const
{
    // Script components get their own message, since their layout comes from user scripts. The
    // sizes are cast to int in both messages to match %d.
    if (entry.classID == kScriptBehaviourClassID) {
        ErrorString(PrintfToString("A script behaviour has a different serialization layout when loading. (Read %d "
                                   "bytes but expected %d bytes)\nDid you #ifdef ORVANE_EDITOR a section of your "
                                   "serialized properties in any of your scripts?",
                                   static_cast<int>(consumed), static_cast<int>(expected))
                        .c_str());
    } else {
        ErrorString(PrintfToString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected "
                                   "%d bytes)",
                                   Object::GetClassNameByID(entry.classID), static_cast<int>(consumed),
                                   static_cast<int>(expected))
                        .c_str());
    }
}
