#pragma once

#include "Runtime/animation/legacy/AnimationList.h"

// The two lists of legacy Animation components that are advanced each frame:
// the update list (frame update) and the fixed-update list (components that
// animate physics, advanced in every fixed step). A component is in at most
// one list, in insertion order; it links itself in through
// Animation::AddToManager. One manager per process, made by the Animation
// class initialisation and freed at its cleanup. Main thread.
class LegacyAnimationManager {
public:
    LegacyAnimationManager() = default;
    // Unlinks every component.
    ~LegacyAnimationManager();
    LegacyAnimationManager(const LegacyAnimationManager&) = delete;
    LegacyAnimationManager& operator=(const LegacyAnimationManager&) = delete;

    AnimationList& GetUpdateList() { return m_UpdateList; }
    AnimationList& GetFixedUpdateList() { return m_FixedUpdateList; }

    // Advances every component of one list at the global time. The walk takes
    // the whole list aside and puts each component back before updating it:
    // a component that leaves its list during the walk is not visited, one
    // that joins is first visited at the next call. Allocates nothing.
    void UpdateList(AnimationList& list, double globalTime);

private:
    AnimationList m_UpdateList;
    AnimationList m_FixedUpdateList;
};

// The process's manager; null before the Animation class is initialised and
// after its cleanup.
LegacyAnimationManager* GetLegacyAnimationManagerPtr();
void CreateLegacyAnimationManager();
void DestroyLegacyAnimationManager();

// The player-loop hook (slots 12 and 13): the fixed-update list inside a fixed
// step, else the update list, at the time manager's current time.
void UpdateLegacyAnimations();
