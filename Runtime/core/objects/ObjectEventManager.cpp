/*
 * Keeps callback lists as singly linked nodes taken from one fixed-block pool, which the runtime's
 * set-up and cleanup callbacks create and destroy. No list is stored here: callers own the head,
 * pass it in and must keep the one returned, since adding, removing or clearing can change it.
 * Invoke alone leaves the list as it is, apart from what the callbacks do.
 */
#include "Runtime/core/objects/ObjectEventManager.h"

#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

constexpr uint32_t kEventNodeBlockSize = 24;
constexpr uint32_t kEventBubbleSize = 4096;

// Three 8-byte pointers make 24 bytes; a new field in the node needs a larger block size too.
static_assert(sizeof(void*) != 8 || sizeof(ObjectEventNode) == kEventNodeBlockSize,
              "an event node fills one block of the event pool");

MemoryPool* s_EventPool = nullptr;

void CreateEventPool()
{
    s_EventPool = ORVANE_NEW(MemoryPool, MemoryLabel::Manager)("EventManager", kEventNodeBlockSize, kEventBubbleSize,
                                                              MemoryLabel::PoolAlloc);
}

void DestroyEventPool()
{
    ORVANE_DELETE(s_EventPool, MemoryLabel::Manager);
    s_EventPool = nullptr;
}

[[maybe_unused]] const bool s_EventPoolRegistered = (AddRuntimeInitCleanupCallbacks(CreateEventPool, DestroyEventPool, 0), true);

bool Holds(const ObjectEventNode* node, ObjectEventCallback callback, void* userData)
{
    return node->callback == callback && node->userData == userData;
}

}  // namespace

MemoryPool* ObjectEventManager::GetPool() { return s_EventPool; }

ObjectEventNode* ObjectEventManager::Add(MemoryPool* pool, ObjectEventCallback callback, void* userData,
                                         ObjectEventNode* head)
{
    void* block = pool->Allocate(sizeof(ObjectEventNode));
    // The callback is then not registered, and getting the old head back is the caller's only sign
    // of it.
    if (block == nullptr)
        return head;
    return new (block) ObjectEventNode{userData, head, callback};
}

ObjectEventNode* ObjectEventManager::Remove(MemoryPool* pool, ObjectEventNode* head, ObjectEventCallback callback,
                                            void* userData)
{
    // Points at the pointer that leads to the current node, so the first node needs no special
    // case: in A, B, C, removing B writes C into A's next, while removing A writes B into the
    // local head.
    ObjectEventNode** link = &head;
    while (*link != nullptr && !Holds(*link, callback, userData))
        link = &(*link)->next;
    if (ObjectEventNode* node = *link)
    {
        *link = node->next;
        pool->Deallocate(node);
    }
    return head;
}

bool ObjectEventManager::Has(const ObjectEventNode* head, ObjectEventCallback callback, void* userData)
{
    for (const ObjectEventNode* node = head; node != nullptr; node = node->next)
        if (Holds(node, callback, userData))
            return true;
    return false;
}

void ObjectEventManager::Invoke(ObjectEventNode* head, Object* sender, int32_t eventKind)
{
    ObjectEventNode* node = head;
    while (node != nullptr)
    {
        // Read before the call, as a callback removing its own node gives that block back to the
        // pool. Nodes added meanwhile go in front and are not reached in this pass.
        ObjectEventNode* next = node->next;
        node->callback(node->userData, sender, eventKind);
        node = next;
    }
}

ObjectEventNode* ObjectEventManager::Clear(MemoryPool* pool, ObjectEventNode* head)
{
    while (head != nullptr)
    {
        ObjectEventNode* next = head->next;
        pool->Deallocate(head);
        head = next;
    }
    return nullptr;
}
