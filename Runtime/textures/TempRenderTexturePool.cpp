#include "Runtime/textures/TempRenderTexturePool.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

constexpr uint32_t kTempHideDontSave = 4;
constexpr int32_t kTempDimension2D = 2;
constexpr int32_t kTempDimensionCube = 4;
constexpr int32_t kTempReadWriteDefault = 0;
constexpr int32_t kTempReadWriteLinear = 1;
constexpr int32_t kTempReadWriteSRGB = 2;
constexpr int32_t kTempColorSpaceLinear = 1;
constexpr int32_t kTempAwakeMode = 4;

TempRenderTexturePool* g_TempRenderTexturePool = nullptr;

int32_t DefaultTempFormat()
{
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr ? device->GetDefaultRTFormat() : 0;
}

int32_t DefaultTempHDRFormat()
{
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
}

bool IsPowerOfTwoCubeSize(int value) { return value > 0 && (value & (value - 1)) == 0; }

bool IsPooledAntiAliasing(int samples) { return samples == 1 || samples == 2 || samples == 4 || samples == 8; }

// -n: the camera's size divided by n; anything else: the camera's size.
int CameraDerivedSize(int requested, int cameraSize) { return requested < 0 ? cameraSize / -requested : cameraSize; }

// The setters of ResetSamplerSettings, out of the request's hot path.
[[gnu::noinline]] void ApplySamplerSettings(RenderTexture& texture)
{
    const GLTextureSettings& settings = texture.GetSettings();
    if (settings.m_FilterMode != 1)
        texture.SetFilterMode(1);
    if (settings.m_Aniso != 0)
        texture.SetAnisoLevel(0);
    if (settings.m_MipBias != 0.0f)
        texture.SetMipMapBias(0.0f);
    if (settings.m_WrapMode != 1)
        texture.SetWrapMode(1);
}

// Filter bilinear, no anisotropy, no mip bias, clamped. Only a changed
// setting is applied to the device (by its setter); the others are there.
void ResetSamplerSettings(RenderTexture& texture)
{
    const GLTextureSettings& settings = texture.GetSettings();
    if (settings.m_FilterMode != 1 || settings.m_Aniso != 0 || settings.m_MipBias != 0.0f ||
        settings.m_WrapMode != 1) [[unlikely]]
        ApplySamplerSettings(texture);
}

struct DerivedSize {
    int width;
    int height;
    bool found;
};

// The size of a request that takes it from the camera; not found without a
// current camera. Returned by value, so the caller's sizes stay in registers.
[[gnu::noinline]] DerivedSize DeriveCameraSize(TempRenderTextureCameraSize source, int width, int height)
{
    int cameraWidth = 0;
    int cameraHeight = 0;
    if (source == nullptr || !source(cameraWidth, cameraHeight))
        return DerivedSize{0, 0, false};
    return DerivedSize{CameraDerivedSize(width, cameraWidth), CameraDerivedSize(height, cameraHeight), true};
}

}  // namespace

// Field by field, in the width the fields were written: a wider compare of
// a shape stored moments ago would wait for the stores to drain.
[[gnu::always_inline]] inline bool SameShape(const TempRenderTexturePool::Shape& a,
                                             const TempRenderTexturePool::Shape& b)
{
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.colorFormat == b.colorFormat && a.depthFormat == b.depthFormat && a.dimension == b.dimension &&
           a.sRGB == b.sRGB;
}

// The shape of a plain request: 2D, without sRGB.
[[gnu::always_inline]] static inline TempRenderTexturePool::Shape PlainShape(int width, int height,
                                                                            int32_t depthFormat, int32_t colorFormat,
                                                                            int antiAliasing)
{
    return TempRenderTexturePool::Shape{.width = width,
                                        .height = height,
                                        .antiAliasing = antiAliasing,
                                        .colorFormat = colorFormat,
                                        .depthFormat = depthFormat,
                                        .dimension = kTempDimension2D,
                                        .sRGB = 0};
}

// Hands out a reused texture whose sampler settings were changed or whose
// contents a script must not see: out of line, so handing out a texture as
// it was released calls nothing.
[[gnu::noinline, gnu::returns_nonnull]] static RenderTexture* HandOutReset(RenderTexture* texture, bool fromScript)
{
    ResetSamplerSettings(*texture);
    texture->SetCreatedFromScript(fromScript);
    if (fromScript)
        texture->DiscardContents(true, true);
    return texture;
}

static bool HasDefaultSamplerSettings(const RenderTexture& texture)
{
    const GLTextureSettings& settings = texture.GetSettings();
    return settings.m_FilterMode == 1 && settings.m_Aniso == 0 && settings.m_MipBias == 0.0f &&
           settings.m_WrapMode == 1;
}

// Inlined into both request paths: the free slot of the request's shape
// released first, marked given out and its texture reset, or null.
[[gnu::always_inline]] inline RenderTexture* TempRenderTexturePool::TakeFree(const Shape& request, bool fromScript)
{
    Slot* best = nullptr;
    for (Slot& slot : m_Slots)
        if (slot.free && SameShape(slot.shape, request) &&
            (best == nullptr || slot.releaseOrder < best->releaseOrder))
            best = &slot;
    if (best == nullptr)
        return nullptr;
    best->free = false;
    RenderTexture* texture = best->texture;
    if (fromScript || !HasDefaultSamplerSettings(*texture)) [[unlikely]]
        return HandOutReset(texture, fromScript);
    texture->SetCreatedFromScript(false);
    return texture;
}

RenderTexture* TempRenderTexturePool::GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat,
                                                   uint32_t flags, int32_t readWrite, int antiAliasing)
{
    // A plain request (a given size, 2D, a concrete colour format, linear
    // read/write, pooled anti-aliasing) is already in its normal form: it
    // goes straight to the slots, and the frame is only set up for a miss.
    const bool plain = width >= 1 && height >= 1 && flags == 0 && readWrite == kTempReadWriteLinear &&
                       colorFormat != GraphicsCaps::kRenderTextureFormatDefault &&
                       colorFormat != GraphicsCaps::kRenderTextureFormatDefaultHDR &&
                       IsPooledAntiAliasing(antiAliasing);
    if (!plain) [[unlikely]]
        return GetNormalised(width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing);
    // Two shapes of the same values: the one matched stays in registers, the
    // one a new texture is made from is written out only on a miss.
    if (RenderTexture* reused = TakeFree(PlainShape(width, height, depthFormat, colorFormat, antiAliasing), false))
        return reused;
    return CreateNew(PlainShape(width, height, depthFormat, colorFormat, antiAliasing));
}

RenderTexture* TempRenderTexturePool::GetNormalised(int width, int height, int32_t depthFormat, int32_t colorFormat,
                                                    uint32_t flags, int32_t readWrite, int antiAliasing)
{
    if (colorFormat == GraphicsCaps::kRenderTextureFormatDefault)
        colorFormat = DefaultTempFormat();
    if (colorFormat == GraphicsCaps::kRenderTextureFormatDefaultHDR)
        colorFormat = DefaultTempHDRFormat();
    // The device is asked for its HDR format only when sRGB is wanted.
    const bool wantsSRGB =
        (readWrite == kTempReadWriteSRGB ||
         (readWrite == kTempReadWriteDefault && GetActiveColorSpace() == kTempColorSpaceLinear)) &&
        colorFormat != DefaultTempHDRFormat();
    const bool cube = (flags & kTempRenderTextureCube) != 0;

    if (width < 1 || height < 1) {
        if (cube)
            return nullptr;
        const DerivedSize derived = DeriveCameraSize(m_CameraSize, width, height);
        if (!derived.found)
            return nullptr;
        width = derived.width;
        height = derived.height;
    }
    if (cube && (width != height || !IsPowerOfTwoCubeSize(width)))
        return nullptr;
    if (!IsPooledAntiAliasing(antiAliasing))
        return nullptr;

    const Shape request{.width = width,
                        .height = height,
                        .antiAliasing = antiAliasing,
                        .colorFormat = colorFormat,
                        .depthFormat = depthFormat,
                        .dimension = cube ? kTempDimensionCube : kTempDimension2D,
                        .sRGB = wantsSRGB ? 1 : 0};
    if (RenderTexture* reused = TakeFree(request, (flags & kTempRenderTextureFromScript) != 0))
        return reused;
    return CreateNew(request);
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    for (Slot& slot : m_Slots)
        slot.texture->SetTempPool(nullptr);
}

TempRenderTexturePool::Shape TempRenderTexturePool::ShapeOf(const RenderTexture& texture)
{
    return Shape{.width = texture.GetWidth(),
                 .height = texture.GetHeight(),
                 .antiAliasing = texture.GetAntiAliasing(),
                 .colorFormat = texture.GetColorFormat(),
                 .depthFormat = texture.GetDepthFormat(),
                 .dimension = texture.RenderTexture::GetDimension(),
                 .sRGB = texture.GetSRGBReadWrite() ? 1 : 0};
}

RenderTexture* TempRenderTexturePool::CreateNew(const Shape& request)
{
    ++m_CreatedCount;
    auto* texture = static_cast<RenderTexture*>(
        Object::CreateByClassID(ClassIDs::RenderTexture, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kTempHideDontSave);
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_CreatedCount);
    texture->SetName(name);
    texture->SetWidth(request.width);
    texture->SetHeight(request.height);
    texture->SetColorFormat(request.colorFormat);
    texture->SetDepthFormat(request.depthFormat);
    texture->SetDimension(request.dimension);
    texture->SetSRGBReadWrite(request.sRGB != 0);
    texture->SetAntiAliasing(request.antiAliasing);
    texture->OnAwake(kTempAwakeMode);
    texture->SetTempPool(this);
    m_Slots.push_back(Slot{request, texture, 0, 0, false});
    return texture;
}

TempRenderTexturePool::Slot* TempRenderTexturePool::FindSlot(const RenderTexture* texture)
{
    for (Slot& slot : m_Slots)
        if (slot.texture == texture)
            return &slot;
    return nullptr;
}

RenderTexture* TempRenderTexturePool::RemoveSlot(size_t index)
{
    RenderTexture* texture = m_Slots[index].texture;
    texture->SetTempPool(nullptr);
    // The release order lives in the slots, so their order is free to change.
    m_Slots[index] = m_Slots.back();
    m_Slots.pop_back();
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    Slot* slot = texture->GetTempPool() == this ? FindSlot(texture) : nullptr;
    if (slot == nullptr || slot->free) {
        ErrorString("Attempting to release RenderTexture that were not gotten as a temp buffer",
                    texture->GetInstanceID());
        return;
    }
    slot->shape = ShapeOf(*texture);
    slot->free = true;
    slot->releaseOrder = ++m_ReleaseCounter;
    slot->frameStamp = m_FrameCounter;
}

void TempRenderTexturePool::TrimUnused(int maxUnusedFrames)
{
    // Wraps like the 32-bit counter it stands for.
    m_FrameCounter = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) + 1u);
    // Indexed, and the slot taken out before its texture is destroyed: the
    // destruction may reach the pool again.
    for (size_t i = 0; i < m_Slots.size();) {
        const Slot& slot = m_Slots[i];
        const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) -
                                                 static_cast<uint32_t>(slot.frameStamp));
        if (slot.free && (age > maxUnusedFrames || age < 0))
            DestroyObjectAndFree(RemoveSlot(i));
        else
            ++i;
    }
}

void TempRenderTexturePool::DestroyAll()
{
    while (!m_Slots.empty())
        DestroyObjectAndFree(RemoveSlot(m_Slots.size() - 1));
}

void TempRenderTexturePool::Forget(RenderTexture& texture)
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].texture == &texture) {
            RemoveSlot(i);
            return;
        }
}

int TempRenderTexturePool::GetFreeCount() const
{
    return static_cast<int>(std::count_if(m_Slots.begin(), m_Slots.end(), [](const Slot& slot) { return slot.free; }));
}

int TempRenderTexturePool::GetGivenOutCount() const
{
    return static_cast<int>(m_Slots.size()) - GetFreeCount();
}

void CreateTempRenderTexturePool()
{
    if (g_TempRenderTexturePool == nullptr)
        g_TempRenderTexturePool = new TempRenderTexturePool();
}

void DestroyTempRenderTexturePool()
{
    delete g_TempRenderTexturePool;
    g_TempRenderTexturePool = nullptr;
}

TempRenderTexturePool* CurrentTempRenderTexturePool() { return g_TempRenderTexturePool; }
