/*
 * Turns a camera image into a depth-of-field image. OnRenderImage is the entry point: it prepares
 * resources, clamps the settings, works out the focus depth and hands the frame to one path: focus
 * view, ScatterFull, ScatterHalf or DiscBlur. Each path first has WriteCircleOfConfusion put blur
 * amounts into the source's alpha, then moves the image between temporary textures that it
 * releases itself. The paths share blurWidth, reset for every frame, and the properties set on the
 * two materials, which persist between blits, so offsets and textures must be set before the pass
 * that reads them. The scatter paths must extract points before drawing sprites.
 */
#include "Scripts/Effects/DepthOfFieldLensBlurScatterDX11.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/CameraDepth.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::ComputeBuffer;
using OrvaneEngine::ComputeBufferType;
using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

namespace {

// Indices into the main material's shader passes; they must match the order of the passes in that
// shader.
constexpr int32_t kLensCircleOfConfusionPass = 0;
constexpr int32_t kLensNearBlurPass = 2;
constexpr int32_t kLensNearMergePass = 3;
constexpr int32_t kLensNearMaskPass = 4;
constexpr int32_t kLensScatterBlurPass = 5;
constexpr int32_t kLensHalfDownsamplePass = 6;
constexpr int32_t kLensHalfCompositePass = 9;
constexpr int32_t kLensDiscBlurFewerPass = 11;
constexpr int32_t kLensDiscCompositeFewerPass = 12;
constexpr int32_t kLensNearOverlapMergePass = 13;
constexpr int32_t kLensExtractDownsamplePass = 15;
constexpr int32_t kLensFocusViewPass = 16;
constexpr int32_t kLensDiscBlurMorePass = 17;
constexpr int32_t kLensDiscCompositeMorePass = 18;
constexpr int32_t kLensExtractPreBlurPass = 19;
constexpr int32_t kLensFullCopyPass = 20;
constexpr int32_t kLensFullBlurPass = 21;
// The numbering restarts here: these three index the scatter material, so 0 is a different pass
// from the 0 above.
constexpr int32_t kLensExtractPointsPass = 0;
constexpr int32_t kLensHalfSpritesPass = 1;
constexpr int32_t kLensFullSpritesPass = 2;
constexpr int32_t kLensPointTopology = 5;
// Direct3D 11 numbers random-write targets together with colour targets, and slot 0 is taken by
// the texture being blitted into.
constexpr int32_t kLensPointsTarget = 1;

// Takes the pointer by reference so the field itself ends null, even when the engine object was
// already gone and there was nothing to destroy.
void DestroyOwnedMaterial(OrvaneEngine::Material*& material)
{
    if (Object::op_Implicit(material))
        Object::DestroyImmediate(material);
    material = nullptr;
}

}  // namespace

// The base class reaches this class's PrepareResources through this table. The cast holds because
// the table is private and handed over only by this class's own constructor.
const PostEffectsBase::Operations DepthOfFieldLensBlurScatterDX11::kOperations = {
    [](PostEffectsBase* self) { return static_cast<DepthOfFieldLensBlurScatterDX11*>(self)->PrepareResources(); }};

// Runs at the start of every OnRenderImage, so everything it creates is kept in fields and passed
// back in or tested for null. Scatter resources are made only when blurMethod is 1 on a compute
// device; going back to 0 leaves them allocated until OnDisable.
bool DepthOfFieldLensBlurScatterDX11::PrepareResources()
{
    VerifySupport(true);
    mainMaterial = EnsureMaterial(mainShader, mainMaterial);
    if (computeSupported && blurMethod == 1)
    {
        scatterMaterial = EnsureMaterial(scatterShader, scatterMaterial);
        CreateComputeResources();
    }
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void DepthOfFieldLensBlurScatterDX11::OnEnable()
{
    CameraDepth::RequestDepthTexture(static_cast<OrvaneEngine::Camera*>(get_camera()));
}

// Leaves all four pointers null, so the next PrepareResources builds them again from nothing.
void DepthOfFieldLensBlurScatterDX11::OnDisable()
{
    ReleaseComputeResources();
    DestroyOwnedMaterial(mainMaterial);
    DestroyOwnedMaterial(scatterMaterial);
}

// Nulling each pointer makes a second call harmless and lets CreateComputeResources see that the
// buffer must be made again.
void DepthOfFieldLensBlurScatterDX11::ReleaseComputeResources()
{
    if (drawArgsBuffer != nullptr)
        drawArgsBuffer->Release();
    drawArgsBuffer = nullptr;
    if (pointsBuffer != nullptr)
        pointsBuffer->Release();
    pointsBuffer = nullptr;
}

void DepthOfFieldLensBlurScatterDX11::CreateComputeResources()
{
    if (drawArgsBuffer == nullptr)
    {
        // One record of 16 bytes, four 32-bit integers: vertex count, instance count, first
        // vertex, first instance. Only the instance count is set here, to 1; DrawSprites copies
        // the vertex count into the first slot before each draw.
        drawArgsBuffer = ComputeBuffer::New(1, 16, ComputeBufferType::DrawIndirect);
        auto* arguments = Array<int32_t>::New(4);
        (*arguments)[1] = 1;
        drawArgsBuffer->SetData(arguments);
    }
    if (pointsBuffer == nullptr)
        pointsBuffer = ComputeBuffer::New(kMaxPoints, kPointStride, ComputeBufferType::Append);
}

float DepthOfFieldLensBlurScatterDX11::FocusDepth01(float distance)
{
    return CameraDepth::FocusDepth01(static_cast<OrvaneEngine::Camera*>(get_camera()), distance);
}

// The floor of 1 matters because callers pass halved sizes: a source 1 pixel wide would otherwise
// ask for width 0. The texture has no depth buffer, and the caller must release it.
RenderTexture* DepthOfFieldLensBlurScatterDX11::Temporary(RenderTexture* like, int32_t width, int32_t height)
{
    return RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0, like->get_format());
}

// The value stays on the material until the next call, so one call can serve several blits, and a
// blur in a new direction needs a new call first.
void DepthOfFieldLensBlurScatterDX11::Offsets(float x, float y, float z, float w)
{
    mainMaterial->SetVector4(Properties::Id(Properties::kOffsets), Vector4{x, y, z, w});
}

void DepthOfFieldLensBlurScatterDX11::BlitMain(RenderTexture* from, RenderTexture* to, int32_t pass)
{
    Graphics::Blit(from, to, mainMaterial, pass);
}

void DepthOfFieldLensBlurScatterDX11::WriteCircleOfConfusion(RenderTexture* image, bool dilateNear)
{
    // Unbinds the overlap texture left by an earlier frame or path, so the plain pass cannot pick
    // up a stale one.
    mainMaterial->SetTexture(Properties::Id(Properties::kNearOverlap), nullptr);
    if (!(blurNear && dilateNear))
    {
        BlitMain(image, image, kLensCircleOfConfusionPass);
        return;
    }
    // The near field is masked at half size, blurred vertically and then horizontally, and merged
    // back into the full-size image. Working at half size keeps the two blurs cheap.
    const int32_t width = image->get_width() / 2;
    const int32_t height = image->get_height() / 2;
    RenderTexture* a = Temporary(image, width, height);
    BlitMain(image, a, kLensNearMaskPass);
    // With blurWidth 2 and nearOverlap 1.5, k is 3, so a larger overlap spreads the near field
    // further over what is in focus.
    const float k = blurWidth * nearOverlap;
    Offsets(0.0f, k, 0.0f, k);
    RenderTexture* b = Temporary(image, width, height);
    BlitMain(a, b, kLensNearBlurPass);
    RenderTexture::ReleaseTemporary(a);
    Offsets(k, 0.0f, 0.0f, k);
    // The first texture went back to the pool above, so this request may reuse it; nothing may
    // rely on its old contents.
    a = Temporary(image, width, height);
    BlitMain(b, a, kLensNearBlurPass);
    RenderTexture::ReleaseTemporary(b);
    mainMaterial->SetTexture(Properties::Id(Properties::kNearOverlap), a);
    // The next blit draws into the image while its present colours are still needed, so the engine
    // is told that keeping the contents is intended.
    image->MarkRestoreExpected();
    BlitMain(image, image, kLensNearOverlapMergePass);
    RenderTexture::ReleaseTemporary(a);
}

// Without support the image is copied through unchanged, since the destination must still be
// filled. The limits below are written back to the public fields, so an out-of-range setting stays
// corrected after the frame.
void DepthOfFieldLensBlurScatterDX11::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlur < 0.1f)
        maxBlur = 0.1f;
    focusSize = OrvaneEngine::Mathf::ClampBetween(focusSize, 0.0f, 2.0f);
    // Starting from maxBlur each frame stops DiscBlur's doubling at full resolution from building
    // up over frames.
    blurWidth = std::max(maxBlur, 0.0f);

    if (Object::op_Implicit(focusTarget))
    {
        auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
        // The viewport z is the distance in front of the camera, so dividing by the far plane
        // normalises it: a target 25 units away with a far plane at 100 gives 0.25. A live target
        // overrides focusDistance.
        focusDepth01 = camera->WorldToViewportPoint(focusTarget->get_position()).z / camera->get_farClipPlane();
    }
    else
        focusDepth01 = FocusDepth01(focusDistance);
    // The shader gets a tenth of the aperture: the default 11.5 goes in as 1.15.
    mainMaterial->SetVector4(Properties::Id(Properties::kFocusCurve),
                             Vector4{1.0f, focusSize, aperture / 10.0f, focusDepth01});

    // The focus view wins over both blur methods. Scatter also needs its material to exist, so a
    // device that never got one falls through to DiscBlur even with blurMethod 1.
    if (showFocus)
    {
        WriteCircleOfConfusion(source, true);
        BlitMain(source, destination, kLensFocusViewPass);
    }
    else if (blurMethod == 1 && Object::op_Implicit(scatterMaterial))
    {
        if (fullResolution)
            ScatterFull(source, destination);
        else
            ScatterHalf(source, destination);
    }
    else
        DiscBlur(source, destination);
}

void DepthOfFieldLensBlurScatterDX11::SetScatterInputs(RenderTexture* blurred, RenderTexture* nearMask)
{
    scatterMaterial->SetTexture(Properties::Id(Properties::kBlurredColor), blurred);
    scatterMaterial->SetFloat(Properties::Id(Properties::kSpawnHeuristic), spawnHeuristic);
    scatterMaterial->SetVector4(
        Properties::Id(Properties::kBokehParams),
        Vector4{scatterScale, scatterIntensity, OrvaneEngine::Mathf::ClampBetween(scatterThreshold, 0.005f, 4.0f),
                blurWidth});
    scatterMaterial->SetTexture(Properties::Id(Properties::kNearMask), nearMask);
}

void DepthOfFieldLensBlurScatterDX11::ExtractPoints(RenderTexture* from, RenderTexture* to)
{
    Graphics::SetRandomWriteTarget(kLensPointsTarget, pointsBuffer);
    Graphics::Blit(from, to, scatterMaterial, kLensExtractPointsPass);
    // The buffer must be unbound for writing before DrawSprites binds it for reading, as Direct3D
    // 11 does not allow both at once.
    Graphics::ClearRandomWriteTargets();
}

// The number of points is known only on the GPU, so CopyCount moves it straight into the draw
// arguments: 1200 appended points give 1200 vertices in one instance. Properties are set before
// SetPass so that the draw uses them.
void DepthOfFieldLensBlurScatterDX11::DrawSprites(RenderTexture* target, float texelWidth, float texelHeight,
                                                  int32_t pass)
{
    Graphics::BindRenderTarget(target);
    ComputeBuffer::CopyCount(pointsBuffer, drawArgsBuffer, 0);
    scatterMaterial->SetBuffer(ScriptString::NewUtf8(Properties::kPoints), pointsBuffer);
    scatterMaterial->SetTexture(Properties::Id(Properties::kMainTex), scatterSprite);
    scatterMaterial->SetVector4(Properties::Id(Properties::kScreen), Vector4{texelWidth, texelHeight, blurWidth, 0.0f});
    scatterMaterial->SetPass(pass);
    Graphics::DrawProceduralIndirect(kLensPointTopology, drawArgsBuffer, 0);
}

// Overwrites both inputs: `from` is blurred vertically into `via`, then horizontally back into
// `from`, which ends up holding the blurred mask. Callers must be finished with the contents of
// `via`.
void DepthOfFieldLensBlurScatterDX11::BlurNearInto(RenderTexture* from, RenderTexture* via, RenderTexture* into)
{
    const float k = blurWidth * nearOverlap;
    Offsets(0.0f, k, 0.0f, k);
    BlitMain(from, via, kLensNearBlurPass);
    Offsets(k, 0.0f, 0.0f, k);
    BlitMain(via, from, kLensNearBlurPass);
    BlitMain(from, into, kLensNearMergePass);
}

void DepthOfFieldLensBlurScatterDX11::ScatterFull(RenderTexture* source, RenderTexture* destination)
{
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    blurWidth = std::max(blurWidth, 0.1f);
    RenderTexture* f1 = Temporary(source, width, height);
    RenderTexture* f2 = Temporary(source, width, height);
    WriteCircleOfConfusion(source, false);
    // Builds a blurred half-size copy in l1 for the extraction pass to read beside the sharp
    // source; l2 is only scratch for the vertical step.
    RenderTexture* l1 = Temporary(source, width / 2, height / 2);
    RenderTexture* l2 = Temporary(source, width / 2, height / 2);
    BlitMain(source, l1, kLensExtractDownsamplePass);
    Offsets(0.0f, 1.5f, 0.0f, 1.5f);
    BlitMain(l1, l2, kLensExtractPreBlurPass);
    Offsets(1.5f, 0.0f, 0.0f, 1.5f);
    BlitMain(l2, l1, kLensExtractPreBlurPass);
    // The pre-blur no longer needs l2, so it now takes the near mask.
    if (blurNear)
        BlitMain(source, l2, kLensNearMaskPass);
    SetScatterInputs(l1, blurNear ? l2 : nullptr);
    ExtractPoints(source, f1);
    // Has to follow ExtractPoints, because it uses l1, the blurred colour bound for extraction, as
    // scratch.
    if (blurNear)
        BlurNearInto(l2, l1, f1);
    BlitMain(f1, f2, kLensFullCopyPass);
    Offsets(blurWidth, 0.0f, 0.0f, blurWidth);
    // The source serves as the intermediate target of the two-step blur, so from here on it no
    // longer holds the camera image.
    BlitMain(f1, source, kLensScatterBlurPass);
    Offsets(0.0f, blurWidth, 0.0f, blurWidth);
    BlitMain(source, f2, kLensFullBlurPass);
    DrawSprites(f2, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), kLensFullSpritesPass);
    Graphics::Blit(f2, destination);
    RenderTexture::ReleaseTemporary(f2);
    RenderTexture::ReleaseTemporary(l1);
    RenderTexture::ReleaseTemporary(l2);
    RenderTexture::ReleaseTemporary(f1);
}

// Works at half size and extracts against a quarter-size blur: a 1920x1080 source gives 960x540
// for h1 and h2, and 480x270 for q1 and q2. The full-size source stays intact for the final
// composite.
void DepthOfFieldLensBlurScatterDX11::ScatterHalf(RenderTexture* source, RenderTexture* destination)
{
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    RenderTexture* h1 = Temporary(source, width / 2, height / 2);
    RenderTexture* h2 = Temporary(source, width / 2, height / 2);
    WriteCircleOfConfusion(source, false);
    source->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
    BlitMain(source, h1, kLensHalfDownsamplePass);
    RenderTexture* q1 = Temporary(source, h1->get_width() / 2, h1->get_height() / 2);
    RenderTexture* q2 = Temporary(source, h1->get_width() / 2, h1->get_height() / 2);
    BlitMain(h1, q1, kLensExtractDownsamplePass);
    Offsets(0.0f, 1.5f, 0.0f, 1.5f);
    BlitMain(q1, q2, kLensExtractPreBlurPass);
    Offsets(1.5f, 0.0f, 0.0f, 1.5f);
    BlitMain(q2, q1, kLensExtractPreBlurPass);
    RenderTexture* nearMask = nullptr;
    if (blurNear)
    {
        nearMask = Temporary(source, width / 2, height / 2);
        BlitMain(source, nearMask, kLensNearMaskPass);
    }
    SetScatterInputs(q1, nearMask);
    ExtractPoints(h1, h2);
    // Released only now because q1 was bound as the blurred colour during extraction.
    RenderTexture::ReleaseTemporary(q1);
    RenderTexture::ReleaseTemporary(q2);
    // h1 can be scratch here, since extraction has already carried its image into h2.
    if (blurNear)
        BlurNearInto(nearMask, h1, h2);
    // The blur goes from h2 to h1 and back, so the result is in h2, where the sprites are then
    // drawn on top.
    Offsets(blurWidth, 0.0f, 0.0f, blurWidth);
    BlitMain(h2, h1, kLensScatterBlurPass);
    Offsets(0.0f, blurWidth, 0.0f, blurWidth);
    BlitMain(h1, h2, kLensScatterBlurPass);
    DrawSprites(h2, 1.0f / static_cast<float>(h2->get_width()), 1.0f / static_cast<float>(h2->get_height()),
                kLensHalfSpritesPass);
    mainMaterial->SetTexture(Properties::Id(Properties::kLowResolution), h2);
    // WriteCircleOfConfusion cleared this binding. With near blur on, the mask is by now the
    // blurred one; otherwise null is bound.
    mainMaterial->SetTexture(Properties::Id(Properties::kNearOverlap), nearMask);
    // Scales the blur width to full-size pixels: 1920 / 960 is 2, so a width of 2 becomes 4. The
    // division is between integers, so an odd width of 1921 also gives 2.
    const float k2 = blurWidth * static_cast<float>(width / h2->get_width());
    Offsets(k2, k2, k2, k2);
    BlitMain(source, destination, kLensHalfCompositePass);
    if (nearMask != nullptr)
        RenderTexture::ReleaseTemporary(nearMask);
    RenderTexture::ReleaseTemporary(h1);
    RenderTexture::ReleaseTemporary(h2);
}

void DepthOfFieldLensBlurScatterDX11::DiscBlur(RenderTexture* source, RenderTexture* destination)
{
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    source->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
    // Twice as many pixels cover the same area at full resolution, so the width doubles to keep
    // the blur looking equally wide. This comes before WriteCircleOfConfusion so that the near
    // overlap widens too.
    if (fullResolution)
        blurWidth *= 2.0f;
    WriteCircleOfConfusion(source, true);
    RenderTexture* l1 = Temporary(source, width / 2, height / 2);
    RenderTexture* l2 = Temporary(source, width / 2, height / 2);
    // Levels 1 and 2 share the blur with more samples, but only level 2 also gets the larger
    // composite below; other levels use the smaller version of both.
    const int32_t blurPass = sampleLevel == 1 || sampleLevel == 2 ? kLensDiscBlurMorePass : kLensDiscBlurFewerPass;
    if (fullResolution)
    {
        Offsets(0.0f, blurWidth, 0.025f, blurWidth);
        BlitMain(source, destination, blurPass);
    }
    else
    {
        // Set once for both blits that follow, as nothing changes the offsets between them.
        Offsets(0.0f, blurWidth, 0.1f, blurWidth);
        BlitMain(source, l1, kLensHalfDownsamplePass);
        BlitMain(l1, l2, blurPass);
        mainMaterial->SetTexture(Properties::Id(Properties::kLowResolution), l2);
        mainMaterial->SetTexture(Properties::Id(Properties::kNearOverlap), nullptr);
        const float k2 = static_cast<float>(width / l2->get_width()) * blurWidth;
        Offsets(k2, k2, k2, k2);
        BlitMain(source, destination, sampleLevel == 2 ? kLensDiscCompositeMorePass : kLensDiscCompositeFewerPass);
    }
    RenderTexture::ReleaseTemporary(l1);
    RenderTexture::ReleaseTemporary(l2);
}

}  // namespace Effects

// Registers the class with the script runtime. Some members that are public in C++, such as
// blurWidth and the buffers, are registered as private, and helpers such as DiscBlur are not
// registered at all.
ORVANE_SCRIPT_CLASS(Effects::DepthOfFieldLensBlurScatterDX11, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Camera/Depth of Field (Lens Blur, Scatter, DX11)"),
                    FIELD(showFocus), FIELD(focusDistance), FIELD(focusSize), FIELD(aperture), FIELD(focusTarget),
                    FIELD(maxBlur), FIELD(fullResolution), FIELD(blurMethod), FIELD(sampleLevel), FIELD(blurNear),
                    FIELD(nearOverlap), FIELD(mainShader), PRIVATE_FIELD(mainMaterial), FIELD(scatterShader),
                    PRIVATE_FIELD(scatterMaterial), FIELD(scatterThreshold), FIELD(spawnHeuristic),
                    FIELD(scatterSprite), FIELD(scatterScale), FIELD(scatterIntensity), PRIVATE_FIELD(focusDepth01),
                    PRIVATE_FIELD(drawArgsBuffer), PRIVATE_FIELD(pointsBuffer), PRIVATE_FIELD(blurWidth),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(ReleaseComputeResources), VIRTUAL_METHOD(CreateComputeResources),
                    VIRTUAL_METHOD(FocusDepth01), METHOD(WriteCircleOfConfusion), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
