#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include <GLES3/gl3.h>

// The part of an OpenGL ES device's state record that the shared GL code
// reads and writes. Thread that owns the GL context.

constexpr int kTextureDimensionCube = 4;
constexpr int kMaxTextureUnitsGLES = 32;

// Texture-coordinate generation: 0 none, 1 sphere map, 2 object linear,
// 3 eye linear, 4 cube reflection, 5 cube normal.
enum TexGenMode : int32_t {
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};

struct TextureUnitStateGLES {
    Matrix4x4f textureMatrix;
    float environmentColor[4];
    float mipBias;
    int32_t boundTexture;
    uint32_t colorCombiner;  // packed combiner words (FixedFunctionState.h)
    uint32_t alphaCombiner;
    int32_t dimension;       // 4: cube
    int32_t texGen;          // TexGenMode, -1 unknown
    uint8_t identityMatrix;
    uint8_t projected;
    uint8_t positionNeeded;
    uint8_t normalNeeded;
};

struct DeviceStateGLES {
    int32_t currentProgram = -1;  // GL program name, -1 unknown
    GfxPrimitiveType topology = GfxPrimitiveType::Triangles;
    TextureUnitStateGLES textureUnits[kMaxTextureUnitsGLES];

    // What the fixed-function state key reads.
    bool lightingEnabled = false;
    bool separateSpecular = false;
    int32_t colorMaterial = 0;  // 0 none, 1 emission, 2 ambient and diffuse
    bool vertexColorPresent = true;
    int32_t lightCount = 0;
    int32_t lightTypes[8] = {};  // 0 spot, 1 directional, 2 point
    int32_t textureStageCount = 0;
    int32_t alphaTest = 0;  // compare code, 0 none
};

// glUseProgram unless the program is the cached current one.
void UseProgramCached(DeviceStateGLES& state, GLuint program);
// The topology of the coming draw.
void SetCurrentTopology(DeviceStateGLES& state, GfxPrimitiveType topology);
// Puts a unit record in its unknown state, so that every next setting is sent.
void ResetTextureUnitState(TextureUnitStateGLES& unit);
// Stores the generation mode and what it needs of the vertex.
void SetTextureUnitTexGen(TextureUnitStateGLES& unit, TexGenMode mode);
