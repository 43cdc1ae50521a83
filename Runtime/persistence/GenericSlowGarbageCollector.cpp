/*
 * Forwards each visited reference to the scan, whatever its meta flags.
 */
#include "Runtime/persistence/GenericSlowGarbageCollector.h"

#include "Runtime/persistence/UnusedAssetScan.h"

InstanceID GenericSlowGarbageCollector::GenerateInstanceID(InstanceID id, int32_t)
{
    m_Scan.MarkInstanceID(id);
    return id;
}
