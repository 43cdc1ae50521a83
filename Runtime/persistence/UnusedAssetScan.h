#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/InstanceIDMap.h"
#include "Runtime/persistence/GenericSlowGarbageCollector.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"

class Material;
class Object;
class ScriptLivenessState;
class ScriptObject;

// One loaded object of the scan: what the pass needs of it, read once (from
// the instance-id map's copy of its flag word where that tells enough, else
// from the object), so that mapping, following and deleting walk this array
// instead of the objects. The records keep the instance-id map's order, which is the
// order of the ids' keys (InstanceIDMap::KeyOf): an id's record is found
// through the entries of its page of keys (see UnusedAssetScan). Whether it is
// marked lives apart (UnusedAssetScan::m_Marks), where marking, which jumps
// from record to record, finds it in a small array.
struct UnusedAssetRecord {
    static constexpr uint32_t kClassIDMask = 0x1FFFFFFFu;
    static constexpr uint32_t kStoredInFileBit = 0x40000000u;
    static constexpr uint32_t kRootBit = 0x80000000u;

    Object* object = nullptr;
    // Class id in the low 29 bits, then the stored-in-file and root bits.
    uint32_t flags = 0;
    InstanceID instanceID = 0;

    ClassID GetClassID() const { return static_cast<ClassID>(flags & kClassIDMask); }
    bool IsStoredInFile() const { return (flags & kStoredInFileBit) != 0; }
    bool IsRoot() const { return (flags & kRootBit) != 0; }
};

// The state of one unused-asset pass: a mark and sweep over every object in
// the instance-id map. Roots are decided per object (run-time components,
// asset bundles, objects not saved), then the manager slots and, optionally,
// the script heap; marking follows references with an explicit stack; what
// stays unmarked is destroyed and the persistent manager closes the files it
// no longer needs. Run() prints the count and the timings. Main thread only.
// Ids are mapped to records through the records' order, which is the order of
// the ids' keys: per half of a page of keys, the index of its first record and
// a bit per key that has a record, so that an id's record index is that first
// index plus the number of bits below the id's in its half. The pass fills no
// table as large as the object count.
class UnusedAssetScan {
public:
    explicit UnusedAssetScan(bool includeScripts);
    ~UnusedAssetScan();
    UnusedAssetScan(const UnusedAssetScan&) = delete;
    UnusedAssetScan& operator=(const UnusedAssetScan&) = delete;

    // The whole pass; a scan object runs it once.
    void Run();

    // Marks the candidate of the id (0, unknown ids, roots and ids already
    // marked are ignored); a non-leaf class is queued to have its references
    // followed.
    void MarkInstanceID(InstanceID id);
    // MarkInstanceID of the object's id; null does nothing.
    void MarkObject(Object* object);
    // Follows the references of one marked record.
    void MarkReferencesOf(int recordIndex);

    // Whether objects of the class are marked but never followed (exact class).
    static bool IsLeafClass(ClassID classID);

private:
    // The records of a page of keys (InstanceIDMap::kPageBits): for each half
    // of the page, the index of its first record and a bit for each of its
    // keys that has one.
    struct PageRecords {
        uint32_t pageKey;
        uint32_t firstRecord[2];
        uint64_t present[2];
    };

    // Bits of a class's kind (KindOf).
    static constexpr uint8_t kKindKnown = 1;
    // The class derives from Object in the class-id space: its objects count
    // as loaded.
    static constexpr uint8_t kKindObject = 2;
    static constexpr uint8_t kKindComponent = 4;
    static constexpr uint8_t kKindLeaf = 8;
    // GameObject or Transform.
    static constexpr uint8_t kKindSceneObject = 16;
    static constexpr uint8_t kKindScriptBehaviour = 32;
    static constexpr uint8_t kKindAssetBundle = 64;
    // Listed by the flag word alone (ListPlainObject): a class other than
    // Object deriving from Object, and none of the three above.
    static constexpr uint8_t kKindPlain = 128;

    // Makes the records and the page entries of the id mapping, and decides
    // the roots; answers the number of loaded objects (those of classes in the
    // class-id space).
    int FindLiveObjects();
    // Lists the loaded objects of one page of the instance-id map (see
    // FindLiveObjects); next is the page after it, or null.
    void ListPage(const InstanceIDMap::Page& page, const InstanceIDMap::Page* next,
                  LabeledArray<int32_t>& decideLater, int& loadedObjects);
    // Where the listing of a page writes next (in place, in the records and
    // the mark bytes), and how many loaded objects it met that get no record.
    struct PageCursor {
        UnusedAssetRecord* records;
        uint8_t* mark;
        uint8_t* marksStart;
        uint32_t firstRecord;
        int loadedUnlisted;
        // The index the record written next gets.
        uint32_t RecordIndex() const { return firstRecord + static_cast<uint32_t>(mark - marksStart); }
    };
    // The slots (and their flag words) whose objects are fetched ahead of
    // the slots being listed, one for one.
    struct SlotsAhead {
        const uintptr_t* slots;
        const uint32_t* flagWords;
    };
    // Lists the 64 slots of the page from firstSlot on (one word of its bits,
    // which it answers), deciding by the map's copies of the flag words.
    uint64_t ListWord(const InstanceIDMap::Page& page, const InstanceIDMap::Page* next, size_t firstSlot,
                      const SlotsAhead& ahead, uint32_t keyBase, PageCursor& cursor,
                      LabeledArray<int32_t>& decideLater);
    // Fetches the object of the i-th slot ahead unless its class is known to
    // be of a plain kind (those are listed without being read).
    void FetchUnlessPlain(const SlotsAhead& ahead, size_t i) const;
    // Writes the record and the mark byte of a loaded object whose class is
    // of a plain kind (kKindPlain), with its class cached, from its flag word
    // alone; a root is queued to be followed unless a leaf.
    void ListPlainObject(Object* object, InstanceID id, ClassID classID, uint8_t kind, uint32_t flagBits,
                         PageCursor& cursor);
    // The same for any other loaded object; answers whether it gets a record
    // (run-time scene objects do not).
    bool ListOtherObject(Object* object, InstanceID id, ClassID cachedClassID, uint8_t kind, uint32_t recordIndex,
                         LabeledArray<int32_t>& decideLater, UnusedAssetRecord* recordOut, uint8_t* markOut);
    // What the listing needs of a class (kKind* bits), worked out on the
    // class's first object in the pass; any class id.
    uint8_t KindOf(ClassID classID);
    // Works out and keeps the kind of a class in the class-id space met for
    // the first time in the pass, and notes its bytes fetched.
    uint8_t NoteClass(ClassID classID);
    static uint8_t WorkOutKind(ClassID classID);
    // The record of a loaded object, its root bit not yet decided.
    static UnusedAssetRecord MakeRecord(InstanceID id, Object* object, ClassID classID);
    // Whether the root test of a record of the kind may load objects (and so
    // change the instance-id map): it then waits until the map's walk is over.
    static bool IsDecidedLater(const UnusedAssetRecord& record, uint8_t kind);
    static bool IsRoot(const UnusedAssetRecord& record, uint8_t kind);
    // Indexes the page entries by page key.
    void CreateObjectMapping();
    void MarkObjects();
    // Follows references until the mark stack is empty.
    void DrainMarkStack();
    void MarkManagers();
    void DeleteObjects();
    // Marks what a material refers to: the references its reference
    // transfer visits, in the same order, read straight from the material.
    void MarkReferencesOfMaterial(const Material& material);
    void MarkRecord(int recordIndex);
    // MarkInstanceID, in place.
    void MarkID(InstanceID id);
    // Notes how many bytes of the objects of a class in the class-id space
    // are fetched ahead of destroying them: their declared size, bounded.
    void NoteBytesFetched(ClassID classID);
    // Keeps only the records the pass destroys (those left unmarked), in
    // their order, at the front of the records; the marks no longer match
    // the records after it.
    void KeepUnmarkedRecords();
    // Those bytes for the record's object.
    size_t BytesFetchedOf(const UnusedAssetRecord& record) const;
    bool IsMarked(size_t recordIndex) const { return (m_Marks[recordIndex] & kMarked) != 0; }
    // The record index of a loaded object's id (marked or not), or -1.
    int FindRecord(InstanceID id);
    void MarkGameObjectOf(Object* component);
    void AddScriptRoot(ScriptObject* root);
    static void ReportReachableScriptObjects(ScriptObject** objects, int count, void* userData);

    // Bits of a mark byte.
    static constexpr uint8_t kMarked = 1;
    // The class is not a leaf: marking queues the record to be followed.
    static constexpr uint8_t kFollowed = 2;

    bool m_IncludeScripts;
    // Object::RegisteredObjectCount() when the live objects were listed.
    size_t m_RegisteredAtStart = 0;
    // Object::RegistryRemovalCount() before the records were made: while the
    // count has grown only by the pass's own removals, every record's object
    // is still the one its id names.
    uint64_t m_RemovalsAtStart = 0;
    // The records and, one byte per record at the same index, their marks:
    // blocks of the GarbageCollector label with room for every object
    // registered when the walk starts, written in place by the listing.
    UnusedAssetRecord* m_Records = nullptr;
    uint8_t* m_Marks = nullptr;
    size_t m_RecordCount = 0;
    size_t m_RecordCapacity = 0;
    // Makes the blocks of the records and the marks, with room for the given
    // count (once, before the walk).
    void AllocateRecords(size_t capacity);
    // The page of keys of the given page key, or null.
    const PageRecords* FindPage(uint32_t pageKey) const;

    // One entry per page of keys that holds records, in key order, and an
    // open-addressing index of them by page key (-1 empty), at most half full.
    LabeledArray<PageRecords> m_Pages;
    LabeledArray<int32_t> m_PageIndex;
    uint32_t m_PageIndexShift = 32;
    // The page entry FindRecord found last (m_Pages is complete by then), or null.
    const PageRecords* m_LastPage = nullptr;
    // The records to follow while marking.
    LabeledArray<int32_t> m_MarkStack;
    // Per class id, the bytes of its objects fetched ahead of destroying them
    // (their declared size, bounded), 0 while not yet known.
    LabeledArray<uint16_t> m_BytesFetched;
    // Per class id, its kind, 0 while not yet known. Worked out afresh by
    // each pass: classes may be recorded between passes.
    LabeledArray<uint8_t> m_ClassKinds;
    ScriptLivenessState* m_ScriptScan = nullptr;
    GenericSlowGarbageCollector m_Collector;
    ReferenceRemapTransfer m_Remap;
};
