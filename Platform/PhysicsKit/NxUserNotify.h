#pragma once

// Set on a scene, it receives the scene's notices of broken joints. The scene
// does not own it: whoever sets it clears the scene's slot before deleting it.
class NxUserNotify {
public:
    virtual ~NxUserNotify() = default;
};
