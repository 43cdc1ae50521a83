#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"

// One sorting layer: its name, the id scripts see (0 is the default layer) and
// the id renderers store in files.
struct SortingLayerEntry {
    CoreString name;
    uint32_t userID = 0;
    uint32_t uniqueID = 0;

    template <class TransferT>
    void Transfer(TransferT& transfer);
    static const char* GetTypeString() { return "SortingLayerEntry"; }
};

// The project's tags, layer names and sorting layers (ClassID 78, manager slot
// 2). Tags and layer names live in process-wide tables (below) that reading
// this manager rebuilds from the built-ins and the project's lists; the
// sorting layers are the manager's own. Main thread only.
//
// Serialized: "tags" (the names of tags 20000 and up, ending with an empty
// name), "Builtin Layer 0" ... "Builtin Layer 7" (written, ignored when read),
// "User Layer 8" ... "User Layer 31", "m_SortingLayers".
class TagManager : public GlobalGameManager {
public:
    using SortingLayerList = LabeledArray<SortingLayerEntry>;

    TagManager(MemoryLabel label, ObjectCreationMode mode);

    bool SkipInGarbageScan() const override;
    ClassID GetClassID() const override;
    // Reading first resets the tables to the built-ins, then registers the
    // project's tags and user layers and makes sure a default sorting layer exists.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Sorting layers ----

    // A renderer's sorting layer value is an index relative to the default layer.
    const SortingLayerList& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayer() const { return m_DefaultSortingLayer; }
    // Replaces the list; a default layer ("Default", 0, 0) is put first when
    // no entry has user id 0.
    void SetSortingLayers(const SortingLayerList& layers);
    // The single layer ("Default", 0, 0).
    void ResetSortingLayersToDefault();
    // The user id of the layer at value + default index; 0 outside the list.
    uint32_t GetSortingLayerUserIDFromValue(int value) const;
    // The value (index relative to the default layer) of the first layer with
    // the unique id; 0 for unique id 0 and for ids no layer has.
    int SortingLayerIndexFromUniqueID(uint32_t uniqueID) const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void EnsureDefaultSortingLayer();

    SortingLayerList m_SortingLayers;
    int m_DefaultSortingLayer = 0;
};

// Register callback: ("TagManager", 78, base GlobalGameManager, concrete).
void DeclareTagManagerClass();

// The tag manager in manager slot 2; null when the slot holds none.
TagManager* GetTagManagerPtr();

// ---- Tags and layers (process-wide tables, main thread) ----

constexpr int kFirstUserTag = 20000;
constexpr int kLastUserTag = 30000;
constexpr uint32_t kLayerCount = 32;
constexpr uint32_t kFirstUserLayer = 8;

// The tag number of a name; -1 when the name is not registered.
int StringToTag(const char* name);
// The name of a tag number; empty when the number is not registered.
CoreString TagToString(int tag);
// The layer index of a name; -1 when the name is not registered.
int NameToLayer(const char* name);
// The name of a layer; an index of 32 or more is reported ("Layer index out of
// bounds") and gives an empty name.
CoreString LayerToName(uint32_t index);
// Enters the tag in both directions; an entry that already exists is kept and
// the clash is logged.
void RegisterTag(int tag, const char* name);
// Enters the layer name; an existing name or a layer that already has a name
// is kept and the clash is logged.
void RegisterLayer(uint32_t index, const char* name);
// Empties the tables and enters the built-in tags and layers; the tag manager,
// when there is one, gets the single default sorting layer.
void RegisterDefaultTagsAndLayers();
// The tag number of a name given by a script; an unknown name raises the
// engine's script exception "Tag: <name> is not defined!".
int TagFromScriptString(const char* name);
