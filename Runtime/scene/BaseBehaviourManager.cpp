#include "Runtime/scene/BaseBehaviourManager.h"

#include "Runtime/scene/Behaviour.h"

BaseBehaviourManager::Bucket::Bucket()
{
    active.MakeEmptyHead();
    pending.MakeEmptyHead();
}

BaseBehaviourManager::BaseBehaviourManager() : m_Buckets(LabelAllocator<BucketMap::value_type>(MemoryLabel::Manager)) {}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, bucket] : m_Buckets)
    {
        UnlinkAll(bucket.active);
        UnlinkAll(bucket.pending);
    }
}

void BaseBehaviourManager::UnlinkAll(BehaviourListNode& head)
{
    while (!head.IsEmptyHead())
        head.GetNext()->Unlink();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    Bucket& bucket = m_Buckets.try_emplace(executionOrder).first->second;
    node.Unlink();
    node.InsertBefore(bucket.pending);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node) { node.Unlink(); }

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& [order, bucket] : m_Buckets)
        bucket.active.SpliceAtEnd(bucket.pending);
}

void BaseBehaviourManager::CommonUpdate(Operation operation)
{
    IntegrateLists();
    // Buckets created during the pass (a new execution order) are not moved
    // by the insertion and start with an empty active list.
    for (auto& [order, bucket] : m_Buckets)
        RunBucket(bucket, operation);
}

namespace {

// The bucket's active list taken over for one pass. Each behaviour goes back
// to the end of the active list before it is called, so removing it (before or
// after its turn) simply unlinks it. Whatever is left when the pass is left
// early goes back behind the behaviours already visited.
class PassList {
public:
    explicit PassList(BehaviourListNode& active) : m_Active(active)
    {
        m_Head.MakeEmptyHead();
        m_Head.SpliceAtEnd(active);
    }
    ~PassList()
    {
        m_Active.SpliceAtEnd(m_Head);
        m_Head.ClearHead();
    }
    PassList(const PassList&) = delete;
    PassList& operator=(const PassList&) = delete;

    // The next behaviour, moved back to the active list; null at the end.
    Behaviour* TakeNext()
    {
        if (m_Head.IsEmptyHead())
            return nullptr;
        BehaviourListNode* node = m_Head.GetNext();
        node->Unlink();
        node->InsertBefore(m_Active);
        return node->GetOwner();
    }

private:
    BehaviourListNode& m_Active;
    BehaviourListNode m_Head;
};

}  // namespace

void BaseBehaviourManager::RunBucket(Bucket& bucket, Operation operation)
{
    PassList list(bucket.active);
    while (Behaviour* behaviour = list.TakeNext())
        (behaviour->*operation)();
}
