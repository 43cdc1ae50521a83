#pragma once

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"

namespace Effects {

// The base of the one-shader effects of the first set: the shader assigned
// in the scene, its material made on first use (hide flags 13), a silent
// support check at start and the material's destruction on disable.
class ImageEffectBase : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Shader* shader = nullptr;
    OrvaneEngine::Material* cachedMaterial = nullptr;

    // Switches the component off without image effects or a usable shader.
    void Start();
    // The cached material, made again when it is missing or destroyed.
    OrvaneEngine::Material* get_ImageEffectMaterial();
    // Destroys the material; the next use makes a new one.
    void OnDisable();
};

// Shared blits of the first set's effects.
class ImageEffectUtility : public OrvaneEngine::ScriptBehaviour {
public:
    // Rotates the source by `angle` degrees around the centre within the
    // elliptical radius (texture coordinates); a source stored upside down
    // mirrors the centre and turns the other way.
    static void BlitDistortion(OrvaneEngine::Material* material, OrvaneEngine::RenderTexture* source,
                               OrvaneEngine::RenderTexture* destination, float angle, float centerX, float centerY,
                               float radiusX, float radiusY);
    // Obsolete: "Use Graphics.Blit(source,dest) instead".
    static void LegacyBlit(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // Obsolete: "Use Graphics.Blit(source, destination, material) instead".
    static void LegacyMaterialBlit(OrvaneEngine::Material* material, OrvaneEngine::RenderTexture* source,
                                   OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
