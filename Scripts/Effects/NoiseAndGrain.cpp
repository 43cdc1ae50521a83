/*
 * Draws random grain over the camera image. Each frame OnRenderImage runs PrepareResources, which
 * checks the device and fetches the materials, then loads the settings into the chosen material
 * and lets DrawGrainQuads cover the target. With softness above zero the quads go into a reduced
 * temporary texture, and a second pass combines it with the source; otherwise they go straight to
 * the destination. PrepareResources has to come first, because it refreshes computeSupported,
 * which decides the material and the pass numbers.
 */
#include "Scripts/Effects/NoiseAndGrain.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

using OrvaneEngine::GL;
using OrvaneEngine::Graphics;
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

float NoiseAndGrain::tileAmount = 64.0f;

// The base constructor stores this table, so Start in the base reaches the PrepareResources below.
// The downcast holds because only NoiseAndGrain passes this table on.
const PostEffectsBase::Operations NoiseAndGrain::kOperations = {
    [](PostEffectsBase* self) { return static_cast<NoiseAndGrain*>(self)->PrepareResources(); }};

bool NoiseAndGrain::PrepareResources()
{
    VerifySupport(false);
    grainMaterial = EnsureMaterial(grainShader, grainMaterial);
    // UsesCompute reads computeSupported, which VerifySupport has just refreshed; unless the
    // setting and the device both allow compute, the second shader is not touched.
    if (UsesCompute())
        computeGrainMaterial = EnsureMaterial(computeGrainShader, computeGrainMaterial);
    // Tested after the materials, since an unsupported shader clears the flag inside
    // EnsureMaterial.
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void NoiseAndGrain::SetGrainProperties(Material* material, bool compute)
{
    if (compute)
        material->SetFloat(Properties::Id(Properties::kTime), static_cast<float>(OrvaneEngine::Time::get_frameCount()));
    if (!compute && Object::op_Implicit(noiseTexture))
    {
        noiseTexture->set_wrapMode(OrvaneEngine::TextureWrapMode(0));
        noiseTexture->set_filterMode(OrvaneEngine::FilterMode(noiseFilterMode));
    }
    material->SetTexture(Properties::Id(Properties::kNoiseTex), noiseTexture);
    const OrvaneEngine::Vector3 channels = monochrome ? OrvaneEngine::Vector3{1.0f, 1.0f, 1.0f} : channelIntensities;
    material->SetVector4(Properties::Id(Properties::kChannelIntensities), {channels.x, channels.y, channels.z, 0.0f});
    if (!compute)
    {
        const OrvaneEngine::Vector3 tiling =
            monochrome ? OrvaneEngine::Vector3{monochromeTiling, monochromeTiling, monochromeTiling} : channelTiling;
        material->SetVector4(Properties::Id(Properties::kNoiseTiling), {tiling.x, tiling.y, tiling.z, 0.0f});
    }
    // The factors stretch the ranges on either side of mid-grey to unit length: 0.2 gives 1 / 0.8
    // = 1.25 and -1 / 0.2 = -5. At 0 or 1 one of the divisors would be zero.
    material->SetVector4(Properties::Id(Properties::kMidGrey),
                         {midGrey, 1.0f / (1.0f - midGrey), -1.0f / midGrey, 0.0f});
    material->SetVector4(Properties::Id(Properties::kNoiseAmount),
                         {overallIntensity * intensityMultiplier, blackIntensity * intensityMultiplier,
                          whiteIntensity * intensityMultiplier, 0.0f});
}

void NoiseAndGrain::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    const bool prepared = PrepareResources();
    if (!prepared || Object::op_Equality(noiseTexture, nullptr))
    {
        // The source is copied unchanged. The warning below is kept for a missing texture, as
        // PrepareResources has already reported an unsupported effect.
        Graphics::Blit(source, destination);
        if (prepared)
            OrvaneEngine::Debug::LogWarningMessage(
                ScriptString::NewUtf8("Noise & Grain effect failing as noise texture is not assigned. please "
                                      "assign."),
                get_transform());
        return;
    }
    // Written back to the field. The upper bound leaves at least a hundredth of the source size
    // for the buffer below.
    softness = std::clamp(softness, 0.0f, 0.99f);
    const bool compute = UsesCompute();
    Material* material = compute ? computeGrainMaterial : grainMaterial;
    SetGrainProperties(material, compute);
    if (softness > 1.1754944e-38f)
    {
        // Softness 0.5 turns 1920 x 1080 into 960 x 540; the lower bound of 1 keeps a tiny source
        // from giving a zero-sized texture.
        RenderTexture* soft =
            RenderTexture::GetTemporary(std::max(static_cast<int32_t>(source->get_width() * (1.0f - softness)), 1),
                                        std::max(static_cast<int32_t>(source->get_height() * (1.0f - softness)), 1));
        DrawGrainQuads(source, soft, material, noiseTexture, compute ? (monochrome ? 3 : 2) : 2);
        // Replaces the noise texture set earlier: the final pass reads the finished grain layer
        // from the same slot, so this must follow the drawing.
        material->SetTexture(Properties::Id(Properties::kNoiseTex), soft);
        Graphics::Blit(source, destination, material, compute ? 4 : 1);
        RenderTexture::ReleaseTemporary(soft);
        return;
    }
    DrawGrainQuads(source, destination, material, noiseTexture, compute ? (monochrome ? 1 : 0) : 0);
}

void NoiseAndGrain::DrawGrainQuads(RenderTexture* source, RenderTexture* destination, Material* material,
                                   OrvaneEngine::Texture2D* noise, int32_t pass)
{
    RenderTexture::set_active(destination);
    const auto n = static_cast<float>(noise->get_width());
    material->set_mainTex(source);
    GL::PushMatrix();
    GL::LoadOrtho();
    const auto sourceWidth = static_cast<float>(source->get_width());
    const auto sourceHeight = static_cast<float>(source->get_height());
    // One cell in 0..1 units, sized from the source even when a smaller buffer is the target: 64 /
    // 1920 = 0.0333 gives about 30 columns, and 0.0333 * 1920 / 1080 = 0.0593 gives 17 rows, the
    // last reaching past the edge. tileAmount must be above 0, or the step is 0 and the loops do
    // not end.
    const float stepX = 1.0f / (sourceWidth / tileAmount);
    const float stepY = stepX * (sourceWidth / sourceHeight);
    // The second factor is width over width, so a quad spans one texel: 1/64 for a texture 64
    // wide.
    const float tile = (1.0f / n) * (n / static_cast<float>(noise->get_width()));
    material->SetPass(pass);
    GL::Begin(7);
    for (float x = 0.0f; x < 1.0f; x += stepX)
    {
        for (float y = 0.0f; y < 1.0f; y += stepY)
        {
            // Snaps the random offset to a whole texel: 0.51 * 64 = 32.64 becomes 32, so u = 0.5.
            // v is rounded with the width too, which matches the rows of a square texture.
            const float u = std::floor(n * OrvaneEngine::Random::Range(0.0f, 1.0f)) / n;
            const float v = std::floor(n * OrvaneEngine::Random::Range(0.0f, 1.0f)) / n;
            GL::MultiTexCoord2(0, u, v);
            GL::MultiTexCoord2(1, 0.0f, 0.0f);
            GL::Vertex3(x, y, 0.1f);
            GL::MultiTexCoord2(0, u + tile, v);
            GL::MultiTexCoord2(1, 1.0f, 0.0f);
            GL::Vertex3(x + stepX, y, 0.1f);
            GL::MultiTexCoord2(0, u + tile, v + tile);
            GL::MultiTexCoord2(1, 1.0f, 1.0f);
            GL::Vertex3(x + stepX, y + stepY, 0.1f);
            GL::MultiTexCoord2(0, u, v + tile);
            GL::MultiTexCoord2(1, 0.0f, 1.0f);
            GL::Vertex3(x, y + stepY, 0.1f);
        }
    }
    GL::End();
    GL::PopMatrix();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::NoiseAndGrain, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Noise/Noise And Grain (Filmic)"),
                    STATIC_FIELD(tileAmount), FIELD(intensityMultiplier), FIELD(overallIntensity),
                    FIELD(blackIntensity), FIELD(whiteIntensity), FIELD(midGrey), FIELD(useComputeGrain),
                    FIELD(softness), FIELD(monochrome), FIELD(channelIntensities), FIELD(channelTiling),
                    FIELD(monochromeTiling), FIELD(noiseFilterMode), FIELD(noiseTexture), FIELD(grainShader),
                    PRIVATE_FIELD(grainMaterial), FIELD(computeGrainShader), PRIVATE_FIELD(computeGrainMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), METHOD(DrawGrainQuads),
                    VIRTUAL_METHOD(Main));
