#pragma once

#include "Runtime/core/memory/LabeledArray.h"

class Animator;

// Every animator that is evaluated each frame, in two lists by update mode:
// the normal list (update modes 0 and 2, frame time) and the physics list
// (update mode 1, the fixed step). An animator sits in at most one list and
// keeps its position there; lists keep insertion order but for the swap with
// the last entry on removal, and are evaluated in list order. One manager per
// process, from the animator module's start to its shutdown. Main thread.
class AnimatorManager {
public:
    AnimatorManager();
    virtual ~AnimatorManager();
    AnimatorManager(const AnimatorManager&) = delete;
    AnimatorManager& operator=(const AnimatorManager&) = delete;

    // The player-loop hooks. The fixed ones run the physics list at the time
    // manager's fixed step (nothing when it is 0); the others the normal list
    // at the frame's delta and unscaled delta (nothing for a frame that does
    // not advance time). Each does nothing on an empty list.
    virtual void FixedStateMachineUpdate();
    virtual void FixedWriteBack();
    virtual void StateMachineUpdate();
    virtual void WriteBack();

    // The hook bodies at given times; the hooks pass the time manager's.
    void UpdatePhysicsList(bool doStateMachine, bool doWriteBack, float fixedDeltaTime);
    void UpdateNormalList(bool doStateMachine, bool doWriteBack, float deltaTime, float unscaledDeltaTime,
                          float timeScale);

    // Appends an enabled animator of an active game object that refers to a
    // controller to the list of its update mode and stores its position
    // there; refuses any other silently. An animator already in a list stays
    // where it is.
    void AddAnimator(Animator& animator);
    // Takes the animator out of every list it has a position in: the list's
    // last animator moves into its place. Its positions become -1.
    void RemoveAnimator(Animator& animator);

    const LabeledArray<Animator*>& GetNormalList() const { return m_Normal; }
    const LabeledArray<Animator*>& GetPhysicsList() const { return m_Physics; }

private:
    LabeledArray<Animator*> m_Normal;
    LabeledArray<Animator*> m_Physics;
};

// The process's manager; null before the module starts and after it shuts down.
AnimatorManager* GetAnimatorManager();

// Module start, run by the Animator class's initialisation after its message
// handlers: the manager, its four player-loop hooks and the CRC-32 table of
// the path and name hashes (the Avatar class builds the human name tables).
// The class's cleanup frees the manager and takes the hooks out.
void StartAnimatorModule();
void CleanupAnimatorModule();
