/*
 * Turns device calls into text lines that a test can compare with an expected list. Overrides
 * format their arguments and append the line to one shared log, in call order; some then forward
 * to the null device, others end here. Data that text cannot hold, such as texture bytes and fence
 * numbers, goes to separate public lists. A few getters answer from fields that the test or an
 * earlier call has set. Since construction installs the object as the current device, two
 * recorders must not overlap in lifetime if both are to be used.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDeviceNull.h"

// A null device that records the calls other subsystems make on it, one line
// per call with its arguments ("SetDepthState 0x..."; state objects by
// address). Tests set GraphicsCaps fields directly. Installed as the current
// device for its lifetime.
class RecordingGfxDevice : public GfxDeviceNull {
public:
    // Out of line (RecordingGfxDevice.cpp): the destructor anchors the class's
    // table of virtual functions, which every unit that made a device compiled
    // with all of its recording functions otherwise.
    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    // Waits go to their own list and not to the call log, so a test can check the fence numbers
    // but not their order relative to other calls.
    void WaitOnCPUFence(uint32_t fence) override { fenceWaits.push_back(fence); }

    // Stands in for a recording client: the recording-aware calls then go to
    // the recording slots (which log an error on this device).
    void SetRecording(bool recording) { m_IsRecording = recording; }

    void InvalidateState() override { calls.push_back("InvalidateState"); }
    // The colour is printed whatever the flags say, so it must point at four floats even for a
    // clear of depth alone.
    void Clear(uint32_t clearFlags, const float* color, float depth, int stencil) override
    {
        Record(PrintfToString("Clear %u (%g, %g, %g, %g) %g %d", clearFlags, color[0], color[1], color[2],
                                       color[3], depth, stencil));
    }
    // The state is printed by address and never read, so two states with equal contents still give
    // different lines. The alpha reference is the one value shown as such.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        Record(PrintfToString("SetBlendState %p %g", static_cast<const void*>(state), alphaRef));
    }
    // The four colours must each point at four floats; they are printed in parameter order, with
    // the shininess last.
    void SetMaterial(const float* ambient, const float* diffuse, const float* specular, const float* emissive,
                     float shininess) override
    {
        Record(PrintfToString("SetMaterial (%g, %g, %g, %g) (%g, %g, %g, %g) (%g, %g, %g, %g) (%g, %g, %g, %g) %g",
                              ambient[0], ambient[1], ambient[2], ambient[3], diffuse[0], diffuse[1], diffuse[2],
                              diffuse[3], specular[0], specular[1], specular[2], specular[3], emissive[0],
                              emissive[1], emissive[2], emissive[3], shininess));
    }
    void SetColor(const float* color) override
    {
        Record(PrintfToString("SetColor (%g, %g, %g, %g)", color[0], color[1], color[2], color[3]));
    }
    // Fog parameters are written out by value, so the line stays valid after the caller's struct
    // is gone.
    void EnableFog(const GfxFogParams& fog) override
    {
        Record(PrintfToString("EnableFog %d (%g, %g, %g, %g) %g %g %g", fog.mode, fog.color[0], fog.color[1],
                              fog.color[2], fog.color[3], fog.start, fog.end, fog.density));
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        Record(PrintfToString("SetRasterState %p", static_cast<const void*>(state)));
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        Record(PrintfToString("SetDepthState %p", static_cast<const void*>(state)));
    }
    // The reference value is part of the line, so setting the same state with another reference
    // can be told apart.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        Record(PrintfToString("SetStencilState %p %d", static_cast<const void*>(state), stencilRef));
    }
    // Recorded and then handed on, unlike the state objects above, for which the null device is
    // never told. The same holds for the sRGB, backface, wireframe and scissor calls that follow.
    void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) override
    {
        Record(PrintfToString("SetNormalizationBackface %d %d", normalizationMode, oddNegativeScale ? 1 : 0));
        GfxDeviceNull::SetNormalizationBackface(normalizationMode, oddNegativeScale);
    }

    void SetSRGBWrite(bool enable) override
    {
        Record(PrintfToString("SetSRGBWrite %d", enable ? 1 : 0));
        GfxDeviceNull::SetSRGBWrite(enable);
    }
    void SetUserBackfaceMode(bool inverted) override
    {
        Record(PrintfToString("SetUserBackfaceMode %d", inverted ? 1 : 0));
        GfxDeviceNull::SetUserBackfaceMode(inverted);
    }
    void SetWireframe(bool enable) override
    {
        Record(PrintfToString("SetWireframe %d", enable ? 1 : 0));
        GfxDeviceNull::SetWireframe(enable);
    }
    void SetScissorRect(int x, int y, int width, int height) override
    {
        Record(PrintfToString("SetScissorRect %d %d %d %d", x, y, width, height));
        GfxDeviceNull::SetScissorRect(x, y, width, height);
    }
    void DisableScissor() override
    {
        Record("DisableScissor");
        GfxDeviceNull::DisableScissor();
    }
    // The texture id is widened to long long so that the argument matches %lld whatever the width
    // of TextureID. The binding stops here; the null device does not see it.
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override
    {
        Record(PrintfToString("SetTexture %d %d %d %lld %d %g", shaderType, unit, samplerUnit,
                              static_cast<long long>(tex), dimension, mipBias));
    }
    void SetTextureParams(TextureID tex, int32_t dimension, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override
    {
        Record(PrintfToString("SetTextureParams %lld %d %d %d %d %d %d", static_cast<long long>(tex), dimension,
                              filterMode, wrapMode, anisoLevel, hasMipMap ? 1 : 0, colorSpace));
    }
    // The line gives the sizes and settings, for example "UploadTexture2D 12 2 64 4x4 5 1 0 0 0 1"
    // for texture 12, dimension 2, 64 bytes, 4 by 4, format 5 and one mip level. The final four
    // numbers are the upload flags, skipped levels, usage mode and colour space.
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int32_t usageMode,
                         int32_t colorSpace) override
    {
        Record(PrintfToString("UploadTexture2D %lld %d %d %dx%d %d %d %u %d %d %d", static_cast<long long>(tex),
                              dimension, srcSize, width, height, format, mipCount, uploadFlags, skipMipLevels,
                              usageMode, colorSpace));
        // The bytes are copied now because the caller may free or reuse its buffer after the call.
        // srcData must be readable for srcSize bytes; a size of 0 gives an empty copy.
        uploads.push_back(TextureUpload{tex, srcData, std::vector<uint8_t>(srcData, srcData + srcSize), srcSize,
                                        width, height, format});
    }
    void UploadTextureSubData2D(TextureID tex, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, int32_t format, int32_t colorSpace) override
    {
        Record(PrintfToString("UploadTextureSubData2D %lld %d %d %d %d %dx%d %d %d", static_cast<long long>(tex),
                              srcSize, mipLevel, x, y, width, height, format, colorSpace));
        // Keeps the rectangle and its bytes, but no source pointer, so identity of the buffer can
        // be checked for whole uploads only.
        subUploads.push_back(SubUpload{tex, std::vector<uint8_t>(srcData, srcData + srcSize), mipLevel, x, y, width,
                                       height, format, colorSpace});
    }
    // Cube data is recorded by its sizes alone; no bytes are kept, and no entry is added to the
    // upload lists.
    void UploadTextureCube(TextureID tex, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                           int32_t format, int mipCount, uint32_t uploadFlags, int32_t colorSpace) override
    {
        Record(PrintfToString("UploadTextureCube %lld %d %d %d %d %d %u %d", static_cast<long long>(tex), srcSize,
                              faceDataSize, size, format, mipCount, uploadFlags, colorSpace));
        static_cast<void>(srcData);
    }
    // As for cubes, the contents are not kept. Width, height and depth are joined as one field,
    // such as "8x8x4".
    void UploadTexture3D(TextureID tex, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                         int32_t format, int mipCount, uint32_t uploadFlags) override
    {
        Record(PrintfToString("UploadTexture3D %lld %d %dx%dx%d %d %d %u", static_cast<long long>(tex), srcSize,
                              width, height, depth, format, mipCount, uploadFlags));
        static_cast<void>(srcData);
    }
    void DisableLights(int startLight) override { Record(PrintfToString("DisableLights %d", startLight)); }
    // The line names the light's index but none of its values; those go to the null device with
    // the forwarded call.
    void SetLight(int light, const GfxVertexLight& data) override
    {
        Record(PrintfToString("SetLight %d", light));
        GfxDeviceNull::SetLight(light, data);
    }
    void SetAmbient(const float* ambient) override
    {
        Record(PrintfToString("SetAmbient (%g, %g, %g, %g)", ambient[0], ambient[1], ambient[2], ambient[3]));
    }
    VBO* CreateVBO() override
    {
        // The base makes the buffer first, because the line contains the address of the new
        // object.
        VBO* vbo = GfxDeviceNull::CreateVBO();
        Record(PrintfToString("CreateVBO %p", static_cast<void*>(vbo)));
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // The address is formatted before the base is given the buffer to delete. It equals the
        // one in the CreateVBO line, so a test can pair the two.
        Record(PrintfToString("DeleteVBO %p", static_cast<void*>(vbo)));
        GfxDeviceNull::DeleteVBO(vbo);
    }
    // The using-declaration after this override keeps the base class's other overloads callable,
    // which a function of the same name would otherwise hide.
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int32_t face) override
    {
        // Just the first colour surface is printed. With a count of 0 the array is not read and a
        // null address is shown in its place.
        Record(PrintfToString("SetRenderTargets %d %p %p %d %d", count,
                              static_cast<void*>(count > 0 ? colors[0] : nullptr), static_cast<void*>(depth), mipLevel,
                              face));
        GfxDeviceNull::SetRenderTargets(count, colors, depth, mipLevel, face);
        // Slots beyond the count are set to null, so nothing stays from an earlier call: binding
        // two surfaces after four clears slots 2 and 3. Entries past the fourth are not kept.
        for (int i = 0; i < 4; ++i)
            boundColors[i] = i < count && colors != nullptr ? colors[i] : nullptr;
    }
    using GfxDeviceNull::SetRenderTargets;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override
    {
        // Slot 0 is answered by the null device, slots 1 to 3 by the surfaces noted in
        // SetRenderTargets. Any other index, negative ones included, gives null without touching
        // the array.
        return index == 0 ? GfxDeviceNull::GetActiveRenderColorSurface(0)
                          : (index > 0 && index < 4 ? boundColors[index] : nullptr);
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        Record(PrintfToString("ResolveColorSurface %p %p", static_cast<void*>(source), static_cast<void*>(destination)));
    }
    void NotifyRestoreExpected(RenderSurfaceHandle surface) override
    {
        Record(PrintfToString("NotifyRestoreExpected %p", static_cast<void*>(surface)));
    }

    // The handle comes by reference, but it is left as it was; callers find the same surface in it
    // afterwards.
    void DiscardContents(RenderSurfaceHandle& surface) override
    {
        Record(PrintfToString("DiscardContents %p", static_cast<void*>(surface)));
    }
    void DeleteTexture(TextureID tex) override
    {
        Record(PrintfToString("DeleteTexture %lld", static_cast<long long>(tex)));
        GfxDeviceNull::DeleteTexture(tex);
    }
    // The topology is cast to int because an enumeration should not go to a printf-style format
    // unconverted; the line shows its numeric value.
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override
    {
        Record(PrintfToString("DrawNullGeometry %d %d %d", static_cast<int>(topology), vertexCount, instanceCount));
    }
    void SetStereoTarget(int eye) override { Record(PrintfToString("SetStereoTarget %d", eye)); }
    void ReloadResources() override
    {
        Record("ReloadResources");
        GfxDeviceNull::ReloadResources();
    }

    void ImmediateVertex(float x, float y, float z) override
    {
        // Three decimals keep rounding noise out of the expected text: 0.12345 is recorded as
        // "0.123". The null device still gets the full value.
        Record(PrintfToString("ImmediateVertex %.3f %.3f %.3f", x, y, z));
        GfxDeviceNull::ImmediateVertex(x, y, z);
    }
    void ImmediateBegin(GfxPrimitiveType type) override
    {
        Record(PrintfToString("ImmediateBegin %d", static_cast<int>(type)));
        GfxDeviceNull::ImmediateBegin(type);
    }
    void ImmediateEnd() override
    {
        // The vertex count is read before the base ends the batch, while the gathered vertices are
        // still there to count.
        Record(PrintfToString("ImmediateEnd %zu", GetImmediateVertices().size()));
        GfxDeviceNull::ImmediateEnd();
    }
    // The target size is whatever the test put in the two fields, independent of SetRenderTargets,
    // and 0 by 0 until then.
    int GetCurrentTargetWidth() override { return targetWidth; }
    int GetCurrentTargetHeight() override { return targetHeight; }

    // Compute: handles as the base device gives them, the rest recorded.
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) override
    {
        Record(PrintfToString("CreateComputeBuffer %lld %zu %zu %u", static_cast<long long>(id), count, stride,
                              flags));
    }
    void DestroyComputeBuffer(ComputeBufferID id) override
    {
        Record(PrintfToString("DestroyComputeBuffer %lld", static_cast<long long>(id)));
    }
    void FreeComputeBufferID(ComputeBufferID id) override
    {
        Record(PrintfToString("FreeComputeBufferID %lld", static_cast<long long>(id)));
    }
    // The data pointer is ignored, so it may be null or dangling here; the size is all that a test
    // can see.
    void SetComputeBufferData(ComputeBufferID id, const void*, size_t size) override
    {
        Record(PrintfToString("SetComputeBufferData %lld %zu", static_cast<long long>(id), size));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        Record(PrintfToString("CopyComputeBufferCount %lld %lld %u", static_cast<long long>(source),
                              static_cast<long long>(destination), offset));
    }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override
    {
        // Null code is recorded as size 0 whatever size was passed, so (nullptr, 128) gives
        // "CreateComputeProgram 0".
        Record(PrintfToString("CreateComputeProgram %zu", code != nullptr ? codeSize : 0));
        // A value-initialized handle is returned for any code, so the handle tells a caller
        // nothing about success.
        return ComputeProgramHandle();
    }
    void DestroyComputeProgram(ComputeProgramHandle&) override { Record("DestroyComputeProgram"); }
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle*) override
    {
        // The sizes are appended to a single line: two buffers of 16 and 64 bytes give
        // "CreateComputeConstantBuffers 2 16 64". The handle array is not written, so its entries
        // keep the caller's values.
        CoreString line = PrintfToString("CreateComputeConstantBuffers %d", count);
        for (int i = 0; i < count; ++i)
            line += PrintfToString(" %u", sizes[i]);
        Record(line);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle*) override
    {
        Record(PrintfToString("DestroyComputeConstantBuffers %d", count));
    }

    // The uploads of two-dimensional textures: the data pointer handed over
    // (for identity only: it may be gone) and a copy of its bytes.
    struct TextureUpload {
        TextureID tex;
        const uint8_t* data;
        std::vector<uint8_t> bytes;
        int size;
        int width;
        int height;
        int32_t format;
    };
    std::vector<TextureUpload> uploads;
    // Sub-rectangle uploads, with a copy of their bytes.
    struct SubUpload {
        TextureID tex;
        std::vector<uint8_t> bytes;
        int mipLevel;
        int x;
        int y;
        int width;
        int height;
        int32_t format;
        int32_t colorSpace;
    };
    std::vector<SubUpload> subUploads;
    std::vector<uint32_t> fenceWaits;
    // Grows for as long as the device lives. A test interested in one step clears it beforehand.
    std::vector<std::string> calls;
    int targetWidth = 0;
    int targetHeight = 0;
    // Mirrors the last SetRenderTargets call, with null in the unused slots.
    RenderSurfaceHandle boundColors[4] = {};

private:
    // The length is passed along with the characters, so the whole line is copied into a
    // std::string without searching for its end.
    void Record(const CoreString& line) { calls.emplace_back(line.c_str(), line.size()); }
};
