/*
 * Keeps a CPU-side record of GL state so that a program already in use is not bound again. The
 * reset fills a texture unit's record with marker values, and the texture-generation setter works
 * out which vertex inputs the mode needs.
 */
#include "Runtime/devices/gles/DeviceStateGLES.h"

#include "Runtime/devices/gles/GLFunctions.h"

// The cache is compared only with itself, so code that calls glUseProgram directly must also
// update currentProgram, or the next call here may be skipped.
void UseProgramCached(DeviceStateGLES& state, GLuint program)
{
    if (state.currentProgram == static_cast<int32_t>(program))
        return;
    GL().glUseProgram(program);
    state.currentProgram = static_cast<int32_t>(program);
}

void SetCurrentTopology(DeviceStateGLES& state, GfxPrimitiveType topology)
{
    state.topology = topology;
}

void ResetTextureUnitState(TextureUnitStateGLES& unit)
{
    // The identity matrix goes together with identityMatrix = 1 below; change both or neither.
    unit.textureMatrix.MakeIdentity();
    for (float& channel : unit.environmentColor)
        channel = -1.0f;
    unit.mipBias = 1000000.0f;
    unit.boundTexture = -1;
    unit.colorCombiner = 0xFFFFFFFFu;
    unit.alphaCombiner = 0xFFFFFFFFu;
    unit.dimension = 0;
    unit.texGen = -1;
    unit.identityMatrix = 1;
    unit.projected = 0;
    unit.positionNeeded = 0;
    unit.normalNeeded = 0;
}

void SetTextureUnitTexGen(TextureUnitStateGLES& unit, TexGenMode mode)
{
    unit.texGen = mode;
    unit.positionNeeded = mode == kTexGenObject || mode == kTexGenEyeLinear;
    unit.normalNeeded = mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}
