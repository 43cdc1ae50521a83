/*
 * Answers Box2D's question whether two fixtures may form a contact. Body types and sensors are
 * tested first, then the colliders' enabled state, layers and ignored pairs, and the first refusal
 * ends the test. Box2D asks again about an existing contact only once it is flagged for filtering.
 */
#include "Runtime/physics/2d/ContactFilter2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Physics2DManager.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/scene/GameObject.h"

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Static and kinematic bodies touch each other only through a trigger.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (!a->GetEnabled() || !b->GetEnabled())
        return false;
    // Without settings the layer test is skipped, just as without a manager no pair counts as
    // ignored.
    if (const Physics2DSettings* settings = GetPhysics2DSettings()) {
        const uint32_t layerA = a->GetGameObject().GetLayer();
        const uint32_t layerB = b->GetGameObject().GetLayer();
        if (settings->GetIgnoreLayerCollision(static_cast<int>(layerA), static_cast<int>(layerB)))
            return false;
    }
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->IsPairIgnored(a, b);
}
