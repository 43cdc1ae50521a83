/*
 * Orders two colliders into a canonical key, hashes it by instance ids and supplies the two
 * reserved keys.
 */
#include "Runtime/physics/2d/ColliderPair2D.h"

#include "Runtime/physics/2d/Collider2D.h"

ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b)
{
    if (b->GetInstanceID() < a->GetInstanceID())
        return {b, a};
    return {a, b};
}

ColliderPair2D EmptyColliderPair2D() { return {}; }

ColliderPair2D ErasedColliderPair2D()
{
    Collider2D* const allOnes = reinterpret_cast<Collider2D*>(~static_cast<uintptr_t>(0));
    return {allOnes, allOnes};
}

uint32_t HashColliderPair2D(uint32_t a, uint32_t b)
{
    const uint32_t h = a * 4097u + 0x7ED55D16u;
    const uint32_t x = (h ^ b) ^ (h >> 19) ^ 0xC761C23Cu;
    const uint32_t c = x * 33u;
    return (c + 0xE9F8CC1Du) ^ ((c + 0x165667B1u) << 9);
}

size_t ColliderPair2DHash::operator()(const ColliderPair2D& pair) const
{
    // Reads the ids through the pointers, so both colliders must still exist when a key is hashed,
    // also while the table rehashes, and neither reserved key may come here.
    return HashColliderPair2D(static_cast<uint32_t>(pair.first->GetInstanceID()),
                              static_cast<uint32_t>(pair.second->GetInstanceID()));
}
