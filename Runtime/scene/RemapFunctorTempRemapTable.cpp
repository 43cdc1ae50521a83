/*
 * Treats a FindClone result of 0 as no clone and keeps the id.
 */
#include "Runtime/scene/RemapFunctorTempRemapTable.h"

#include "Runtime/scene/TempRemapTable.h"

InstanceID RemapFunctorTempRemapTable::GenerateInstanceID(InstanceID id, int32_t)
{
    const InstanceID clone = m_Table->FindClone(id);
    return clone != 0 ? clone : id;
}
