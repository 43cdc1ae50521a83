#pragma once

#include <cstdint>

class NxActor;
class NxJoint;

// Set on a scene, it receives the scene's notices of broken joints, from
// inside fetchResults. Answering true to onJointBreak lets the kit release the
// joint itself once the call returns. The scene does not own it: whoever sets
// it clears the scene's slot before deleting it.
class NxUserNotify {
public:
    virtual bool onJointBreak(float breakingImpulse, NxJoint& brokenJoint) = 0;
    virtual void onWake(NxActor** actors, uint32_t count) = 0;
    virtual void onSleep(NxActor** actors, uint32_t count) = 0;
    virtual ~NxUserNotify() = default;
};
