/*
 * Carries texture uploads, texture state, combiners and shader programs from the client to the
 * graphics device. With m_Serializing set, a call writes a command and its data into the current
 * stream; otherwise it is forwarded to m_ApiDevice, if there is one. Combiner and shader values
 * are resolved against the property sheet at call time, and a recording also notes in the
 * context's patches where they lie, so that a play can refresh them. Uploads and combiner creation
 * mark the recording with cannotReplay instead. Texture generation masks and active shader kinds
 * are kept on the client, where later queries read them.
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
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

using Tintscript::PropertySheet;

// A recording patches every value that may change between plays: those from
// the global sheet, the device's built-ins or a default (no source then).
bool NeedsPatch(PropertySheet::ValueSource source)
{
    return source == PropertySheet::kSourceGlobalSheet || source == PropertySheet::kSourceBuiltin ||
           source == PropertySheet::kSourceDefault;
}

// Null tells the patch that the value was a default; otherwise it gets the address that the lookup
// returned.
const void* PatchSource(PropertySheet::ValueSource source, const void* value)
{
    return source == PropertySheet::kSourceDefault ? nullptr : value;
}

// The patch of a recorded combiner binding; false when the texture is found
// nowhere, so no play could refresh it.
bool AddBindingPatch(int32_t propertyID, int dimension, const PropertySheet* props, size_t offset,
                     GfxPatchInfo& patches)
{
    PropertySheet::ValueSource source;
    // A negative dimension means none was found for the property, and the lookup then goes on with
    // dimension 2.
    const Tintscript::TextureProperty* record =
        PropertySheet::GetTextureRecord(props, propertyID, dimension < 0 ? 2 : dimension, source);
    if (record == nullptr || source == PropertySheet::kSourceDefault)
        return false;
    uint32_t flags = NeedsPatch(source) ? GfxPatchInfo::kTexturePatch : 0;
    // Texture and matrix are judged apart, since they may come from different sources. A texture
    // that needs no patch with a matrix from the global sheet yields kSamplerPatch alone. An ID of
    // -1 means there is no matrix property.
    if (record->matrixPropertyID != -1) {
        PropertySheet::ValueSource matrixSource;
        int count = 0;
        PropertySheet::GetMatrixOrArray(props, record->matrixPropertyID, count, matrixSource);
        if (NeedsPatch(matrixSource))
            flags |= GfxPatchInfo::kSamplerPatch;
    }
    if (flags != 0)
        patches.AddTexture({propertyID, record->matrixPropertyID, record, record->dimension, offset, flags});
    // Also true when no patch was added: a texture from a source that NeedsPatch rejects keeps its
    // recorded value, and the recording stays replayable.
    return true;
}

}  // namespace

// ---- Property-bound values ----

void GfxDeviceClient::WriteBoundFloat(const FloatPropertyRef& ref, const Tintscript::PropertySheet* props, float* out)
{
    // An index of -1 marks a literal held in the ref itself, which needs neither a lookup nor a
    // patch.
    if (ref.index == -1) {
        *out = ref.value;
        return;
    }
    PropertySheet::ValueSource source;
    const Vector4f* value = PropertySheet::GetVectorRef(props, ref.index, source);
    *out = value ? value->x : 0.0f;
    // While recording, out has to point into the current stream's buffer, because the patch stores
    // its offset from the start of that buffer.
    if (m_IsRecording && NeedsPatch(source))
        m_CurrentStream->patches.AddFloat(ref.index, PatchSource(source, value), RecordedOffset(out));
}

void GfxDeviceClient::WriteBoundColor(const ColorPropertyRef& ref, const Tintscript::PropertySheet* props, float* out)
{
    // Without a property for the whole colour, each channel is resolved by itself, so literals and
    // properties can be mixed. If just alpha comes from a property, a recording may get one float
    // patch, 12 bytes past out.
    if (ref.index == -1) {
        for (int c = 0; c < 4; ++c)
            WriteBoundFloat(ref.components[c], props, out + c);
        return;
    }
    PropertySheet::ValueSource source;
    const Vector4f* value = PropertySheet::GetVectorRef(props, ref.index, source);
    // A missing vector gives four zeros, alpha included, rather than leaving the destination
    // unset.
    if (value)
        std::memcpy(out, value, 16);
    else
        std::fill(out, out + 4, 0.0f);
    if (m_IsRecording && NeedsPatch(source))
        m_CurrentStream->patches.AddVector(ref.index, PatchSource(source, value), RecordedOffset(out));
}

// Turns an address in the current stream's buffer into a byte offset from its start. Unlike a
// pointer, the offset still holds when the recorded bytes lie at another address.
size_t GfxDeviceClient::RecordedOffset(const void* at) const
{
    return static_cast<size_t>(static_cast<const uint8_t*>(at) - m_CurrentStream->stream.GetBuffer());
}

// ---- Texture combiners and textures ----

void GfxDeviceClient::UpdateTexGen(int unit, int mode)
{
    // The masks have one bit per unit, and a shift by a unit outside 0 to 31 would be undefined.
    if (unit < 0 || unit > 31)
        return;
    const uint32_t bit = 1u << unit;
    // Both masks are rewritten, so a changed mode leaves no old bit behind. For unit 3 the bit is
    // 8: mode 2 sets it for position and clears it for normal, mode 1 does the opposite, and mode
    // 0 or -1 clears it in both.
    m_TexGenPosition = (mode == 2 || mode == 3) ? (m_TexGenPosition | bit) : (m_TexGenPosition & ~bit);
    m_TexGenNormal = (mode == 1 || mode == 4 || mode == 5) ? (m_TexGenNormal | bit) : (m_TexGenNormal & ~bit);
}

// Checks the stages before allocating, so a refusal returns a default handle with nothing to free.
// On success the handle holds the client record, with the device's own handle inside it on the
// direct route.
TextureCombinersHandle GfxDeviceClient::CreateTextureCombiners(int count, const TexEnvDescription* texEnvs,
                                                               const Tintscript::PropertySheet* props,
                                                               bool hasVertexColorOrLighting, bool usesAddSpecular)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (count > caps.maxTexUnits || count < 0)
        return TextureCombinersHandle();
    // Null when there is no device or it isn't a GfxThreadableDevice; the combine mode test is
    // then skipped.
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_ApiDevice);
    for (int i = 0; i < count; ++i) {
        if (threadable && (!threadable->IsCombineModeSupported(static_cast<uint32_t>(texEnvs[i].colorCombiner)) ||
                           !threadable->IsCombineModeSupported(static_cast<uint32_t>(texEnvs[i].alphaCombiner))))
            return TextureCombinersHandle();
        int dimension = -1, texGen = -1;
        Tintscript::GetTexturePropertyInfo(props, texEnvs[i].textureProperty, &dimension, &texGen);
        if (dimension == 3 && !caps.has3DTextures)
            return TextureCombinersHandle();
    }
    auto* record = new ClientCombinersRecord();
    record->count = count;
    // The descriptions are copied because SetTextureCombiners reads them on later calls, when the
    // caller's array may be gone.
    record->texEnvs = new TexEnvDescription[static_cast<size_t>(std::max(count, 1))];
    std::copy(texEnvs, texEnvs + count, record->texEnvs);
    if (!m_Serializing) {
        if (m_ApiDevice)
            record->apiHandle =
                m_ApiDevice->CreateTextureCombiners(count, texEnvs, props, hasVertexColorOrLighting, usesAddSpecular);
    } else {
        m_CurrentStream->cannotReplay = true;
        WritePointer(kGfxCmdCreateTextureCombiners, record);
        // Eight bytes: the stage count in bytes 0 to 3, the two flags in bytes 4 and 5, and two
        // zeroed bytes so that no stale data enters the stream.
        auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(8, 4));
        const int32_t stages = count;
        std::memcpy(block, &stages, 4);
        block[4] = hasVertexColorOrLighting ? 1 : 0;
        block[5] = usesAddSpecular ? 1 : 0;
        block[6] = block[7] = 0;
    }
    TextureCombinersHandle handle;
    handle.object = record;
    return handle;
}

// While serializing, the record and its stages stay allocated, since the queued command carries
// the address; on the direct route they are freed here. The caller's handle is cleared either way,
// so deleting it again returns early.
void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle& handle)
{
    auto* record = static_cast<ClientCombinersRecord*>(handle.object);
    if (record == nullptr)
        return;
    if (m_Serializing) {
        WritePointer(kGfxCmdDeleteTextureCombiners, record);
    } else {
        if (m_ApiDevice)
            m_ApiDevice->DeleteTextureCombiners(record->apiHandle);
        delete[] record->texEnvs;
        delete record;
    }
    handle.object = nullptr;
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle handle, const Tintscript::PropertySheet* props)
{
    auto* record = static_cast<ClientCombinersRecord*>(handle.object);
    if (record == nullptr)
        return;
    const int count = record->count;
    // Done before the route is chosen, because the texture generation queries are answered from
    // these masks whether or not the call is serialized.
    for (int i = 0; i < count; ++i) {
        int dimension = -1, texGen = -1;
        Tintscript::GetTexturePropertyInfo(props, record->texEnvs[i].textureProperty, &dimension, &texGen);
        UpdateTexGen(i, texGen);
    }
    // Keeps the bits of the stages in use: count 3 gives (1 << 3) - 1 = 7, which clears units 3
    // and up. A count of 32 needs its own case, as a shift by the full width is undefined.
    const uint32_t kept = count >= 32 ? ~0u : (1u << count) - 1;
    m_TexGenPosition &= kept;
    m_TexGenNormal &= kept;
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetTextureCombiners(record->apiHandle, props);
        return;
    }
    const uint32_t envBytes = static_cast<uint32_t>(count) * sizeof(TexEnvData);
    // Checked before the id is written, so data that doesn't fit drops the whole command instead
    // of leaving a header without its stages.
    if (!BlockFits(envBytes))
        return;
    // The stream gets the record's address, then one TexEnvData per stage, then one colour per
    // stage. The count isn't written, as the record holds it.
    WritePointer(kGfxCmdSetTextureCombiners, record);
    DisplayListContext& context = *m_CurrentStream;
    auto* envs = static_cast<TexEnvData*>(context.stream.GetWriteDataPointer(envBytes, 8));
    for (int i = 0; i < count; ++i) {
        TexEnvData& out = envs[i];
        std::memset(&out, 0, sizeof(out));
        const TexEnvDescription& stage = record->texEnvs[i];
        out.propertyID = stage.textureProperty;
        const Tintscript::TextureEnvironment* env = Tintscript::FindTexEnvForBinding(stage.textureProperty, props);
        // The patch refers to the start of this stage's TexEnvData. A texture that can't be
        // patched makes the recording unreplayable, but the data for the present call is still
        // written.
        if (m_IsRecording) {
            int dimension = -1, texGen = -1;
            Tintscript::GetTexturePropertyInfo(props, stage.textureProperty, &dimension, &texGen);
            if (!AddBindingPatch(stage.textureProperty, dimension, props, RecordedOffset(&out), context.patches))
                context.cannotReplay = true;
        }
        // A stage without a texture environment gets an identity matrix and flags 0x102: dimension
        // 2 in the low bits and the identity bit. Its texture ID and mip bias stay zero from the
        // memset.
        if (env == nullptr) {
            Matrix4x4f identity;
            identity.MakeIdentity();
            std::memcpy(out.matrix, &identity, sizeof(out.matrix));
            out.flags = 2 | 1u << 8;
            continue;
        }
        out.textureID = env->texture;
        out.mipBias = env->mipBias;
        // Bits 0 to 3 hold the dimension, 4 to 7 the texture generation mode and bit 8 the
        // identity flag. Dimension 2 with mode 1 and a non-identity matrix gives 2 | 1 << 4 = 18.
        // Masking with 15 keeps a large or negative value out of the neighbouring bits.
        out.flags = static_cast<uint16_t>((env->dimension & 15) | (env->texGenMode & 15) << 4 |
                                          (env->identityMatrix ? 1u << 8 : 0u));
        std::memcpy(out.matrix, env->matrix, sizeof(out.matrix));
    }
    // Four floats per stage, so stage 2 starts at float 8. The colours are written straight into
    // the stream, as WriteBoundColor needs a stream address to record its patches.
    auto* colors = static_cast<float*>(context.stream.GetWriteDataPointer(static_cast<uint32_t>(count) * 16, 4));
    for (int i = 0; i < count; ++i)
        WriteBoundColor(record->texEnvs[i].constantColor.AsRef(), props, colors + i * 4);
    Submit();
}

void GfxDeviceClient::SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                                 float mipBias)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetTexture(shaderType, unit, samplerUnit, tex, dimension, mipBias);
        return;
    }
    // Left in the stream without a submit, unlike SetTextureParams, so it is handed over with a
    // later one.
    WriteId(kGfxCmdSetTexture);
    *Block<GfxCmdSetTextureBlock>(8) =
        GfxCmdSetTextureBlock{shaderType, unit, samplerUnit, 0, GfxCmdSlot(tex), dimension, mipBias};
}

void GfxDeviceClient::SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                                       int anisoLevel, bool hasMipMap, int32_t colorSpace)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetTextureParams(tex, dimension, filterMode, wrapMode, anisoLevel, hasMipMap, colorSpace);
        return;
    }
    WriteId(kGfxCmdSetTextureParams);
    *Block<GfxCmdTextureParamsBlock>(8) = GfxCmdTextureParamsBlock{
        GfxCmdSlot(tex), dimension, filterMode, wrapMode, anisoLevel, uint8_t(hasMipMap ? 1 : 0), {}, colorSpace};
    Submit();
}

void GfxDeviceClient::SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                          const float matrix[16])
{
    // Runs on both routes, since the masks belong to the client and not to the device.
    UpdateTexGen(unit, texGenMode);
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetTextureTransform(unit, dimension, texGenMode, identity, matrix);
        return;
    }
    WriteId(kGfxCmdSetTextureTransform);
    // The 80 bytes are three integers in 0 to 11, the identity byte at 12, three zeroed bytes, and
    // the 64-byte matrix from 16.
    auto* block = static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(80, 4));
    const int32_t head[3] = {unit, dimension, texGenMode};
    std::memcpy(block, head, 12);
    block[12] = identity ? 1 : 0;
    block[13] = block[14] = block[15] = 0;
    std::memcpy(block + 16, matrix, 64);
}

void GfxDeviceClient::SetTextureName(TextureID tex, const char* name)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->SetTextureName(tex, name);
        return;
    }
    const char* text = name ? name : "";
    // The length counts the terminator, so "abc" gives 4 and the text in the stream is a complete
    // C string. A null name is sent as an empty one.
    const auto length = static_cast<uint32_t>(std::strlen(text) + 1);
    if (!BlockFits(length))
        return;
    WriteId(kGfxCmdSetTextureName);
    *Block<GfxCmdTextureNameBlock>(8) = GfxCmdTextureNameBlock{GfxCmdSlot(tex), static_cast<int32_t>(length), 0};
    std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(length, 1), text, length);
}

void GfxDeviceClient::DeleteTexture(TextureID tex)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->DeleteTexture(tex);
        return;
    }
    WriteId(kGfxCmdDeleteTexture);
    *Block<GfxCmdIdSlot>(8) = GfxCmdSlot(tex);
}

// ---- Texture uploads ----

void GfxDeviceClient::UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize,
                                      int width, int height, int32_t format, int mipCount, uint32_t uploadFlags,
                                      int skipMipLevels, int32_t usageMode, int32_t colorSpace)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UploadTexture2D(tex, dimension, srcData, srcSize, width, height, format, mipCount,
                                         uploadFlags, skipMipLevels, usageMode, colorSpace);
        return;
    }
    // One upload is enough to rule out replaying the recording it belongs to, whatever else that
    // holds.
    m_CurrentStream->cannotReplay = true;
    WriteId(kGfxCmdUploadTexture2D);
    *Block<GfxCmdUpload2DBlock>(8) = GfxCmdUpload2DBlock{
        GfxCmdSlot(tex), dimension, srcSize, width, height, format, mipCount, uploadFlags, skipMipLevels, usageMode,
        colorSpace};
    // The bytes come after the fixed block, which carries srcSize, so their length is known before
    // they are reached. The other uploads keep the same order.
    WriteBulkData(srcData, srcSize);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                             int y, int width, int height, int32_t format, int32_t colorSpace)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UploadTextureSubData2D(tex, srcData, srcSize, mipLevel, x, y, width, height, format,
                                                colorSpace);
        return;
    }
    m_CurrentStream->cannotReplay = true;
    WriteId(kGfxCmdUploadTextureSubData2D);
    *Block<GfxCmdUploadSubBlock>(8) =
        GfxCmdUploadSubBlock{GfxCmdSlot(tex), srcSize, mipLevel, x, y, width, height, format, colorSpace};
    WriteBulkData(srcData, srcSize);
}

void GfxDeviceClient::UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize,
                                        int size, int32_t format, int mipCount, uint32_t uploadFlags,
                                        int32_t colorSpace)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UploadTextureCube(tex, srcData, srcSize, faceDataSize, size, format, mipCount, uploadFlags,
                                           colorSpace);
        return;
    }
    // faceDataSize travels beside the total srcSize, so the start of a face can be found within
    // the single buffer.
    m_CurrentStream->cannotReplay = true;
    WriteId(kGfxCmdUploadTextureCube);
    *Block<GfxCmdUploadCubeBlock>(8) =
        GfxCmdUploadCubeBlock{GfxCmdSlot(tex), srcSize,     faceDataSize, size, format,
                              mipCount,        uploadFlags, colorSpace,   0};
    WriteBulkData(srcData, srcSize);
}

void GfxDeviceClient::UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height,
                                      int depth, int32_t format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UploadTexture3D(tex, srcData, srcSize, width, height, depth, format, mipCount, uploadFlags);
        return;
    }
    m_CurrentStream->cannotReplay = true;
    WriteId(kGfxCmdUploadTexture3D);
    *Block<GfxCmdUpload3DBlock>(8) =
        GfxCmdUpload3DBlock{GfxCmdSlot(tex), srcSize, width, height, depth, format, mipCount, uploadFlags, 0};
    WriteBulkData(srcData, srcSize);
}

// ---- GPU programs ----

void GfxDeviceClient::SetShadersMainThread(Tintscript::SubProgram* programs[], const Tintscript::PropertySheet* props)
{
    DisplayListContext& context = *m_CurrentStream;
    const int fog = std::max(m_Fog.mode, 0);
    // Cleared first because the loop skips null programs; a kind that is no longer bound would
    // otherwise still count as active.
    std::fill(std::begin(context.shaderKinds), std::end(context.shaderKinds), uint8_t(0));
    GpuProgram* gpuPrograms[6] = {};
    GpuProgramParameters* params[6] = {};
    int32_t sizes[6] = {};
    uint32_t largest = 0;
    for (int kind = 0; kind < 6; ++kind) {
        if (programs[kind] == nullptr)
            continue;
        gpuPrograms[kind] = programs[kind]->GetGpuProgram();
        params[kind] = &programs[kind]->GetParameters(fog);
        if (params[kind]->GetStatus() != GpuProgramParameters::kReady) {
            if (m_Threaded) {
                // The fog variant is made by the reader of the main stream,
                // also while recording; waiting for it needs the render thread.
                CommandStreamBuffer& main = m_Streams[0].stream;
                main.WriteValue<uint32_t>(kGfxCmdCompileProgramForFog);
                *main.GetWriteDataPointer<GfxCmdCompileForFogBlock>(8) =
                    GfxCmdCompileForFogBlock{programs[kind], fog, 0};
                // Submitted and waited for at once, because GetValuesSize below depends on what
                // the compile produces. Without the wait the size could be read too early.
                main.WriteSubmitData();
                WaitForRenderThread();
            } else if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_ApiDevice)) {
                threadable->CompileProgramForFog(*programs[kind], fog);
            }
            params[kind]->MakeReady();
        }
        sizes[kind] = params[kind]->GetValuesSize();
        // Each kind's values get a stream block of their own, so the largest has to fit and not
        // the sum: sizes 128 and 64 are checked as 128.
        largest = std::max(largest, static_cast<uint32_t>(sizes[kind]));
        // A kind is active when its GPU program's implType equals it; type 6 activates kinds 1 and
        // 2 together. A missing GPU program gives -1, which matches no kind.
        const int32_t implType = gpuPrograms[kind] ? gpuPrograms[kind]->implType : -1;
        context.shaderKinds[kind] = implType == kind ? 1 : 0;
        if (implType == 6)
            context.shaderKinds[1] = context.shaderKinds[2] = 1;
    }
    context.shadersSet = true;
    if (!m_Serializing) {
        SetShadersOnApiDevice(programs, gpuPrograms, params, sizes, props);
        return;
    }
    if (!BlockFits(largest))
        return;
    WriteId(kGfxCmdSetShaders);
    auto* block = Block<GfxCmdSetShadersBlock>(8);
    std::copy(gpuPrograms, gpuPrograms + 6, block->programs);
    std::copy(params, params + 6, block->params);
    std::copy(sizes, sizes + 6, block->sizes);
    // Value blocks follow the fixed block in kind order, and the sizes in that block tell which
    // are present. Sizes {0, 128, 64, 0, 0, 0} put 128 bytes for kind 1 and then 64 for kind 2.
    for (int kind = 0; kind < 6; ++kind) {
        if (sizes[kind] <= 0)
            continue;
        auto* values =
            static_cast<uint8_t*>(m_CurrentStream->stream.GetWriteDataPointer(static_cast<uint32_t>(sizes[kind]), 1));
        // The buffer's start is fetched after the space is reserved, so it matches the values
        // pointer even if reserving moved the buffer. Patches are collected just while recording.
        params[kind]->PrepareValues(props, values, m_CurrentStream->stream.GetBuffer(),
                                    m_IsRecording ? &m_CurrentStream->patches : nullptr, nullptr);
    }
}

void GfxDeviceClient::SetShadersOnApiDevice(Tintscript::SubProgram* programs[], GpuProgram* gpuPrograms[6],
                                            GpuProgramParameters* params[6], const int32_t sizes[6],
                                            const Tintscript::PropertySheet* props)
{
    // A device that isn't threadable is given the programs and the sheet, and resolves the values
    // itself.
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_ApiDevice);
    if (threadable == nullptr) {
        if (m_ApiDevice)
            m_ApiDevice->SetShadersMainThread(programs, props);
        return;
    }
    // The API device takes the values resolved, as from the render thread.
    size_t total = 0;
    for (int kind = 0; kind < 6; ++kind)
        total += static_cast<size_t>(std::max(sizes[kind], 0));
    // Sized once before any pointer is taken, since growing it later could move the storage and
    // leave earlier entries of buffers dangling. Sizes 128 and 64 give 192 bytes, with the second
    // block at 128.
    m_ShaderValues.resize(std::max<size_t>(total, 1));
    const GpuProgramParameters* constParams[6] = {};
    const uint8_t* buffers[6] = {};
    uint8_t* at = m_ShaderValues.data();
    for (int kind = 0; kind < 6; ++kind) {
        constParams[kind] = params[kind];
        if (sizes[kind] <= 0)
            continue;
        buffers[kind] = at;
        // The destination doubles as the buffer start, and no patches are passed, because these
        // values are used right away and not replayed.
        params[kind]->PrepareValues(props, at, at, nullptr, nullptr);
        at += sizes[kind];
    }
    const ChannelAssigns* channels = programs[1] ? &programs[1]->GetChannels() : nullptr;
    threadable->SetShadersThreadable(channels, gpuPrograms, constParams, buffers);
}

// Answers from the kinds that SetShadersMainThread last noted in the current context. A type
// outside 0 to 5 gives false.
bool GfxDeviceClient::IsShaderActive(int32_t shaderType)
{
    return shaderType >= 0 && shaderType < 6 && m_CurrentStream->shaderKinds[shaderType] != 0;
}

// When serialized, the command takes its place behind those already in the stream, so earlier uses
// of the program are read before its destruction.
void GfxDeviceClient::DestroySubProgram(Tintscript::SubProgram* subProgram)
{
    if (m_Serializing)
        WritePointer(kGfxCmdDestroySubProgram, subProgram);
    else if (m_ApiDevice)
        m_ApiDevice->DestroySubProgram(subProgram);
}
