/*
 * Checks compute buffers and compute shaders by the calls they make on a recording graphics
 * device. A test clears the device's call list, performs one step and compares the recorded
 * strings, so both the order of calls and their arguments count. Shaders are filled in by hand or
 * read from a stream, and OnAwake then creates their device objects and destruction releases them.
 * Buffers take numbered device handles, and those numbers appear in the recorded calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/shading/ComputeBuffer.h"
#include "Runtime/shading/ComputeShader.h"
#include "tests/core/objects/ObjectTestSupport.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/shading/ObjectStream.h"

namespace {

using ComputeCalls = std::vector<std::string>;

// Googletest makes a new fixture for each test, so every test starts with its own device and an
// empty call list. The device is not handed to buffers or shaders, yet it records their calls, so
// it has to exist before they are used.
class ComputeTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadID();
        StartObjectRuntime();
    }

    // The caller owns the shader and ends it with DestroyObjectAndFree.
    static ComputeShader* MakeShader()
    {
        return static_cast<ComputeShader*>(
            Object::CreateByClassID(ClassIDs::ComputeShader, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
    static ComputeShaderResource Resource(const char* name, int32_t bindPoint)
    {
        ComputeShaderResource resource;
        resource.name.id = ShaderPropertyID::FromName(name);
        resource.bindPoint = bindPoint;
        return resource;
    }
    static ComputeShaderCB ConstantBuffer(const char* name, int32_t byteSize)
    {
        ComputeShaderCB cb;
        cb.name.id = ShaderPropertyID::FromName(name);
        cb.byteSize = byteSize;
        return cb;
    }

    RecordingGfxDevice device;
};

}  // namespace

TEST_F(ComputeTest, BuffersTakeDeviceHandlesAndPassWholeElements)
{
    ComputeBuffer first, second, counter;
    // Two elements of 4 bytes. The third argument is the buffer's type; type 2, used for counter,
    // has a count that CopyCount can read.
    first.InitBuffer(2, 4, 0);
    second.InitBuffer(2, 4, 0);
    counter.InitBuffer(1, 4, 2);
    EXPECT_EQ(first.GetHandle(), 1);
    EXPECT_EQ(second.GetHandle(), 2);
    EXPECT_EQ(ComputeBuffer::CountLive(), 3u);

    const uint8_t data[16] = {};
    struct Case {
        size_t size;
        const char* passed;  // null: nothing reaches the device
    };
    // Sizes are rounded down to whole 4-byte elements: 10 bytes pass 8 and 7 pass 4. With 3 or 0
    // bytes no element is complete, and the device is not called.
    const Case cases[] = {{10, "SetComputeBufferData 2 8"}, {7, "SetComputeBufferData 2 4"},
                          {3, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        device.calls.clear();
        second.SetData(data, c.size);
        EXPECT_EQ(device.calls, c.passed != nullptr ? ComputeCalls{c.passed} : ComputeCalls{});
    }

    device.calls.clear();
    ComputeBuffer::CopyCount(&first, &second, 4);  // type 0 has no counter
    ComputeBuffer::CopyCount(nullptr, &second, 4);
    ComputeBuffer::CopyCount(&counter, &second, 4);
    // The numbers are the source handle, the destination handle and the offset. The two calls
    // before, with a source of type 0 and a null source, add nothing.
    EXPECT_EQ(device.calls, ComputeCalls{"CopyComputeBufferCount 3 2 4"});

    device.calls.clear();
    // Destroying releases the buffer and then its ID, and the handle becomes 0. The SetData and
    // CopyCount that follow must not reach the device with the old handle 2.
    second.DestroyBuffer();
    second.SetData(data, 8);
    ComputeBuffer::CopyCount(&counter, &second, 0);
    EXPECT_EQ(device.calls, (ComputeCalls{"DestroyComputeBuffer 2", "FreeComputeBufferID 2"}));
    EXPECT_EQ(second.GetHandle(), 0);
    EXPECT_EQ(ComputeBuffer::CountLive(), 2u);
}

TEST_F(ComputeTest, KernelsGetNullProgramsBindingsAndOneZeroedConstantBlock)
{
    ComputeShader* shader = MakeShader();
    shader->SetName("Blur");
    shader->GetConstantBuffers() = {ConstantBuffer("Params", 32), ConstantBuffer("Extra", 20)};
    ComputeShaderKernel kernel;
    kernel.name.id = ShaderPropertyID::FromName("CSMain");
    // The kernel binds Extra but not Params, and names one buffer the shader does not have.
    kernel.cbs = {Resource("Extra", 3), Resource("Unknown", 9)};
    kernel.textures = {Resource("_Source", 5)};
    kernel.builtinSamplers = {ComputeShaderBuiltinSampler{7, 2}};
    kernel.outBuffers = {Resource("_Result", 1)};
    // Five bytes on purpose: the stream needs padding, yet the device must still be given a length
    // of 5.
    kernel.code = {1, 2, 3, 4, 5};
    shader->GetKernels() = {kernel};

    // The stream form round-trips, the code padded to 4 bytes.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*shader);
    ComputeShader* loaded = MakeShader();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
    EXPECT_EQ(bytes.size() % 4, 0u);

    device.calls.clear();
    loaded->OnAwake(0);
    EXPECT_EQ(device.calls, (ComputeCalls{"CreateComputeProgram 5", "CreateComputeConstantBuffers 2 32 20"}));
    ASSERT_EQ(loaded->GetKernelCount(), 1);
    const ComputeShader::KernelRecord& record = loaded->GetKernelRecord(0);
    // The recording device hands out no real program, so the record holds an invalid one while the
    // bindings are still filled in.
    EXPECT_FALSE(record.program.IsValid());
    // Indexed by the shader's constant buffers, not by the kernel's list: Params is unused and
    // gets -1, Extra gets its bind point 3. Unknown matches no buffer and leaves no trace.
    EXPECT_EQ(record.constantBufferBindPoints[0], -1);
    EXPECT_EQ(record.constantBufferBindPoints[1], 3);
    EXPECT_EQ(record.textureBindPoints[0], 5);
    // Two values share one integer, the second in the low 16 bits and the first above: 2 + 7 *
    // 65536 = 458754.
    EXPECT_EQ(record.builtinSamplers[0], 2u | (7u << 16));
    EXPECT_EQ(record.outBufferBindPoints[0], 1);
    // The buffers lie one after another in a single block: Params takes bytes 0 to 31 and Extra
    // starts at 32, for 32 + 20 = 52 bytes.
    EXPECT_EQ(loaded->GetConstantBufferOffset(1), 32);
    EXPECT_EQ(loaded->GetConstantBufferData(), std::vector<uint8_t>(52, 0));

    device.calls.clear();
    DestroyObjectAndFree(loaded);
    EXPECT_EQ(device.calls, (ComputeCalls{"DestroyComputeProgram", "DestroyComputeConstantBuffers 2"}));
    DestroyObjectAndFree(shader);
}

TEST_F(ComputeTest, AShaderWithoutKernelsLoadsAndReleasesCleanly)
{
    ComputeShader* shader = MakeShader();
    // The stream is the name followed by two zero counts.
    ReadObjectBytes(*shader, StreamBuilder().Str("Empty").U32(0).U32(0).bytes);
    shader->OnAwake(0);
    EXPECT_STREQ(shader->GetName(), "Empty");
    EXPECT_EQ(shader->GetKernelCount(), 0);
    EXPECT_TRUE(shader->GetConstantBufferData().empty());
    DestroyObjectAndFree(shader);
    // The call list is not cleared in this test, so it covers loading, waking and destroying: none
    // of them may touch the device.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(ComputeTest, ShadersPastABindingLimitAreRefused)
{
    struct Case {
        const char* message;
        void (*fill)(ComputeShader&);
    };
    // Each case breaks one limit, mostly by one: 17 where 16 fit, or 65537 bytes where 65536 do.
    // The -4 case shows that a negative size is refused as well, not just one that is too large.
    const Case cases[] = {
        {"Compute shader 'Big' has 17 constant buffers; at most 16 are supported.",
         [](ComputeShader& s) { s.GetConstantBuffers().resize(17); }},
        {"Compute shader 'Big' has a constant buffer of 65537 bytes; at most 65536 are supported.",
         [](ComputeShader& s) { s.GetConstantBuffers().resize(1); s.GetConstantBuffers()[0].byteSize = 65537; }},
        {"Compute shader 'Big' has a constant buffer of -4 bytes; at most 65536 are supported.",
         [](ComputeShader& s) { s.GetConstantBuffers().resize(1); s.GetConstantBuffers()[0].byteSize = -4; }},
        {"Compute shader 'Big' has 17 textures in a kernel; at most 16 are supported.",
         [](ComputeShader& s) { s.GetKernels().resize(1); s.GetKernels()[0].textures.resize(17); }},
        {"Compute shader 'Big' has 17 built-in samplers in a kernel; at most 16 are supported.",
         [](ComputeShader& s) { s.GetKernels().resize(1); s.GetKernels()[0].builtinSamplers.resize(17); }},
        {"Compute shader 'Big' has 17 input buffers in a kernel; at most 16 are supported.",
         [](ComputeShader& s) { s.GetKernels().resize(1); s.GetKernels()[0].inBuffers.resize(17); }},
        {"Compute shader 'Big' has 17 output buffers in a kernel; at most 16 are supported.",
         [](ComputeShader& s) { s.GetKernels().resize(1); s.GetKernels()[0].outBuffers.resize(17); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ComputeShader* shader = MakeShader();
        shader->SetName("Big");
        c.fill(*shader);
        ConsoleCapture log;
        device.calls.clear();
        // A refused shader reports the problem once, ends up without kernels and creates nothing
        // on the device. It must still be possible to destroy it afterwards.
        shader->OnAwake(0);
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u);
        EXPECT_EQ(shader->GetKernelCount(), 0);
        EXPECT_TRUE(device.calls.empty());
        DestroyObjectAndFree(shader);
    }
}
