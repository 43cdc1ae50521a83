#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"

class Texture;

namespace Tintscript {

// What a grab pass needs of the camera being rendered and of the temporary
// render-texture pool. The camera render loop installs it while cameras
// render; without one no camera is current and grab passes draw nothing.
class GrabPassHost {
public:
    virtual ~GrabPassHost() = default;

    // A camera is being rendered.
    virtual bool HasCurrentCamera() = 0;
    // The active render texture's size, or the camera's pixel rectangle's
    // (rounded) when rendering to the screen.
    virtual void GetGrabSize(int& width, int& height) = 0;
    virtual bool CameraRendersHDR() = 0;
    virtual const Matrix4x4f& GetCameraProjection() = 0;
    // A pooled render texture (depth 2, the colour format, anti-aliasing 1),
    // or null.
    virtual Texture* GetTemporary(int width, int height, int depth, int colorFormat) = 0;
    virtual void ReleaseTemporary(Texture* texture) = 0;
    // Copies the camera's viewport rectangle of the current target into the
    // texture and marks its texel height sign for the device's orientation.
    virtual void GrabInto(Texture* texture) = 0;
    // Bilinear filtering for the grabbed texture.
    virtual void SetBilinearFilter(Texture* /*texture*/) {}
};

// Installs the host (null: none). Main thread.
void SetGrabPassHost(GrabPassHost* host);
GrabPassHost* GetGrabPassHost();

// The texture a grab pass grabs into for the current camera: the unnamed one
// (name -1) is grabbed anew by every grab pass; a named one once per camera,
// by the first grab pass with that name. Null without a camera or texture.
Texture* GrabForPass(int32_t textureName);
// Returns every grab texture to the pool (after each camera).
void ReleaseGrabTextures();
// Forgets the grab textures without returning them (shutdown).
void ForgetGrabTextures();

}  // namespace Tintscript
