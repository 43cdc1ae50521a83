#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"

namespace Effects {

// The base of the second set of camera effects. It answers whether the
// device can run image effects (with depth or half-float render textures when
// an effect needs them), whether each shader is usable, and which material
// belongs to each shader. A failed check switches the component off, and the
// camera's image passes through unchanged from then on.
//
// Every effect derived from it overrides PrepareResources: VerifySupport,
// then EnsureMaterial (or TryCreateMaterial) per shader, WarnAutoDisabled
// when unsupported, answering `supported`; its OnRenderImage calls
// PrepareResources first and copies the source through on a false answer.
//
// Script classes carry no C++ virtual table: a derived effect hands the base
// its PrepareResources, which Start and the effect's own frame call.
class PostEffectsBase : public OrvaneEngine::ScriptBehaviour {
public:
    struct Operations {
        bool (*prepareResources)(PostEffectsBase* self) = nullptr;
    };

    PostEffectsBase() : PostEffectsBase(kBaseOperations) {}

    // Half-float colour render textures (format 2) are supported.
    bool hdrTexturesSupported = true;
    // Shader level 50 or more and compute shaders.
    bool computeSupported = false;
    // The effect may run; cleared by DisableEffect.
    bool supported = true;

    // The material for the shader: `material` when it is alive and made from
    // a supported `shader`, else a new one with hide flags 4 (the old one is
    // left alive). A missing shader logs and switches the component off; an
    // unsupported one disables the effect and logs. Null on failure.
    OrvaneEngine::Material* EnsureMaterial(OrvaneEngine::Shader* shader, OrvaneEngine::Material* material);
    // The quiet form: a missing shader logs but leaves the component on, an
    // unsupported one gives null without a word.
    OrvaneEngine::Material* TryCreateMaterial(OrvaneEngine::Shader* shader, OrvaneEngine::Material* material);
    void OnEnable();
    bool VerifySupport();
    // The effect's own resource check (through the derived effect's form).
    bool PrepareResources();
    void Start();
    // Image effects and render textures, and with needsDepth the depth format
    // (bit 1 is then added to the camera's depth texture mode).
    bool VerifySupport(bool needsDepth);
    // As above, and with needsHdr render-texture format 2.
    bool VerifySupport(bool needsDepth, bool needsHdr);
    bool IsComputeSupported();
    void WarnAutoDisabled();
    // Logs that the shader is not supported here; false in every case.
    bool VerifyShader(OrvaneEngine::Shader* shader);
    // Switches the component off and clears `supported`.
    void DisableEffect();
    // One-pixel quads along the four edges of the destination, once per pass
    // of the material; the destination stays the active render texture.
    void DrawEdgeQuads(OrvaneEngine::RenderTexture* destination, OrvaneEngine::Material* material);
    void Main() {}

protected:
    explicit PostEffectsBase(const Operations& operations) : m_Operations(&operations) {}

    // The base's PrepareResources: warns that the effect lacks its own.
    bool BasePrepareResources();

private:
    static const Operations kBaseOperations;
    const Operations* m_Operations;
};

}  // namespace Effects
