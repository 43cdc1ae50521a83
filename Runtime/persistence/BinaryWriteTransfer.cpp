/*
 * Writes raw byte runs, string contents and file references through the write cursor, in the
 * layout BinaryReadTransfer reads back.
 */
#include "Runtime/persistence/BinaryWriteTransfer.h"

#include "Runtime/persistence/PersistentManager.h"

void BinaryWriteTransfer::TypelessBytes(uint32_t count, const void* source)
{
    if (count > 0)
        m_Cursor.WriteLarge(source, count);
    AlignTo4();
}

void BinaryWriteTransfer::WriteCoreString(const CoreString& value)
{
    m_Cursor.WriteValue(static_cast<uint32_t>(value.size()));
    for (char c : value)
        m_Cursor.WriteByte(static_cast<uint8_t>(c));
}

void BinaryWriteTransfer::WriteFileReference(InstanceID id)
{
    SerializedObjectReference reference;
    if (PersistentManager* manager = PersistentManagerInstance(); manager != nullptr && id != 0)
        reference = manager->InstanceIDToLocalRef(id);
    // Both words are written even for id 0 or without a manager, because the reader consumes two
    // values for every reference.
    m_Cursor.WriteValue(reference.fileID);
    m_Cursor.WriteValue(reference.pathID);
}
