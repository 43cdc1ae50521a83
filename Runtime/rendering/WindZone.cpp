#include "Runtime/rendering/WindZone.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

WindZoneList& MutableWindZoneList()
{
    static WindZoneList list;
    return list;
}

} // namespace

const WindZoneList& GetWindZoneList()
{
    return MutableWindZoneList();
}

WindZone::WindZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

WindZone::~WindZone()
{
    Unlink();
}

ClassID WindZone::GetClassID() const
{
    return ClassIDs::WindZone;
}

template <class TransferT>
void WindZone::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

void WindZone::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void WindZone::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void WindZone::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
}

void WindZone::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void WindZone::AddToManager()
{
    Unlink();
    WindZoneList& list = MutableWindZoneList();
    m_Previous = list.m_Last;
    m_Next = nullptr;
    if (list.m_Last != nullptr)
        list.m_Last->m_Next = this;
    else
        list.m_First = this;
    list.m_Last = this;
    ++list.m_Count;
    m_InList = true;
}

void WindZone::RemoveFromManager()
{
    Unlink();
}

void WindZone::Unlink()
{
    if (!m_InList)
        return;
    WindZoneList& list = MutableWindZoneList();
    (m_Previous != nullptr ? m_Previous->m_Next : list.m_First) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : list.m_Last) = m_Previous;
    m_Previous = m_Next = nullptr;
    --list.m_Count;
    m_InList = false;
}

void DeclareWindZoneClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::WindZone, ClassIDs::Behaviour, "WindZone", sizeof(WindZone),
                           &ProduceObject<WindZone>, false);
}
