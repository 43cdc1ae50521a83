/*
 * Gathers the camera effects' shader texts into one list and pairs each with the name found in the
 * text itself. The name is never written a second time here, so a shader renamed in its text is
 * renamed in the list too. A new effect shader joins by adding its text function to the list, and
 * the assets keep the order of that list.
 */
#include "Tools/DataBuilder/EffectShaderAssets.h"

#include <utility>

#include "Tools/DataBuilder/EffectShaders.h"
#include "Tools/DataBuilder/EffectShadersBloom.h"
#include "Tools/DataBuilder/EffectShadersDepth.h"
#include "Tools/DataBuilder/EffectShadersOcclusion.h"

namespace {

// The name between the first two quotes: each text opens with Shader "name".
std::string DeclaredName(const std::string& text)
{
    // For a text that starts with Shader "Orvane/Effects/Blur", open is 7 and close is 27, so the
    // 19 characters from 8 on are returned.
    const size_t open = text.find('"');
    // A missing first quote is passed on as npos, because npos + 1 would wrap to 0 and restart the
    // search. A missing quote of either kind ends in an empty name.
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

}  // namespace

std::vector<EffectShaderAsset> EffectShaderAssets()
{
    std::vector<EffectShaderAsset> assets;
    // The temporary vector lives until the loop ends, and the non-const reference lets the texts
    // be moved out of it.
    for (std::string& text : std::vector<std::string>{
        GrayscaleEffectShaderText(),
        SepiaToneEffectShaderText(),
        ColorRampEffectShaderText(),
        TwirlEffectShaderText(),
        VortexEffectShaderText(),
        BlurEffectShaderText(),
        GlowDownsampleShaderText(),
        GlowBlurShaderText(),
        GlowCompositeShaderText(),
        AntialiasingEffectShaderText(),
        NoiseAndGrainEffectShaderText(),
        ContrastLuminanceShaderText(),
        ContrastReduceShaderText(),
        ContrastAdaptShaderText(),
        ContrastApplyShaderText(),
        BloomBlendShaderText(),
        BloomBlurAndFlaresShaderText(),
        BloomBrightPassShaderText(),
        BloomGhostsShaderText(),
        BloomVignetteShaderText(),
        SeparableBlurShaderText(),
        BloomAddShaderText(),
        BloomAndFlaresBlendShaderText(),
        BloomAndFlaresBrightPassShaderText(),
        BloomAndFlaresStreakShaderText(),
        BlurOptimizedShaderText(),
        BloomOptimizedShaderText(),
        MobileBloomShaderText(),
        CameraMotionBlurShaderText(),
        CameraMotionBlurTiledShaderText(),
        MotionBlurClearShaderText(),
        CurvesSimpleShaderText(),
        CurvesDepthShaderText(),
        CurvesSelectiveShaderText(),
        LookupTextureShaderText(),
        ContrastCompositeShaderText(),
        CreaseDepthShaderText(),
        CreaseApplyShaderText(),
        TonemappingShaderText(),
        VignetteShaderText(),
        ChromaticAberrationShaderText(),
        AmbientOcclusionShaderText(),
        AmbientObscuranceShaderText(),
        NoiseAndScratchesShaderText(),
        NoiseAndScratchesColorShaderText(),
        DepthOfFieldMainShaderText(),
        DepthOfFieldBlurShaderText(),
        DepthOfFieldBokehShaderText(),
        LensBlurMainShaderText(),
        EdgeDetectionShaderText(),
        FisheyeShaderText(),
        GlobalFogShaderText(),
        ScreenOverlayShaderText(),
        SunShaftsShaderText(),
        SunShaftsClearShaderText(),
        TiltShiftShaderText(),
         })
    {
        // Read before the text is moved into the asset below; afterwards the string's content
        // could not be relied on.
        std::string name = DeclaredName(text);
        assets.push_back({std::move(name), std::move(text)});
    }
    return assets;
}
