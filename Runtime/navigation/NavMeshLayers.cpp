/*
 * Holds the table of navigation layers, each with a name, a path cost and bits telling which of
 * the two may be edited. Reset fills in the defaults, and the transfer methods store the table as
 * a flat run of layers in index order. Agents read the costs through NavMeshLayersInstance and
 * GetLayerCost when they are placed on the mesh.
 */
#include "Runtime/navigation/NavMeshLayers.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Type-tree flag of a field the layer does not let be edited.
constexpr int32_t kMetaNotEditable = 0x10;
// Bits of editType: 1 and 2 combine to 3, so a user layer allows both edits.
constexpr int32_t kEditName = 1;
constexpr int32_t kEditCost = 2;

}  // namespace

NavMeshLayers::NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ClassID NavMeshLayers::GetClassID() const { return ClassIDs::NavMeshLayers; }

void NavMeshLayers::OnAwake(int32_t) {}

void NavMeshLayers::CheckConsistency() {}

void NavMeshLayers::Reset()
{
    GlobalGameManager::Reset();
    m_Layers[0] = NavMeshLayerData{"Default", 1.0f, kEditCost};
    // No edit bits, so both name and cost are marked as not editable in the type tree.
    m_Layers[1] = NavMeshLayerData{"Not Walkable", 1.0f, 0};
    m_Layers[2] = NavMeshLayerData{"Jump", 2.0f, kEditCost};
    // Sets cost and edit bits only; the names of the user layers stay as they were.
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i) {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = kEditName | kEditCost;
    }
}

// Writes no layer count or index, so position alone identifies a layer. TransferTypeTree lists the
// same three fields and must keep the same order.
template <class TransferT>
void NavMeshLayers::TransferLayers(TransferT& transfer)
{
    for (NavMeshLayerData& layer : m_Layers) {
        transfer.Transfer(layer.name, "name");
        transfer.Transfer(layer.cost, "cost");
        transfer.Transfer(layer.editType, "editType");
    }
}

void NavMeshLayers::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferLayers(transfer);
}

void NavMeshLayers::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferLayers(transfer);
}

void NavMeshLayers::TransferReferences(ReferenceRemapTransfer&) {}

void NavMeshLayers::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    for (int i = 0; i < kLayerCount; ++i) {
        NavMeshLayerData& layer = m_Layers[i];
        // Only the label of the node, separate from the layer's own name. User layers count from 0
        // again after the built-in ones.
        const CoreString name = i < kBuiltinLayerCount ? PrintfToString("Built-in Layer %d", i)
                                                       : PrintfToString("User Layer %d", i - kBuiltinLayerCount);
        transfer.OpenNode(name.c_str(), "NavMeshLayerData", &layer, 0);
        // The flag comes from the layer's current editType, so the tree describes this particular
        // table and differs between layers.
        transfer.Transfer(layer.name, "name", (layer.editType & kEditName) != 0 ? 0 : kMetaNotEditable);
        transfer.Transfer(layer.cost, "cost", (layer.editType & kEditCost) != 0 ? 0 : kMetaNotEditable);
        transfer.Transfer(layer.editType, "editType", kMetaNotEditable | 0x1);
        transfer.CloseNode();
    }
}

// An index outside the table logs an error and yields 0, a cost that no default layer has.
float NavMeshLayers::GetLayerCost(int index) const
{
    if (index < 0 || index >= kLayerCount) {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

NavMeshLayers* NavMeshLayersInstance()
{
    // The cast is not checked, so the slot must hold a NavMeshLayers; callers test the result for
    // null.
    return static_cast<NavMeshLayers*>(ManagerFromSlot(kNavMeshLayersSlot));
}

void DeclareNavMeshLayersClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::NavMeshLayers, ClassIDs::GlobalGameManager, "NavMeshLayers",
                           sizeof(NavMeshLayers), &ProduceObject<NavMeshLayers>, false);
}
