/*
 * Runs image filters over a camera's picture and provides the quad blits for them. Prepare takes a
 * source and an intermediate texture from the temporary pool, TargetTexture picks the one to
 * render into, and DoRender passes the picture through one filter list until the last filter
 * writes the output. Running the final list hands the prepared textures back, so the after-opaque
 * list has to run before it. The chain in progress is kept in file-level state that
 * BindDestination reads, which is how a blit inside a filter finds the chain source's depth
 * buffer.
 */
#include "Runtime/rendering/ImageFilters.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr int32_t kPoolDepthWithStencil = 2;
constexpr int32_t kReadWriteLinear = 1;
constexpr int32_t kReadWriteSRGB = 2;
constexpr int kColorSpaceLinear = 1;
constexpr uint32_t kBindResolveFlag = 2;
constexpr uint32_t kBuiltinHideFlags = 13;
constexpr int kDeviceTexCoordSets = 8;
// Lies inside the -1 to 100 depth range that both blits give SetupUnitOrtho, so the quad is not
// clipped.
constexpr float kQuadDepth = 0.1f;

// The chain being run, saved and restored around every chain: lets a
// filter's final destination borrow the chain source's depth buffer.
struct ChainState {
    // Set around the filter callbacks, so that a blit made outside any filter binds the
    // destination's own depth.
    bool insideFilter = false;
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = nullptr;
};
ChainState s_Chain;
bool s_ReportedNoImageFilters = false;
bool s_ReportedTooManyTaps = false;
PPtr<Material> s_BlitCopyMaterial;

int32_t MainTexID()
{
    // Looked up on the first call rather than during static initialisation, when the property
    // names may not be ready.
    static const int32_t id = ShaderPropertyID::FromName("_MainTex");
    return id;
}

bool ImageFiltersSupported()
{
    // Filter textures take the exact pixel size of the camera's rectangle, which is rarely a power
    // of two.
    return RenderTexturesSupported() && GetGraphicsCaps().npotRenderTextures > 0;
}

int FilterOrder(const Component* owner)
{
    GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    // An owner without a game object gets -1 and so sorts ahead of real component indices.
    return gameObject != nullptr ? gameObject->GetComponentIndex(owner) : -1;
}

void ReleaseToPool(RenderTexture* texture)
{
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
        pool->Release(texture);
}

// Binds the destination's surfaces (null: the back buffer); a filter
// writing the chain's final destination uses the chain source's depth when
// the sizes match.
void BindDestination(RenderTexture* destination, uint32_t flags)
{
    // Must come before the surfaces are fetched below, since they belong to a created texture.
    if (destination != nullptr && !destination->IsCreated())
        destination->Create();
    RenderTexture* source = s_Chain.source;
    if (destination != nullptr && destination == s_Chain.finalDestination && s_Chain.insideFilter &&
        source != nullptr && source->GetWidth() == destination->GetWidth() &&
        source->GetHeight() == destination->GetHeight()) {
        const RenderSurfaceHandle color = destination->GetColorSurface();
        // Borrowing the depth lets a filter test against the scene's depth while it writes a
        // destination that may have none of its own.
        SetRenderTargets(1, &color, source->GetDepthSurface(), &destination, 0, -1, flags);
        return;
    }
    RenderTexture::MakeActive(destination, 0, -1, flags);
}

bool ActiveTargetMultisampled()
{
    const RenderTexture* active = ActiveRenderTexture();
    return active != nullptr && active->GetAntiAliasing() > 1;
}

// Begins a device frame for the blit when none is open; ends it on leaving.
class BlitFrame {
public:
    // The answer is stored because IsInsideFrame no longer tells, once BeginFrame has run, who
    // opened the frame. Nested blits therefore leave the outer frame open.
    explicit BlitFrame(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began)
            m_Device.BeginFrame();
    }
    ~BlitFrame()
    {
        if (m_Began)
            m_Device.EndFrame();
    }
    // A copy would end the same frame a second time.
    BlitFrame(const BlitFrame&) = delete;
    BlitFrame& operator=(const BlitFrame&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Began;
};

void DrawBlitQuad(GfxDevice& device, float sx, float sy, bool flipped)
{
    // V for the corners at y = 0 and at y = 1. With sy = 0.75 these are 0 and 0.75, and for a
    // flipped source 0.75 and 0, which turns the picture upright.
    const float a = flipped ? sy : 0.0f;
    const float b = flipped ? 0.0f : sy;
    const float corners[4][4] = {{0, 0, 0, a}, {0, 1, 0, b}, {1, 1, sx, b}, {1, 0, sx, a}};
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& c : corners) {
        // The coordinates come first because the vertex call emits a corner with the values
        // current at that moment.
        device.ImmediateTexCoordAll(c[2], c[3], 0.0f);
        device.ImmediateVertex(c[0], c[1], kQuadDepth);
    }
    device.ImmediateEnd();
}

int ActiveSubShader(const Material& material)
{
    const Shader* shader = material.ShaderOrDefault();
    return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
}

}  // namespace

// ---- Filters ----

ImageFilters::~ImageFilters() { ReleasePrepared(); }

void ImageFilters::AddFilter(const Filter& filter)
{
    std::vector<Filter>& list = filter.afterOpaque ? m_AfterOpaque : m_Final;
    const int order = FilterOrder(filter.owner);
    auto at = list.begin();
    // Searches from the back: among owner indices 0, 2, 2, 5 a new 2 lands just before the 5. If
    // no entry qualifies, the filter goes to the front. The list is not sorted again later, so
    // components that change places keep their old filter order.
    for (auto it = list.end(); it != list.begin(); --it)
        if (FilterOrder((it - 1)->owner) <= order) {
            at = it;
            break;
        }
    list.insert(at, filter);
}

void ImageFilters::RemoveFilter(Component* owner, FilterCallback callback)
{
    auto same = [&](const Filter& f) { return f.owner == owner && f.callback == callback; };
    std::erase_if(m_AfterOpaque, same);
    std::erase_if(m_Final, same);
}

RenderTexture* ImageFilters::GetSourceTexture() const
{
    return m_Source.Resolve();
}

RenderTexture* ImageFilters::GetIntermediateTexture() const
{
    return m_Intermediate.Resolve();
}

RenderTexture* ImageFilters::MakeTexture(bool withDepth, bool hdr) const
{
    return GetImageFilterTexture(m_Width, m_Height, withDepth, hdr, m_AntiAliasing);
}

void ImageFilters::Prepare(const Camera& camera, bool forceIntoTexture, bool hdr, int antiAliasing)
{
    if (!HasFilters() && !forceIntoTexture)
        return;
    if (!ImageFiltersSupported()) {
        if (!s_ReportedNoImageFilters) {
            s_ReportedNoImageFilters = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    // Textures left from a Prepare that no final chain followed go back to the pool before their
    // references are overwritten.
    ReleasePrepared();
    const Rectf rect = camera.ComputePixelRect();
    // Adding 0.5 before truncation rounds to the nearest pixel: 799.6 becomes 800.
    m_Width = static_cast<int>(rect.width + 0.5f);
    m_Height = static_cast<int>(rect.height + 0.5f);
    m_AntiAliasing = antiAliasing;
    // The intermediate texture receives the after-opaque result, which is no longer HDR once one
    // of those filters has converted it.
    const bool anyToLDR = std::any_of(m_AfterOpaque.begin(), m_AfterOpaque.end(),
                                      [](const Filter& f) { return f.transformsToLDR; });
    m_Source = PPtr<RenderTexture>(MakeTexture(true, hdr));
    m_Intermediate = PPtr<RenderTexture>(MakeTexture(false, hdr && !anyToLDR));
}

RenderTexture* ImageFilters::TargetTexture(bool intoSource, bool opaquePhase) const
{
    // With both lists filled and intoSource false, opaque geometry goes into the source texture
    // and later geometry into the intermediate one, on top of what the after-opaque chain left
    // there. Without after-opaque filters the source serves both phases.
    if (m_AfterOpaque.empty() || (m_Final.empty() && !intoSource) || (opaquePhase && !intoSource))
        return GetSourceTexture();
    return GetIntermediateTexture();
}

void ImageFilters::ReleasePrepared()
{
    RenderTexture* intermediate = GetIntermediateTexture();
    // Once released, the texture may be handed to another user, so it must not stay on record as
    // the last destination.
    if (m_LastDestination != nullptr && m_LastDestination == intermediate)
        m_LastDestination = nullptr;
    ReleaseToPool(GetSourceTexture());
    ReleaseToPool(intermediate);
    // Dropping the references keeps a second call, such as the destructor's after a finished
    // chain, from releasing the same textures again.
    m_Source = PPtr<RenderTexture>();
    m_Intermediate = PPtr<RenderTexture>();
}

void ImageFilters::DoRender(RenderTexture* destination, bool intoSource, bool afterOpaque, bool keepTarget, bool hdr)
{
    if (!ImageFiltersSupported())
        return;
    // The starting value, kept when the list is empty and nothing is copied.
    m_LastDestination = ActiveRenderTexture();
    RenderTexture* source = GetSourceTexture();
    RenderTexture* intermediate = GetIntermediateTexture();
    // A copy, because a callback that adds or removes filters would otherwise invalidate the list
    // during the loop.
    const std::vector<Filter> filters = afterOpaque ? m_AfterOpaque : m_Final;
    RenderTexture* input;
    RenderTexture* output;
    if (afterOpaque) {
        input = source;
        output = (m_Final.empty() || keepTarget) && !intoSource ? destination : intermediate;
    } else {
        // Given an after-opaque list, this is the same condition that sends its output to the
        // intermediate texture above. Change both together, or the final chain reads a texture the
        // earlier chain did not write.
        const bool fromIntermediate =
            !m_AfterOpaque.empty() && (!m_Final.empty() || intoSource) && (!keepTarget || intoSource);
        input = fromIntermediate ? intermediate : source;
        output = destination;
    }

    const ChainState saved = s_Chain;
    s_Chain.source = input;
    s_Chain.finalDestination = output;
    std::vector<RenderTexture*> made;
    const bool startedHDR = hdr;
    bool chainHDR = hdr;
    RenderTexture* temporary = nullptr;
    const size_t count = filters.size();
    // Without HDR conversion one temporary is enough. Three filters run source to T1, T1 back to
    // source, then source to output: after each step the old input becomes the next temporary. The
    // contents of the source texture are therefore not preserved.
    for (size_t i = 0; i < count; ++i) {
        const Filter& filter = filters[i];
        RenderTexture* target = output;
        if (i + 1 < count) {
            // The first converting filter in an HDR chain needs an LDR target, so the temporary at
            // hand is replaced. If it came from this chain, `made` still lists it for release at
            // the end.
            if (temporary == nullptr || (filter.transformsToLDR && chainHDR)) {
                temporary = MakeTexture(false, chainHDR && !filter.transformsToLDR);
                made.push_back(temporary);
            }
            target = temporary;
        }
        if (filter.transformsToLDR)
            chainHDR = false;
        s_Chain.insideFilter = true;
        if (target != nullptr && !target->IsCreated())
            target->Create();
        if (filter.callback != nullptr)
            filter.callback(filter.owner, input, target);
        s_Chain.insideFilter = false;
        // The input may become the next target or return to the pool, so its flip mark is cleared
        // once the filter has read it.
        ApplyRenderTargetYFlip(input, false);
        // Once the chain is LDR its HDR input is not written again: one of
        // our own goes back to the pool, and the next filter gets a fresh
        // temporary.
        if (filter.transformsToLDR && startedHDR && !chainHDR) {
            // Only textures made by this chain are released here; the prepared ones are left to
            // ReleasePrepared. For HDR filters A, B, C where B converts, T1 is released after B,
            // and as C is last it writes the output directly.
            auto own = std::find(made.begin(), made.end(), input);
            if (own != made.end()) {
                ReleaseToPool(input);
                made.erase(own);
            }
            input = nullptr;
        }
        temporary = input;
        input = target;
    }

    bool copied = false;
    // With no final filter to move the picture, it would stay in the input texture, so it is
    // copied to the output.
    if (!afterOpaque && intoSource && m_Final.empty()) {
        BlitCopy(input, output);
        copied = true;
    }
    if (count > 0 || copied)
        m_LastDestination = output;
    for (RenderTexture* texture : made)
        ReleaseToPool(texture);
    // After the opaque phase the prepared textures are kept, as the final chain still reads one of
    // them.
    if (!afterOpaque)
        ReleasePrepared();
    // Blits set sRGB writing to suit their target; later draws must not inherit it.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetSRGBWrite(false);
    // A filter may itself render a camera with filters; the outer chain then continues with its
    // own source and destination.
    s_Chain = saved;
}

RenderTexture* GetImageFilterTexture(int width, int height, bool withDepth, bool hdr, int antiAliasing)
{
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const int32_t format =
        hdr ? GraphicsCaps::kRenderTextureFormatDefaultHDR : GraphicsCaps::kRenderTextureFormatDefault;
    const int32_t readWrite = GetActiveColorSpace() == kColorSpaceLinear && !hdr ? kReadWriteSRGB : kReadWriteLinear;
    RenderTexture* texture = pool->GetTemporary(width, height, withDepth ? kPoolDepthWithStencil : 0, format, 0,
                                                readWrite, antiAliasing);
    // A pooled texture can still carry the flip mark of its previous use.
    ApplyRenderTargetYFlip(texture, false);
    return texture;
}

// ---- Blits ----

void Blit(Texture* source, RenderTexture* destination, Material* material, int pass, bool bindDestination)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || material == nullptr)
        return;
    BlitFrame frame(*device);
    // Has to be read before BindDestination changes the active target. A multisampled target
    // forces the bind even when the caller did not ask for one, so that the flag is passed on.
    const bool multisampled = ActiveTargetMultisampled();
    if (multisampled || bindDestination) {
        BindDestination(destination, multisampled ? kBindResolveFlag : 0);
        UpdateSRGBWriteForTarget(destination);
    }
    bool flipped = false;
    float sx = 1.0f;
    float sy = 1.0f;
    if (source != nullptr) {
        // A material without the property can still be drawn; the source then only supplies the
        // flip and the UV scale.
        if (material->HasProperty(MainTexID()))
            material->SetTextureProperty(MainTexID(), source);
        flipped = source->GetTexelSizeY() < 0.0f;
        sx = source->GetUVScaleX();
        sy = source->GetUVScaleY();
    }
    const int passCount = material->PassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount)) {
        ErrorString("Invalid pass number for Graphics.Blit");
        return;
    }
    // Declared after the frame guard and so destroyed first: the matrices are restored before the
    // frame can end.
    DeviceMatrixSaver saver;
    SetupUnitOrtho(false, -1.0f, 100.0f);
    const int subShader = ActiveSubShader(*material);
    // As a half-open range, -1 with three passes gives 0 to 3, and pass 1 gives 1 to 2.
    const int first = pass == -1 ? 0 : pass;
    const int end = pass == -1 ? passCount : pass + 1;
    for (int p = first; p < end; ++p)
        if (material->ApplyPass(p, subShader) != nullptr)
            DrawBlitQuad(*device, sx, sy, flipped);
}

Material* BlitCopyMaterial()
{
    if (Material* material = s_BlitCopyMaterial.Resolve())
        return material;
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    if (shader == nullptr) {
        // Reported on each call while the shader is missing; a later call succeeds once the shader
        // can be found.
        ErrorString("Hidden/BlitCopy shader is missing: nothing is copied");
        return nullptr;
    }
    Material* material = Material::NewFromShader(shader, kBuiltinHideFlags);
    s_BlitCopyMaterial = PPtr<Material>(material);
    return material;
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    if (Material* material = BlitCopyMaterial())
        Blit(source, destination, material, -1, true);
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, const Vector2f* offsets,
                  int offsetCount)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || material == nullptr)
        return;
    BlitFrame frame(*device);
    BindDestination(destination, ActiveTargetMultisampled() ? kBindResolveFlag : 0);
    float invWidth = 0.0f;
    float invHeight = 0.0f;
    bool flipped = false;
    if (source != nullptr) {
        material->SetTextureProperty(MainTexID(), source);
        // Converts offsets from texels to texture coordinates: 2 texels of a 512 wide source are 2
        // / 512 = 0.0039. A size of zero gives 0 instead of a division by zero.
        invWidth = source->GetGLWidth() > 0 ? 1.0f / static_cast<float>(source->GetGLWidth()) : 0.0f;
        invHeight = source->GetGLHeight() > 0 ? 1.0f / static_cast<float>(source->GetGLHeight()) : 0.0f;
        flipped = source->GetTexelSizeY() < 0.0f;
    }
    // A null array or a count below one means no taps, which also keeps offsets[0] from being read
    // further down.
    int taps = offsets != nullptr && offsetCount > 0 ? offsetCount : 0;
    if (taps > kDeviceTexCoordSets) {
        if (!s_ReportedTooManyTaps) {
            s_ReportedTooManyTaps = true;
            WarningString("Graphics.BlitMultiTap: only 8 texture coordinate sets exist; further offsets are ignored");
        }
        taps = kDeviceTexCoordSets;
    }
    DeviceMatrixSaver saver;
    SetupUnitOrtho(false, -1.0f, 100.0f);
    static const int32_t blurOffsetsID = ShaderPropertyID::FromName("_BlurOffsets");
    const Vector2f first = taps > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
    const int subShader = ActiveSubShader(*material);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int pass = 0; pass < material->PassCount(); ++pass) {
        // Set before ApplyPass so that the pass picks up the values; the last component is 1 for a
        // flipped source.
        material->SetColorProperty(blurOffsetsID, ColorRGBA(first.x, first.y, 0.0f, flipped ? 1.0f : 0.0f), 0);
        if (material->ApplyPass(pass, subShader) == nullptr)
            continue;
        device->ImmediateBegin(GfxPrimitiveType::Quads);
        for (const auto& corner : corners) {
            const float u = corner[0];
            // For a flipped source both V and the vertical offset change sign, so a tap keeps its
            // direction in the picture. On a 256 high source, the corner at y = 0 with an offset
            // of 1 reads 1 - 1/256.
            const float v = flipped ? 1.0f - corner[1] : corner[1];
            for (int k = 0; k < taps; ++k) {
                const float dy = flipped ? -offsets[k].y : offsets[k].y;
                device->ImmediateTexCoord(k, u + offsets[k].x * invWidth, v + dy * invHeight, 0.0f);
            }
            // Emitted after the corner's coordinate sets are filled, one set per tap.
            device->ImmediateVertex(corner[0], corner[1], kQuadDepth);
        }
        device->ImmediateEnd();
    }
}
