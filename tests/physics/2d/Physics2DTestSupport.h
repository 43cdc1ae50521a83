/*
 * Starts the scene runtime with the 2D physics module for a test and records the contact messages
 * its game objects receive. Physics2DTest::SetUp registers RecordContactMessage for the recording
 * component, then puts the time manager and the settings into their slots. Tests build objects
 * with Make and the Add helpers, advance the world with Step, and read the log through Messages,
 * which also empties it. The log and the one-shot hook are function-local statics shared by the
 * recorder and the tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/CircleCollider2D.h"
#include "Runtime/physics/2d/ContactPair2D.h"
#include "Runtime/physics/2d/EdgeCollider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/scene/GameObjectTestSupport.h"

constexpr float kPi2D = 3.14159265f;

// The rotation by `radians` about a unit axis.
inline Quaternionf AboutAxis(const Vector3f& axis, float radians)
{
    // Quaternions hold the half angle. The axis must have length 1 or the result is not a pure
    // rotation; half a turn about z gives (0, 0, 1, 0) up to rounding.
    const float s = std::sin(0.5f * radians);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * radians));
}

// One message a recording component received: its game object, the message
// and, for 2D collisions, what the record said at that moment.
struct Received2D {
    std::string receiver;
    std::string message;
    std::string other;  // the other collider's game object
    // True when the receiver is on the A side of the pair, in which case the other collider is the
    // pair's B. Trigger messages leave it false and both vectors at their defaults.
    bool aSide = false;
    Vector2f normal;
    Vector2f relativeVelocity;
};

inline std::vector<Received2D>& Received()
{
    // A static inside an inline function is one object for the whole program, so each source that
    // includes this header sees the same log. Entries stay until someone clears them.
    static std::vector<Received2D> received;
    return received;
}

// Run by a recording component on each 2D contact message, once.
inline std::function<void(Object*)>& OnReceive()
{
    static std::function<void(Object*)> hook;
    return hook;
}

inline void RecordContactMessage(Object* receiver, int32_t index, MessagePayload& payload)
{
    Received2D entry;
    // The handler is registered for the recording component's class, so the receiver is known to
    // be a component.
    auto* component = static_cast<Component*>(receiver);
    entry.receiver = component->GetGameObject().GetName();
    entry.message = MessageRegistryInstance()->GetMessageName(index);
    // Collision messages carry a contact pair, trigger messages the other collider itself, so the
    // name is found in two different ways.
    if (payload.type == kPayloadCollision2D) {
        const auto& pair = *static_cast<const ContactPair2D*>(payload.value.record);
        entry.aSide = pair.aSide != 0;
        const Collider2D* other = pair.aSide ? pair.colliderB : pair.colliderA;
        entry.other = other->GetGameObject().GetName();
        // The normal is copied as the record holds it, with no sign change for a receiver on the B
        // side.
        entry.normal = pair.manifold.normal;
        entry.relativeVelocity = pair.relativeVelocity;
    } else if (payload.type == ClassIDs::Collider2D) {
        entry.other = static_cast<Component*>(payload.value.object)->GetGameObject().GetName();
    }
    // Logged before the hook runs, so the hook already finds this message at the end of the log.
    Received().push_back(entry);
    if (OnReceive()) {
        // The hook is taken out and cleared before it is called. If it causes another contact
        // message it is not entered again, and it may install a new hook, which clearing
        // afterwards would wipe out.
        auto hook = std::move(OnReceive());
        OnReceive() = nullptr;
        hook(receiver);
    }
}

inline void RegisterContactRecorders()
{
    for (const InternalMessageId* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                             &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(RecordingComponent::kClassID, *message, &RecordContactMessage,
                               message->parameterType);
}

// The engine's start-up with the 2D module, a time manager (fixed step 0.02)
// and the 2D settings in their slots.
class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime(&RegisterContactRecorders);
        // World() dereferences this pointer unchecked. A fatal failure in SetUp keeps the test
        // body from running at all.
        ASSERT_NE(GetPhysics2DWorld(), nullptr);
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        settings = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
        SetManagerSlot(kPhysics2DSettingsSlot, settings);
        settings->OnAwake(0);
    }

    static b2World& World() { return *GetPhysics2DWorld(); }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    // Each call of FixedUpdate is one fixed step, so Step(25) covers 25 * 0.02 = 0.5 seconds.
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Manager().FixedUpdate();
    }

    // An active game object with a transform (and a message recorder) at the position.
    static GameObject* Make(const char* name, Vector3f position = Vector3f(), GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, true, true);
        go->GetTransform()->Reset();
        if (parent != nullptr)
            SetParentOf(go, parent);
        // Set after the parent, so the position is the one the object ends up with under it.
        go->GetTransform()->SetPosition(position);
        return go;
    }
    // The class ID decides what is created and the cast is unchecked, so T has to be the class
    // that belongs to the ID.
    template <class T>
    static T* Add(GameObject* go, ClassID classID)
    {
        return static_cast<T*>(AddComponentUnchecked(*go, classID, nullptr));
    }
    static Rigidbody2D* AddBody(GameObject* go) { return Add<Rigidbody2D>(go, ClassIDs::Rigidbody2D); }
    static BoxCollider2D* AddBox(GameObject* go, Vector2f size = Vector2f(1, 1))
    {
        auto* box = Add<BoxCollider2D>(go, ClassIDs::BoxCollider2D);
        box->SetSize(size);
        return box;
    }
    static CircleCollider2D* AddCircle(GameObject* go) { return Add<CircleCollider2D>(go, ClassIDs::CircleCollider2D); }

    // Returns lines such as "crate OnCollisionEnter2D floor", receiver first, and clears the log
    // so that the next call covers just what follows.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const Received2D& r : Received())
            out.push_back(r.receiver + " " + r.message + " " + r.other);
        Received().clear();
        return out;
    }

    Physics2DSettings* settings = nullptr;
};
