// AnimationClip: firing the events a step of its player crossed.
#include "Runtime/animation/clip/AnimationClip.h"

namespace {

// Fires the event at the index through the target; false once the clip is
// gone (event functions may destroy only in the deferred way, but a clip is
// an asset: it is checked all the same before its events are read again).
bool FireEventAt(AnimationClip& clip, InstanceID clipID, size_t index, Component& target)
{
    FireAnimationEvent(clip.GetEvents()[index], nullptr, target);
    return Object::FindInstanceID(clipID) == &clip;
}

}  // namespace

void AnimationClip::FireEvents(Component& target, float from, float to)
{
    if (from == to || m_Events.empty())
        return;
    const InstanceID clipID = GetInstanceID();
    // The list is re-read at every step: a function given the event may
    // change the record it fires.
    if (from < to)
    {
        // An event at time 0 fires when playback starts from 0.
        if (from == 0.0f && m_Events.front().time == 0.0f && !FireEventAt(*this, clipID, 0, target))
            return;
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (from < m_Events[i].time && m_Events[i].time <= to && !FireEventAt(*this, clipID, i, target))
                return;
        return;
    }
    // The step wrapped back over the loop point: the rest of the loop, then
    // its start up to (not including) the new time.
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time > from && !FireEventAt(*this, clipID, i, target))
            return;
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time < to && !FireEventAt(*this, clipID, i, target))
            return;
}
