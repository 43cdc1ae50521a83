#include "Runtime/scene/BaseBehaviourManager.h"

#include "Runtime/scene/Behaviour.h"

BaseBehaviourManager::BaseBehaviourManager() : m_Buckets(LabelAllocator<BucketMap::value_type>(MemoryLabel::Manager)) {}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    Bucket& bucket = m_Buckets.try_emplace(executionOrder).first->second;
    node.Unlink();
    bucket.pending.Append(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node) { node.Unlink(); }

void BaseBehaviourManager::IntegrateLists()
{
    if (m_Passes != 0)
        return;
    for (auto& [order, bucket] : m_Buckets)
    {
        bucket.active.Compact();
        bucket.active.TakeAll(bucket.pending);
    }
}

void BaseBehaviourManager::CommonUpdate(Operation operation)
{
    IntegrateLists();
    ScopedCount pass(m_Passes);
    // Buckets created during the pass (a new execution order) are not moved
    // by the insertion and start with an empty active list.
    for (auto& [order, bucket] : m_Buckets)
        bucket.active.CallEach(operation);
}
