/*
 * Bakes the colour curves into small lookup textures and runs one or two full-screen passes per
 * frame with them. OnRenderImage first makes sure shaders, materials and lookups exist, bakes the
 * curves if a rebuild is pending, then draws either the simple or the depth-based correction. With
 * selective replacement on, that result goes through a temporary texture and a second pass swaps
 * one colour for another. The lookups and the rebuildPending flag are the state shared between
 * frames.
 */
#include "Scripts/Effects/ColorCorrectionCurvesSaturation.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/LookupTextures.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::AnimationCurve;
using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Texture2D;
namespace Properties = EffectProperties;

namespace {

void EnsureLookup(Texture2D*& lookup, int32_t height)
{
    // Taking the pointer by reference fills in the caller's field, and a texture that is still
    // alive is kept, so calling this every frame allocates nothing new.
    if (!Object::op_Implicit(lookup))
        lookup = Texture2D::New(256, height, OrvaneEngine::TextureFormat::ARGB32, false, true);
}

}  // namespace

// The constructor hands this table to PostEffectsBase, giving the base an entry to this class's
// PrepareResources. The table is private to the class, so the downcast meets an object of the
// right type.
const PostEffectsBase::Operations ColorCorrectionCurvesSaturation::kOperations = {
    [](PostEffectsBase* self) { return static_cast<ColorCorrectionCurvesSaturation*>(self)->PrepareResources(); }};

// Marks the lookups as stale instead of baking here; the next OnRenderImage that finds the effect
// supported does the work.
void ColorCorrectionCurvesSaturation::Start()
{
    PostEffectsBase::Start();
    rebuildPending = true;
}

bool ColorCorrectionCurvesSaturation::PrepareResources()
{
    // Depth support is asked for in advanced mode (1) and not in simple mode (0).
    VerifySupport(curvesMode == 1);
    simpleMaterial = EnsureMaterial(simpleShader, simpleMaterial);
    depthMaterial = EnsureMaterial(depthShader, depthMaterial);
    selectiveMaterial = EnsureMaterial(selectiveShader, selectiveMaterial);
    // Rows 0 to 2 take red, green and blue; the depth mix needs a single row because it is one
    // curve.
    EnsureLookup(channelLookup, 4);
    EnsureLookup(depthChannelLookup, 4);
    EnsureLookup(depthMixLookup, 1);
    for (Texture2D* lookup : {channelLookup, depthChannelLookup, depthMixLookup})
        lookup->set_hideFlags(4);
    // Clamping keeps a lookup at the bright end from filtering across the edge into column 0, the
    // dark end.
    for (Texture2D* lookup : {channelLookup, depthChannelLookup, depthMixLookup})
        lookup->set_wrapMode(OrvaneEngine::TextureWrapMode::Clamp);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

// Samples each curve along 0 to 1 and writes one grey texel per sample, one row per curve.
// Preparing first guarantees the three textures exist, because RefreshLookups may be called before
// any frame was rendered. Support is not tested here, as its result matters to the drawing and not
// to the bake.
void ColorCorrectionCurvesSaturation::RebuildLookups()
{
    PrepareResources();
    if (redCurve == nullptr || greenCurve == nullptr || blueCurve == nullptr)
        return;
    for (float t = 0.0f; t <= 1.0f; t += LookupTextures::kLookupStep)
    {
        // The cast truncates: t = 0.5 gives 127.5 and so column 127, while t = 1 gives 255, the
        // last of the 256 columns.
        const auto column = static_cast<int32_t>(t * 255.0f);
        LookupTextures::WriteGrey(channelLookup, column, 0, redCurve, t);
        LookupTextures::WriteGrey(channelLookup, column, 1, greenCurve, t);
        LookupTextures::WriteGrey(channelLookup, column, 2, blueCurve, t);
        LookupTextures::WriteGrey(depthMixLookup, column, 0, depthMixCurve, t);
        LookupTextures::WriteGrey(depthChannelLookup, column, 0, depthRedCurve, t);
        LookupTextures::WriteGrey(depthChannelLookup, column, 1, depthGreenCurve, t);
        LookupTextures::WriteGrey(depthChannelLookup, column, 2, depthBlueCurve, t);
    }
    // One Apply per texture after the loop covers all the texels written above; without it the
    // passes would not see the new curves.
    channelLookup->Apply();
    depthChannelLookup->Apply();
    depthMixLookup->Apply();
}

// Bakes at once and leaves rebuildPending alone. Call it after changing a curve at run time, since
// a changed curve does not set the flag by itself.
void ColorCorrectionCurvesSaturation::RefreshLookups() { RebuildLookups(); }

void ColorCorrectionCurvesSaturation::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // An unsupported effect still has to fill the destination, so the image is passed through
        // unchanged.
        Graphics::Blit(source, destination);
        return;
    }
    if (rebuildPending)
    {
        RebuildLookups();
        // Cleared even if the bake returned early for a missing curve; curves assigned after that
        // need RefreshLookups or another Start.
        rebuildPending = false;
    }
    if (correctByDepth)
    {
        auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
        // The bit is added to the present mode with an OR, so depth modes requested by other users
        // of the camera stay on.
        camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
    }
    // The replacement pass reads the corrected image and writes the destination, so with it on the
    // correction must land in a texture of its own.
    RenderTexture* target = destination;
    if (selectiveReplace)
        target = RenderTexture::GetTemporary(source->get_width(), source->get_height());
    if (correctByDepth)
    {
        // The depth material takes both channel lookups plus the mix curve that weighs one against
        // the other; the simple material needs the first lookup alone.
        depthMaterial->SetTexture(Properties::Id(Properties::kChannelLookup), channelLookup);
        depthMaterial->SetTexture(Properties::Id(Properties::kDepthMixLookup), depthMixLookup);
        depthMaterial->SetTexture(Properties::Id(Properties::kDepthChannelLookup), depthChannelLookup);
        depthMaterial->SetFloat(Properties::Id(Properties::kBloomSaturation), saturation);
        Graphics::Blit(source, target, depthMaterial);
    }
    else
    {
        simpleMaterial->SetTexture(Properties::Id(Properties::kChannelLookup), channelLookup);
        simpleMaterial->SetFloat(Properties::Id(Properties::kBloomSaturation), saturation);
        Graphics::Blit(source, target, simpleMaterial);
    }
    if (selectiveReplace)
    {
        selectiveMaterial->SetColor(Properties::Id(Properties::kFromColor), selectFromColor);
        selectiveMaterial->SetColor(Properties::Id(Properties::kToColor), selectToColor);
        Graphics::Blit(target, destination, selectiveMaterial);
        // The condition matches the one around GetTemporary, so the destination itself is never
        // released here.
        RenderTexture::ReleaseTemporary(target);
    }
}

}  // namespace Effects

// Materials, lookups and the pending flag are public in C++ but registered as private to scripts.
// A renamed member must be renamed here too.
ORVANE_SCRIPT_CLASS(Effects::ColorCorrectionCurvesSaturation, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Color Adjustments/Color Correction (Curves, Saturation)"),
                    FIELD(redCurve), FIELD(greenCurve), FIELD(blueCurve), FIELD(correctByDepth), FIELD(depthMixCurve),
                    FIELD(depthRedCurve), FIELD(depthGreenCurve), FIELD(depthBlueCurve), PRIVATE_FIELD(simpleMaterial),
                    PRIVATE_FIELD(depthMaterial), PRIVATE_FIELD(selectiveMaterial), PRIVATE_FIELD(channelLookup),
                    PRIVATE_FIELD(depthChannelLookup), PRIVATE_FIELD(depthMixLookup), FIELD(saturation),
                    FIELD(selectiveReplace), FIELD(selectFromColor), FIELD(selectToColor), FIELD(curvesMode),
                    FIELD(rebuildInEditor), FIELD(depthShader), FIELD(simpleShader), FIELD(selectiveShader),
                    PRIVATE_FIELD(rebuildPending), VIRTUAL_METHOD(Start), VIRTUAL_METHOD(PrepareResources),
                    VIRTUAL_METHOD(RebuildLookups), VIRTUAL_METHOD(RefreshLookups), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
