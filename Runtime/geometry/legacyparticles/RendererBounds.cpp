/*
 * Resolves a game object to one box in two steps that the local and world queries share:
 * ShowingRenderer picks the renderer, and FilterMesh is asked only when that gives null. The
 * cylinder is derived from the local query and the by-value form wraps the world query. Nothing is
 * cached here, so each call looks the components up again.
 */
#include "Runtime/geometry/legacyparticles/RendererBounds.h"

#include <algorithm>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

const AABB kZeroBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

Renderer* ShowingRenderer(GameObject& gameObject)
{
    auto* renderer = static_cast<Renderer*>(gameObject.QueryComponentDerived(ClassIDs::Renderer));
    if (renderer == nullptr || !renderer->GetEnabled() || !gameObject.IsActiveInHierarchy())
        return nullptr;
    // A renderer without bounds of its own (nothing to draw yet) does not
    // count: the mesh filter, if any, answers instead.
    AABB bounds;
    // The box is dropped and only the yes or no counts; callers read the bounds from the renderer
    // again.
    return renderer->GetLocalBounds(bounds) ? renderer : nullptr;
}

const Mesh* FilterMesh(GameObject& gameObject)
{
    auto* filter = static_cast<MeshFilter*>(gameObject.QueryComponentDerived(ClassIDs::MeshFilter));
    return filter != nullptr ? filter->GetSharedMesh() : nullptr;
}

} // namespace

bool GetRendererLocalCylinder(GameObject* gameObject, float& radius, float& height)
{
    AABB bounds;
    if (gameObject == nullptr || !GetRendererLocalBounds(*gameObject, bounds))
        return false;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // A box centred at (0, 1, 0) with extents (0.5, 1, 0.3) gives radius 0.5 and height 2 × (1 +
    // 1) = 4, as the cylinder is centred on the origin.
    radius = std::max(c.x + e.x, c.z + e.z);
    height = 2.0f * (c.y + e.y);
    return true;
}

bool GetRendererLocalBounds(GameObject& gameObject, AABB& out)
{
    if (Renderer* renderer = ShowingRenderer(gameObject)) {
        const TransformInfo& info = renderer->GetTransformInfo();
        Transform* transform = gameObject.GetTransform();
        Matrix4x4f toLocal;
        toLocal.MakeIdentity();
        if (transform != nullptr)
            toLocal = transform->GetWorldToLocalMatrix();
        // The renderer's matrix can differ from the transform's, for instance by leaving out
        // scale, so the product need not be the identity. The box goes to world space first, then
        // into the object's own space.
        toLocal *= info.worldMatrix;
        out = TransformAABB(info.localAABB, toLocal);
        return true;
    }
    if (const Mesh* mesh = FilterMesh(gameObject)) {
        out = mesh->GetBounds();
        return true;
    }
    out = kZeroBox;
    return false;
}

bool GetRendererWorldBounds(GameObject& gameObject, AABB& out)
{
    if (Renderer* renderer = ShowingRenderer(gameObject)) {
        renderer->GetWorldAABB(out);
        return true;
    }
    const Mesh* mesh = FilterMesh(gameObject);
    if (mesh == nullptr) {
        out = kZeroBox;
        return false;
    }
    Matrix4x4f localToWorld;
    localToWorld.MakeIdentity();
    if (Transform* transform = gameObject.GetTransform())
        transform->CalculateLocalToWorldMatrix(localToWorld);
    out = TransformAABB(mesh->GetBounds(), localToWorld);
    return true;
}

AABB GetRendererWorldBoundsValue(GameObject& gameObject)
{
    AABB box = kZeroBox;
    GetRendererWorldBounds(gameObject, box);
    return box;
}
