#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

// Callback of the reference-remap visitor: maps each visited reference
// (instance id, current meta flags) to an instance id.
class GenerateIDFunctor {
public:
    virtual InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
