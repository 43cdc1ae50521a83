#pragma once

#include <cstddef>
#include <cstdint>

class Collider2D;

// Two colliders, the one with the lower instance id first: the key of the
// contact listener's pairs and of the manager's ignored pairs.
struct ColliderPair2D {
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;

    friend bool operator==(const ColliderPair2D& a, const ColliderPair2D& b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

// The pair ordered by instance id.
ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b);
// The table's empty key (null, null) and erased key (all ones).
ColliderPair2D EmptyColliderPair2D();
ColliderPair2D ErasedColliderPair2D();

// Mixes the two instance ids (unsigned 32-bit arithmetic).
struct ColliderPair2DHash {
    size_t operator()(const ColliderPair2D& pair) const;
};
uint32_t HashColliderPair2D(uint32_t first, uint32_t second);
