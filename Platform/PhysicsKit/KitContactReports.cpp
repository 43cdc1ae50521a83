/*
 * Turns the overlaps and contact manifolds of a simulation step into the user's trigger and
 * contact callbacks. Both halves work alike: this step's pairs are sorted and walked side by side
 * with the sorted pairs of the step before, so that a pair found in one list or in both shows what
 * began, ended or went on. The walk also builds the next list, which is swapped in as the previous
 * one at the end. The lists hold plain pointers, so forgetActor and forgetShape have to run before
 * an object they name goes away.
 */
#include "Platform/PhysicsKit/KitContactReports.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxUserContactReport.h"
#include "Platform/PhysicsKit/NxUserTriggerReport.h"

using namespace bullet_convert;

namespace {

constexpr uint32_t kContactEvents = NxNotifyOnStartTouch | NxNotifyOnEndTouch | NxNotifyOnTouch;
// Points whose normals agree this closely share a patch.
constexpr float kSamePatchCosine = 0.9999f;

// Relies on the user pointer of each collision object in a manifold being its NxActor; it is
// dereferenced without a test.
const NxActor& ActorOf(const btCollisionObject* object) { return *static_cast<const NxActor*>(object->getUserPointer()); }

// Bullet ran the narrow phase on the pair this step.
bool Processed(const NxActor& a, const NxActor& b) { return a.bullet().isActive() || b.bullet().isActive(); }

}  // namespace

void KitContactReports::report(NxScene& scene, btDispatcher& dispatcher, float stepTime,
                               NxUserTriggerReport* triggers, NxUserContactReport* contacts, bool contactsWanted)
{
    // An empty current list is not enough to skip the work: pairs left from the step before may
    // still owe a leave event.
    if (!m_Triggers.empty() || !m_PreviousTriggers.empty())
        reportTriggers(triggers);
    // Remembered pairs keep this running even when contacts are no longer wanted or there is no
    // receiver, so that the list follows the touches that end.
    if ((contactsWanted && contacts != nullptr) || !m_PreviousPairs.empty())
        reportContacts(scene, dispatcher, stepTime, contacts);
}

// ---- triggers -------------------------------------------------------------------

void KitContactReports::reportTriggers(NxUserTriggerReport* report)
{
    // The walk below needs sorted lists without duplicates; a pair recorded twice in one step
    // would otherwise be reported as entering twice.
    std::sort(m_Triggers.begin(), m_Triggers.end());
    m_Triggers.erase(std::unique(m_Triggers.begin(), m_Triggers.end()), m_Triggers.end());
    m_NextTriggers.clear();
    // The trigger's flags decide just whether the user is told. The pair is tracked either way, so
    // a flag switched on later takes effect from the next matching event.
    auto tell = [report](const TriggerPair& pair, uint32_t status) {
        if (report != nullptr && pair.trigger->getFlag(status))
            report->onTrigger(*pair.trigger, *pair.other, status);
    };
    auto now = m_Triggers.begin();
    auto before = m_PreviousTriggers.begin();
    // With A and B before and B and C now, the walk gives leave for A, stay for B and enter for C,
    // provided A's actors are not both asleep. Callbacks run while the iterators are live, so they
    // must not lead to forgetActor or forgetShape, which erase from these lists.
    while (now != m_Triggers.end() || before != m_PreviousTriggers.end()) {
        if (before == m_PreviousTriggers.end() || (now != m_Triggers.end() && *now < *before)) {
            tell(*now, NxTriggerOnEnter);
            m_NextTriggers.push_back(*now++);
        } else if (now == m_Triggers.end() || *before < *now) {
            // When both actors are inactive the overlap was not tested, so a missing pair does not
            // mean it ended. It is carried over silently; otherwise a body falling asleep inside a
            // trigger would leave it and enter again on waking.
            if (!Processed(before->trigger->getActor(), before->other->getActor()))
                m_NextTriggers.push_back(*before);
            else
                tell(*before, NxTriggerOnLeave);
            ++before;
        } else {
            tell(*now, NxTriggerOnStay);
            m_NextTriggers.push_back(*now++);
            ++before;
        }
    }
    m_PreviousTriggers.swap(m_NextTriggers);
    m_Triggers.clear();
}

// ---- contacts -------------------------------------------------------------------

void KitContactReports::gatherTouches(const NxScene& scene, btDispatcher& dispatcher)
{
    m_Touches.clear();
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        // Bullet keeps a manifold while the bounding boxes of a pair overlap, so one without
        // points means near, not touching.
        if (manifold->getNumContacts() == 0)
            continue;
        auto* a = const_cast<NxActor*>(&ActorOf(manifold->getBody0()));
        auto* b = const_cast<NxActor*>(&ActorOf(manifold->getBody1()));
        // A touching pair whose groups lose all contact flags drops out here and is forgotten
        // without an event; if the flags return while it still touches, it counts as a new touch.
        if ((scene.getActorGroupPairFlags(a->getGroup(), b->getGroup()) & kContactEvents) == 0)
            continue;
        // Bullet may list the two bodies in either order. Ordering them by address gives a pair
        // the same key in each step; reportTouch turns the normals to match.
        if (b < a)
            std::swap(a, b);
        m_Touches.push_back({{a, b}, manifold});
    }
    // Puts all manifolds of one actor pair next to each other, as the grouping below needs, and in
    // the same order as m_PreviousPairs. The stable sort keeps the dispatcher's order within a
    // pair.
    std::stable_sort(m_Touches.begin(), m_Touches.end(),
                     [](const Touch& x, const Touch& y) { return x.actors < y.actors; });
}

void KitContactReports::reportContacts(NxScene& scene, btDispatcher& dispatcher, float stepTime,
                                       NxUserContactReport* report)
{
    gatherTouches(scene, dispatcher);
    m_NextPairs.clear();
    auto flagsOf = [&scene](const ActorPair& pair) {
        return scene.getActorGroupPairFlags(pair.actor0->getGroup(), pair.actor1->getGroup());
    };
    const Touch* touch = m_Touches.data();
    const Touch* const touchEnd = touch + m_Touches.size();
    auto before = m_PreviousPairs.begin();
    while (touch != touchEnd || before != m_PreviousPairs.end()) {
        if (touch == touchEnd || (before != m_PreviousPairs.end() && before->operator<(touch->actors))) {
            // No longer touching.
            const uint32_t events = flagsOf(*before) & NxNotifyOnEndTouch;
            if (report != nullptr && events != 0) {
                NxContactPair pair;
                pair.actors[0] = before->actor0;
                pair.actors[1] = before->actor1;
                // A pair that came apart has no points, so the stream is started afresh and handed
                // over without shape pairs.
                m_Stream.begin();
                pair.stream = m_Stream.data();
                report->onContactNotify(pair, events);
            }
            ++before;
            continue;
        }
        // One callback covers all manifolds of an actor pair: the run from touch up to, but not
        // including, last.
        const Touch* last = touch;
        while (last != touchEnd && last->actors.sameActors(touch->actors))
            ++last;
        const bool wasTouching = before != m_PreviousPairs.end() && before->sameActors(touch->actors);
        const uint32_t flags = flagsOf(touch->actors);
        // With start and touch both requested, the first step reports both together, later steps
        // report touch alone, and a sleeping pair reports nothing. Its manifold points stay in
        // place while it sleeps, so it is not taken for ended.
        uint32_t events = flags & (NxNotifyOnStartTouch | NxNotifyOnTouch);
        if (wasTouching) {
            ++before;
            events = Processed(*touch->actors.actor0, *touch->actors.actor1) ? flags & NxNotifyOnTouch : 0;
        }
        if (report != nullptr && events != 0)
            reportTouch(touch, last, stepTime, events, *report);
        // Remembered even when no event was sent; otherwise the pair would count as new in the
        // next step and its end would go unnoticed.
        m_NextPairs.push_back(touch->actors);
        touch = last;
    }
    m_PreviousPairs.swap(m_NextPairs);
}

void KitContactReports::reportTouch(const Touch* first, const Touch* last, float stepTime, uint32_t events,
                                    NxUserContactReport& report)
{
    NxContactPair pair;
    pair.actors[0] = first->actors.actor0;
    pair.actors[1] = first->actors.actor1;
    btVector3 normalImpulse(0, 0, 0), frictionImpulse(0, 0, 0);
    m_Stream.begin();
    // No shapes are open at first, so the first usable point starts both a shape pair and a patch.
    const NxShape* openShapes[2] = {nullptr, nullptr};
    btVector3 patchNormal(0, 0, 0);
    for (const Touch* touch = first; touch != last; ++touch) {
        const btPersistentManifold& manifold = *touch->manifold;
        const NxActor& body0 = ActorOf(manifold.getBody0());
        const NxActor& body1 = ActorOf(manifold.getBody1());
        // The stream's actor 0 is the manifold's body 1 when they are turned round.
        const bool turned = &body0 != pair.actors[0];
        const btScalar sign = turned ? -1.0f : 1.0f;
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            const NxShape* shape0 = body0.shapeForChild(point.m_index0);
            const NxShape* shape1 = body1.shapeForChild(point.m_index1);
            // A point that cannot be matched to a shape on both sides is left out of the stream
            // and of the force sums.
            if (shape0 == nullptr || shape1 == nullptr)
                continue;
            if (turned)
                std::swap(shape0, shape1);
            // Bullet's normal points from body 1 to body 0: into actor 0 once turned to it.
            const btVector3 normal = point.m_normalWorldOnB * sign;
            // Just the latest shape pair is remembered, so points that return to an earlier one
            // open it again as a new entry.
            if (shape0 != openShapes[0] || shape1 != openShapes[1]) {
                m_Stream.beginShapePair(shape0, shape1, 0);
                openShapes[0] = shape0;
                openShapes[1] = shape1;
                m_Stream.beginPatch(FromBullet(normal));
                patchNormal = normal;
            } else if (normal.dot(patchNormal) < kSamePatchCosine) {
                m_Stream.beginPatch(FromBullet(normal));
                patchNormal = normal;
            }
            // Bullet stores one point on each surface; the stream gets their midpoint. A negative
            // distance means the shapes overlap by that much.
            m_Stream.addPoint(FromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f),
                              point.getDistance());
            // The normal has already been turned towards actor 0, while the friction directions
            // come straight from Bullet and still need the sign.
            normalImpulse += normal * point.m_appliedImpulse;
            frictionImpulse += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                               sign;
        }
    }
    // Impulse divided by time gives the mean force over the step: 2 N s in 0.02 s is 100 N. With a
    // step time of 0 the sums are left as NxContactPair initialised them.
    if (stepTime > 0.0f) {
        pair.sumNormalForce = FromBullet(normalImpulse / stepTime);
        pair.sumFrictionForce = FromBullet(frictionImpulse / stepTime);
    }
    pair.stream = m_Stream.data();
    report.onContactNotify(pair, events);
}

// ---- released objects ------------------------------------------------------------

void KitContactReports::forgetActor(const NxActor& actor)
{
    // Looks up the actors through the shapes, so the shapes in these lists must still exist when
    // this runs. The pairs vanish without a leave or end event, and erasing keeps the rest in
    // order for the next walk.
    auto names = [&actor](const TriggerPair& pair) {
        return &pair.trigger->getActor() == &actor || &pair.other->getActor() == &actor;
    };
    std::erase_if(m_Triggers, names);
    std::erase_if(m_PreviousTriggers, names);
    std::erase_if(m_PreviousPairs,
                  [&actor](const ActorPair& pair) { return pair.actor0 == &actor || pair.actor1 == &actor; });
}

// Contact pairs name actors, not shapes, so they stay: if the actors touch through another shape
// the touch goes on, and if not, the next report ends it.
void KitContactReports::forgetShape(const NxShape& shape)
{
    auto names = [&shape](const TriggerPair& pair) { return pair.trigger == &shape || pair.other == &shape; };
    std::erase_if(m_Triggers, names);
    std::erase_if(m_PreviousTriggers, names);
}
