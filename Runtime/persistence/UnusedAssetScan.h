#pragma once

#include <cstdint>
#include <sparsehash/dense_hash_map>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/InstanceIDMap.h"
#include "Runtime/persistence/GenericSlowGarbageCollector.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"

class Object;
class ScriptLivenessState;
class ScriptObject;

// One loaded object of the scan.
struct UnusedAssetRecord {
    static constexpr uint32_t kClassIDMask = 0x1FFFFFFFu;
    static constexpr uint32_t kMarkedBit = 0x20000000u;
    static constexpr uint32_t kStoredInFileBit = 0x40000000u;

    Object* object = nullptr;
    // Class id in the low 29 bits, then the marked and stored-in-file bits.
    uint32_t flags = 0;

    ClassID GetClassID() const { return static_cast<ClassID>(flags & kClassIDMask); }
    bool IsMarked() const { return (flags & kMarkedBit) != 0; }
    bool IsStoredInFile() const { return (flags & kStoredInFileBit) != 0; }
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
    bool IsRoot(const UnusedAssetRecord& record) const;
    void CreateObjectMapping();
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

    using IDHashMap = google::dense_hash_map<InstanceID, int32_t, InstanceIDHash>;

    bool m_IncludeScripts;
    LabeledArray<UnusedAssetRecord> m_Records;
    LabeledArray<int32_t> m_DirectTable;
    IDHashMap m_IDMap;
    LabeledArray<int32_t> m_MarkStack;
    ScriptLivenessState* m_ScriptScan = nullptr;
    GenericSlowGarbageCollector m_Collector;
    ReferenceRemapTransfer m_Remap;
};
