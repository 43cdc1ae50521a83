#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"

// The passes a delayed call may run in (bits of its mode).
enum DelayedCallMode : int32_t {
    // At the end of each fixed step.
    kDelayedCallFixedStep = 0x01,
    // After the Update behaviours and again after the LateUpdate behaviours.
    kDelayedCallUpdate = 0x02,
    // After input, before the fixed steps.
    kDelayedCallFrameStart = 0x04,
    // Not before the next frame (a restriction, not a pass).
    kDelayedCallNotBeforeNextFrame = 0x08,
    // Once, after the main data file has been loaded and integrated.
    kDelayedCallMainDataLoaded = 0x10,
    // After rendering.
    kDelayedCallEndOfFrame = 0x20,
};

// The scheduler for deferred work on the main thread (ClassID 98, manager
// slot 8): callbacks that run after a delay of game time, repeatedly at a rate,
// in chosen passes of the frame, or no earlier than the next frame. Every call
// belongs to an object by instance id and is dropped when that object no
// longer exists. The player loop runs Update several times per frame, each
// time with the mask of the pass. Main thread only; no lock.
class DelayedCallManager : public GlobalGameManager {
public:
    // The work: the call's object (resolved) and its user data.
    using Callback = void (*)(Object* object, void* userData);
    // Releases the user data when the call ends; called only with user data.
    using CleanupCallback = void (*)(void* userData);
    // Whether the call with this user data is to be cancelled.
    using CancelPredicate = bool (*)(void* userData, void* argument);

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    // Runs ClearAll.
    ~DelayedCallManager() override;

    ClassID GetClassID() const override;

    // Schedules a call, due delay seconds from the time manager's current time
    // (a delay of exactly 0 means one second ago: due at the next pass that
    // accepts it). With kDelayedCallNotBeforeNextFrame it does not run before
    // the next frame; with a repeat rate other than 0 it runs again every rate
    // seconds until its object is gone or it is cancelled. A call scheduled
    // during a pass does not run in that pass. Calls due at the same time run
    // in the order they were scheduled. The call owns the user data: cleanup
    // (may be null) releases it when the call ends.
    // Answers the due time the call is filed under (CancelCallsDueAt finds it
    // by that time while it does not repeat).
    float ScheduleCall(Callback callback, InstanceID object, void* userData, CleanupCallback cleanup, int32_t mode,
                       float delay, float repeatRate);

    // One pass: runs, in time order, every due call whose mode has a bit of
    // mask, that was not scheduled during this pass and whose frame has come.
    // Calls whose object is gone are dropped (cleanup run, callback not).
    // A repeating call runs again in the same pass while it stays due, but a
    // call whose time no longer advances when its rate is added runs at most
    // once per pass.
    virtual void Update(int32_t mask);

    // Removes the object's calls with that callback for which the predicate
    // (when given) answers true, running their cleanups. Safe from callbacks.
    void CancelCalls(InstanceID object, Callback callback, CancelPredicate predicate = nullptr,
                     void* argument = nullptr);
    // As CancelCalls without a predicate, for the calls filed under the due
    // time ScheduleCall answered: a look-up, not a walk over every call.
    void CancelCallsDueAt(float dueTime, InstanceID object, Callback callback);
    // Removes the object's calls whose callback is a or b, running their cleanups.
    void CancelCallsWithEither(InstanceID object, Callback a, Callback b);
    // Runs the cleanup of every call and removes them all.
    void ClearAll();

private:
    // One scheduled call; its due time is the key it is filed under.
    struct DelayedCall {
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        Callback callback;
        CleanupCallback cleanup;
        InstanceID object;
        int32_t mode;
        int32_t timeStamp;
    };
    using CallMap =
        std::multimap<float, DelayedCall, std::less<float>, LabelAllocator<std::pair<const float, DelayedCall>>>;
    using Matcher = bool (*)(const DelayedCall& call, const void* context);

    bool MayRunNow(const DelayedCall& call, int32_t mask, int32_t frame) const;
    void RunCall(CallMap::iterator record, int32_t frame);
    void RescheduleRepeating(CallMap::iterator record, int32_t frame);
    void CancelMatching(Matcher matches, const void* context);
    // The same over the records from first up to (not including) last.
    void CancelMatching(CallMap::iterator first, CallMap::iterator last, Matcher matches, const void* context);
    static void RunCleanup(const DelayedCall& call);

    CallMap m_Calls;
    // The record the pass in progress continues with; end() between passes.
    CallMap::iterator m_NextInPass;
    int32_t m_PassCounter = 0;
};

// Register callback: ("DelayedCallManager", 98, base GlobalGameManager, concrete).
void DeclareDelayedCallManagerClass();

// The delayed call manager of manager slot 8. Precondition: the slot holds one.
DelayedCallManager& DelayedCallManagerInstance();
