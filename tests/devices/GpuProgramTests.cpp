#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GpuProgram.h"

namespace {

// The first error message of the output, "" when there is none.
std::string FirstError(const CreateGpuProgramOutput& out)
{
    if (!out.errors || out.errors->IsEmpty())
        return "";
    return out.errors->GetEntries().begin()->message.c_str();
}

}  // namespace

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
        CreateGpuProgramOutput out;
        ConsoleCapture console;
        EXPECT_EQ(device.CreateGpuProgram(CoreString(c.text), out), nullptr) << c.text;
        EXPECT_EQ(ConsoleCapture::Text(), c.printed) << c.text;
        EXPECT_EQ(FirstError(out), c.error) << c.text;
        EXPECT_EQ(out.outputKind, 0);
    }
}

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
        SetCurrentGfxDevice(nullptr);
    }
}

TEST(GpuProgramTest, DestroyingANullProgramDoesNothing)
{
    GfxDeviceNull device;
    device.DestroyGpuProgram(nullptr);
    device.DestroyGpuProgram(new GpuProgram);
}
