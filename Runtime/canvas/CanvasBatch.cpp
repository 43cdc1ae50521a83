#include "Runtime/canvas/CanvasBatch.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/geometry/mesh/Mesh.h"

AABB CanvasBatch::GetMeshBounds() const
{
    if (mesh == nullptr)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return mesh->GetBounds();
}

void CanvasBatch::Release()
{
    DestroyObjectAndFree(mesh);
    mesh = nullptr;
    runCount = 0;
    runMaterials.clear();
    runIsNestedCanvas.clear();
}
