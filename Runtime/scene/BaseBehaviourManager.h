#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/scene/BehaviourList.h"
#include "Runtime/scene/BehaviourListNode.h"

class Behaviour;

// Ordered lists of behaviours that get one operation called once per pass.
// Behaviours are kept by execution order (ascending), and within one order in
// the order they were added. A behaviour added or re-added goes to the pending
// list of its order and joins the active list at the start of the next pass, so
// it is never called in a pass that is already running. Each list is an array
// of behaviours walked front to back (BehaviourList). Main thread only.
class BaseBehaviourManager {
public:
    BaseBehaviourManager();
    // Frees the lists of every execution order; behaviours still in them are
    // left unlinked.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass: integrates the pending lists, then calls the manager's
    // operation on every active behaviour in order.
    virtual void Update() = 0;

    // Unlinks the node from wherever it is and links it at the end of the
    // pending list of the execution order (created on first use).
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Unlinks the node from whatever list holds it; nothing when unlinked.
    static void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending list to the end of its active list, in ascending
    // execution order. Nothing while a pass of this manager runs: a pass
    // started from inside another one walks the active lists as they are.
    void IntegrateLists();

protected:
    using Operation = BehaviourList::Operation;
    // The pass of Update with the operation to call. An exception escaping an
    // operation leaves every behaviour in its active list, in order.
    void CommonUpdate(Operation operation);

private:
    // The lists of one execution order; created in place, never moved.
    struct Bucket {
        BehaviourList active;
        BehaviourList pending;
    };
    using BucketMap = std::map<int32_t, Bucket, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Bucket>>>;

    BucketMap m_Buckets;
    int m_Passes = 0;
};
