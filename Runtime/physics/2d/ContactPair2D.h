#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector2f.h"

class Collider2D;
class Rigidbody2D;

// Where a pair of colliders stands in the contact listener's reports.
enum ContactPairState : int32_t {
    kContactNone = 0,        // dropped: erased without a message at the next report
    kContactEntered = 1,
    kContactExited = 2,
    kContactStaying = 3,
    kContactShapesRebuilt = 4,  // a collider's shapes were rebuilt: exit unless they touch again
};

// The contact geometry of the latest solved fixture contact of a pair; the
// normal points from collider A to collider B.
struct ContactManifold2D {
    Vector2f normal;
    Vector2f points[2];
    float separations[2] = {0.0f, 0.0f};
};

// What a fixture contact's geometry and relative velocity are computed from,
// as Box2D had them when the contact was solved (its fixture order, the
// bodies' poses and velocities before the solve). Kept until the geometry is
// read: most records are never read, and copying is cheaper than computing.
struct ContactSolveInputs2D {
    Vector2f localNormal;
    Vector2f localPoint;
    Vector2f localPoints[2];
    int32_t manifoldType = 0;
    float radii[2] = {0.0f, 0.0f};
    float poses[2][4] = {};  // per body: position x, y, then cosine and sine of its angle
    Vector2f centers[2];     // the bodies' centres of mass
    Vector2f velocities[2];
    float angularVelocities[2] = {0.0f, 0.0f};
    uint8_t flipped = 0;  // Box2D's fixture A is collider B's
};

// One touching pair of colliders, collider A being the one with the lower
// instance id. Also the payload of the 2D collision messages: `aSide` tells
// the receiver which side it is on.
struct ContactPair2D {
    Rigidbody2D* rigidbodyA = nullptr;  // collider A's attached body when the pair began
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;     // 0 to 2
    int32_t touchingCount = 0;  // touching fixture contacts between the two colliders
    ContactManifold2D manifold;
    Vector2f relativeVelocity;  // B's material point minus A's, at the first point
    int32_t state = kContactNone;
    uint8_t aSide = 0;
    uint8_t trigger = 0;
    uint8_t reported = 0;
    // The manifold and relative velocity are still to be computed from
    // `solveInputs` (CollisionListener2D resolves them before anyone reads them).
    uint8_t geometryPending = 0;
    ContactSolveInputs2D solveInputs;
};
