// orvane-test: engine-api
// The script side of 2D collisions: the Collision2D handed to script
// behaviours and the script calls of the 2D colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/CollisionListener2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/physics/IPhysics2D.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Collision2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Crash {

// Shared by all Bumpers and outlives a test, so SetUp has to clear it.
inline std::vector<std::string>& CrashLog()
{
    static std::vector<std::string> log;
    return log;
}

// Logs the other side of each collision it is told about.
struct Bumper : OrvaneEngine::ScriptBehaviour {
    // Writes "enter", the other object's name and the number of contacts, for example "enter crate
    // 2". A collision without a game object is logged as "null" and does not crash.
    void OnCollisionEnter2D(OrvaneEngine::Collision2D* collision)
    {
        OrvaneEngine::GameObject* other = collision->get_gameObject();
        CrashLog().push_back("enter " + (other ? ScriptStringToUtf8(other->get_name()) : std::string("null")) + " " +
                             std::to_string(collision->get_contacts()->Count()));
    }
};

}  // namespace Crash

// Listing the method here registers it as a message the class receives.
ORVANE_SCRIPT_CLASS(Crash::Bumper, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter2D));

namespace {

class Collision2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Crash::CrashLog().clear();
    }

    // The body is added before the collider, so the collider finds it on its object. Gravity is
    // off, so in a test the box moves just by the velocity it was given or by being pushed out of
    // an overlap. Without a body the box is static.
    static GameObject* Box(const char* name, Vector3f position, bool withBody)
    {
        GameObject* go = MakeGameObject(name, false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        if (withBody)
            static_cast<Rigidbody2D*>(AddComponentUnchecked(*go, ClassIDs::Rigidbody2D, nullptr))
                ->SetGravityScale(0.0f);
        auto* box = static_cast<BoxCollider2D*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr));
        box->SetSize(Vector2f(1, 1));
        return go;
    }
    // The cast is unchecked, so the class ID has to name T or a class derived from it.
    template <class T>
    static T* ComponentOf(GameObject* go, ClassID classID)
    {
        return static_cast<T*>(go->QueryComponentDerived(classID));
    }
};

TEST_F(Collision2DTest, TheScriptCollisionCarriesTheOtherSideTurnedToTheReceiver)
{
    // Two unit boxes 0.95 apart overlap by 0.05: the ground's top is at -0.45 and the crate's
    // bottom at -0.5. They touch in the first step, along a whole edge, which gives two contact
    // points.
    GameObject* ground = Box("ground", Vector3f(0, -0.95f, 0), false);
    GameObject* crate = Box("crate", Vector3f(0, 0, 0), true);
    // Set on the Box2D body directly, so the pair gets a relative velocity that is not zero and a
    // wrong sign can be seen.
    ComponentOf<Rigidbody2D>(crate, ClassIDs::Rigidbody2D)->GetBody()->SetLinearVelocity(b2Vec2(0, -1));
    GetPhysics2DManager()->FixedUpdate();
    const CollisionListener2D::PairTable& pairs = GetCollisionListener2D().GetPairs();
    ASSERT_EQ(pairs.size(), 1u);
    const ContactPair2D& pair = pairs.begin()->second;
    ASSERT_EQ(pair.pointCount, 2);
    IPhysics2D& physics = *Physics2DInterface();

    // Builds the script object from the same stored pair once for each receiver. With aSide true
    // the receiver is side A, and the other side is B.
    for (bool aSide : {true, false}) {
        auto* collision = static_cast<OrvaneEngine::Collision2D*>(physics.MakeScriptCollision2D(pair, aSide));
        ASSERT_NE(collision, nullptr);
        const Collider2D* other = aSide ? pair.colliderB : pair.colliderA;
        const Collider2D* self = aSide ? pair.colliderA : pair.colliderB;
        const Rigidbody2D* otherBody = aSide ? pair.rigidbodyB : pair.rigidbodyA;
        // The pair is stored as side B sees it. For side A both the relative velocity and the
        // normal have to be negated, while the contact points are positions and stay as they are.
        const float sign = aSide ? -1.0f : 1.0f;
        // The ground has no body, so the side that hits it gets a null rigidbody but still a
        // collider.
        EXPECT_EQ(collision->get_rigidbody(), otherBody ? Script(const_cast<Rigidbody2D*>(otherBody)) : nullptr);
        EXPECT_EQ(collision->get_collider(), Script(const_cast<Collider2D*>(other)));
        EXPECT_EQ(collision->get_relativeVelocity().x, sign * pair.relativeVelocity.x);
        EXPECT_EQ(collision->get_relativeVelocity().y, sign * pair.relativeVelocity.y);
        ASSERT_EQ(collision->get_contacts()->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const OrvaneEngine::ContactPoint2D& point = (*collision->get_contacts())[static_cast<uintptr_t>(i)];
            EXPECT_EQ(point.m_Point.x, pair.manifold.points[i].x);
            EXPECT_EQ(point.m_Point.y, pair.manifold.points[i].y);
            EXPECT_EQ(point.m_Normal.y, sign * pair.manifold.normal.y);
            // In a contact point the collider is the other side and otherCollider is the
            // receiver's own, the same way round as in the collision itself.
            EXPECT_EQ(point.get_collider(), Script(const_cast<Collider2D*>(other)));
            EXPECT_EQ(point.get_otherCollider(), Script(const_cast<Collider2D*>(self)));
        }
    }
    (void)ground;
}

TEST_F(Collision2DTest, ScriptBehavioursReceiveTheCollision)
{
    GameObject* ground = Box("ground", Vector3f(0, -0.95f, 0), false);
    GameObject* crate = Box("crate", Vector3f(0, 0, 0), true);
    Script<OrvaneEngine::GameObject>(crate)->AddComponent(TypeOf<Crash::Bumper>());
    Script<OrvaneEngine::GameObject>(ground)->AddComponent(TypeOf<Crash::Bumper>());
    // No velocity is set: the overlap of 0.05 is enough to start the collision in one step.
    GetPhysics2DManager()->FixedUpdate();
    std::vector<std::string> log = Crash::CrashLog();
    // Sorted because the order in which the two sides are told is not what this test fixes.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"enter crate 2", "enter ground 2"}));
}

TEST_F(Collision2DTest, ScriptsSetTheTriggerFlagAndTheBoxAndFindTheBody)
{
    GameObject* crate = Box("crate", Vector3f(), true);
    auto* box = ComponentOf<BoxCollider2D>(crate, ClassIDs::BoxCollider2D);
    auto* scripted = Script<OrvaneEngine::BoxCollider2D>(box);
    // The collider finds the body through the object they share, and the script gets the same
    // wrapper as for the Rigidbody2D component.
    EXPECT_EQ(scripted->get_attachedRigidbody(), Script(crate->QueryComponentExact(ClassIDs::Rigidbody2D)));
    scripted->set_isTrigger(true);
    EXPECT_TRUE(box->GetIsTrigger());
    // A zero edge is raised to 0.0001 so the box never becomes flat, while the other edge is taken
    // unchanged.
    scripted->set_size(OrvaneEngine::Vector2{2.0f, 0.0f});
    EXPECT_EQ(box->GetSize(), Vector2f(2.0f, 0.0001f));
    scripted->set_center(OrvaneEngine::Vector2{1.0f, 1.0f});
    EXPECT_EQ(box->GetCenter(), Vector2f(1.0f, 1.0f));
}

}  // namespace
