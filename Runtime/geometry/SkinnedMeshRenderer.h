#pragma once

// Skinned meshes. Today only the frame's skinning pass exists: it skins every
// visible skinned mesh on the job workers and waits for them; there are no
// skinned meshes yet. Main thread.
class SkinnedMeshRenderer {
public:
    static void UpdateAllSkinning();
};
