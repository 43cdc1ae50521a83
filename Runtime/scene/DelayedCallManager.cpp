/*
 * Files callbacks in a map ordered by due time and, in each Update, runs the due ones whose mode
 * matches the mask. The pass and the cancelling methods share m_NextInPass: the pass stores its
 * next record there before calling out, and a cancel that erases that record moves it on, so a
 * callback may schedule and cancel. m_PassCounter stamps new calls so that one scheduled during a
 * pass waits for a later one. Records leave the map before their cleanups run.
 */
#include "Runtime/scene/DelayedCallManager.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/player/TimeManager.h"

namespace {

// The time a delay of exactly 0 gives: due at once, before anything scheduled
// for "now".
constexpr double kZeroDelayOffset = -1.0;

// The key a due time is filed under. A time that is not a number would break
// the ordering of the map (and stop every pass at it): such a call is never due.
float OrderableTime(float time) { return std::isnan(time) ? std::numeric_limits<float>::infinity() : time; }

}  // namespace

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Calls(LabelAllocator<CallMap::value_type>(MemoryLabel::Manager)),
      m_NextInPass(m_Calls.end())
{
}

// Pending calls are dropped without being made, but their cleanups still run.
DelayedCallManager::~DelayedCallManager() { ClearAll(); }

ClassID DelayedCallManager::GetClassID() const { return ClassIDs::DelayedCallManager; }

float DelayedCallManager::ScheduleCall(Callback callback, InstanceID object, void* userData, CleanupCallback cleanup,
                                       int32_t mode, float delay, float repeatRate)
{
    const TimeManager& timeManager = TimeManagerInstance();
    // At time 10 a delay of 0 is filed under 9, ahead of a delay of 0.5 under 10.5. The sum is
    // made in double and rounded to float once.
    const double offset = delay == 0.0f ? kZeroDelayOffset : static_cast<double>(delay);
    const float time = OrderableTime(static_cast<float>(offset + timeManager.GetCurTime()));
    DelayedCall call{};
    // With the flag, a call scheduled in frame 100 waits for frame 101 even if its time has come;
    // -1 sets no such limit.
    call.frame = (mode & kDelayedCallNotBeforeNextFrame) != 0 ? timeManager.GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object;
    call.mode = mode;
    // During a pass this equals the running pass's number, so MayRunNow refuses the call. Between
    // passes it does not hold the call back, since Update raises the counter first.
    call.timeStamp = m_PassCounter;
    m_Calls.insert(CallMap::value_type(time, call));
    // This is the exact map key, the value CancelCallsDueAt needs to find the call again.
    return time;
}

bool DelayedCallManager::MayRunNow(const DelayedCall& call, int32_t mask, int32_t frame) const
{
    return (call.mode & mask) != 0 && call.timeStamp != m_PassCounter && call.frame <= frame;
}

void DelayedCallManager::Update(int32_t mask)
{
    const TimeManager& timeManager = TimeManagerInstance();
    // Narrowed to float like the keys, so both sides of the comparison are rounded the same way.
    const float now = static_cast<float>(timeManager.GetCurTime());
    const int32_t frame = timeManager.GetFrameCount();
    ++m_PassCounter;
    // However the pass is left, no pass is in progress afterwards.
    struct PassEnd {
        DelayedCallManager& manager;
        ~PassEnd() { manager.m_NextInPass = manager.m_Calls.end(); }
    } const passEnd{*this};
    // The map is sorted, so the first record later than now ends the pass. A due record that
    // MayRunNow refuses keeps its place and is tried again in the next pass.
    for (CallMap::iterator record = m_Calls.begin(); record != m_Calls.end() && record->first <= now;
         record = m_NextInPass)
    {
        // Must be set before RunCall, which erases or moves the record, and whose callback may
        // cancel the following one.
        m_NextInPass = std::next(record);
        if (MayRunNow(record->second, mask, frame))
            RunCall(record, frame);
    }
}

void DelayedCallManager::RunCall(CallMap::iterator record, int32_t frame)
{
    // A copy, because the record may be gone from the map by the time the callback or cleanup
    // needs its data.
    const DelayedCall call = record->second;
    Object* object = Object::FindInstanceID(call.object);
    // With its object gone the call is dropped, repeating or not, and only its cleanup runs.
    if (object == nullptr)
    {
        m_Calls.erase(record);
        RunCleanup(call);
        return;
    }
    if (call.repeat)
    {
        // Rescheduled before the callback, so a callback that cancels its own repetition finds the
        // record in the map. No cleanup follows here, as the user data is needed for the next run.
        RescheduleRepeating(record, frame);
        call.callback(object, call.userData);
        return;
    }
    // Erased first, so a cancel made by the callback cannot find this call and its cleanup runs
    // only once, below.
    m_Calls.erase(record);
    call.callback(object, call.userData);
    RunCleanup(call);
}

// The new time counts from the old due time, not from now, so late passes cause no drift. A call
// due at 2.0 with rate 0.5 moves to 2.5 even if now is 3.1. It can run again in this pass only if
// the record in m_NextInPass is due no later than 2.5; otherwise it lands behind the walk and
// waits. Extracting the node leaves iterators to other records valid.
void DelayedCallManager::RescheduleRepeating(CallMap::iterator record, int32_t frame)
{
    CallMap::node_type node = m_Calls.extract(record);
    const float oldTime = node.key();
    node.key() = OrderableTime(oldTime + node.mapped().repeatRate);
    if ((node.mapped().mode & kDelayedCallNotBeforeNextFrame) != 0)
        node.mapped().frame = frame + 1;
    // A rate too small to move the time in float would keep the call due and
    // in reach of this pass for ever: it waits for the next pass instead.
    if (node.key() == oldTime)
        node.mapped().timeStamp = m_PassCounter;
    m_Calls.insert(std::move(node));
}

void DelayedCallManager::RunCleanup(const DelayedCall& call)
{
    // A call without user data has nothing to clean up, so its cleanup is not called.
    if (call.cleanup != nullptr && call.userData != nullptr)
        call.cleanup(call.userData);
}

void DelayedCallManager::CancelMatching(Matcher matches, const void* context)
{
    CancelMatching(m_Calls.begin(), m_Calls.end(), matches, context);
}

void DelayedCallManager::CancelMatching(CallMap::iterator first, CallMap::iterator last, Matcher matches,
                                        const void* context)
{
    // Cleanups run after the walk, so one that touches the manager cannot
    // invalidate it. (last is never erased: it stays valid.)
    LabeledArray<DelayedCall> removed{LabelAllocator<DelayedCall>(MemoryLabel::TempAlloc)};
    for (CallMap::iterator record = first; record != last;)
    {
        if (!matches(record->second, context))
        {
            ++record;
            continue;
        }
        // Erasing would leave the running pass with a dead iterator, so it steps on first. Outside
        // a pass m_NextInPass is the end and never matches a record.
        if (record == m_NextInPass)
            ++m_NextInPass;
        removed.push_back(record->second);
        record = m_Calls.erase(record);
    }
    for (const DelayedCall& call : removed)
        RunCleanup(call);
}

void DelayedCallManager::CancelCalls(InstanceID object, Callback callback, CancelPredicate predicate, void* argument)
{
    struct Query {
        InstanceID object;
        Callback callback;
        CancelPredicate predicate;
        void* argument;
    } const query{object, callback, predicate, argument};
    // The lambda captures nothing and gets its values through the context pointer; query is a
    // local that outlives the walk. The predicate runs inside the walk, so it must not change the
    // calls itself. A null predicate accepts any user data.
    CancelMatching(
        [](const DelayedCall& call, const void* context) {
            const Query& q = *static_cast<const Query*>(context);
            return call.object == q.object && call.callback == q.callback &&
                   (q.predicate == nullptr || q.predicate(call.userData, q.argument));
        },
        &query);
}

void DelayedCallManager::CancelCallsDueAt(float dueTime, InstanceID object, Callback callback)
{
    struct Query {
        InstanceID object;
        Callback callback;
    } const query{object, callback};
    // Matches the key exactly, so dueTime must be the value ScheduleCall returned. A repeating
    // call that has since moved to a new time is no longer found under it.
    const auto [first, last] = m_Calls.equal_range(dueTime);
    CancelMatching(
        first, last,
        [](const DelayedCall& call, const void* context) {
            const Query& q = *static_cast<const Query*>(context);
            return call.object == q.object && call.callback == q.callback;
        },
        &query);
}

void DelayedCallManager::CancelCallsWithEither(InstanceID object, Callback a, Callback b)
{
    struct Query {
        InstanceID object;
        Callback a;
        Callback b;
    } const query{object, a, b};
    // One walk covers both callbacks, so the cleanups of all removed calls run together in order
    // of due time.
    CancelMatching(
        [](const DelayedCall& call, const void* context) {
            const Query& q = *static_cast<const Query*>(context);
            return call.object == q.object && (call.callback == q.a || call.callback == q.b);
        },
        &query);
}

void DelayedCallManager::ClearAll()
{
    // A cleanup may schedule again; what it schedules is cleared too.
    while (!m_Calls.empty())
    {
        CallMap calls{LabelAllocator<CallMap::value_type>(MemoryLabel::Manager)};
        // The calls move to a local map, so a cleanup that schedules or cancels changes m_Calls
        // and not the map being walked. m_NextInPass must then be set anew, since it may refer to
        // a record now in the local map; a pass in progress ends there.
        calls.swap(m_Calls);
        m_NextInPass = m_Calls.end();
        for (const auto& [time, call] : calls)
            RunCleanup(call);
    }
}

void DeclareDelayedCallManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::DelayedCallManager, ClassIDs::GlobalGameManager, "DelayedCallManager",
                           sizeof(DelayedCallManager), &ProduceObject<DelayedCallManager>, false);
}

DelayedCallManager& DelayedCallManagerInstance()
{
    GameManager* manager = ManagerFromSlot(kDelayedCallManagerSlot);
    // The manager must already be in its slot when this is called.
    assert(manager != nullptr && "manager slot 8 holds no delayed call manager");
    return static_cast<DelayedCallManager&>(*manager);
}
