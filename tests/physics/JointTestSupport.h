/*
 * Lets joint tests add joints to game objects, read back the settings the physics kit holds for
 * them, and look at the break messages that arrived. The constructor empties the shared record and
 * stores a callback that registers the message handler. A test then adds joints, compares their
 * live descriptors with what it set, and reads the record.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxD6Joint.h"
#include "Platform/PhysicsKit/NxDistanceJoint.h"
#include "Platform/PhysicsKit/NxRevoluteJoint.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/physics/RigidbodyTestSupport.h"

// Rigid bodies and joints; every "OnJointBreak" that reaches a body's game
// object is recorded with the object's name.
class JointTest : public RigidbodyTest {
protected:
    JointTest()
    {
        Breaks().clear();
        // Storing the callback registers nothing yet; breaks are recorded once registerHandlers
        // has been called.
        registerHandlers = [] {
            RegisterMessageHandler(
                ClassIDs::Rigidbody, kOnJointBreak,
                [](Object* receiver, int32_t, MessagePayload& payload) {
                    Breaks().push_back({receiver->GetName(), payload.value.floatValue});
                },
                kPayloadFloat);
        };
    }

public:
    struct Break {
        std::string object;
        float impulse;
    };
    static std::vector<Break>& Breaks()
    {
        // One list for the whole program, since the handler captures nothing and has no fixture to
        // write to. Entries outlive a test, hence the clear in the constructor.
        static std::vector<Break> breaks;
        return breaks;
    }

    // A joint of the class added to the game object as scripts add components.
    template <class T>
    static T* AddJoint(GameObject& go, ClassID classID)
    {
        // The cast is unchecked, so T must be the class that classID names.
        return static_cast<T*>(AddComponentUnchecked(go, classID, nullptr, nullptr));
    }
    // The descriptor of the component's live kit joint.
    template <class Desc>
    static Desc LiveDesc(const Joint& joint)
    {
        Desc desc;
        NxJoint* live = joint.GetPhysicsJoint();
        EXPECT_NE(live, nullptr);
        // EXPECT_NE does not stop the function, so a missing joint returns a default descriptor
        // here instead of being dereferenced below.
        if (live == nullptr)
            return desc;
        // A Desc that is neither the D6 nor the revolute type is read as a distance joint.
        if constexpr (std::is_same_v<Desc, NxD6JointDesc>)
            live->isD6Joint()->saveToDesc(desc);
        else if constexpr (std::is_same_v<Desc, NxRevoluteJointDesc>)
            live->isRevoluteJoint()->saveToDesc(desc);
        else
            live->isDistanceJoint()->saveToDesc(desc);
        return desc;
    }
};

inline void ExpectNxNear(const NxVec3& expected, const NxVec3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
