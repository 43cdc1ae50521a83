/*
 * Each setter here takes one of two routes: with m_Serializing set it writes a command id and its
 * arguments into the current stream, otherwise it calls m_ApiDevice directly, if there is one. Two
 * statistics methods choose by m_Threaded instead. Matrices, viewport, scissor, fog and a few
 * flags are also mirrored in members, so the getters answer from this side without asking the
 * device. Pipeline states are cached by description, and the handle given out is the address of
 * the cache record, which has to be resolved before it reaches the API device. The projection
 * should be set before the view, because the view-projection product is computed when the view is
 * set.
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
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

// ---- Render state ----

void GfxDeviceClient::InvalidateState()
{
    m_World.MakeIdentity();
    // The current world matrix is read through m_WorldAt, which may point into a command stream.
    // Pointing it back at the member makes the identity above the one in force.
    m_WorldAt = &m_World;
    m_WorldView.MakeIdentity();
    m_View.MakeIdentity();
    m_DeviceProjection.MakeIdentity();
    m_ViewProjection.MakeIdentity();
    m_CallerProjection.MakeIdentity();
    // The bits are 1 for world, 2 for view and 4 for projection, so 7 marks all three as changed.
    m_MatrixDirty = 7;
    // -1 differs from the 0 that DisableFog stores, so after invalidation the mirror says neither
    // "off" nor any mode set before.
    m_Fog.mode = -1;
    std::fill(std::begin(m_Fog.color), std::end(m_Fog.color), -1.0f);
    m_Fog.start = m_Fog.end = m_Fog.density = -1.0f;
    if (m_Serializing)
        WriteId(kGfxCmdInvalidateState);
    else if (m_ApiDevice)
        m_ApiDevice->InvalidateState();
}

void GfxDeviceClient::SetDeviceSetting(int value)
{
    GfxDevice::SetDeviceSetting(value);
    if (m_Serializing)
        WriteInts(kGfxCmdSetDeviceSetting, {value});
    else if (m_ApiDevice)
        m_ApiDevice->SetDeviceSetting(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // Without serialization nothing may be written to the stream, so this branch returns even when
    // there is no device to call.
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->Clear(clearFlags, color, depth, stencil);
        return;
    }
    WriteId(kGfxCmdClear);
    // The layout is 4 bytes of flags, 16 of colour, 4 of depth and 4 of stencil, 28 in all. The
    // assertion stops the build if padding changes that size, since the block is a record format
    // and not just a local struct.
    struct Block28 {
        uint32_t flags;
        float color[4];
        float depth;
        int32_t stencil;
    };
    static_assert(sizeof(Block28) == 28);
    auto* block = Block<Block28>(4);
    block->flags = clearFlags;
    // The colour is copied into the record, so the caller's array need not outlive this call.
    std::memcpy(block->color, color, sizeof(block->color));
    block->depth = depth;
    block->stencil = stencil;
    // Submission comes after the last field is stored, so the record is complete when it is handed
    // over.
    Submit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool flipped)
{
    // An unchanged value returns before the base class, the stream or the device is touched.
    // SetProjectionMatrix reads TargetFlippedY() when it derives m_DeviceProjection, and nothing
    // is recomputed here, so a flip shows in that matrix from the next projection set.
    if (flipped == TargetFlippedY())
        return;
    GfxDevice::SetInvertProjectionMatrix(flipped);
    if (m_Serializing)
        WriteInts(kGfxCmdSetInvertProjectionMatrix, {flipped ? 1 : 0});
    else if (m_ApiDevice)
        m_ApiDevice->SetInvertProjectionMatrix(flipped);
}

// Looks the description up and creates a record on a miss, reporting through added which of the
// two happened. The caller needs that flag because only it knows which typed Create call to make
// on the device. The map's value type must be a smart pointer to a default-constructible record
// with a setup member.
template <class Map, class Setup>
auto* GfxDeviceClient::FindOrAddState(Map& cache, const Setup& desc, GfxCommandID id, bool& added)
{
    auto found = cache.find(desc);
    added = found == cache.end();
    if (!added)
        return found->second.get();
    // The record is allocated on its own and owned by the cache, so its address stays the same
    // when the map reorganises. That address serves as the handle and is also written into
    // streams, so the entry must outlive every command that names it.
    auto* record = cache.emplace(desc, std::make_unique<typename Map::mapped_type::element_type>())
                       .first->second.get();
    record->setup = desc;
    if (m_Serializing) {
        // The creation command carries the record's address, so setup has to be filled in before
        // this point. A later hit on the same description writes no second command.
        WritePointer(id, record);
        Submit();
    }
    return record;
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const BlendSetup& desc)
{
    bool added;
    auto* record = FindOrAddState(m_BlendCache, desc, kGfxCmdCreateBlendState, added);
    // The API object is made here only for a new record on the direct route. When serializing,
    // apiState is left alone, as the creation command has already gone into the stream with the
    // record's address.
    if (added && !m_Serializing && m_ApiDevice)
        record->apiState = m_ApiDevice->CreateBlendState(desc);
    // The cast only changes the static type: the result points to a client record, not to an API
    // state. The direct branch of SetBlendState turns it back with ClientApiState, and passing it
    // to the API device unconverted would be wrong. The other three state kinds follow the same
    // rule.
    return reinterpret_cast<const DeviceBlendState*>(record);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const DepthSetup& desc)
{
    bool added;
    auto* record = FindOrAddState(m_DepthCache, desc, kGfxCmdCreateDepthState, added);
    if (added && !m_Serializing && m_ApiDevice)
        record->apiState = m_ApiDevice->CreateDepthState(desc);
    return reinterpret_cast<const DeviceDepthState*>(record);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const StencilSetup& desc)
{
    bool added;
    auto* record = FindOrAddState(m_StencilCache, desc, kGfxCmdCreateStencilState, added);
    if (added && !m_Serializing && m_ApiDevice)
        record->apiState = m_ApiDevice->CreateStencilState(desc);
    return reinterpret_cast<const DeviceStencilState*>(record);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const RasterSetup& desc)
{
    bool added;
    auto* record = FindOrAddState(m_RasterCache, desc, kGfxCmdCreateRasterState, added);
    if (added && !m_Serializing && m_ApiDevice)
        record->apiState = m_ApiDevice->CreateRasterState(desc);
    return reinterpret_cast<const DeviceRasterState*>(record);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (!m_Serializing) {
        // The direct route resolves the handle to the API's own state, while the serialized route
        // below writes the client handle as it is.
        if (m_ApiDevice)
            m_ApiDevice->SetBlendState(ClientApiState<DeviceBlendState>(state), alphaRef);
        return;
    }
    WritePointer(kGfxCmdSetBlendState, state);
    *Block<float>(4) = alphaRef;
}

// Writes the same record as SetBlendState, a state pointer followed by one float, but takes the
// float from a property reference and sheet. There is no direct route and no test of
// m_Serializing, so a stream must be open for writing when this is called. The other Record
// methods share that precondition.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                          const Tintscript::PropertySheet* props)
{
    WritePointer(kGfxCmdSetBlendState, state);
    WriteBoundFloat(alphaRef, props, Block<float>(4));
}

void GfxDeviceClient::RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                                        const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                                        const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props)
{
    WriteId(kGfxCmdSetMaterial);
    // Four colours of four floats and one shininess value make 17 floats, or 68 bytes. The offsets
    // below count floats, so block + 4 lies 16 bytes in. SetMaterial writes the same layout.
    auto* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(68, 4));
    WriteBoundColor(ambient, props, block);
    WriteBoundColor(diffuse, props, block + 4);
    WriteBoundColor(specular, props, block + 8);
    WriteBoundColor(emissive, props, block + 12);
    WriteBoundFloat(shininess, props, block + 16);
}

void GfxDeviceClient::RecordSetColor(const ColorPropertyRef& color, const Tintscript::PropertySheet* props)
{
    WriteId(kGfxCmdSetColor);
    WriteBoundColor(color, props, static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(16, 4)));
}

void GfxDeviceClient::RecordEnableFog(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                                      const FloatPropertyRef& density, const ColorPropertyRef& color,
                                      const Tintscript::PropertySheet* props)
{
    WriteId(kGfxCmdEnableFog);
    auto* block = Block<GfxFogParams>(4);
    // The offset is taken from the block's own address, so it leads to the fog parameters and not
    // to the command id before them. Each fog command in a recording replaces it, which leaves the
    // position of the latest one.
    m_CurrentStream->fogOffset = static_cast<int32_t>(RecordedOffset(block));
    block->mode = fogMode;
    WriteBoundColor(color, props, block->color);
    WriteBoundFloat(start, props, &block->start);
    WriteBoundFloat(end, props, &block->end);
    WriteBoundFloat(density, props, &block->density);
    // The mirror is read back from the block, so this has to follow the writes that fill it. It
    // must also come before anything else is reserved in the stream, since a growing recording may
    // move the bytes.
    m_Fog = *block;
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetDepthState(ClientApiState<DeviceDepthState>(state));
        return;
    }
    WritePointer(kGfxCmdSetDepthState, state);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetStencilState(ClientApiState<DeviceStencilState>(state), stencilRef);
        return;
    }
    WritePointer(kGfxCmdSetStencilState, state);
    *Block<int32_t>(4) = stencilRef;
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetRasterState(ClientApiState<DeviceRasterState>(state));
        return;
    }
    WritePointer(kGfxCmdSetRasterState, state);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // Updated on both routes, so GetSRGBWrite reports the newest request even while its command
    // still waits in the stream.
    m_SRGBWrite = enable;
    if (m_Serializing)
        WriteInts(kGfxCmdSetSRGBWrite, {enable ? 1 : 0});
    else if (m_ApiDevice)
        m_ApiDevice->SetSRGBWrite(enable);
}

bool GfxDeviceClient::GetSRGBWrite()
{
    return m_SRGBWrite;
}

void GfxDeviceClient::SetUserBackfaceMode(bool inverted)
{
    if (m_Serializing)
        WriteInts(kGfxCmdSetUserBackfaceMode, {inverted ? 1 : 0});
    else if (m_ApiDevice)
        m_ApiDevice->SetUserBackfaceMode(inverted);
}

void GfxDeviceClient::SetWireframe(bool enable)
{
    // Mirrored for GetWireframe in the same way as the sRGB flag.
    m_Wireframe = enable;
    if (m_Serializing)
        WriteInts(kGfxCmdSetWireframe, {enable ? 1 : 0});
    else if (m_ApiDevice)
        m_ApiDevice->SetWireframe(enable);
}

bool GfxDeviceClient::GetWireframe()
{
    return m_Wireframe;
}

// ---- Transforms ----

namespace {

// A matrix record the stream must make room for (a ring wrapping or waiting
// for its reader, a recording growing): kept out of line, so the common path
// of WriteMatrix keeps no frame and saves no registers. The matrix is taken
// by value: making room may reuse the bytes it was read from.
[[gnu::noinline, gnu::cold]] const Matrix4x4f* WriteMatrixReserving(CommandStreamBuffer& stream, GfxCommandID id,
                                                                    Matrix4x4f matrix)
{
    stream.WriteValue<uint32_t>(id);
    void* block = stream.GetWriteDataPointer(sizeof(Matrix4x4f), 4);
    std::memcpy(block, &matrix, sizeof(Matrix4x4f));
    // Returns the address of the copy inside the stream, which SetWorldMatrix keeps as the current
    // world matrix.
    return static_cast<const Matrix4x4f*>(block);
}

}  // namespace

// Writes the id and the matrix as one run and returns where the matrix landed. One space check
// covers both parts, 4 + 64 = 68 bytes.
[[gnu::always_inline]] inline const Matrix4x4f* GfxDeviceClient::WriteMatrix(GfxCommandID id,
                                                                             const Matrix4x4f& matrix)
{
    CommandStreamBuffer& stream = m_CurrentStream->stream;
    // A null result means the run does not fit as it stands. Nothing has been written by then, so
    // the slower function can write the whole record from the start.
    if (auto* run = static_cast<uint8_t*>(stream.TryGetWriteRun4(4 + sizeof(Matrix4x4f)))) {
        const uint32_t word = id;
        // The id is first narrowed to a 32-bit word, so exactly four bytes are stored whatever the
        // enum's size.
        std::memcpy(run, &word, 4);
        std::memcpy(run + 4, &matrix, sizeof(Matrix4x4f));
        return reinterpret_cast<const Matrix4x4f*>(run + 4);
    }
    return WriteMatrixReserving(stream, id, matrix);
}

// Static form with an untyped argument, usable as a plain callback. The pointer passed in must
// have been made from a GfxDeviceClient*, because the cast does not check it.
void GfxDeviceClient::KeepWorldOutOfStream(void* client)
{
    static_cast<GfxDeviceClient*>(client)->KeepWorldOutOfStream();
}

// Moves the current world matrix from the stream into m_World. It has to run while the stream
// bytes are still intact, as they are read here one last time.
void GfxDeviceClient::KeepWorldOutOfStream()
{
    // Whatever lay in a stream may be written over from now on, the record
    // of the last world-view product included.
    if (m_WorldAt != &m_World) {
        m_World = *m_WorldAt;
        m_WorldAt = &m_World;
    }
    // Set even when nothing was copied, because GetWorldViewMatrix recognises a new world by its
    // address. If world A lay at address P and world B is later written at P, the addresses match
    // and the product for A would be taken as current without this bit.
    m_MatrixDirty |= 1;
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // While serializing the record is the only copy: world matrices come in
    // long runs between the reads of the world-view product.
    if (m_Serializing) {
        // No dirty bit is set here: the record's new address differs from m_WorldViewFrom, and
        // that alone makes GetWorldViewMatrix recompute. This keeps the call down to one write and
        // one pointer store.
        m_WorldAt = WriteMatrix(kGfxCmdSetWorldMatrix, matrix);
        return;
    }
    m_World = matrix;
    m_WorldAt = &m_World;
    // On this route the matrix goes to the same member every time, so the address cannot reveal a
    // change and the bit is needed.
    m_MatrixDirty |= 1;
    if (m_ApiDevice)
        m_ApiDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    // 3 combines the view bit with the world bit, since setting a view also resets the world
    // matrix to identity below. Callers must therefore set the world after the view.
    m_MatrixDirty |= 3;
    m_View = matrix;
    GetBuiltinParamValues().GetWritableMatrix(kShaderMatView) = matrix;
    // Builds projection * view by copying the projection and multiplying by the view on the right.
    // It uses the device projection in force now. SetProjectionMatrix does not touch this product,
    // so a later projection enters it with the next view.
    m_ViewProjection = m_DeviceProjection;
    m_ViewProjection *= m_View;
    m_World.MakeIdentity();
    m_WorldAt = &m_World;
    if (m_Serializing)
        WriteMatrix(kGfxCmdSetViewMatrix, matrix);
    else if (m_ApiDevice)
        m_ApiDevice->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 4;
    // Two versions are kept: the caller's matrix, which GetProjectionMatrix returns unchanged, and
    // the device version, adjusted for texture coordinate convention and vertical flip. Shader
    // built-ins receive the device version.
    m_CallerProjection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, m_UsesOpenGLTextureCoords, TargetFlippedY());
    GetBuiltinParamValues().GetWritableMatrix(kShaderMatProj) = m_DeviceProjection;
    // Both routes pass on the caller's matrix, not the adjusted one.
    if (m_Serializing)
        WriteMatrix(kGfxCmdSetProjectionMatrix, matrix);
    else if (m_ApiDevice)
        m_ApiDevice->SetProjectionMatrix(matrix);
}

// Computes the product on demand, so a run of world matrices that nobody reads costs no
// multiplications. It is rebuilt when the world or view bit is set or when the world matrix has
// moved to another address.
void GfxDeviceClient::GetWorldViewMatrix(Matrix4x4f& out)
{
    if ((m_MatrixDirty & 3) != 0 || m_WorldViewFrom != m_WorldAt) {
        // The order is view * world, so a vertex is transformed by the world matrix first.
        m_WorldView = m_View;
        m_WorldView *= *m_WorldAt;
        m_WorldViewFrom = m_WorldAt;
        // Clears just the world and view bits. A value of 7 becomes 4, so the projection mark
        // survives.
        m_MatrixDirty &= ~3;
    }
    out = m_WorldView;
}

// The reference may lead into stream memory while serializing. Copy the matrix if it is needed
// after further commands are written, because those bytes can be reused or moved.
const Matrix4x4f& GfxDeviceClient::GetWorldMatrix()
{
    return *m_WorldAt;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix()
{
    return m_View;
}

const Matrix4x4f& GfxDeviceClient::GetProjectionMatrix()
{
    return m_CallerProjection;
}

const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix()
{
    return m_DeviceProjection;
}

void GfxDeviceClient::SetInverseScale(float invScale)
{
    GfxDevice::SetInverseScale(invScale);
    if (m_Serializing) {
        WriteId(kGfxCmdSetInverseScale);
        *Block<float>(4) = invScale;
    } else if (m_ApiDevice) {
        m_ApiDevice->SetInverseScale(invScale);
    }
}

void GfxDeviceClient::SetNormalizationBackface(int normalizationMode, bool oddNegativeScale)
{
    if (m_Serializing)
        WriteInts(kGfxCmdSetNormalizationBackface, {normalizationMode, oddNegativeScale ? 1 : 0});
    else if (m_ApiDevice)
        m_ApiDevice->SetNormalizationBackface(normalizationMode, oddNegativeScale);
}

void GfxDeviceClient::SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetFFLighting(lightingOn, separateSpecular, colorMaterialMode);
        return;
    }
    WriteId(kGfxCmdSetFFLighting);
    // The record holds two flag bytes, two zero bytes and a 32-bit integer, 8 bytes in all. The
    // zeros give the gap a defined content and put the integer on a 4-byte boundary.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(8, 4));
    block[0] = lightingOn ? 1 : 0;
    block[1] = separateSpecular ? 1 : 0;
    block[2] = block[3] = 0;
    // Widened from 8 to 32 bits before the copy, because copying four bytes straight from the
    // parameter would read past it.
    const int32_t colorMaterial = colorMaterialMode;
    std::memcpy(block + 4, &colorMaterial, 4);
}

// ---- Fixed-function colours, viewport and scissor ----

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetMaterial(ambient, diffuse, specular, emissive, shininess);
        return;
    }
    WriteId(kGfxCmdSetMaterial);
    // Must match RecordSetMaterial float for float, since both write under the same command id.
    auto* block = static_cast<float*>(m_CurrentStream->stream.GetWriteDataPointer(68, 4));
    std::memcpy(block, ambient, 16);
    std::memcpy(block + 4, diffuse, 16);
    std::memcpy(block + 8, specular, 16);
    std::memcpy(block + 12, emissive, 16);
    block[16] = shininess;
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetColor(color);
        return;
    }
    WriteId(kGfxCmdSetColor);
    std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(16, 4), color, 16);
}

void GfxDeviceClient::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (m_Serializing)
        WriteInts(kGfxCmdSetViewport, {x, y, width, height});
    else if (m_ApiDevice)
        m_ApiDevice->SetViewport(x, y, width, height);
}

void GfxDeviceClient::GetViewport(int out[4])
{
    std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    // Setting a rectangle also turns the scissor on; there is no separate enable call here.
    m_ScissorState = 1;
    if (m_Serializing)
        WriteInts(kGfxCmdSetScissorRect, {x, y, width, height});
    else if (m_ApiDevice)
        m_ApiDevice->SetScissorRect(x, y, width, height);
}

void GfxDeviceClient::DisableScissor()
{
    // The rectangle itself is kept, so GetScissorRect still returns the last one set after
    // scissoring is off.
    m_ScissorState = 0;
    if (m_Serializing)
        WriteId(kGfxCmdDisableScissor);
    else if (m_ApiDevice)
        m_ApiDevice->DisableScissor();
}

bool GfxDeviceClient::IsScissorEnabled()
{
    // Compared with exactly 1, so any other stored value counts as disabled.
    return m_ScissorState == 1;
}

void GfxDeviceClient::GetScissorRect(int out[4])
{
    std::copy(m_Scissor, m_Scissor + 4, out);
}

// ---- Lights and fog ----

void GfxDeviceClient::DisableLights(int startLight)
{
    // Blacks out the built-in light colours from startLight up to the eighth light, which relies
    // on their ids being consecutive. A start of 5 clears 5, 6 and 7, a negative start clears all
    // eight, and 8 or more clears none. The command and the device call receive the value
    // unclamped.
    for (int i = std::max(startLight, 0); i < 8; ++i)
        GetBuiltinParamValues().GetWritableVector(kShaderVecLightColor0 + i) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_Serializing)
        WriteInts(kGfxCmdDisableLights, {startLight});
    else if (m_ApiDevice)
        m_ApiDevice->DisableLights(startLight);
}

void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    // An index outside 0 to 7 is dropped without a message, before the built-in values or the
    // stream are touched.
    if (light < 0 || light > 7)
        return;
    // The shader built-ins on this side are updated on both routes, ahead of the command.
    SetupVertexLight(GetBuiltinParamValues(), light, data);
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetLight(light, data);
        return;
    }
    WriteInts(kGfxCmdSetLight, {light});
    // The light travels in a 64-byte block.
    static_assert(sizeof(GfxVertexLight) <= 64);
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(64, 4));
    std::memcpy(block, &data, sizeof(GfxVertexLight));
    // Fills the rest of the fixed block with zeros, so no stale stream bytes travel along. The
    // assertion above keeps this length from wrapping round to a huge unsigned value.
    std::memset(block + sizeof(GfxVertexLight), 0, 64 - sizeof(GfxVertexLight));
}

void GfxDeviceClient::SetAmbient(const float ambient[4])
{
    m_Ambient = Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]);
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetAmbient(ambient);
        return;
    }
    WriteId(kGfxCmdSetAmbient);
    std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(16, 4), ambient, 16);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_Fog = fog;
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->EnableFog(fog);
        return;
    }
    WriteId(kGfxCmdEnableFog);
    // Taken after the id and before the parameters are reserved, so the offset marks the start of
    // the parameter block, as in RecordEnableFog. It is stored only for recordings.
    if (m_IsRecording)
        m_CurrentStream->fogOffset = static_cast<int32_t>(m_CurrentStream->stream.GetCurrentSize());
    static_assert(sizeof(GfxFogParams) == 32);
    std::memcpy(Block<GfxFogParams>(4), &fog, sizeof(fog));
}

void GfxDeviceClient::DisableFog()
{
    m_Fog.mode = 0;
    if (m_Serializing) {
        WriteId(kGfxCmdDisableFog);
        // Real offsets are not negative, so -2 cannot be confused with one. It replaces the offset
        // of any earlier fog command and marks fog as switched off by the latest one.
        if (m_IsRecording)
            m_CurrentStream->fogOffset = -2;
    } else if (m_ApiDevice) {
        m_ApiDevice->DisableFog();
    }
}

// ---- Property overrides, constant buffers, batching statistics ----

void GfxDeviceClient::SetMaterialProperties(const PropertyBlock& block)
{
    // The base class receives the block on both routes, before any decision about the stream.
    GfxDevice::SetMaterialProperties(block);
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetMaterialProperties(block);
        return;
    }
    const auto& entries = block.GetEntries();
    const auto& values = block.GetValues();
    static_assert(sizeof(PropertyEntry) == 16);
    const auto entryBytes = static_cast<uint32_t>(entries.size() * sizeof(PropertyEntry));
    const auto valueBytes = static_cast<uint32_t>(values.size() * sizeof(float));
    // Both sizes are tested before the first write. Refusing later would leave a command in the
    // stream whose announced data never follows.
    if (!BlockFits(entryBytes) || !BlockFits(valueBytes))
        return;
    // The counts come first because the two blocks have no other length marker. With 3 entries and
    // 5 values, 48 bytes of entries follow and then 20 bytes of floats.
    WriteInts(kGfxCmdSetMaterialProperties, {static_cast<int32_t>(entries.size()), static_cast<int32_t>(values.size())});
    void* entryBlock = m_CurrentStream->stream.GetWriteDataPointer(entryBytes, 4);
    // An empty vector may return a null data pointer, which must not be given to memcpy even for
    // zero bytes. The entries are copied before the second reservation, which could move or hand
    // over the first block.
    if (entryBytes > 0)
        std::memcpy(entryBlock, entries.data(), entryBytes);
    void* valueBlock = m_CurrentStream->stream.GetWriteDataPointer(valueBytes, 4);
    if (valueBytes > 0)
        std::memcpy(valueBlock, values.data(), valueBytes);
}

void GfxDeviceClient::SetConstantBufferInfo(int bufferId, int size)
{
    if (m_Serializing) {
        WriteInts(kGfxCmdSetConstantBufferInfo, {bufferId});
        *Block<int32_t>(4) = size;
    } else if (m_ApiDevice) {
        m_ApiDevice->SetConstantBufferInfo(bufferId, size);
    }
}

void GfxDeviceClient::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    // Tests m_Threaded, not m_Serializing: if commands are being serialized without a render
    // thread, the counts go straight to the device and do not become part of the stream.
    if (m_Threaded)
        WriteInts(kGfxCmdAddBatchingStats, {batchedTris, batchedVerts, batchedCalls});
    else if (m_ApiDevice)
        m_ApiDevice->AddBatchingStats(batchedTris, batchedVerts, batchedCalls);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    // The record carries the client handles, the second one aligned to 8 bytes. The direct route
    // has to convert both with ClientApiSurface first.
    if (m_Serializing) {
        WritePointer(kGfxCmdResolveDepthIntoTexture, colorHandle);
        *Block<RenderSurfaceHandle>(8) = depthHandle;
    } else if (m_ApiDevice) {
        m_ApiDevice->ResolveDepthIntoTexture(ClientApiSurface(colorHandle), ClientApiSurface(depthHandle));
    }
}

void GfxDeviceClient::SynchronizeStats()
{
    // Without threading the device's statistics are copied at once, so they are current. On the
    // threaded route they lag by one synchronisation.
    if (!m_Threaded) {
        if (m_ApiDevice)
            GetFrameStats() = m_ApiDevice->GetFrameStats();
        return;
    }
    // What arrives here is the copy the render thread made at the previous
    // synchronisation record; this one is executed in its turn.
    if (m_RenderThread)
        m_RenderThread->GetStats(GetFrameStats());
    WriteId(kGfxCmdSynchronizeStats);
}
