/*
 * Builds a fixed-function program from two shader names on the recording GL table, where linking
 * does not succeed, and checks the calls made. Construction binds attribute locations, attaches
 * both shaders and deletes the failed program; Apply and destruction afterwards must leave the
 * call list empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionProgramGLES.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

using Calls = std::vector<std::string>;

// The recording table reports nothing linked: the program is deleted, the
// shaders are left to their caches, and the object draws nothing.
TEST(FixedFunctionProgramGLESTest, AProgramThatDoesNotLinkIsDeletedAndAppliesNothing)
{
    GetGraphicsCaps() = GraphicsCaps();
    // Limits the attribute table: rows for location 8 and up get no bind call, since GL rejects an
    // index at or past the limit.
    GetGraphicsCaps().maxVertexAttribs = 8;
    RecordingGL gl;
    ConsoleCapture console;
    auto program = std::make_unique<FixedFunctionProgramGLES>(21, 22);
    EXPECT_EQ(program->Program(), 0u);
    const Calls binds = gl.CallsTo("glBindAttribLocation");
    ASSERT_EQ(binds.size(), 8u) << "locations 0-7 of the twelve rows; the unused row has none";
    EXPECT_EQ(binds.front(), "glBindAttribLocation(1, 0, p)");
    EXPECT_EQ(binds.back(), "glBindAttribLocation(1, 7, p)");
    EXPECT_EQ(gl.CallsTo("glAttachShader"), (Calls{"glAttachShader(1, 21)", "glAttachShader(1, 22)"}));
    EXPECT_EQ(gl.CallsTo("glDeleteProgram"), Calls{"glDeleteProgram(1)"});

    gl.Calls().clear();
    DeviceStateGLES state;
    UniformBufferSetGLES buffers;
    program->Apply(state, BuiltinShaderParamValues(), buffers);
    // Destroyed while the recording table is still in place, so a second delete would show.
    program.reset();
    EXPECT_TRUE(gl.Calls().empty());
}

}  // namespace
