#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/persistence/GenericSlowGarbageCollector.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"

class Object;
class ScriptLivenessState;
class ScriptObject;

// One loaded object of the scan: what the pass needs of it, read from the
// object once, so that mapping, following and deleting walk this array instead
// of the objects. Whether it is marked lives apart (UnusedAssetScan::m_Marks),
// where marking, which jumps from record to record, finds it in a small array.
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
    // followed. The lookup itself waits until a few more ids have come (or the
    // mark stack drains), while the table slot it reads is fetched.
    void MarkInstanceID(InstanceID id);
    // MarkInstanceID of the object's id; null does nothing.
    void MarkObject(Object* object);
    // Follows the references of one marked record.
    void MarkReferencesOf(int recordIndex);

    // Whether objects of the class are marked but never followed (exact class).
    static bool IsLeafClass(ClassID classID);

private:
    // Largest positive id (exclusive) that gets a direct table.
    static constexpr InstanceID kDirectTableLimit = 64000;

    // Makes the records and decides the roots; answers the number of loaded
    // objects (those of classes in the class-id space).
    int FindLiveObjects();
    // The record of a loaded object, its root bit decided.
    static UnusedAssetRecord MakeRecord(Object* object);
    static bool IsRoot(const UnusedAssetRecord& record);
    void CreateObjectMapping();
    // Enters a candidate's id into the id table (not one of the direct table).
    void AddToIDTable(InstanceID id, int32_t recordIndex);
    // The record index of an id in the id table, or -1.
    int FindInIDTable(InstanceID id) const;
    void MarkObjects();
    // Follows references until the mark stack and the waiting lookups are done.
    void DrainMarkStack();
    void FetchLookupOf(InstanceID id) const;
    // Marks the candidate of the id at once.
    void LookUpAndMark(InstanceID id);
    void LookUpWaitingIDs();
    void MarkManagers();
    void DeleteObjects();
    // Appends the record (and its mark byte) of a loaded object that the pass
    // may destroy or has to follow; roots are marked at once.
    void AddRecord(const UnusedAssetRecord& record);
    void MarkRecord(int recordIndex);
    bool IsMarked(size_t recordIndex) const { return (m_Marks[recordIndex] & kMarked) != 0; }
    // The record index of an unmarked candidate, or -1.
    int FindRecord(InstanceID id) const;
    void MarkGameObjectOf(Object* component);
    void AddScriptRoot(ScriptObject* root);
    static void ReportReachableScriptObjects(ScriptObject** objects, int count, void* userData);

    // A slot of the id table; id 0 (never a loaded object's) marks it empty.
    struct IDSlot {
        InstanceID id = 0;
        int32_t recordIndex = -1;
    };

    // Bits of a mark byte.
    static constexpr uint8_t kMarked = 1;
    // The class is not a leaf: marking queues the record to be followed.
    static constexpr uint8_t kFollowed = 2;

    bool m_IncludeScripts;
    // Object::RegisteredObjectCount() when the live objects were listed.
    size_t m_RegisteredAtStart = 0;
    LabeledArray<UnusedAssetRecord> m_Records;
    // One byte per record, same index.
    LabeledArray<uint8_t> m_Marks;
    LabeledArray<int32_t> m_DirectTable;
    // Open addressing with linear probing, sized once per pass to at most two
    // thirds full: ids the direct table does not cover.
    LabeledArray<IDSlot> m_IDTable;
    uint32_t m_IDTableShift = 32;
    LabeledArray<int32_t> m_MarkStack;
    // Ids whose lookup waits, a ring of kWaitingDepth starting at m_WaitingFirst.
    static constexpr size_t kWaitingDepth = 16;
    InstanceID m_Waiting[kWaitingDepth] = {};
    size_t m_WaitingFirst = 0;
    size_t m_WaitingCount = 0;
    ScriptLivenessState* m_ScriptScan = nullptr;
    GenericSlowGarbageCollector m_Collector;
    ReferenceRemapTransfer m_Remap;
};
