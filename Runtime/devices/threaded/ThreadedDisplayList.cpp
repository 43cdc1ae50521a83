/*
 * Replays recorded device commands with the shader property values of the moment. The constructor
 * copies the bytes and their patches and cuts out a small fog snapshot. CallOn then either writes
 * a call record followed by the patch values, which ReadPatchValues later puts into the bytes, or
 * patches the bytes and plays them at once. Every value passes through ForEachValue, whose fixed
 * order lets writer and reader agree without offsets in the stream. After either route the
 * client's fog and shader state is brought up to date.
 */
#include "Runtime/devices/threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/threaded/GfxCommand.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/shading/PropertySheet.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Where a texture's matrix lies after its binding in a recorded block.
constexpr size_t kTextureMatrixOffset = offsetof(TexEnvData, matrix);
constexpr size_t kBindingBytes = 24;
// The bytes of a binding a play replaces; the 16-bit flags at byte 16 keep
// their identity-matrix bit (0x100) as recorded.
constexpr size_t kBindingFlagsOffset = offsetof(TexEnvData, flags);
constexpr uint16_t kKeptFlagBit = 0x100;

using Patch = GfxPatchInfo::Patch;
using TexturePatch = GfxPatchInfo::TexturePatch;

Tintscript::PropertySheet& Globals()
{
    return Tintscript::GlobalShaderPropertySheet();
}

// A patch's source pointer wins over the global sheet and is read again at each play, so the
// memory behind it must outlive the list's last play. A property found in neither place gives 0.
void FloatValue(const Patch& patch, uint8_t* out)
{
    const float* value = patch.source ? static_cast<const float*>(patch.source) : Globals().GetFloat(patch.propertyID);
    const float zero = 0.0f;
    std::memcpy(out, value ? value : &zero, 4);
}

void VectorValue(const Patch& patch, uint8_t* out)
{
    const void* value = patch.source ? patch.source : static_cast<const void*>(Globals().GetVector(patch.propertyID));
    if (value)
        std::memcpy(out, value, 16);
    else
        std::memset(out, 0, 16);
}

// A matrix comes from a float array of at least 16 floats, else identity.
void MatrixFromArray(int32_t propertyID, uint8_t* out)
{
    // A negative ID skips the lookup. An array of 12 floats gives identity, while one of 20 gives
    // its first 16.
    int count = 0;
    const float* values = propertyID >= 0 ? Globals().GetArray(propertyID, &count) : nullptr;
    std::memcpy(out, values && count >= 16 ? values : kIdentity, 64);
}

void MatrixValue(const Patch& patch, uint8_t* out)
{
    if (patch.source)
        std::memcpy(out, patch.source, 64);
    else
        MatrixFromArray(patch.propertyID, out);
}

void BufferValue(const Patch& patch, uint8_t* out)
{
    const void* value = patch.source ? patch.source : static_cast<const void*>(Globals().GetBuffer(patch.propertyID));
    if (value)
        std::memcpy(out, value, 8);
    else
        std::memset(out, 0, 8);
}

void TextureBinding(const TexturePatch& patch, uint8_t* out)
{
    // Zeroing the struct first keeps indeterminate bytes out of the copy below.
    TexEnvData binding{};
    const auto* texture = static_cast<const Tintscript::TextureProperty*>(patch.source);
    binding.propertyID = patch.propertyID;
    binding.textureID = texture ? texture->texture : kNoTextureID;
    binding.mipBias = texture ? texture->mipBias : 0.0f;
    const int32_t dimension = texture ? texture->dimension : patch.dimension;
    const int32_t texGen = texture ? texture->texGenMode : 15;
    // Dimension fills the low four bits and texGen the next four: dimension 2 with texGen 15 gives
    // 0xF2. The result never exceeds 0xFF, so bit 0x100 is left for StoreValue to fill in.
    binding.flags = static_cast<uint16_t>((dimension & 15) | (texGen & 15) << 4);
    std::memcpy(out, &binding, kBindingBytes);
}

void TextureMatrix(const TexturePatch& patch, uint8_t* out)
{
    const auto* texture = static_cast<const Tintscript::TextureProperty*>(patch.source);
    // A texture with a negative matrix ID supplies its own matrix. Otherwise the matrix is looked
    // up by the texture's ID, or by the patch's sampler ID when there is no texture.
    if (texture && texture->matrixPropertyID < 0) {
        std::memcpy(out, texture->matrix, 64);
        return;
    }
    MatrixFromArray(texture ? texture->matrixPropertyID : patch.samplerPropertyID, out);
}

// Calls f(patch, size, alignment, compute) for every value of a play, in the
// order the call record carries them.
template <class Visit>
void ForEachValue(const GfxPatchInfo& patches, Visit&& visit)
{
    // The order of these loops is the layout of a call record's values. Changing it, or a size or
    // alignment, changes both WritePatchValues and ReadPatchValues, and records already written
    // would no longer read back correctly.
    for (const Patch& patch : patches.GetFloats())
        visit(patch.offset, 4u, 4u, [&](uint8_t* out) { FloatValue(patch, out); }, false);
    for (const Patch& patch : patches.GetVectors())
        visit(patch.offset, 16u, 4u, [&](uint8_t* out) { VectorValue(patch, out); }, false);
    for (const Patch& patch : patches.GetMatrices())
        visit(patch.offset, 64u, 4u, [&](uint8_t* out) { MatrixValue(patch, out); }, false);
    for (const TexturePatch& patch : patches.GetTextures()) {
        // One texture patch can yield two values, the binding and then its matrix, each under its
        // own flag. The two are separate visits because their alignments differ and only the
        // binding needs its flags merged.
        if (patch.flags & GfxPatchInfo::kTexturePatch)
            visit(patch.offset, static_cast<uint32_t>(kBindingBytes), 8u,
                  [&](uint8_t* out) { TextureBinding(patch, out); }, true);
        if (patch.flags & GfxPatchInfo::kSamplerPatch)
            visit(patch.offset + kTextureMatrixOffset, 64u, 4u, [&](uint8_t* out) { TextureMatrix(patch, out); },
                  false);
    }
    for (const Patch& patch : patches.GetBuffers())
        visit(patch.offset, 8u, 8u, [&](uint8_t* out) { BufferValue(patch, out); }, false);
}

// Stores a value at an offset of recorded bytes; a binding keeps its
// recorded identity-matrix bit.
void StoreValue(LabeledArray<uint8_t>& bytes, size_t offset, const uint8_t* value, uint32_t size, bool binding)
{
    // A value that would run past the end is dropped whole, so nothing is written partially.
    if (offset + size > bytes.size())
        return;
    uint8_t* at = bytes.data() + offset;
    if (!binding) {
        std::memcpy(at, value, size);
        return;
    }
    // The flags are merged from both sides: a new value of 0xF2 over recorded flags holding 0x100
    // becomes 0x1F2. The copies through memcpy avoid any demand on the alignment of the byte
    // array.
    uint16_t recorded;
    std::memcpy(&recorded, at + kBindingFlagsOffset, 2);
    uint16_t flags;
    std::memcpy(&flags, value + kBindingFlagsOffset, 2);
    flags = static_cast<uint16_t>((flags & ~kKeptFlagBit) | (recorded & kKeptFlagBit));
    // Only the bytes before the flags and the two flag bytes are written; the rest of the
    // binding's 24 bytes stay as recorded.
    std::memcpy(at, value, kBindingFlagsOffset);
    std::memcpy(at + kBindingFlagsOffset, &flags, 2);
}

void PatchBytes(LabeledArray<uint8_t>& bytes, const GfxPatchInfo& patches)
{
    // Sized for a matrix, the largest value ForEachValue visits.
    uint8_t value[64];
    ForEachValue(patches, [&](size_t offset, uint32_t size, uint32_t, auto&& compute, bool binding) {
        compute(value);
        StoreValue(bytes, offset, value, size, binding);
    });
}

// Copies the patches that start inside [begin, end) and rebases them. With fog parameters at 200
// and a snapshot at 0, a patch at 204 lands at 4. The member pointer selects which kind of patch
// is added.
void CopyPatches(const std::vector<Patch>& from, size_t begin, size_t end, size_t moveTo,
                 void (GfxPatchInfo::*add)(int32_t, const void*, size_t), GfxPatchInfo& to)
{
    for (const Patch& patch : from)
        if (patch.offset >= begin && patch.offset < end)
            (to.*add)(patch.propertyID, patch.source, patch.offset - begin + moveTo);
}

}  // namespace

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size, const DisplayListContext& recording)
    : m_Patches(recording.patches), m_ShadersSet(recording.shadersSet), m_CalledLists(recording.calledLists)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_Data.assign(first, first + size);
    std::copy(std::begin(recording.shaderKinds), std::end(recording.shaderKinds), m_ShaderKinds);
    const int32_t fog = recording.fogOffset;
    if (fog < 0 || static_cast<uint32_t>(fog) + sizeof(GfxFogParams) > size) {
        // A negative state is kept, so -2 still means fog was disabled last. An offset whose
        // parameters don't fit in the bytes becomes -1, as if no fog had been recorded.
        m_FogState = fog < 0 ? fog : -1;
        return;
    }
    // The snapshot is separate from m_Data so that the client can evaluate fog on its own thread
    // while the recorded bytes may be in use by the executing party.
    const size_t at = m_FogData.size();
    m_FogData.insert(m_FogData.end(), first + fog, first + fog + sizeof(GfxFogParams));
    const size_t begin = static_cast<size_t>(fog);
    const size_t end = begin + sizeof(GfxFogParams);
    const GfxPatchInfo& patches = recording.patches;
    CopyPatches(patches.GetFloats(), begin, end, at, &GfxPatchInfo::AddFloat, m_FogPatches);
    CopyPatches(patches.GetVectors(), begin, end, at, &GfxPatchInfo::AddVector, m_FogPatches);
    CopyPatches(patches.GetMatrices(), begin, end, at, &GfxPatchInfo::AddMatrix, m_FogPatches);
    CopyPatches(patches.GetBuffers(), begin, end, at, &GfxPatchInfo::AddBuffer, m_FogPatches);
    m_FogState = static_cast<int32_t>(at);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call()
{
    auto* client = dynamic_cast<GfxDeviceClient*>(CurrentGfxDevice());
    if (client == nullptr) {
        ErrorString("GfxDevice: a display list plays only through the client device");
        return;
    }
    CallOn(*client);
}

void ThreadedDisplayList::CallOn(GfxDeviceClient& client)
{
    if (client.IsSerializing()) {
        // The reference goes to the party that executes the call, or, in a
        // recording, to the list being recorded.
        Retain();
        // This hands over the reference just taken: the recorded list releases it in its
        // destructor.
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
        // The record is the command, this list's pointer aligned to 8, then the patch values.
        // ReadPatchValues must start exactly behind the pointer.
        CommandStreamBuffer& stream = client.GetCurrentStream();
        stream.WriteValue<uint32_t>(kGfxCmdCallDisplayList);
        *stream.GetWriteDataPointer<const void*>(8) = this;
        WritePatchValues(stream);
        stream.WriteSubmitData();
    } else if (GfxRenderThread* player = client.GetRenderThread()) {
        // Patching comes before playing, since the player reads the recorded bytes themselves.
        PatchInPlace();
        player->PlayDisplayList(*this);
    }
    UpdateClientState(client);
}

void ThreadedDisplayList::WritePatchValues(CommandStreamBuffer& stream) const
{
    ForEachValue(m_Patches, [&](size_t, uint32_t size, uint32_t alignment, auto&& compute, bool) {
        // Values are computed directly in the stream's memory, which fixes them at the time of the
        // call. Later property changes don't reach this play.
        compute(static_cast<uint8_t*>(stream.GetWriteDataPointer(size, alignment)));
    });
}

void ThreadedDisplayList::ReadPatchValues(CommandStreamBuffer& stream)
{
    ForEachValue(m_Patches, [&](size_t offset, uint32_t size, uint32_t alignment, auto&&, bool binding) {
        // The value is taken from the stream before StoreValue checks the offset, so a dropped
        // value is still consumed and the following ones stay in step.
        const auto* value = static_cast<const uint8_t*>(stream.GetReadDataPointer(size, alignment));
        StoreValue(m_Data, offset, value, size, binding);
    });
}

void ThreadedDisplayList::PatchInPlace()
{
    PatchBytes(m_Data, m_Patches);
}

void ThreadedDisplayList::UpdateClientState(GfxDeviceClient& client)
{
    // Fog is evaluated again from the current properties, because the play may have given it
    // different values than the recording had.
    if (!m_FogData.empty())
        PatchBytes(m_FogData, m_FogPatches);
    GfxFogParams fog;
    if (m_FogState >= 0)
        std::memcpy(&fog, m_FogData.data() + m_FogState, sizeof(fog));
    // A null fog pointer goes with a negative state, and null shader kinds tell the client that
    // the list set no shaders.
    client.ApplyDisplayListState(m_FogState, m_FogState >= 0 ? &fog : nullptr, m_ShadersSet ? m_ShaderKinds : nullptr);
}
