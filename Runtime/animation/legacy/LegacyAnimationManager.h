#pragma once

#include "Runtime/scene/BehaviourList.h"

// The two lists of legacy Animation components that are advanced each frame:
// the update list (frame update) and the fixed-update list (components that
// animate physics, advanced in every fixed step). A component is in at most
// one list, in insertion order; it links itself in through
// Animation::AddToManager. One manager per process, made by the Animation
// class initialisation and freed at its cleanup. Main thread.
class LegacyAnimationManager {
public:
    LegacyAnimationManager() = default;
    // The lists unlink every component.
    ~LegacyAnimationManager() = default;
    LegacyAnimationManager(const LegacyAnimationManager&) = delete;
    LegacyAnimationManager& operator=(const LegacyAnimationManager&) = delete;

    BehaviourList& GetUpdateList() { return m_UpdateList; }
    BehaviourList& GetFixedUpdateList() { return m_FixedUpdateList; }

    // Advances every component of one list at the global time. The walk takes
    // the whole list aside and puts each component back before updating it:
    // a component that leaves its list during the walk is not visited, one
    // that joins is first visited at the next call. In the steady state it
    // allocates nothing (the lists keep their capacity).
    void UpdateList(BehaviourList& list, double globalTime);

private:
    BehaviourList m_UpdateList;
    BehaviourList m_FixedUpdateList;
    // The components of the list being walked that have not had their turn.
    BehaviourList m_Pending;
};

// The process's manager; null before the Animation class is initialised and
// after its cleanup.
LegacyAnimationManager* GetLegacyAnimationManagerPtr();
void CreateLegacyAnimationManager();
void DestroyLegacyAnimationManager();

// The player-loop hook (slots 12 and 13): the fixed-update list inside a fixed
// step, else the update list, at the time manager's current time.
void UpdateLegacyAnimations();
