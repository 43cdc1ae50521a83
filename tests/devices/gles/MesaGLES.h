#pragma once

#include <string>
#include <vector>

#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/FixedFunctionGLSL.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GlslGpuProgramGLES.h"
#include "TemporaryFolder.h"

class GfxDevice;

// An OpenGL ES context of one version on Mesa's software rasteriser, with the
// driver's own shader cache in a fresh folder and the entry points the
// program code takes from the device loaders filled in.
class MesaGLES {
public:
    explicit MesaGLES(int majorVersion);

    // Links a program from two stage texts; 0 when a stage does not compile
    // or the program does not link.
    static GLuint Link(const std::string& vertex, const std::string& fragment);

    // Runs one test of this program in a process of its own with extra
    // environment entries; its exit status.
    static int RunInChildProcess(const std::string& test, const std::vector<std::string>& environment);

    bool started = false;

private:
    TemporaryFolder m_DriverCache;
};

// What a context loss takes away, for tests that simulate one after
// ReportGLESContextLost: every GL program and shader, and with
// alsoBuffersAndTextures every buffer, texture, vertex array and transform
// feedback object, whose name is below 4096. Framebuffers and renderbuffers
// stay, so that the test's screen does.
void DeleteGLObjectsOfALostContext(bool alsoBuffersAndTextures);

// Fixed-function records covering lights 0-5 of each type, stages 0-8 with
// cube, generation, matrix and projection bits, every fog mode and every
// alpha-test code.
std::vector<FixedFunctionState> FixedFunctionKeyTable();

// Identity projection, view and world matrices and no culling, so that
// positions given in clip space are drawn where they are.
void SetClipSpaceTransforms(GfxDevice& device);

// Draws the built-in shape `shape` around (x, y, z) under fixed-function
// lighting: a grey material with a green-blue emissive colour, grey ambient and
// one white directional light shining down -z. Lighting stays on afterwards.
void DrawLitImmediateShape(GfxDevice& device, int shape, float x, float y, float z, float size);
