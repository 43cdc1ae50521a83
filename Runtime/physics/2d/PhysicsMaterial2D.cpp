/*
 * Holds the two surface values of a 2D physics material and moves them to and from streams. The
 * setters store whatever they get; the limits are applied in CheckConsistency. The three transfer
 * overrides first run the NamedObject part, then share TransferFields, so written data, read data
 * and type tree list the same fields in the same order.
 */
#include "Runtime/physics/2d/PhysicsMaterial2D.h"

#include <algorithm>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {
constexpr int32_t kMaterialMetaFlags = 0x800;
}  // namespace

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID PhysicsMaterial2D::GetClassID() const { return ClassIDs::PhysicsMaterial2D; }

void PhysicsMaterial2D::Reset()
{
    NamedObject::Reset();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_Friction = std::clamp(m_Friction, 0.0f, kMaxValue);
    m_Bounciness = std::clamp(m_Bounciness, 0.0f, kMaxValue);
}

// The order of these calls is the stream layout. Swapping them would make data already written
// load friction as bounciness.
template <class TransferT>
void PhysicsMaterial2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Friction, "friction", kMaterialMetaFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kMaterialMetaFlags);
}

void PhysicsMaterial2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void PhysicsMaterial2D::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void PhysicsMaterial2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclarePhysicsMaterial2DClass()
{
    // The base is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::PhysicsMaterial2D, ClassIDs::NamedObject, "PhysicsMaterial2D",
                           sizeof(PhysicsMaterial2D), &ProduceObject<PhysicsMaterial2D>, false);
}
