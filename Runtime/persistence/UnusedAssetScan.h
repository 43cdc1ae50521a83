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
// object once, so that mapping, marking and deleting walk this array instead
// of the objects.
struct UnusedAssetRecord {
    static constexpr uint32_t kClassIDMask = 0x1FFFFFFFu;
    static constexpr uint32_t kMarkedBit = 0x20000000u;
    static constexpr uint32_t kStoredInFileBit = 0x40000000u;
    static constexpr uint32_t kRootBit = 0x80000000u;

    Object* object = nullptr;
    // Class id in the low 29 bits, then the marked, stored-in-file and root bits.
    uint32_t flags = 0;
    InstanceID instanceID = 0;

    ClassID GetClassID() const { return static_cast<ClassID>(flags & kClassIDMask); }
    bool IsMarked() const { return (flags & kMarkedBit) != 0; }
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
    // followed.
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

    // Makes the records and decides the roots; answers the number of loaded objects.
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
    // Follows references until the mark stack is empty.
    void DrainMarkStack();
    void MarkManagers();
    void DeleteObjects();
    void MarkRecord(int recordIndex);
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

    bool m_IncludeScripts;
    LabeledArray<UnusedAssetRecord> m_Records;
    LabeledArray<int32_t> m_DirectTable;
    // Open addressing with linear probing, sized once per pass to at most half
    // full: ids the direct table does not cover.
    LabeledArray<IDSlot> m_IDTable;
    uint32_t m_IDTableShift = 32;
    LabeledArray<int32_t> m_MarkStack;
    ScriptLivenessState* m_ScriptScan = nullptr;
    GenericSlowGarbageCollector m_Collector;
    ReferenceRemapTransfer m_Remap;
};
