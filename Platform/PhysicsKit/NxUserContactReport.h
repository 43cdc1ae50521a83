#pragma once

// Set on a scene, it receives the step's contact events between actors whose
// groups report them. The scene does not own it: whoever sets it clears the
// scene's slot before deleting it.
class NxUserContactReport {
public:
    virtual ~NxUserContactReport() = default;
};
