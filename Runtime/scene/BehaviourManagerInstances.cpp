/*
 * Holds the process's four behaviour managers in static pointers, which are set and cleared
 * together and handed out as references.
 */
#include "Runtime/scene/BehaviourManagerInstances.h"

#include <cassert>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <class Manager>
Manager& Existing(Manager* manager)
{
    // The check disappears when NDEBUG is defined, so callers must keep to the managers' lifetime
    // themselves.
    assert(manager != nullptr && "the behaviour managers are created by the Behaviour class's initialise callback");
    return *manager;
}

// Takes the pointer by reference so that the static itself becomes null and a later call finds no
// stale manager.
template <class Manager>
void Destroy(Manager*& manager)
{
    ORVANE_DELETE(manager, MemoryLabel::Manager);
    manager = nullptr;
}

}  // namespace

BehaviourManager& BehaviourManagerInstance() { return Existing(s_BehaviourManager); }
FixedBehaviourManager& FixedBehaviourManagerInstance() { return Existing(s_FixedBehaviourManager); }
LateBehaviourManager& LateBehaviourManagerInstance() { return Existing(s_LateBehaviourManager); }
UpdateManager& UpdateManagerInstance() { return Existing(s_UpdateManager); }

void CreateBehaviourManagers()
{
    // A repeated call replaces the managers: references obtained earlier dangle, and behaviours
    // still listed in the old ones are left unlinked.
    DestroyBehaviourManagers();
    s_BehaviourManager = ORVANE_NEW(BehaviourManager, MemoryLabel::Manager)();
    s_FixedBehaviourManager = ORVANE_NEW(FixedBehaviourManager, MemoryLabel::Manager)();
    s_LateBehaviourManager = ORVANE_NEW(LateBehaviourManager, MemoryLabel::Manager)();
    s_UpdateManager = ORVANE_NEW(UpdateManager, MemoryLabel::Manager)();
}

void DestroyBehaviourManagers()
{
    Destroy(s_BehaviourManager);
    Destroy(s_FixedBehaviourManager);
    Destroy(s_LateBehaviourManager);
    Destroy(s_UpdateManager);
}
