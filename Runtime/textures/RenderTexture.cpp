/*
 * Manages textures that the device can draw into. An object holds only settings until Create turns
 * them into colour, depth and, when multisampled, resolve surfaces; most setters refuse changes
 * until Release. MakeActive creates a target on demand and passes its surfaces to
 * SetRenderTargets, which resolves the targets being left, binds the new ones and updates the
 * device's record of active textures, viewport and projection flip. Awakened objects are linked
 * into a global list, which lets ReleaseAll reach them without owning them.
 */
#include "Runtime/textures/RenderTexture.h"

#include <algorithm>
#include <bit>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/BackBufferViewport.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageLayout.h"

namespace {

// Bytes per pixel of the colour formats, for memory accounting.
constexpr int32_t kColorBytes[] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
// Bytes per pixel of the depth-buffer formats.
constexpr int32_t kDepthBytes[] = {0, 2, 4};

// Formats 1 and 3 can live in the depth surface alone where the device supports it; 7 is a
// placeholder that SetColorFormat swaps for the device's default.
constexpr int32_t kDepthColorFormat = 1;
constexpr int32_t kShadowMapColorFormat = 3;
constexpr int32_t kDefaultColorFormat = 7;

// The sign test keeps negative values from reaching the unsigned cast.
bool IsPowerOfTwoTarget(int value)
{
    return value > 0 && std::has_single_bit(static_cast<uint32_t>(value));
}

// A format outside the table counts as 0 bytes instead of reading past its end.
int32_t ColorBytes(int32_t format)
{
    return format >= 0 && format < int32_t(std::size(kColorBytes)) ? kColorBytes[format] : 0;
}

int32_t DepthBytes(int32_t format)
{
    return format >= 0 && format < int32_t(std::size(kDepthBytes)) ? kDepthBytes[format] : 0;
}

bool SupportsColorFormat(int32_t format)
{
    return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Head of an intrusive list: each linked texture stores its successor and the address of the
// pointer that leads to it, so it can be removed without a search.
RenderTexture* g_ListHead = nullptr;

// Runs during static initialisation and registers UnlinkAll as a cleanup callback.
const bool g_ListCleanupRegistered = [] {
    AddRuntimeInitCleanupCallbacks(nullptr, &RenderTextureList::UnlinkAll, 0);
    return true;
}();

// A null handle counts as the back buffer, so callers must not read its size after a true result.
bool IsBackBuffer(RenderSurfaceHandle surface)
{
    return surface == nullptr || surface->isBackBuffer;
}

// Resolves the multisampled targets bound now that the new colour surfaces
// do not keep bound (all of them with the resolve flag).
void ResolveLeavingTargets(GfxDevice& device, int count, const RenderSurfaceHandle* colors, uint32_t flags)
{
    RenderTexture** active = device.GetActiveRenderTextures();
    for (int i = 0; i < device.GetActiveRenderTextureCount(); ++i) {
        const RenderSurfaceHandle bound = device.GetActiveRenderColorSurface(i);
        // A surface that stays bound is skipped, since drawing into it goes on; bit 1 of the flags
        // resolves it anyway.
        if ((flags & 2u) == 0 && std::find(colors, colors + count, bound) != colors + count)
            continue;
        RenderTexture* rt = active[i];
        if (rt != nullptr && rt->GetAntiAliasing() >= 2 && rt->GetResolveSurface() != nullptr)
            device.ResolveColorSurface(rt->GetColorSurface(), rt->GetResolveSurface());
    }
}

}  // namespace

RenderTexture* RenderTextureList::First()
{
    (void)g_ListCleanupRegistered;
    return g_ListHead;
}

void RenderTextureList::UnlinkAll()
{
    // Unlinking the head moves g_ListHead on to its successor, which is what ends the loop.
    while (g_ListHead != nullptr)
        g_ListHead->UnlinkFromList();
}

bool RenderTexturesSupported()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

RenderTexture* ActiveRenderTexture()
{
    // Slot 0 stands for the active texture, even when several targets are bound.
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr ? device->GetActiveRenderTextures()[0] : nullptr;
}

// An estimate for one sample per pixel. Colour is multiplied by faces or slices and grows with
// mips, while depth is counted once at full size.
int64_t RenderTextureMemorySize(int width, int height, int volumeDepth, int32_t colorFormat, int32_t depthFormat,
                                int32_t dimension, bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int64_t color = ColorBytes(colorFormat);
    // These formats keep their data in the depth surface, so counting colour too would count them
    // twice.
    if ((colorFormat == kDepthColorFormat && caps.hasNativeDepthTexture) ||
        (colorFormat == kShadowMapColorFormat && caps.hasNativeShadowMap))
        color = 0;
    const int64_t pixels = int64_t(width) * int64_t(height);
    color *= pixels;
    if (dimension == 4)
        color *= 6;
    else if (dimension == 3)
        color *= volumeDepth;
    // A full mip chain adds about a third: 256x256 at 4 bytes is 262144, plus 87381 makes 349525.
    if (caps.hasRenderTextureMips && mipMap)
        color += color / 3;
    return color + pixels * DepthBytes(depthFormat);
}

// The depth texture id is reserved here and freed in the destructor, so it stays the same through
// repeated Create and Release calls.
RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_DepthTextureID(NewDeviceTextureID())
{
    MutableSettings().m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    // The pool must drop its record first, or it would keep a pointer to a destroyed texture.
    if (m_TempPool != nullptr)
        m_TempPool->Forget(*this);
    ReleaseChecked();
    UnlinkFromList();
    if (GfxDevice* device = CurrentRealGfxDevice())
        device->FreeTextureID(m_DepthTextureID);
}

ClassID RenderTexture::GetClassID() const
{
    return ClassIDs::RenderTexture;
}

int64_t RenderTexture::MemoryFootprint() const
{
    return int64_t(m_AntiAliasing) *
           RenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension,
                                   m_MipMap);
}

bool RenderTexture::IsNativeDepth() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == kDepthColorFormat && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == kShadowMapColorFormat && caps.hasNativeShadowMap);
}

// Halves both sides until the device accepts them, changing m_Width and m_Height themselves. If
// 2048 is the largest accepted side, 8192x4096 becomes 4096x2048, then 2048x1024. Other than
// power-of-two sizes are refused instead of shrunk. A current device is required; Create checks
// for one beforehand.
bool RenderTexture::FitDeviceSize()
{
    GfxDevice* device = CurrentGfxDevice();
    while (!device->IsValidRenderTargetSize(m_Width, m_Height)) {
        if (!IsPowerOfTwoTarget(m_Width) || !IsPowerOfTwoTarget(m_Height)) {
            ErrorString("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        // The sides never go below 4, so with a smaller device limit the loop could not end.
        if (GetGraphicsCaps().maxRenderTextureSize < 4) {
            ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    return true;
}

bool RenderTexture::Create()
{
    GfxDevice* device = CurrentGfxDevice();
    if (!RenderTexturesSupported() || device == nullptr)
        return false;
    // Surfaces from an earlier Create go first, before their handles are overwritten below.
    Release();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Width < 1 || m_Height < 1) {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0", GetInstanceID());
        return false;
    }
    // Checked before fitting, which halves both sides alike and so keeps a cube square.
    if (m_Dimension == 4 && (!IsPowerOfTwoTarget(m_Width) || m_Width != m_Height)) {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                    GetInstanceID());
        return false;
    }
    if (!FitDeviceSize())
        return false;
    if (!SupportsColorFormat(m_ColorFormat)) {
        ErrorString("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    // Worked out after FitDeviceSize, as the size may just have changed.
    const bool powerOfTwo = IsPowerOfTwoTarget(m_Width) && IsPowerOfTwoTarget(m_Height);
    if (!powerOfTwo && caps.npotRenderTextures == 0) {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == 4 && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat))) {
        ErrorString("RenderTexture.Create failed: cubemap not supported.", GetInstanceID());
        return false;
    }
    if (m_Dimension == 3 && (!caps.has3DTextures || !caps.hasRenderTo3DTexture)) {
        ErrorString("RenderTexture.Create failed: volume texture not supported.", GetInstanceID());
        return false;
    }
    // These formats need a depth surface to hold their data, so depth format 0 is raised to 1,
    // which is 2 bytes a pixel. The change stays in the object.
    const bool nativeDepth = IsNativeDepth();
    if (nativeDepth && m_DepthFormat == 0) {
        WarningString("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                      "Changing to a 16 bit depth buffer.",
                      GetInstanceID());
        m_DepthFormat = 1;
    }
    // Only two-dimensional targets are multisampled; the others silently get one sample.
    const int samples = m_Dimension == 2 && caps.hasMultiSample ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    // Mips are dropped without an error when the device, the size or multisampling rules them out.
    const bool mips = m_MipMap && caps.hasRenderTextureMips && powerOfTwo && samples < 2;
    // No device here renders multisampled straight into a texture.
    const bool resolve = !nativeDepth && samples >= 2;

    // The id that shaders sample goes to the surface holding the finished image: normally the
    // colour surface, the depth surface for single-sampled native depth, the resolve surface when
    // multisampled. With 4 samples and an ordinary colour format, the colour surface gets no id
    // and the resolve surface gets GetTextureID().
    TextureID colorTexture = nativeDepth || resolve ? kNoTextureID : GetTextureID();
    TextureID depthTexture = kNoTextureID;
    m_DepthIsTexture = false;
    if (nativeDepth) {
        depthTexture = samples == 1 ? GetTextureID() : kNoTextureID;
    } else if (m_Dimension == 2 && samples == 1 && m_DepthFormat != 0 && caps.hasNativeDepthTexture) {
        // Here colour and depth can both be sampled, so depth needs an id of its own.
        // ApplySettings relies on m_DepthIsTexture to give that id its sampler settings too.
        depthTexture = m_DepthTextureID;
        m_DepthIsTexture = true;
    }
    uint32_t colorFlags = (mips ? 2u : 0u) | (m_GenerateMips ? 0x80u : 0u) | (m_SRGB ? 4u : 0u);
    if (nativeDepth || (colorTexture == kNoTextureID && samples < 2))
        colorFlags |= 0x40u;
    m_ColorSurface = device->CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth,
                                                      m_Dimension, m_ColorFormat, colorFlags);
    // Single-sampled twin of the colour surface; ResolveLeavingTargets fills it when the target is
    // left.
    if (resolve)
        m_ResolveSurface = device->CreateRenderColorSurface(GetTextureID(), m_Width, m_Height, 1, m_VolumeDepth,
                                                            m_Dimension, m_ColorFormat, colorFlags);
    uint32_t depthFlags = m_ColorFormat == kShadowMapColorFormat ? 8u : 0u;
    if (depthTexture == kNoTextureID && m_DepthFormat == 0)
        depthFlags |= 0x40u;
    m_DepthSurface = device->CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_Dimension,
                                                      m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr) {
        ErrorString("RenderTexture.Create failed", GetInstanceID());
        // Frees whichever surface was made. The memory total is only raised further down, so a
        // failed attempt adds nothing to it.
        Release();
        return false;
    }
    // Remembered so that Release can take off exactly what is added here.
    m_MemorySize = MemoryFootprint();
    device->GetFrameStats().renderTextureBytes += m_MemorySize;
    // Set before ApplySettings, which passes the texture's colour space on with the sampler
    // settings.
    SetStoredColorSpace(m_SRGB ? 1 : 0);
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::Release()
{
    if (!IsCreated())
        return;
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Uses the stored figure and not a fresh calculation, so the total balances even if the fields
    // have changed since Create.
    device->GetFrameStats().renderTextureBytes -= m_MemorySize;
    m_MemorySize = 0;
    if (m_ColorSurface != nullptr)
        device->DestroyRenderSurface(m_ColorSurface);
    if (m_ResolveSurface != nullptr)
        device->DestroyRenderSurface(m_ResolveSurface);
    if (m_DepthSurface != nullptr)
        device->DestroyRenderSurface(m_DepthSurface);
    // Cleared together so that no destroyed surface can be bound or destroyed again.
    m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
}

// Release for a texture that may still be active: it reports the mistake and clears the device's
// whole list of active textures before the surfaces go, so the list keeps no pointer to it.
void RenderTexture::ReleaseChecked()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device != nullptr && device->GetActiveRenderTextures()[0] == this) {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        std::fill_n(device->GetActiveRenderTextures(), GfxDevice::kMaxActiveRenderTextures, nullptr);
        device->SetActiveRenderTextureCount(1);
    }
    Release();
}

// Null selects the back buffer. A texture not yet created is created here, and if that fails the
// back buffer is used instead. The result is that of SetRenderTargets.
bool RenderTexture::MakeActive(RenderTexture* rt, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return false;
    if (rt != nullptr && RenderTexturesSupported() && !rt->IsCreated())
        rt->Create();
    if (rt != nullptr && !rt->IsCreated())
        rt = nullptr;
    const RenderSurfaceHandle color = rt != nullptr ? rt->m_ColorSurface : device->GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = rt != nullptr ? rt->m_DepthSurface : device->GetBackBufferDepthSurface();
    // Without mip levels the requested level is ignored.
    const int mip = rt != nullptr && rt->HasMipMap() ? mipLevel : 0;
    return SetRenderTargets(1, &color, depth, &rt, mip, face, flags);
}

// The result tells whether the active targets were updated: it is false for a bad count or no
// device, but also when the same surfaces were bound already. The arrays must hold count entries
// each.
bool SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                      RenderTexture* const* renderTextures, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || count < 1 || count > GfxDevice::kMaxActiveRenderTextures)
        return false;
    // Local copies, because the fallback below may replace entries. Unused slots stay null, so
    // copying the full array later also clears slots left from a larger set.
    RenderSurfaceHandle bound[GfxDevice::kMaxActiveRenderTextures] = {};
    RenderTexture* targets[GfxDevice::kMaxActiveRenderTextures] = {};
    std::copy_n(colors, count, bound);
    std::copy_n(renderTextures, count, targets);
    // Without render texture support everything is redirected to the back buffer, whatever was
    // asked for.
    if (!RenderTexturesSupported()) {
        std::fill_n(bound, count, nullptr);
        std::fill_n(targets, count, nullptr);
        bound[0] = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    const bool backBuffer = IsBackBuffer(bound[0]);
    // The back buffer's size is not read from its handle, which may be null. A size of 1x1 has a
    // single level, so the mip index becomes 0.
    const int width = backBuffer ? 1 : bound[0]->width;
    const int height = backBuffer ? 1 : bound[0]->height;
    // Clamped to the last level: a 256x256 surface has 9 levels, so 12 becomes 8 and a negative
    // value 0.
    const int mip = mipLevel < 0 ? 0 : std::min(mipLevel, CalculateMipCount(width, height, 1) - 1);

    // Read before the device call below replaces them.
    const RenderSurfaceHandle previousColor = device->GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device->GetActiveRenderDepthSurface();
    // Must run while the old targets are still bound, since it looks them up in the device's
    // active slots.
    ResolveLeavingTargets(*device, count, bound, flags);
    // Bit 0 moves to bit 3, and bits 2 and 3 move to bits 0 and 1: flags 5 gives 8 | 1 = 9. Bit 1
    // was for the resolve step and is not passed on.
    const uint32_t deviceFlags = ((flags & 1u) << 3) | ((flags >> 2) & 3u);
    device->SetRenderTargetsWithFlags(count, bound, depth, mip, face, deviceFlags);
    // Nothing changed, so the viewport and the active list are left alone. The back buffer is
    // exempt and has them set each time.
    if (bound[0] == previousColor && depth == previousDepth && !backBuffer)
        return false;

    std::copy_n(targets, GfxDevice::kMaxActiveRenderTextures, device->GetActiveRenderTextures());
    device->SetActiveRenderTextureCount(count);
    // Bit 0 keeps the caller's viewport. Otherwise it covers the whole target at the chosen level:
    // 256 wide at level 2 gives 64.
    if ((flags & 1u) == 0) {
        if (backBuffer) {
            const ViewportRect window = GetBackBufferViewport();
            device->SetViewport(window.x, window.y, window.width, window.height);
        } else {
            device->SetViewport(0, 0, width >> mip, height >> mip);
        }
    }
    // Render textures are drawn upside down on devices whose texture coordinates do not follow
    // OpenGL; the back buffer never is.
    device->SetInvertProjectionMatrix(!backBuffer && !device->UsesOpenGLTextureCoords());
    return true;
}

void UpdateSRGBWriteForTarget(const RenderTexture* rt)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // A null target means the back buffer, which takes sRGB writes whenever the colour space is 1.
    device->SetSRGBWrite(GetActiveColorSpace() == 1 && (rt == nullptr || rt->GetSRGBReadWrite()));
}

// The sign of the vertical texel size records whether the image is flipped. It is negated only
// when it differs from the request, so repeated calls do not toggle it.
void ApplyRenderTargetYFlip(RenderTexture* rt, bool flipped)
{
    GfxDevice* device = CurrentGfxDevice();
    if (rt == nullptr || device == nullptr || device->UsesOpenGLTextureCoords())
        return;
    const float height = rt->GetTexelSizeY();
    if ((height < 0.0f) != flipped)
        rt->SetTexelSize(rt->GetTexelSizeX(), -height);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    for (RenderSurfaceHandle surface : {m_ColorSurface, m_DepthSurface, m_ResolveSurface})
        if (surface != nullptr)
            device->NotifyRestoreExpected(surface);
}

void RenderTexture::ReleaseAll()
{
    // The back buffer is made active first, so that ReleaseChecked does not find one of these
    // textures active and report an error.
    MakeActive(nullptr, 0, -1, 0);
    // Releasing does not unlink, so the successor can still be read from the released texture.
    for (RenderTexture* rt = RenderTextureList::First(); rt != nullptr; rt = RenderTextureList::Next(*rt))
        rt->ReleaseChecked();
}

// Unlinks first, so awakening an object twice moves it to the front and does not enter it twice.
void RenderTexture::LinkAtListHead()
{
    UnlinkFromList();
    m_ListNext = g_ListHead;
    // The old head is now reached through this texture's m_ListNext, so its back pointer must name
    // that field.
    if (g_ListHead != nullptr)
        g_ListHead->m_ListPrevNext = &m_ListNext;
    g_ListHead = this;
    m_ListPrevNext = &g_ListHead;
}

// A null m_ListPrevNext means not linked, which makes repeated calls harmless. Writing through it
// updates either the previous texture or g_ListHead, so the head needs no special case.
void RenderTexture::UnlinkFromList()
{
    if (m_ListPrevNext == nullptr)
        return;
    *m_ListPrevNext = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrevNext = m_ListPrevNext;
    m_ListNext = nullptr;
    m_ListPrevNext = nullptr;
}

void RenderTexture::GrabScreenRegion(int x, int y, int width, int height)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (!IsCreated())
        Create();
    // A multisampled texture is sampled through its resolve surface, so the grabbed pixels go
    // there.
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (target == nullptr)
        return;
    // The part left of or below the screen origin is cut from the size and the origin then moved
    // to 0: x = -10 with width 100 reads 90 pixels from 0, or 64 if the texture is only 64 wide.
    const int clippedWidth = std::min(width + std::min(x, 0), m_Width);
    const int clippedHeight = std::min(height + std::min(y, 0), m_Height);
    if (clippedWidth <= 0 || clippedHeight <= 0)
        return;
    device->GrabIntoRenderTexture(target, m_DepthSurface, std::max(x, 0), std::max(y, 0), clippedWidth,
                                  clippedHeight);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || !IsCreated())
        return;
    if (color && m_ColorSurface != nullptr)
        device->DiscardContents(m_ColorSurface);
    // The resolve surface holds colour as well, so the colour flag covers both.
    if (color && m_ResolveSurface != nullptr)
        device->DiscardContents(m_ResolveSurface);
    if (depth && m_DepthSurface != nullptr)
        device->DiscardContents(m_DepthSurface);
}

// Sends the sampler settings to the device for the main id and, when depth is a texture of its
// own, for that id too. Anisotropy is switched off in the stored settings, not just for this call.
void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        MutableSettings().m_Aniso = 0;
    const int32_t colorSpace = GetActiveTextureColorSpace();
    TextureSettingsApply(GetSettings(), GetTextureID(), m_Dimension, HasMipMap(), colorSpace);
    if (m_DepthIsTexture)
        TextureSettingsApply(GetSettings(), m_DepthTextureID, m_Dimension, HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    // SetWidth and SetHeight accept 0, which must not be divided by. A width of 256 gives
    // 0.00390625; both values come out positive again, undoing a flip made by
    // ApplyRenderTargetYFlip.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

// Brings loaded or freshly set fields into range before they are used. No surfaces are made here;
// that waits for Create or MakeActive.
void RenderTexture::OnAwake(int32_t mode)
{
    Texture::OnAwake(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // A cube takes its width for both sides, whatever height was stored.
    if (m_Dimension == 4)
        m_Height = m_Width;
    GLTextureSettings& settings = MutableSettings();
    // Repeating (0) is replaced by clamping (1) for sizes that are not powers of two; other wrap
    // modes are kept.
    if ((!IsPowerOfTwoTarget(m_Width) || !IsPowerOfTwoTarget(m_Height)) && settings.m_WrapMode == 0)
        settings.m_WrapMode = 1;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        settings.m_WrapMode = 1;
    // Depth, shadow-map and half-float targets are sampled by point unless
    // the device can filter them.
    if (IsPointFilteredRenderTextureFormat(m_ColorFormat) && !GetGraphicsCaps().hasHalfFloatLinearFilter)
        settings.m_FilterMode = 0;
    LinkAtListHead();
    UpdateTexelSize();
}

// ---- Settings ----

bool RenderTexture::RefusedWhenCreated(const char* message) const
{
    // True means the change was refused and reported, and the calling setter must leave its field
    // alone. Existing surfaces were built from the old values and would no longer match.
    if (!IsCreated())
        return false;
    ErrorString(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefusedWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefusedWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int32_t depthFormat)
{
    if (!RefusedWhenCreated("Setting depth of render texture that is loaded not supported!"))
        m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(int32_t colorFormat)
{
    if (RefusedWhenCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // The placeholder is resolved at once, so later checks see a real format; without a device it
    // is stored as it is.
    if (colorFormat == kDefaultColorFormat)
        if (GfxDevice* device = CurrentGfxDevice())
            colorFormat = device->GetDefaultRTFormat();
    m_ColorFormat = colorFormat;
    if (IsDepthRenderTextureFormat(colorFormat))
        MutableSettings().m_Aniso = 0;
}

void RenderTexture::SetDimension(int32_t dimension)
{
    // Setting the present value again returns before the created check, so it raises no error.
    if (m_Dimension == dimension)
        return;
    if (!RefusedWhenCreated("Setting dimension of already created render texture is not supported!"))
        m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (m_AntiAliasing == samples)
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (!RefusedWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // Compared after the device's ability is applied: asking for mips where they are unsupported
    // counts as asking for none and is dropped silently.
    const bool kept = mipMap && GetGraphicsCaps().hasRenderTextureMips;
    if (kept == m_MipMap)
        return;
    if (!RefusedWhenCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        m_MipMap = kept;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefusedWhenCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return;
    GfxDevice* device = CurrentGfxDevice();
    // Format 2 stands in when there is no device to ask. The result depends on m_ColorFormat, so
    // the colour format has to be set before this.
    const int32_t hdrFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdrFormat;
}

// ---- Serialized form ----

template <class TransferT>
void RenderTexture::TransferFields(TransferT& transfer, GLTextureSettings& settings)
{
    // This order is the stored layout, shared by reading, writing and the type tree, so moving a
    // line changes all three. The alignment pads after the three flags. m_Dimension and
    // m_VolumeDepth are not transferred here.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.AlignTo4();
    transfer.Transfer(settings, "m_TextureSettings");
}

void RenderTexture::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    GLTextureSettings settings = GetSettings();
    TransferFields(transfer, settings);
}

void RenderTexture::TransferWrite(BinaryWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    GLTextureSettings settings = GetSettings();
    TransferFields(transfer, settings);
}

void RenderTexture::TransferRead(BinaryReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    GLTextureSettings settings;
    // Comes before the fields are replaced, so the surfaces of the old settings go and the next
    // Create starts from the loaded ones.
    Release();
    TransferFields(transfer, settings);
    MutableSettings() = settings;
}

void DeclareRenderTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::RenderTexture, ClassIDs::Texture, "RenderTexture", sizeof(RenderTexture),
                           &ProduceObject<RenderTexture>, false);
}

// Sets a texture for all shaders under the given name, with unit scale, no offset and an identity
// matrix.
void SetGlobalRenderTexture(RenderTexture* rt, const char* propertyName)
{
    const int32_t id = ShaderPropertyID::FromName(propertyName);
    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    globals.SetTextureWithScaleOffset(id, rt, 1.0f, 1.0f, 0.0f, 0.0f);
    // Dereferenced without a test: the call above has just set the texture under this id, so its
    // entry is expected to be there.
    Tintscript::TextureEnvironment& env = *globals.FindTexEnv(id);
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(std::begin(kIdentity), std::end(kIdentity), env.matrix);
    // The matrix just written is a constant one, so no property is named as its source.
    env.matrixProperty = -1;
    env.identityMatrix = true;
    // Last, because the entry was edited directly and its record has to pick up the new matrix
    // fields.
    globals.SyncTextureRecord(id);
}
