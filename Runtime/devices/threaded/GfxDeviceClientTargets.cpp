/*
 * Keeps the client side of render surfaces, render targets and immediate-mode drawing, and hands
 * state changes on by one of two routes. While m_Serializing is set, a call becomes a command id
 * plus a packed block in the current stream; otherwise it goes straight to m_ApiDevice, if there
 * is one. Callers hold ClientRenderSurface records, which the direct route translates with
 * ClientApiSurface before the device sees them. StoreTargets keeps the bound records in
 * m_ActiveColors and m_ActiveDepth, and the getters, the default format query and WriteTargets
 * read them from there.
 */
#include "Runtime/devices/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/threaded/ClientRecordAccess.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

// ---- Render surfaces and targets ----

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID tex, int width, int height, int samples,
                                                              int depth, int32_t dimension, int32_t format,
                                                              uint32_t createFlags)
{
    // The record is handed out at once on both routes. When serializing, apiSurface isn't filled
    // in here: the command carries the record's address, while size and format can already be read
    // from the record.
    auto* surface = new ClientRenderSurface();
    surface->samples = 1;
    surface->width = width;
    surface->height = height;
    surface->isColor = true;
    surface->textureID = tex;
    surface->colorFormat = format;
    if (!m_Serializing) {
        if (m_ApiDevice)
            surface->apiSurface = m_ApiDevice->CreateRenderColorSurface(tex, width, height, samples, depth, dimension,
                                                                        format, createFlags);
        return surface;
    }
    WritePointer(kGfxCmdCreateRenderColorSurface, surface);
    // The block is 40 bytes: an 8-byte texture slot, six 4-byte integers, the flags and a pad word
    // that keeps the size a multiple of 8. The assert stops a changed field from silently altering
    // the stream layout.
    struct Block40 {
        GfxCmdIdSlot tex;
        int32_t width, height, samples, depth, dimension, format;
        uint32_t flags, pad;
    };
    static_assert(sizeof(Block40) == 40);
    *Block<Block40>(8) = Block40{GfxCmdSlot(tex), width, height, samples, depth, dimension, format, createFlags, 0};
    return surface;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                              int32_t dimension, int32_t depthFormat,
                                                              uint32_t createFlags)
{
    auto* surface = new ClientRenderSurface();
    surface->samples = 1;
    surface->width = width;
    surface->height = height;
    surface->depthFormat = depthFormat;
    surface->textureID = tex;
    if (!m_Serializing) {
        if (m_ApiDevice)
            surface->apiSurface =
                m_ApiDevice->CreateRenderDepthSurface(tex, width, height, samples, dimension, depthFormat, createFlags);
        return surface;
    }
    WritePointer(kGfxCmdCreateRenderDepthSurface, surface);
    struct Block32 {
        GfxCmdIdSlot tex;
        int32_t width, height, samples, dimension, depthFormat;
        uint32_t flags;
    };
    static_assert(sizeof(Block32) == 32);
    *Block<Block32>(8) = Block32{GfxCmdSlot(tex), width, height, samples, dimension, depthFormat, createFlags};
    return surface;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    auto* record = static_cast<ClientRenderSurface*>(surface);
    if (record == nullptr)
        return;
    // Unbinds the record first, since the getters and a later WriteTargets would otherwise hand
    // out or serialize a dangling pointer.
    for (RenderSurfaceHandle& active : m_ActiveColors)
        if (active == record)
            active = nullptr;
    if (m_ActiveDepth == record)
        m_ActiveDepth = nullptr;
    if (m_Serializing) {
        // The record isn't deleted here, because the queued command still refers to it by address.
        WritePointer(kGfxCmdDestroyRenderSurface, record);
    } else {
        if (m_ApiDevice && record->apiSurface)
            m_ApiDevice->DestroyRenderSurface(record->apiSurface);
        delete record;
    }
    surface = nullptr;
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing) {
        WritePointer(kGfxCmdDiscardContents, surface);
    } else if (m_ApiDevice) {
        // A record without a device surface has nothing to discard, so the call is dropped.
        RenderSurfaceHandle api = ClientApiSurface(surface);
        if (api)
            m_ApiDevice->DiscardContents(api);
    }
}

// Remembers the targets as client records, whichever route follows. Slots past count are cleared:
// with count 2, slots 0 and 1 take the given surfaces and slots 2 and 3 become null, so no target
// of an earlier call stays bound.
void GfxDeviceClient::StoreTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth)
{
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < 4; ++i)
        m_ActiveColors[i] = i < count ? colors[i] : nullptr;
    m_ActiveDepth = depth;
    RenderSurfaceHandle first = m_ActiveColors[0];
    // Just the first colour surface is compared, and a back buffer or a missing surface skips the
    // check. A 512x512 colour with a 512x256 depth logs the error, but the targets stay stored and
    // the caller carries on.
    if (first && !first->isBackBuffer && depth && (depth->width != first->width || depth->height != first->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

// Serializes the surfaces from m_ActiveColors and m_ActiveDepth rather than from arguments, so
// StoreTargets has to run first. It doesn't submit, which lets SetRenderTargetsWithFlags append to
// the same command.
void GfxDeviceClient::WriteTargets(GfxCommandID id, int count, int mipLevel, int32_t face)
{
    WriteId(id);
    struct Block56 {
        RenderSurfaceHandle colors[4];
        RenderSurfaceHandle depth;
        int32_t count, mipLevel, face, pad;
    };
    static_assert(sizeof(Block56) == 56);
    auto* block = Block<Block56>(8);
    std::copy(m_ActiveColors, m_ActiveColors + 4, block->colors);
    *block = Block56{{m_ActiveColors[0], m_ActiveColors[1], m_ActiveColors[2], m_ActiveColors[3]},
                     m_ActiveDepth, count, mipLevel, face, 0};
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, int32_t face)
{
    StoreTargets(count, colors, depth);
    if (m_Serializing) {
        WriteTargets(kGfxCmdSetRenderTargets, count, mipLevel, face);
        Submit();
        return;
    }
    if (m_ApiDevice == nullptr)
        return;
    RenderSurfaceHandle api[4] = {};
    for (int i = 0; i < std::clamp(count, 0, 4); ++i) {
        api[i] = ClientApiSurface(colors[i]);
        // Where translation gives no device surface, the device's own back buffer stands in. Slots
        // past count stay null from the initializer.
        if (api[i] == nullptr)
            api[i] = m_ApiDevice->GetBackBufferColorSurface();
    }
    RenderSurfaceHandle apiDepth = ClientApiSurface(depth);
    if (apiDepth == nullptr)
        apiDepth = m_ApiDevice->GetBackBufferDepthSurface();
    m_ApiDevice->SetRenderTargets(count, api, apiDepth, mipLevel, face);
}

void GfxDeviceClient::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                                int mipLevel, int32_t face, uint32_t flags)
{
    if (!m_Serializing) {
        SetRenderTargets(count, colors, depth, mipLevel, face);
        return;
    }
    StoreTargets(count, colors, depth);
    // The flags follow the 56-byte target block as a separate 4-byte value, so they have to be
    // written between WriteTargets and Submit.
    WriteTargets(kGfxCmdSetRenderTargetsWithFlags, count, mipLevel, face);
    *Block<uint32_t>(4) = flags;
    Submit();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (m_Serializing) {
        WritePointer(kGfxCmdResolveColorSurface, source);
        *Block<RenderSurfaceHandle>(8) = destination;
    } else if (m_ApiDevice) {
        m_ApiDevice->ResolveColorSurface(ClientApiSurface(source), ClientApiSurface(destination));
    }
}

int32_t GfxDeviceClient::GetDefaultRTFormat()
{
    // Only the ES 2.0 device answers with its target's format; the others
    // always answer 0.
    if (m_ApiDevice == nullptr || m_ApiDevice->GetRenderer() != GfxRenderer::OpenGLES20 || !m_RenderThread)
        return 0;
    // The device asks the target it has: a colour target it refused (it
    // made no surface for it) leaves the back buffer's format. Whether it
    // refused follows from the capabilities alone, so the client knows at
    // once what the render thread will find.
    const auto* color = static_cast<const ClientRenderSurface*>(m_ActiveColors[0]);
    if (color == nullptr || color->isBackBuffer || !AcceptsColorSurfaceGLES20(GetGraphicsCaps(), color->colorFormat))
        return m_RenderThread->GetBackBufferRTFormat();
    return color->colorFormat;
}

// Answers 2 unless the device is OpenGL ES 2.0 and its capabilities lack format 2; in that case it
// falls back to GetDefaultRTFormat. Without a device esTwo is false, so the answer is 2 as well.
int32_t GfxDeviceClient::GetDefaultHDRRTFormat()
{
    const bool esTwo = m_ApiDevice != nullptr && m_ApiDevice->GetRenderer() == GfxRenderer::OpenGLES20;
    return esTwo && !GetGraphicsCaps().supportsRenderTextureFormat[2] ? GetDefaultRTFormat() : 2;
}

// Returns the client record last stored, not the device's surface. An index outside 0 to 3 gives
// null instead of reading past the array.
RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? m_ActiveColors[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface()
{
    return m_ActiveDepth;
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags)
{
    if (m_Serializing) {
        WriteId(kGfxCmdSetSurfaceFlags);
        struct Block16 {
            RenderSurfaceHandle surface;
            uint32_t flags, keep;
        };
        *Block<Block16>(8) = Block16{surface, flags, keepFlags};
    } else if (m_ApiDevice) {
        m_ApiDevice->SetSurfaceFlags(ClientApiSurface(surface), flags, keepFlags);
    }
}

// Asks the device directly even while serializing, since the caller needs the result at once.
// Without a device the base class's check decides.
bool GfxDeviceClient::IsValidRenderTargetSize(int width, int height)
{
    return m_ApiDevice ? m_ApiDevice->IsValidRenderTargetSize(width, height)
                       : GfxDevice::IsValidRenderTargetSize(width, height);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->GrabIntoRenderTexture(ClientApiSurface(color), ClientApiSurface(depth), x, y, width, height);
        return;
    }
    WriteId(kGfxCmdGrabIntoRenderTexture);
    struct Block32 {
        RenderSurfaceHandle color, depth;
        int32_t x, y, width, height;
    };
    *Block<Block32>(8) = Block32{color, depth, x, y, width, height};
    Submit();
}

// ---- Immediate mode and read-back ----

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->ImmediateVertex(x, y, z);
        return;
    }
    WriteId(kGfxCmdImmediateVertex);
    float* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(12, 4));
    block[0] = x, block[1] = y, block[2] = z;
    // Submitting here also hands over the normal, colour and texture coordinate commands written
    // before the vertex, as those calls don't submit themselves.
    Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->ImmediateNormal(x, y, z);
        return;
    }
    WriteId(kGfxCmdImmediateNormal);
    float* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(12, 4));
    block[0] = x, block[1] = y, block[2] = z;
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->ImmediateColor(r, g, b, a);
        return;
    }
    WriteId(kGfxCmdImmediateColor);
    float* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(16, 4));
    block[0] = r, block[1] = g, block[2] = b, block[3] = a;
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->ImmediateTexCoordAll(x, y, z);
        return;
    }
    WriteId(kGfxCmdImmediateTexCoordAll);
    float* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(12, 4));
    block[0] = x, block[1] = y, block[2] = z;
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->ImmediateTexCoord(unit, x, y, z);
        return;
    }
    WriteId(kGfxCmdImmediateTexCoord);
    // Filled as bytes because the block mixes types: the unit takes bytes 0 to 3 and the
    // coordinates bytes 4 to 15.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(16, 4));
    const int32_t u = unit;
    const float xyz[3] = {x, y, z};
    std::memcpy(block, &u, 4);
    std::memcpy(block + 4, xyz, 12);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type)
{
    if (m_Serializing) {
        WriteInts(kGfxCmdImmediateBegin, {static_cast<int32_t>(type)});
        Submit();
    } else if (m_ApiDevice) {
        m_ApiDevice->ImmediateBegin(type);
    }
}

void GfxDeviceClient::ImmediateEnd()
{
    // Comes first on both routes, so that anything an override writes lands in the stream ahead of
    // the end command.
    BeforeDrawCall(true);
    if (m_Serializing) {
        WriteId(kGfxCmdImmediateEnd);
        Submit();
    } else if (m_ApiDevice) {
        m_ApiDevice->ImmediateEnd();
    }
}

void GfxDeviceClient::BeforeDrawCall(bool /*immediateMode*/) {}

// Tests the unit's bit in the mask that UpdateTexGen maintains: with m_TexGenPosition at 8 (binary
// 1000), unit 3 gives true and unit 2 false. An active shader of kind 1 makes the answer false
// whatever the mask holds, and the range check keeps the shift within 32 bits.
bool GfxDeviceClient::IsPositionRequiredForTexGen(int unit)
{
    if (m_CurrentStream->shaderKinds[1] || unit < 0 || unit > 31)
        return false;
    return (m_TexGenPosition >> unit) & 1;
}

bool GfxDeviceClient::IsNormalRequiredForTexGen(int unit)
{
    if (m_CurrentStream->shaderKinds[1] || unit < 0 || unit > 31)
        return false;
    return (m_TexGenNormal >> unit) & 1;
}

// Looks at the whole mask, so a bit left by a unit no longer in use would turn the answer true.
// SetTextureCombiners therefore has to clear the units past its stage count.
bool GfxDeviceClient::IsPositionRequiredForAnyTexGen()
{
    return !m_CurrentStream->shaderKinds[1] && m_TexGenPosition != 0;
}

bool GfxDeviceClient::IsNormalRequiredForAnyTexGen()
{
    return !m_CurrentStream->shaderKinds[1] && m_TexGenNormal != 0;
}

void GfxDeviceClient::ReloadResources() {}
