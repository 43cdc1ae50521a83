// Transform: serialized form, run by the four transfer visitors.
#include <type_traits>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/TaggedPPtrTransfer.h"
#include "Runtime/scene/Transform.h"

namespace {

// Declared flags of the pose values; their type-tree node also gets
// kPoseNodeFlags right after it opens, so the float members inherit both.
constexpr int32_t kPoseMetaFlags = 0x800;
constexpr int32_t kPoseNodeFlags = 0x200000;
// Set on the m_Children vector node of the type tree and on each child link of the remap pass; the
// binary read and write pass 0 for their children.
constexpr int32_t kChildrenMetaFlags = kHierarchyLinkMetaFlags;
constexpr int32_t kFatherMetaFlags = 0x10001;
constexpr char kTransformReferenceType[] = "PPtr<Transform>";
// A serialized reference: file id and path id.
constexpr size_t kReferenceSize = 8;

using ChildList = Transform::ChildList;
using Link = TaggedPPtr<Transform>;

template <class TransferT, class T>
void TransferPoseValue(TransferT& transfer, T& value, const char* name)
{
    transfer.Transfer(value, name, kPoseMetaFlags);
}

// Overload resolution prefers this one for a TypeTreeTransfer, since its first parameter is
// already fixed. It opens the node by hand because the extra flags have to go on between opening
// it and visiting the members.
template <class T>
void TransferPoseValue(TypeTreeTransfer& transfer, T& value, const char* name)
{
    transfer.OpenNode(name, T::GetTypeString(), &value, kPoseMetaFlags);
    transfer.GetCurrentNode()->m_MetaFlag |= kPoseNodeFlags;
    value.Transfer(transfer);
    transfer.CloseNode();
}

// ---- Hierarchy links, one overload per visitor ----

void TransferHierarchyLinks(BinaryWriteTransfer& transfer, ChildList& children, Link& father)
{
    // The read overload consumes the same order: the count, the children, then the father. Three
    // children give a 3, three references and the father reference; no children give a 0 and the
    // father.
    int32_t count = static_cast<int32_t>(children.size());
    transfer.Transfer(count, "size");
    for (Link& child : children)
        TransferTaggedPPtr(transfer, child, "data", kTransformReferenceType, 0, nullptr);
    TransferTaggedPPtr(transfer, father, "m_Father", kTransformReferenceType, kFatherMetaFlags, &father);
}

void TransferHierarchyLinks(BinaryReadTransfer& transfer, ChildList& children, Link& father)
{
    // The count is bounded by the bytes left, so a damaged one gives no children.
    const uint32_t count = transfer.ReadElementCount(kReferenceSize);
    // Emptying before the resize makes each element a new link rather than one left over from the
    // old list.
    children.clear();
    children.resize(count);
    for (Link& child : children)
        TransferTaggedPPtr(transfer, child, "data", kTransformReferenceType, 0, nullptr);
    TransferTaggedPPtr(transfer, father, "m_Father", kTransformReferenceType, kFatherMetaFlags, &father);
}

// Visits the links in place, so the number of children stays the same and no count is transferred.
void TransferHierarchyLinks(ReferenceRemapTransfer& transfer, ChildList& children, Link& father)
{
    for (Link& child : children)
        TransferTaggedPPtr(transfer, child, "data", kTransformReferenceType, kChildrenMetaFlags, nullptr);
    TransferTaggedPPtr(transfer, father, "m_Father", kTransformReferenceType, kFatherMetaFlags, &father);
}

void TransferHierarchyLinks(TypeTreeTransfer& transfer, ChildList& children, Link& father)
{
    transfer.OpenNode("m_Children", "vector", &children, kChildrenMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    // One element describes the whole array, so the tree is the same with no children as with
    // fifty.
    Link element;
    TransferTaggedPPtr(transfer, element, "data", kTransformReferenceType, 0, nullptr);
    transfer.CloseArrayNode();
    transfer.CloseNode();
    TransferTaggedPPtr(transfer, father, "m_Father", kTransformReferenceType, kFatherMetaFlags, &father);
}

}  // namespace

// The order of these calls is the serialized layout, shared by the four visitors, so the bytes and
// the type tree agree on it. Moving a line changes the format.
template <class TransferT>
void Transform::TransferFields(TransferT& transfer)
{
    TransferPoseValue(transfer, m_LocalRotation, "m_LocalRotation");
    TransferPoseValue(transfer, m_LocalPosition, "m_LocalPosition");
    TransferPoseValue(transfer, m_LocalScale, "m_LocalScale");
    // The scale type is derived from m_LocalScale, so it has to follow that read; for the other
    // visitors the call is not even compiled.
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        RecomputeScaleType();
    if (!transfer.IsSkipHierarchyLinks())
        TransferHierarchyLinks(transfer, m_Children, m_Father);
}

// Keep in step with TransferFields: the fields it transfers when hierarchy
// links are skipped, and what a read does after them.
void Transform::CopyClonedFieldsFrom(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    RecomputeScaleType();
}

void Transform::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Transform::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
    // Runs after the links are loaded; a read that skipped them has left the hierarchy as it was.
    if (!transfer.IsSkipHierarchyLinks())
        NoteHierarchyChange();
}

void Transform::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
    // The remap visitor is handed the links themselves and may change them, so this counts as a
    // hierarchy change too.
    if (!transfer.IsSkipHierarchyLinks())
        NoteHierarchyChange();
}

void Transform::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}
