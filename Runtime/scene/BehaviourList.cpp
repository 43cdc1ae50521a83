#include "Runtime/scene/BehaviourList.h"

#include "Runtime/scene/Behaviour.h"

void BehaviourListNode::UnlinkFromList() { m_List->Remove(*this); }

BehaviourList::BehaviourList() : m_Slots(LabelAllocator<Slot>(MemoryLabel::Manager)) {}

BehaviourList::~BehaviourList()
{
    for (const Slot& slot : m_Slots)
        if (slot.node != nullptr)
            slot.node->m_List = nullptr;
}

void BehaviourList::Append(BehaviourListNode& node)
{
    node.m_List = this;
    node.m_Slot = m_Slots.size();
    m_Slots.push_back(Slot{node.GetOwner(), &node});
}

void BehaviourList::Remove(BehaviourListNode& node)
{
    m_Slots[node.m_Slot] = Slot{nullptr, nullptr};
    node.m_List = nullptr;
    ++m_Emptied;
    if (m_Emptied * 2 > m_Slots.size())
        Compact();
}

void BehaviourList::TakeAll(BehaviourList& source)
{
    for (const Slot& slot : source.m_Slots)
        if (slot.node != nullptr)
            Append(*slot.node);
    source.m_Slots.clear();
    source.m_Emptied = 0;
}

void BehaviourList::Compact()
{
    if (m_Walks != 0 || m_Emptied == 0)
        return;
    size_t kept = 0;
    for (const Slot& slot : m_Slots)
    {
        if (slot.node == nullptr)
            continue;
        slot.node->m_Slot = kept;
        m_Slots[kept++] = slot;
    }
    m_Slots.resize(kept);
    m_Emptied = 0;
}

namespace {

// Behaviours sit wherever they were allocated, so a pass asks for the
// behaviour a few slots ahead, and for its script object once the behaviour
// itself has had time to arrive, while the current one runs.
constexpr size_t kFetchBehaviourAhead = 16;
constexpr size_t kFetchScriptObjectAhead = 8;

// The fields a per-frame call reads lie in the first bytes of a behaviour
// (the engine object's and the subclass's first fields), which may straddle
// two cache lines.
constexpr size_t kHotFieldBytes = 64;

// Prefetch-only helpers are forced inline: a call to a function without
// effects would be dropped by the compiler.
[[gnu::always_inline]] inline void FetchFields(const Behaviour* behaviour)
{
    // An emptied slot: no address to step from.
    if (behaviour == nullptr)
        return;
    const char* first = reinterpret_cast<const char*>(behaviour);
    __builtin_prefetch(first);
    __builtin_prefetch(first + kHotFieldBytes - 1);
}

// What a per-frame call reads beyond the behaviour: its script object and
// its game object's active state (each call is preceded by that check).
[[gnu::always_inline]] inline void FetchCallTargets(const Behaviour* behaviour)
{
    if (behaviour == nullptr)
        return;
    __builtin_prefetch(behaviour->GetScriptObject());
    if (const GameObject* go = behaviour->GetResolvedGameObjectOrNull())
        go->FetchActiveState();
}

}  // namespace

void BehaviourList::CallEach(Operation operation)
{
    ScopedCount walk(m_Walks);
    const size_t count = m_Slots.size();
    // While the behaviour kFetchBehaviourAhead slots on exists, so does the
    // one kFetchScriptObjectAhead on: the bulk of the walk fetches without
    // bound checks, the last slots fetch only what is left.
    const size_t fetchedAll = count > kFetchBehaviourAhead ? count - kFetchBehaviourAhead : 0;
    size_t i = 0;
    for (; i < fetchedAll; ++i)
    {
        FetchFields(m_Slots[i + kFetchBehaviourAhead].owner);
        FetchCallTargets(m_Slots[i + kFetchScriptObjectAhead].owner);
        // Read afresh after every call: the slot may have been emptied.
        if (Behaviour* behaviour = m_Slots[i].owner)
            (behaviour->*operation)();
    }
    for (; i < count; ++i)
    {
        if (i + kFetchScriptObjectAhead < count)
            FetchCallTargets(m_Slots[i + kFetchScriptObjectAhead].owner);
        if (Behaviour* behaviour = m_Slots[i].owner)
            (behaviour->*operation)();
    }
}

void BehaviourList::VisitEach(Visitor visit, void* context)
{
    ScopedCount walk(m_Walks);
    const size_t count = m_Slots.size();
    for (size_t i = 0; i < count; ++i)
        if (Behaviour* behaviour = m_Slots[i].owner)
            if (!visit(*behaviour, context))
                return;
}
