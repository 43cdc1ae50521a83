/*
 * Gives simple image effects their shared life cycle and a few static blits. Start decides once
 * whether the effect can run, the material getter serves the drawing code of derived effects, and
 * OnDisable gives the material up. The utility blits hold no state: what they need comes in as
 * arguments, and the distortion blit leaves its values set on the material it is given.
 */
#include "Scripts/Effects/ImageEffectBase.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/OwnedMaterial.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Material;
using OrvaneEngine::Object;

void ImageEffectBase::Start()
{
    // The order matters: the shader is asked for its support only after the test that there is
    // one.
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects() || !Object::op_Implicit(shader) ||
        !shader->get_isSupported())
        set_enabled(false);
}

Material* ImageEffectBase::get_ImageEffectMaterial()
{
    return OwnedMaterial::Ensure(cachedMaterial, shader);
}

void ImageEffectBase::OnDisable()
{
    OwnedMaterial::Destroy(cachedMaterial);
}

void ImageEffectUtility::BlitDistortion(Material* material, OrvaneEngine::RenderTexture* source,
                                        OrvaneEngine::RenderTexture* destination, float angle, float centerX,
                                        float centerY, float radiusX, float radiusY)
{
    // The source is checked before the material, so when both are null the error comes from here,
    // before the texel size is read.
    if (source == nullptr)
        RaiseScriptException(nullptr);
    // A negative texel height marks a source whose rows are stored upside down.
    const bool upsideDown = source->get_texelSize().y < 0.0f;
    if (upsideDown)
    {
        // An angle of 30 with a centre height of 0.3 becomes -30 and 0.7. The radii are lengths,
        // so the mirroring leaves them alone.
        angle = -angle;
        centerY = 1.0f - centerY;
    }
    if (material == nullptr)
        RaiseScriptException(nullptr);
    // A pure rotation about z, with no translation and unit scale; the centre travels separately
    // in the centre and radius vector.
    const OrvaneEngine::Matrix4x4 rotation =
        OrvaneEngine::Matrix4x4::TRS({0.0f, 0.0f, 0.0f}, OrvaneEngine::Quaternion::FromEulerDegrees(0.0f, 0.0f, angle),
                                     {1.0f, 1.0f, 1.0f});
    material->SetMatrix(ScriptString::NewUtf8(EffectProperties::kRotationMatrix), rotation);
    material->SetVector4(EffectProperties::Id(EffectProperties::kCenterRadius), {centerX, centerY, radiusX, radiusY});
    // The factor is pi / 180, so the shader gets radians: 90 degrees become about 1.5708. The sign
    // matches the matrix, since both use the angle after the flip.
    material->SetFloat(EffectProperties::Id(EffectProperties::kAngle), angle * 0.017453292f);
    OrvaneEngine::Graphics::Blit(source, destination, material);
}

void ImageEffectUtility::LegacyBlit(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
{
    OrvaneEngine::Graphics::Blit(source, destination);
}

void ImageEffectUtility::LegacyMaterialBlit(Material* material, OrvaneEngine::RenderTexture* source,
                                            OrvaneEngine::RenderTexture* destination)
{
    OrvaneEngine::Graphics::Blit(source, destination, material);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ImageEffectBase, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, ""), FIELD(shader), PRIVATE_FIELD(cachedMaterial),
                    METHOD(Start), METHOD(get_ImageEffectMaterial), METHOD(OnDisable));
ORVANE_SCRIPT_CLASS(Effects::ImageEffectUtility, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, ""), METHOD(BlitDistortion), METHOD(LegacyBlit),
                    METHOD(LegacyMaterialBlit));
