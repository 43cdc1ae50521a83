#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Matrix4x4.h"

namespace OrvaneEngine {

class Camera;

// Immediate-mode drawing on the current device: primitives built vertex by
// vertex, the device matrices with push/pop, and clears. All static; main
// thread.
class GL {
public:
    // The modes Begin takes; any other raises OrvaneException.
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    static void Begin(int32_t mode);
    static void End();
    // Orthographic projection over 0..1 with an identity view.
    static void LoadOrtho();
    // Pixel coordinates of the camera being rendered; nothing outside it.
    static void LoadPixelMatrix();
    static void LoadProjectionMatrix(Matrix4x4 matrix);
    static void LoadIdentity();
    // Saves the view, world and projection matrices (at most 15 deep).
    static void PushMatrix();
    static void PopMatrix();
    // The projection converted to the device's clip conventions.
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 projection, bool renderIntoTexture);
    static void SetRevertBackfacing(bool revertBackFaces);
    // Clearing depth clears the stencil too; no flag clears nothing.
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
    static void ClearWithSkybox(bool clearDepth, Camera* camera);

private:
    static void INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4* matrix);
    static Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4* projection, bool renderIntoTexture);
    static void Internal_Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth);
    static void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color* backgroundColor, float depth);
};

}  // namespace OrvaneEngine
