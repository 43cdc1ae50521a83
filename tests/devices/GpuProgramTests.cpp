/*
 * Checks how GPU program texts are judged and how a texture binding reaches the device, without a
 * graphics driver. The program tests run a null device under a chosen renderer and compare three
 * channels: the return value, the console text and the error list of the output. The support test
 * has to install its device as the current one, because the question it asks names no device. The
 * binding test does the same through a recording device, whose constructor installs it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GpuProgram.h"
#include "RecordingGfxDevice.h"

namespace {

// The first error message of the output, "" when there is none.
std::string FirstError(const CreateGpuProgramOutput& out)
{
    // The error list may be absent as well as empty; both count as no error, so the tables can use
    // "" for either.
    if (!out.errors || out.errors->IsEmpty())
        return "";
    return out.errors->GetEntries().begin()->message.c_str();
}

}  // namespace

// No case yields a program. Unrecognized texts are quoted up to ten characters, so
// "0123456789abc..." is reported as "0123456789 ...". "!!error" has to match as a whole, since
// "!!errors" is unrecognized, while "!!ATIfs1.0 x" is matched by its start.
TEST(GpuProgramTest, ProgramTextsAreReportedByTheirPrefix)
{
    struct Case {
        GfxRenderer renderer;
        const char* text;
        const char* printed;
        const char* error;
    };
    const Case cases[] = {
        {GfxRenderer::OpenGLES20, "!!GLES3void main(){}", "", ""},
        {GfxRenderer::OpenGLES30, "!!GLESvoid main(){}", "", ""},
        {GfxRenderer::OpenGLES30, "!!ARBvp1.0 MOV", "", ""},
        {GfxRenderer::OpenGLES30, "ps_2_0 mov", "", ""},
        {GfxRenderer::OpenGLES30, "abcd", "", "Unrecognized program string: abcd ..."},
        {GfxRenderer::OpenGLES30, "0123456789abcdefghijklmnopqrst", "", "Unrecognized program string: 0123456789 ..."},
        {GfxRenderer::OpenGLES30, "", "", "Empty program string"},
        {GfxRenderer::OpenGLES30, "!!error", "Shader had programs with errors, disabling subshader\n", ""},
        {GfxRenderer::OpenGLES30, "!!errors", "", "Unrecognized program string: !!errors ..."},
        {GfxRenderer::OpenGLES30, "!!ATIfs1.0 x", "@TODO: found ATIfs1.0 shader; those are not supported anymore\n",
         ""},
    };
    for (const Case& c : cases) {
        GfxDeviceNull device(c.renderer);
        // A fresh output for each case, so that FirstError cannot pick up a message left by the
        // case before.
        CreateGpuProgramOutput out;
        ConsoleCapture console;
        EXPECT_EQ(device.CreateGpuProgram(CoreString(c.text), out), nullptr) << c.text;
        EXPECT_EQ(ConsoleCapture::Text(), c.printed) << c.text;
        EXPECT_EQ(FirstError(out), c.error) << c.text;
        EXPECT_EQ(out.outputKind, 0);
    }
}

// An unknown text such as "abcd" counts as supported, and GLES and GLES3 programs exclude each
// other: "!!GLESx" passes on OpenGLES20 and fails on OpenGLES30.
TEST(GpuProgramTest, SupportFollowsTheRendererOfTheCurrentDevice)
{
    struct Case {
        GfxRenderer renderer;
        const char* text;
        bool supported;
    };
    const Case cases[] = {
        {GfxRenderer::OpenGLES30, "abcd", true},          {GfxRenderer::OpenGLES30, "!!GLES3x", true},
        {GfxRenderer::OpenGLES20, "!!GLES3x", false},     {GfxRenderer::OpenGLES20, "!!GLESx", true},
        {GfxRenderer::OpenGLES30, "!!GLESx", false},      {GfxRenderer::OpenGLES30, "!!GLSL", false},
        {GfxRenderer::OpenGLES30, "vs_2_0", false},       {GfxRenderer::OpenGLES30, "metal_vs", false},
        {GfxRenderer::Metal, "metal_fs", true},           {GfxRenderer::None, "!!ARBfp1.0", true},
        {GfxRenderer::None, "vs_2_0", true},
    };
    for (const Case& c : cases) {
        GfxDeviceNull device(c.renderer);
        SetCurrentGfxDevice(&device);
        EXPECT_EQ(IsGpuProgramSupported(c.text), c.supported) << c.text << " on " << static_cast<int>(c.renderer);
        // The device dies at the end of this pass, so the current pointer is cleared first.
        // EXPECT_EQ does not leave the loop, so this also runs after a failed case.
        SetCurrentGfxDevice(nullptr);
    }
}

TEST(GpuProgramTest, DestroyingANullProgramDoesNothing)
{
    GfxDeviceNull device;
    device.DestroyGpuProgram(nullptr);
    struct EmptyProgram : GpuProgram {
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };
    // Ownership goes to the device with this call; the test keeps no pointer and deletes nothing.
    device.DestroyGpuProgram(new EmptyProgram);
}

TEST(GpuProgramTest, ATextureBindingSetsTheTextureAndTheTransformOfTheFirstEightUnits)
{
    struct TransformRecordingDevice : RecordingGfxDevice {
        // The base recorder has no line for this call, so it is added here, with matrix[12]
        // standing for the whole matrix.
        void SetTextureTransform(int unit, int32_t dimension, int32_t texGenMode, bool identity,
                                 const float matrix[16]) override
        {
            const CoreString line = PrintfToString("SetTextureTransform %d %d %d %d %g", unit, dimension, texGenMode,
                                                   identity, matrix[12]);
            calls.emplace_back(line.c_str(), line.size());
        }
    };
    Tintscript::TexEnvData texEnv{};
    texEnv.textureID = 12;
    texEnv.mipBias = -0.5f;
    // The flags pack three values: 3 is the dimension, 2 << 4 the texgen mode and 0x100 the
    // identity mark, which come back as "3 2 1" in the transform line.
    texEnv.flags = 3 | 2 << 4 | 0x100;
    texEnv.matrix[12] = 0.25f;
    ApplyTextureBinding(0, 0, texEnv);  // no device: nothing happens
    struct Case {
        int unit;
        std::vector<std::string> calls;
    };
    // Comparing whole lists also fixes the order, texture before transform. Unit 7 is the last
    // with a transform; unit 8 gets the texture alone.
    const Case cases[] = {
        {0, {"SetTexture 2 0 4 12 3 -0.5", "SetTextureTransform 0 3 2 1 0.25"}},
        {7, {"SetTexture 2 7 4 12 3 -0.5", "SetTextureTransform 7 3 2 1 0.25"}},
        {8, {"SetTexture 2 8 4 12 3 -0.5"}},
    };
    for (const Case& c : cases) {
        TransformRecordingDevice device;
        ApplyTextureBinding(c.unit, 4, texEnv);
        EXPECT_EQ(device.calls, c.calls) << c.unit;
    }
}
