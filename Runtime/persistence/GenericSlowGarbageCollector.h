#pragma once

#include "Runtime/persistence/GenerateIDFunctor.h"

class UnusedAssetScan;

// The reference functor of the unused-asset scan: every reference the remap
// transfer visits marks its target in the scan; the id comes back unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor {
public:
    explicit GenericSlowGarbageCollector(UnusedAssetScan& scan) : m_Scan(scan) {}

    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override;

private:
    UnusedAssetScan& m_Scan;
};
