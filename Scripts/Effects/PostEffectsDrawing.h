#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"

namespace Effects {

// Immediate-mode drawing of a material's passes into a render texture: a
// plane facing the camera, a one-pixel border, a screen-space quad. Each
// leaves the destination the active render texture. A missing material or
// camera raises the script null-reference error.
class PostEffectsDrawing : public OrvaneEngine::ScriptBehaviour {
public:
    // One informational log line.
    void LogNotice();
    // A quad at `distance` in front of the camera covering its view, drawn
    // with the camera's projection; `source` is the material's main texture.
    static void DrawPlaneAlignedWithCamera(float distance, OrvaneEngine::Texture* source,
                                           OrvaneEngine::RenderTexture* destination, OrvaneEngine::Material* material,
                                           OrvaneEngine::Camera* camera);
    // Four one-pixel quads along the edges, one block of them per pass.
    static void DrawBorder(OrvaneEngine::RenderTexture* destination, OrvaneEngine::Material* material);
    // The quad x1..x2 by y1..y2 over the unit square, once per pass.
    static void DrawQuad(float x1, float x2, float y1, float y2, OrvaneEngine::Texture* source,
                         OrvaneEngine::RenderTexture* destination, OrvaneEngine::Material* material);
    void Main() {}
};

}  // namespace Effects
