/*
 * Filters the camera image with the shader that `mode` selects. For every image OnRenderImage
 * first has PrepareResources bring the materials and the support state up to date, then lets
 * RunMode draw. If either answers false, the source is copied unchanged, so the destination is
 * written in each case. Because `mode` and the settings are read anew per image, a change to them
 * shows on the next one.
 */
#include "Scripts/Effects/Antialiasing.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

// The base class reaches PrepareResources through this table. The cast holds because the
// constructor of this class is what hands the table to the base.
const PostEffectsBase::Operations Antialiasing::kOperations = {
    [](PostEffectsBase* self) { return static_cast<Antialiasing*>(self)->PrepareResources(); }};

Material* Antialiasing::ModeMaterial()
{
    Material* const materials[] = {mode0Material, mode1Material, mode2Material, mode3Material,
                                   mode4Material, mode5Material, mode6Material};
    // The range test comes before the indexing, as `mode` is a plain serialized number; the array
    // order must follow the mode numbers.
    return mode >= 0 && mode <= 6 ? materials[mode] : nullptr;
}

bool Antialiasing::PrepareResources()
{
    VerifySupport(false);
    // All seven materials are prepared, not just the current one, so `mode` can be switched
    // without further setup.
    mode2Material = TryCreateMaterial(mode2Shader, mode2Material);
    mode3Material = TryCreateMaterial(mode3Shader, mode3Material);
    mode0Material = TryCreateMaterial(mode0Shader, mode0Material);
    mode1Material = TryCreateMaterial(mode1Shader, mode1Material);
    mode4Material = TryCreateMaterial(mode4Shader, mode4Material);
    mode5Material = TryCreateMaterial(mode5Shader, mode5Material);
    mode6Material = TryCreateMaterial(mode6Shader, mode6Material);
    // This shader is needed whichever mode is chosen: a null one raises a script exception, and an
    // unsupported one turns the effect off.
    if (mode5Shader == nullptr)
        RaiseScriptException(nullptr);
    if (!mode5Shader->get_isSupported())
    {
        DisableEffect();
        WarnAutoDisabled();
    }
    return supported;
}

bool Antialiasing::RunMode(RenderTexture* source, RenderTexture* destination)
{
    // Compares through the engine's own operator instead of testing the raw pointer.
    auto alive = [](Material* material) { return Object::op_Inequality(material, nullptr); };
    if (mode == 1 && alive(mode1Material))
    {
        // The settings go into the material before the blit, which draws with the values it finds
        // there.
        mode1Material->SetFloat(Properties::Id(Properties::kEdgeThresholdMin), lowThreshold);
        mode1Material->SetFloat(Properties::Id(Properties::kEdgeThreshold), highThreshold);
        mode1Material->SetFloat(Properties::Id(Properties::kEdgeSharpness), sharpnessFactor);
        Graphics::Blit(source, destination, mode1Material);
    }
    else if (mode == 3 && alive(mode3Material))
        Graphics::Blit(source, destination, mode3Material);
    else if (mode == 2 && alive(mode2Material))
    {
        // The raised level serves this one blit; the source is left at 0 afterwards.
        source->set_anisoLevel(4);
        Graphics::Blit(source, destination, mode2Material);
        source->set_anisoLevel(0);
    }
    else if (mode == 0 && alive(mode0Material))
        Graphics::Blit(source, destination, mode0Material);
    else if (mode == 5 && alive(mode5Material))
        Graphics::Blit(source, destination, mode5Material);
    else if (mode == 6 && alive(mode6Material))
    {
        source->set_anisoLevel(0);
        // Two steps need an intermediate image of the source's size: pass 0 fills it, then pass 2
        // or 1 resolves it into the destination. It is released only after the second blit has
        // read it.
        RenderTexture* tmp = RenderTexture::GetTemporary(source->get_width(), source->get_height());
        Graphics::Blit(source, tmp, mode6Material, 0);
        Graphics::Blit(tmp, destination, mode6Material, sharpResolve ? 2 : 1);
        RenderTexture::ReleaseTemporary(tmp);
    }
    else if (mode == 4 && alive(mode4Material))
    {
        source->set_anisoLevel(0);
        mode4Material->SetFloat(Properties::Id(Properties::kOffsetScale), sampleOffset);
        mode4Material->SetFloat(Properties::Id(Properties::kBlurRadius), blurExtent);
        // `alternatePass` selects between two passes of one shader, both fed with the offset and
        // blur radius set above.
        Graphics::Blit(source, destination, mode4Material, alternatePass ? 1 : 0);
    }
    else
        return false;
    return true;
}

void Antialiasing::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The short circuit keeps RunMode from drawing when the resources are not ready. RunMode
    // returns false only where it has drawn nothing, so the copy never covers a finished image.
    if (!PrepareResources() || !RunMode(source, destination))
        Graphics::Blit(source, destination);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Antialiasing, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Other/Antialiasing"),
                    FIELD(mode), FIELD(alternatePass), FIELD(sampleOffset), FIELD(blurExtent), FIELD(lowThreshold),
                    FIELD(highThreshold), FIELD(sharpnessFactor), FIELD(sharpResolve), FIELD(mode5Shader),
                    PRIVATE_FIELD(mode5Material), FIELD(mode6Shader), PRIVATE_FIELD(mode6Material),
                    FIELD(mode4Shader), PRIVATE_FIELD(mode4Material), FIELD(mode2Shader),
                    PRIVATE_FIELD(mode2Material), FIELD(mode3Shader), PRIVATE_FIELD(mode3Material),
                    FIELD(mode0Shader), PRIVATE_FIELD(mode0Material), FIELD(mode1Shader),
                    PRIVATE_FIELD(mode1Material), VIRTUAL_METHOD(ModeMaterial), VIRTUAL_METHOD(PrepareResources),
                    VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
