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

RenderTexture* ResolvePooledTexture(InstanceID id)
{
    Object* object = Object::FindInstanceID(id);
    if (object == nullptr || object->GetCachedClassID() != ClassIDs::RenderTexture)
        return nullptr;
    return static_cast<RenderTexture*>(object);
}

// Filter bilinear, no anisotropy, no mip bias, clamped. Only a changed
// setting is applied to the device (by its setter); the others are there.
void ResetSamplerSettings(RenderTexture& texture)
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

void DestroyPooledTexture(InstanceID id)
{
    if (RenderTexture* texture = ResolvePooledTexture(id))
        DestroyObjectAndFree(texture);
}

}  // namespace

RenderTexture* TempRenderTexturePool::GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat,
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
        int cameraWidth = 0;
        int cameraHeight = 0;
        if (cube || m_CameraSize == nullptr || !m_CameraSize(cameraWidth, cameraHeight))
            return nullptr;
        width = CameraDerivedSize(width, cameraWidth);
        height = CameraDerivedSize(height, cameraHeight);
    }
    if (cube && (width != height || !IsPowerOfTwoCubeSize(width)))
        return nullptr;
    if (!IsPooledAntiAliasing(antiAliasing))
        return nullptr;

    const Request request{width,     height,     depthFormat, colorFormat, cube ? kTempDimensionCube : kTempDimension2D,
                          wantsSRGB, antiAliasing};
    if (RenderTexture* reused = TakeFree(request, (flags & kTempRenderTextureFromScript) != 0))
        return reused;
    return CreateNew(request);
}

bool TempRenderTexturePool::Matches(const RenderTexture& texture, const Request& request) const
{
    return texture.GetDepthFormat() == request.depthFormat && texture.GetColorFormat() == request.colorFormat &&
           texture.RenderTexture::GetDimension() == request.dimension && texture.GetSRGBReadWrite() == request.sRGB &&
           texture.GetAntiAliasing() == request.antiAliasing && texture.GetWidth() == request.width &&
           texture.GetHeight() == request.height;
}

RenderTexture* TempRenderTexturePool::TakeFree(const Request& request, bool fromScript)
{
    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry) {
        RenderTexture* texture = ResolvePooledTexture(entry->id);
        if (texture == nullptr || !Matches(*texture, request))
            continue;
        AddGivenOut(entry->id);
        m_Free.erase(entry);
        ResetSamplerSettings(*texture);
        texture->SetCreatedFromScript(fromScript);
        if (fromScript)
            texture->DiscardContents(true, true);
        return texture;
    }
    return nullptr;
}

RenderTexture* TempRenderTexturePool::CreateNew(const Request& request)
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
    texture->SetSRGBReadWrite(request.sRGB);
    texture->SetAntiAliasing(request.antiAliasing);
    texture->OnAwake(kTempAwakeMode);
    AddGivenOut(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::AddGivenOut(InstanceID id)
{
    auto at = std::lower_bound(m_GivenOut.begin(), m_GivenOut.end(), id);
    if (at == m_GivenOut.end() || *at != id)
        m_GivenOut.insert(at, id);
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const InstanceID id = texture->GetInstanceID();
    const auto at = std::lower_bound(m_GivenOut.begin(), m_GivenOut.end(), id);
    if (at == m_GivenOut.end() || *at != id) {
        ErrorString("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    m_GivenOut.erase(at);
    m_Free.push_back(Entry{m_FrameCounter, id});
}

void TempRenderTexturePool::TrimUnused(int maxUnusedFrames)
{
    // Wraps like the 32-bit counter it stands for.
    m_FrameCounter = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) + 1u);
    auto kept = m_Free.begin();
    for (const Entry& entry : m_Free) {
        const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) -
                                                 static_cast<uint32_t>(entry.frameStamp));
        if (age > maxUnusedFrames || age < 0)
            DestroyPooledTexture(entry.id);
        else
            *kept++ = entry;
    }
    m_Free.erase(kept, m_Free.end());
}

void TempRenderTexturePool::DestroyAll()
{
    // Emptied before destroying: a destroyed texture's clean-up may reach
    // the pool again.
    std::vector<InstanceID> givenOut;
    givenOut.swap(m_GivenOut);
    std::vector<Entry> free;
    free.swap(m_Free);
    for (InstanceID id : givenOut)
        DestroyPooledTexture(id);
    for (const Entry& entry : free)
        DestroyPooledTexture(entry.id);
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
