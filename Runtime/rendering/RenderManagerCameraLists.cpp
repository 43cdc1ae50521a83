/*
 * Holds cameras as references in two vectors that stay sorted because each insertion looks up its
 * place by depth.
 */
#include "Runtime/rendering/RenderManagerCameraLists.h"

#include <algorithm>

#include "Runtime/rendering/Camera.h"

void RenderManagerCameraLists::Add(Camera& camera)
{
    // Depth and target are read only here, so a camera whose values change must be added again to
    // move.
    Remove(camera);
    auto& list = m_Lists[camera.GetTargetTextureReference() != 0 ? kOffScreen : kOnScreen];
    const float depth = camera.GetDepth();
    // Stops at the first strictly deeper camera: adding depth 1 to 0, 1, 2 inserts before the 2.
    // References that no longer resolve are passed over.
    auto position = std::find_if(list.begin(), list.end(), [depth](const PPtr<Camera>& other) {
        const Camera* resolved = other.Resolve();
        return resolved != nullptr && resolved->GetDepth() > depth;
    });
    list.insert(position, PPtr<Camera>(&camera));
}

void RenderManagerCameraLists::Remove(Camera& camera)
{
    const PPtr<Camera> reference(&camera);
    for (auto& list : m_Lists)
        list.erase(std::remove(list.begin(), list.end(), reference), list.end());
}

bool RenderManagerCameraLists::Contains(const Camera& camera) const
{
    const PPtr<Camera> reference(&camera);
    for (const auto& list : m_Lists)
        if (std::find(list.begin(), list.end(), reference) != list.end())
            return true;
    return false;
}

Camera* RenderManagerCameraLists::At(ListIndex list, int index) const
{
    // The index is not checked; it must be below Count(list).
    return m_Lists[list][static_cast<size_t>(index)].Resolve();
}

RenderManagerCameraLists& RenderManagerCameraListsInstance()
{
    static RenderManagerCameraLists* const lists = new RenderManagerCameraLists();
    return *lists;
}
