#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/persistence/GenerateIDFunctor.h"

class Object;

// A set of instance ids (storage under the STL label unless the allocator says
// otherwise).
using InstanceIDSet = std::set<InstanceID, std::less<InstanceID>, LabelAllocator<InstanceID>>;

// Collects what objects depend on: every reference visited with the strong
// meta flag (kMetaStrongReference) is resolved, loading its object when needed,
// and an object whose id is new to the set is recorded and its own references
// are visited in turn (depth first). References without the flag and ids that
// do not resolve are neither followed nor recorded. The set is the caller's;
// it both holds the result and stops cycles. Every id is returned unchanged.
// Main thread only (resolution may read objects from their files).
class IDCollectorFunctor : public GenerateIDFunctor {
public:
    explicit IDCollectorFunctor(InstanceIDSet& ids) : m_IDs(ids) {}

    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override;

private:
    InstanceIDSet& m_IDs;
};

// Adds the object and everything reachable from it through strong references
// to the set (nothing for null).
void CollectReferencedInstanceIDs(Object* object, InstanceIDSet& ids);
