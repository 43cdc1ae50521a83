#pragma once

#include <cstdint>

class MemoryPool;
class Object;

// Callback of an object's event list: (user data, the object that raises the
// event, the event kind).
using ObjectEventCallback = void (*)(void* userData, Object* sender, int32_t eventKind);

// One node of an event list; an event list is the address of its first node,
// null when empty.
struct ObjectEventNode {
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
};

// The singly linked callback lists that objects carry, with nodes taken from
// the process-wide "EventManager" pool. Every operation that changes a list
// takes its head and returns the new head. Lists and the pool are used on the
// main thread only.
class ObjectEventManager {
public:
    // The "EventManager" pool; it exists between runtime set-up and cleanup
    // and is null outside that span.
    static MemoryPool* GetPool();

    // Puts a new node in front of the list and returns it; the same pair may
    // be added more than once. When the pool has no block left the list is
    // returned unchanged.
    static ObjectEventNode* Add(MemoryPool* pool, ObjectEventCallback callback, void* userData, ObjectEventNode* head);
    // Removes the first node holding exactly this pair; the list is returned
    // unchanged when none does.
    static ObjectEventNode* Remove(MemoryPool* pool, ObjectEventNode* head, ObjectEventCallback callback, void* userData);
    static bool Has(const ObjectEventNode* head, ObjectEventCallback callback, void* userData);
    // Calls every callback, most recently added first. A callback may remove
    // its own node while it runs, but no other.
    static void Invoke(ObjectEventNode* head, Object* sender, int32_t eventKind);
    // Returns every node to the pool; the new head is null.
    static ObjectEventNode* Clear(MemoryPool* pool, ObjectEventNode* head);
};
