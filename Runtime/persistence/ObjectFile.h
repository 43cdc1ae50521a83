#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/CoreString.h"

class CacheReaderBase;
class ResourceImage;
class TypeTree;
class TypeTreeConverter;

// One object of a serialized file's object table.
struct ObjectFileEntry {
    int32_t localID = 0;
    // Absolute within the file (the data offset is already added).
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    uint16_t destroyed = 0;
};

// Another serialized file that objects of this file refer to.
struct ExternalReference {
    CoreString pathName;
    int32_t type = 0;
    uint8_t identifier[16] = {};
};

// One serialized file opened for reading.
//
// Layout: a 20-byte big-endian header (metadata size, file size, format
// version, data offset, byte order), the metadata block (engine version,
// target platform, the type trees, long-id flag, the object table sorted by
// local id, the external references) and the object data. Format versions 0
// and 2 to 9 are read; 9 keeps the metadata right after the header, older
// versions at the end of the file. ObjectFileWriter produces version 9.
//
// The type trees describe the layout each type of object was written in: a
// count, then per tree its type id (the one object entries name) and its nodes
// in pre-order, each as depth (0 for the root, at most one more than the node
// before), byte size, is-array, version and meta flags (int32 each), then the
// type name and the field name (zero-terminated). An object whose type has a
// stored tree that differs from the tree its class declares today is read by
// the stored tree (TypeTreeConverter: fields by name and through the field
// renames); otherwise, and for classes whose layout depends on the instance,
// its data is read as its class reads it. A file with type trees skips the
// engine version check: its trees say how to read it.
//
// The file knows nothing of instance ids: the persistent manager owns the
// files, maps local ids to instance ids and holds its main lock around every
// call (an ObjectFile has no lock of its own).
class ObjectFile {
public:
    // Block size and cache depth the persistent manager opens disk files with.
    static constexpr size_t kFileBlockSize = 7168;
    static constexpr size_t kMaxCachedFileBlocks = 2;
    // Block size of the memory blocks given to OpenMemory.
    static constexpr size_t kMemoryBlockSize = 102400;
    // The newest format version; the only one ObjectFileWriter writes.
    static constexpr uint32_t kCurrentFormatVersion = 9;
    // The only target platform whose files are read.
    static constexpr int32_t kTargetPlatform = 9;

    // The engine version string written into files and checked when reading.
    static const char* EngineVersion();

    ObjectFile();
    ~ObjectFile();
    ObjectFile(const ObjectFile&) = delete;
    ObjectFile& operator=(const ObjectFile&) = delete;

    // Opens the file at path through a block cache (blockSize bytes per block,
    // at most maxCachedBlocks unlocked blocks kept). images are the "resG",
    // "res" and "resS" resource images of the file (any may be null); the file
    // takes ownership of them, whether the open succeeds or not, and deletes
    // them in Close. options are the transfer options used for every object
    // read (0x100 is always added; bit 9 presets the swapped flag, which the
    // header then decides). startOffset is where the serialized file begins
    // within the file on disk. False when the file is refused.
    bool OpenFile(const char* path, ResourceImage* const images[3], size_t blockSize, size_t maxCachedBlocks,
                  uint32_t options, uint32_t startOffset);
    // Opens length bytes held in kMemoryBlockSize-sized blocks (neither the
    // array nor the blocks are owned; they must outlive the file). False when
    // the data is refused.
    bool OpenMemory(uint8_t** blocks, size_t length, uint32_t startOffset, uint32_t options);
    // Why the header of the last open was refused (header refusals are
    // silent; the caller that needs the file reports them); empty when the
    // header was accepted or the metadata was refused (which reports itself).
    const CoreString& GetHeaderRefusal() const { return m_HeaderRefusal; }

    // Reads the object stored under localID. A missing or destroyed id does
    // nothing. When object is null it is created through the class registry
    // (label BaseObject) with instanceID: mode Register on the main thread,
    // LoadingThread on the loading thread (then not registered yet). The
    // object's persistent bit is set to persistent. The object is not
    // awakened; the caller does that. Object data that ends before or runs
    // past its recorded size is reported; the object keeps what was read
    // (zeros past the data). A byte-swapped file gives no objects: its data
    // is not in the target's byte order; the first attempt per open reports it.
    // Objects of built-in resource files (option 0x1000000) get hide flags 15.
    void ReadObject(int32_t localID, InstanceID instanceID, ObjectCreationMode loadMode, bool persistent,
                    Object*& object);

    // True when the table holds localID and it is not marked destroyed.
    bool IsObjectAvailable(int32_t localID) const;
    // The class id of an available entry (kNoClassID for an id not in the table).
    ClassID ClassIDOf(int32_t localID) const;
    // Appends, in table order, the local ids of entries that are not destroyed
    // and whose class is registered with a factory.
    void CollectLoadableLocalIDs(LabeledArray<int32_t>& out) const;
    // The local id of the last table entry; 0 for an empty table.
    int32_t HighestLocalID() const;
    // Marks localID destroyed and sets the modified flag. True when the id was
    // in the table; otherwise a destroyed entry is inserted in sorted place and
    // false is returned.
    bool MarkObjectDestroyed(int32_t localID);

    // The type tree stored for a type id; null when the file holds none.
    const TypeTree* FindStoredTypeTree(int32_t typeID) const;

    // Appends an external reference; its file id is the new count.
    void AddExternal(const ExternalReference& external);
    // External references; entry i has file id i + 1 (file id 0 is this file).
    size_t GetExternalCount() const { return m_Externals.size(); }
    const ExternalReference& GetExternal(size_t index) const { return m_Externals[index]; }

    // Releases the block reader, the resource images, the table and the
    // externals. The file can be opened again afterwards.
    void Close();

    // ---- State ----

    const LabeledArray<ObjectFileEntry>& GetObjectTable() const { return m_Objects; }
    uint32_t GetStartOffset() const { return m_StartOffset; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsSwapped() const { return m_Swapped; }
    bool IsModified() const { return m_Modified; }
    bool IsMemory() const { return m_Memory; }
    bool IsPinned() const { return m_Pinned; }
    void SetPinned(bool pinned) { m_Pinned = pinned; }
    // Null when the file is not open.
    CacheReaderBase* GetBlockReader() const { return m_Reader.get(); }
    ResourceImage* GetResourceImage(int index) const { return m_Images[index].get(); }

private:
    class MetadataParser;

    // Validates the header and parses the metadata; false on any refusal.
    bool ReadHeader();
    // Records why the header is refused; false.
    bool RefuseHeader(const CoreString& why);
    // Parse the metadata in the target's byte order / byte-swapped.
    bool ParseMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                       uint64_t dataEnd);
    bool ParseMetadataSwapped(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                              uint64_t dataEnd);
    bool ParseMetadataWith(MetadataParser& parser, uint32_t version, uint32_t dataOffset, uint64_t dataEnd);
    // Decodes count table entries of the metadata into m_Objects; false on an
    // entry outside the data or out of id order.
    bool ParseObjectTable(const uint8_t* table, uint32_t count, bool longIDs, bool swapped, uint32_t dataOffset,
                          uint64_t dataEnd);
    // Reads count type trees into m_StoredTypes; false on a damaged tree.
    bool ParseTypeTrees(MetadataParser& parser, uint32_t count);
    bool PassesVersionCheck(const CoreString& fileVersion) const;
    const ObjectFileEntry* FindEntry(int32_t localID) const;
    // FindEntry for ReadObject: objects are mostly read in table order, so the
    // entry after the one read last is tried before the search.
    const ObjectFileEntry* FindEntryToRead(int32_t localID);
    // created: the object was made for this read (it holds its class's defaults).
    void ReadObjectData(const ObjectFileEntry& entry, ObjectCreationMode loadMode, bool created, Object& object);
    struct StoredType;
    // The stored type of the entry when its objects are read by its stored
    // tree; null when they are read as their class reads them. Decided on the
    // first object of each stored type.
    StoredType* ConvertedTypeFor(const ObjectFileEntry& entry, Object& object, uint32_t options);
    void ReadConvertedObjectData(const ObjectFileEntry& entry, uint32_t options, StoredType& type, bool created,
                                 Object& object);
    void ReportSizeMismatch(const ObjectFileEntry& entry, size_t consumed, size_t expected) const;
    void TakeImages(ResourceImage* const images[3]);

    // A type tree of the file and what reading its objects takes.
    struct StoredType {
        StoredType();
        ~StoredType();
        StoredType(StoredType&&) noexcept;
        StoredType& operator=(StoredType&&) noexcept;

        int32_t typeID = 0;
        std::unique_ptr<TypeTree> tree;
        // Set by the first object of the type that is read: its class, and
        // the converter (null while the class's tree equals the stored one).
        bool resolved = false;
        ClassID resolvedClassID = 0;
        std::unique_ptr<TypeTreeConverter> converter;
        // The data of an object of the class as made for a read (the class's
        // defaults), taken from the first one when the converter needs it.
        LabeledArray<uint8_t> classDefaults{LabelAllocator<uint8_t>(MemoryLabel::Serialization)};
        bool haveClassDefaults = false;
    };
    using StoredTypeList = std::vector<StoredType, StaticLabelAllocator<StoredType, MemoryLabel::Serialization>>;

    using ExternalList =
        std::deque<ExternalReference, StaticLabelAllocator<ExternalReference, MemoryLabel::Serialization>>;

    uint32_t m_StartOffset = 0;
    LabeledArray<ObjectFileEntry> m_Objects;
    bool m_Swapped = false;
    bool m_Modified = false;
    bool m_Memory = false;
    bool m_Pinned = false;
    uint32_t m_Options = 0;
    int32_t m_TargetPlatform = -2;
    ExternalList m_Externals;
    // Sorted by type id.
    StoredTypeList m_StoredTypes;
    // Buffers of the reads by stored tree, kept between objects.
    LabeledArray<uint8_t> m_StoredBytes;
    LabeledArray<uint8_t> m_DefaultBytes;
    LabeledArray<uint8_t> m_ConvertedBytes;
    std::unique_ptr<CacheReaderBase> m_Reader;
    std::unique_ptr<ResourceImage> m_Images[3];
    // Table index after the entry ReadObject found last (only a hint).
    size_t m_NextReadIndex = 0;
    // The byte-order refusal of object reads is reported once per open.
    bool m_SwappedReadReported = false;
    CoreString m_HeaderRefusal;
};
