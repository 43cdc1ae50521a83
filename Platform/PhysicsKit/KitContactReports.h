#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxContactStreamIterator.h"

class NxActor;
class NxScene;
class NxShape;
class NxUserContactReport;
class NxUserTriggerReport;
class btDispatcher;
class btPersistentManifold;

// The report side of one scene's step. During the narrow phase the scene
// notes every trigger shape that overlaps another shape; after the step this
// compares the step's trigger overlaps and touching actor pairs (Bullet
// manifolds holding points within contact distance) with the previous step's
// and tells the scene's report objects what started, stays and ended.
//
// Triggers report per shape pair whatever the actor groups; contacts report
// per actor pair the events the pair's actor group flags ask for. A pair whose
// two actors Bullet did not process this step (both asleep or static) keeps
// its state silently: no stay, no end. A released actor or shape is forgotten
// without a report. Buffers keep their memory from step to step.
class KitContactReports {
public:
    // Before a simulate: the step's trigger overlaps start empty.
    void beginStep() { m_Triggers.clear(); }
    // From the narrow phase: the trigger shape overlaps the other shape.
    void noteTriggerOverlap(NxShape& trigger, NxShape& other) { m_Triggers.push_back({&trigger, &other}); }
    // After the step of `stepTime` seconds. Contacts are looked at only when
    // `contactsWanted` (some actor sits in a reporting group) or pairs are
    // still open from before.
    void report(NxScene& scene, btDispatcher& dispatcher, float stepTime, NxUserTriggerReport* triggers,
                NxUserContactReport* contacts, bool contactsWanted);
    void forgetActor(const NxActor& actor);
    void forgetShape(const NxShape& shape);

private:
    struct TriggerPair {
        NxShape* trigger;
        NxShape* other;
        bool operator==(const TriggerPair& o) const { return trigger == o.trigger && other == o.other; }
        bool operator<(const TriggerPair& o) const
        {
            return trigger != o.trigger ? trigger < o.trigger : other < o.other;
        }
    };
    // Actors ordered by address, so a pair has one key.
    struct ActorPair {
        NxActor* actor0;
        NxActor* actor1;
        bool sameActors(const ActorPair& o) const { return actor0 == o.actor0 && actor1 == o.actor1; }
        bool operator<(const ActorPair& o) const
        {
            return actor0 != o.actor0 ? actor0 < o.actor0 : actor1 < o.actor1;
        }
    };
    struct Touch {
        ActorPair actors;
        btPersistentManifold* manifold;
    };

    void reportTriggers(NxUserTriggerReport* report);
    void reportContacts(NxScene& scene, btDispatcher& dispatcher, float stepTime, NxUserContactReport* report);
    void gatherTouches(const NxScene& scene, btDispatcher& dispatcher);
    // Writes the pair's touching points into the stream and reports them.
    void reportTouch(const Touch* first, const Touch* last, float stepTime, uint32_t events,
                     NxUserContactReport& report);

    std::vector<TriggerPair> m_Triggers;          // this step's, in narrow-phase order
    std::vector<TriggerPair> m_PreviousTriggers;  // sorted
    std::vector<TriggerPair> m_NextTriggers;
    std::vector<Touch> m_Touches;
    std::vector<ActorPair> m_PreviousPairs;  // sorted
    std::vector<ActorPair> m_NextPairs;
    NxContactStreamWriter m_Stream;
};
