#pragma once

#include <box2d/b2_world_callbacks.h>

// The contact filter of the 2D world. For each pair of fixtures whose bounds
// start to overlap: no contact between two non-dynamic bodies unless one
// fixture is a sensor, none with a disabled collider, none between layers the
// settings' matrix separates (row of the first fixture's layer), none for a
// pair the manager ignores. Allocates nothing.
class ContactFilter2D : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
