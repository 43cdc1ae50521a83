#pragma once

#include <vector>

#include "Runtime/core/objects/PPtr.h"

class Camera;

// The render manager's two camera lists, in the order the cameras render:
// first the cameras that render into a texture, then those that render to the
// screen. Each list is sorted by camera depth; cameras of equal depth keep the
// order in which they joined. A camera is in a list exactly while it is
// enabled on an active game object. Main thread.
class RenderManagerCameraLists {
public:
    enum ListIndex { kOffScreen = 0, kOnScreen = 1, kListCount = 2 };

    // Puts the camera into the list its target texture selects (removing it
    // from wherever it was first), after every camera of lower or equal depth.
    void Add(Camera& camera);
    // Takes the camera out of both lists; nothing when it is in neither.
    void Remove(Camera& camera);
    bool Contains(const Camera& camera) const;

    int Count(ListIndex list) const { return static_cast<int>(m_Lists[list].size()); }
    int TotalCount() const { return Count(kOffScreen) + Count(kOnScreen); }
    // The camera at `index` of a list (resolved from its reference).
    Camera* At(ListIndex list, int index) const;

private:
    std::vector<PPtr<Camera>> m_Lists[kListCount];
};

// The render manager's lists (made on first use, alive for the process).
RenderManagerCameraLists& RenderManagerCameraListsInstance();
