/*
 * Checks what the device can draw, hands out materials for shaders and switches a failing effect
 * off. Start calls PrepareResources, which goes through the operations table to the derived
 * effect's form; that one calls back into VerifySupport and the material methods. They share the
 * `supported` flag: VerifySupport sets it afresh and DisableEffect clears it. VerifySupport
 * therefore has to run before the shader checks, or it would wipe out a failure they recorded.
 */
#include "Scripts/Effects/PostEffectsBase.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectText.h"
#include "Scripts/Effects/PostEffectsDrawing.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::Shader;
using OrvaneEngine::SystemInfo;

namespace {

constexpr int32_t kHideFlags = 4;
constexpr int32_t kDepthFormat = 1;
constexpr int32_t kHalfFloatFormat = 2;
constexpr int32_t kComputeShaderLevel = 50;

const char kMissingShader[] = "Missing shader in ";
const char kShaderPrefix[] = "The shader ";
const char kShaderMiddle[] = " on effect ";
const char kUnsupportedTail[] = " is not supported on this platform!";
const char kVerifyShaderTail[] = " is not part of the supported shaders of this device.";

Material* NewMaterial(Shader* shader)
{
    Material* material = Material::New(shader);
    material->set_hideFlags(kHideFlags);
    // Turns a material that the engine does not count as alive into a plain null pointer.
    return Object::op_Implicit(material) ? material : nullptr;
}

bool MaterialIsFor(Material* material, Shader* shader)
{
    // The alive test comes first, so the shader is read from a living material only. Comparing
    // shaders catches an effect whose shader field was changed.
    return Object::op_Implicit(material) && Object::op_Equality(material->get_shader(), shader);
}

}  // namespace

const PostEffectsBase::Operations PostEffectsBase::kBaseOperations = {
    [](PostEffectsBase* self) { return self->BasePrepareResources(); }};

Material* PostEffectsBase::EnsureMaterial(Shader* shader, Material* material)
{
    if (!Object::op_Implicit(shader))
    {
        LogPlain(kMissingShader + TextOf(this));
        set_enabled(false);
        return nullptr;
    }
    const bool shaderSupported = shader->get_isSupported();
    if (shaderSupported && MaterialIsFor(material, shader))
        return material;
    if (!shaderSupported)
    {
        DisableEffect();
        LogPlain(kShaderPrefix + TextOf(shader) + kShaderMiddle + TextOf(this) + kUnsupportedTail);
        return nullptr;
    }
    // Reached when the shader works but the given material is null, destroyed or made from another
    // shader.
    return NewMaterial(shader);
}

Material* PostEffectsBase::TryCreateMaterial(Shader* shader, Material* material)
{
    if (!Object::op_Implicit(shader))
    {
        LogPlain(kMissingShader + TextOf(this));
        return nullptr;
    }
    const bool shaderSupported = shader->get_isSupported();
    if (shaderSupported && MaterialIsFor(material, shader))
        return material;
    // `supported` stays as it was, so the caller has to test the returned pointer.
    if (!shaderSupported)
        return nullptr;
    return NewMaterial(shader);
}

// Enabling the component again forgets an earlier failure until the next check.
void PostEffectsBase::OnEnable() { supported = true; }

bool PostEffectsBase::VerifySupport() { return VerifySupport(false); }

// The table is held by pointer, so the one a derived effect passes to the constructor must outlive
// the object; a static member does.
bool PostEffectsBase::PrepareResources() { return m_Operations->prepareResources(this); }

bool PostEffectsBase::BasePrepareResources()
{
    LogWarning("CheckResources () for " + TextOf(this) + " should be overwritten.");
    return supported;
}

void PostEffectsBase::Start() { PrepareResources(); }

bool PostEffectsBase::VerifySupport(bool needsDepth)
{
    // Starts each check afresh. The two capability flags are filled before any return, so they are
    // current even when the answer is false.
    supported = true;
    hdrTexturesSupported = SystemInfo::SupportsRenderTextureFormat(OrvaneEngine::RenderTextureFormat(kHalfFloatFormat));
    computeSupported =
        SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel && SystemInfo::get_supportsComputeShaders();
    if (SystemInfo::get_supportsImageEffects() && SystemInfo::get_supportsRenderTextures())
    {
        if (!needsDepth)
            return true;
        if (SystemInfo::SupportsRenderTextureFormat(OrvaneEngine::RenderTextureFormat(kDepthFormat)))
        {
            auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
            // The bit is added with OR, so modes already set on the camera stay: 2 becomes 3.
            camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
            return true;
        }
    }
    // Reached when image effects or render textures are missing, or when depth is needed and its
    // format is not supported.
    DisableEffect();
    return false;
}

bool PostEffectsBase::VerifySupport(bool needsDepth, bool needsHdr)
{
    // This call also refreshes hdrTexturesSupported, which is read below. On a false answer it has
    // already disabled the effect.
    const bool answer = VerifySupport(needsDepth);
    if (!answer || !needsHdr)
        return answer;
    if (hdrTexturesSupported)
        return true;
    DisableEffect();
    return false;
}

bool PostEffectsBase::IsComputeSupported() { return computeSupported; }

void PostEffectsBase::WarnAutoDisabled()
{
    LogWarning("The image effect " + TextOf(this) +
               " has been disabled as it's not supported on the current platform.");
}

bool PostEffectsBase::VerifyShader(Shader* shader)
{
    if (shader == nullptr)
        RaiseScriptException(nullptr);
    LogPlain(kShaderPrefix + TextOf(shader) + kShaderMiddle + TextOf(this) + kVerifyShaderTail);
    if (!shader->get_isSupported())
        DisableEffect();
    return false;
}

void PostEffectsBase::DisableEffect()
{
    // Two separate switches: the first turns the component off, the second makes a
    // PrepareResources that is still running answer false to its caller.
    set_enabled(false);
    supported = false;
}

void PostEffectsBase::DrawEdgeQuads(OrvaneEngine::RenderTexture* destination, Material* material)
{
    PostEffectsDrawing::DrawBorder(destination, material);
}

}  // namespace Effects

// Overloads of virtual operations, one signature each.
#define EFFECT_VIRTUAL_SIG(name, sig) \
    ::ScriptReflection::MakeMethod<static_cast<::ScriptReflection::MemberFunction<T, sig>>(&T::name)>(#name, true)

// VerifySupport has three overloads, so its bare name would be ambiguous as a member pointer;
// EFFECT_VIRTUAL_SIG picks each one by its signature. A new overload needs an entry of its own.
ORVANE_SCRIPT_CLASS(Effects::PostEffectsBase, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, ""), FIELD(hdrTexturesSupported),
                    FIELD(computeSupported), FIELD(supported), VIRTUAL_METHOD(EnsureMaterial),
                    VIRTUAL_METHOD(TryCreateMaterial), VIRTUAL_METHOD(OnEnable),
                    EFFECT_VIRTUAL_SIG(VerifySupport, bool()), VIRTUAL_METHOD(PrepareResources),
                    VIRTUAL_METHOD(Start), EFFECT_VIRTUAL_SIG(VerifySupport, bool(bool)),
                    EFFECT_VIRTUAL_SIG(VerifySupport, bool(bool, bool)), VIRTUAL_METHOD(IsComputeSupported),
                    VIRTUAL_METHOD(WarnAutoDisabled), VIRTUAL_METHOD(VerifyShader), VIRTUAL_METHOD(DisableEffect),
                    VIRTUAL_METHOD(DrawEdgeQuads), VIRTUAL_METHOD(Main));
