/*
 * Condenses the device state into the record that shaders are generated from and programs are
 * looked up by. Values that make no difference to the shaders are folded together, so that draws
 * differing only in them share a program. Flags, cube bits and matrix bits are gathered in locals
 * and stored once complete, because the record itself starts with all bits set.
 */
#include "Runtime/devices/gles/FixedFunctionState.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"

void BuildFixedFunctionState(const DeviceStateGLES& state, const int& fogMode, FixedFunctionState& out)
{
    std::memset(&out, 255, sizeof(out));
    std::memset(out.texGen, 0, sizeof(out.texGen));

    uint16_t flags = 0;
    if (state.lightingEnabled) {
        flags = FixedFunctionState::kLighting;
        // Eight is the most that fits, at 4 bits a light in a 32-bit word.
        const int lights = state.lightCount < 0 ? 0 : (state.lightCount > 8 ? 8 : state.lightCount);
        out.lightCount = static_cast<uint8_t>(lights);
        uint32_t types = 0xFFFFFFFFu;
        // With no lights this stays true, so lighting with a count of 0 also sets
        // kAllLightsDirectional.
        bool allDirectional = true;
        for (int i = 0; i < lights; ++i) {
            const uint32_t type = static_cast<uint32_t>(state.lightTypes[i]) & 15u;
            // Clears the light's 4 bits, then sets them: types 1 and 2 for lights 0 and 1 give
            // 0xFFFFFF21.
            types = (types & ~(15u << (4 * i))) | type << (4 * i);
            allDirectional = allDirectional && type == 1;
        }
        out.lightTypes = types;
        if (allDirectional)
            flags |= FixedFunctionState::kAllLightsDirectional;
        if (state.separateSpecular)
            flags |= FixedFunctionState::kSeparateSpecular;
        if (state.colorMaterial == 1)
            flags |= FixedFunctionState::kColorMaterialEmission;
        else if (state.colorMaterial == 2)
            flags |= FixedFunctionState::kColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    } else {
        // Replaces the 255 left by the fill; lightTypes keeps all bits set, the same for every
        // unlit draw.
        out.lightCount = 0;
    }
    if (!state.vertexColorPresent)
        flags |= FixedFunctionState::kNoVertexColor;

    const int stages = state.textureStageCount < 0 ? 0 : (state.textureStageCount > 8 ? 8 : state.textureStageCount);
    out.stageCount = static_cast<uint8_t>(stages);
    uint8_t cubeStages = 0;
    uint32_t matrices = 0;
    for (int i = 0; i < stages; ++i) {
        const TextureUnitStateGLES& unit = state.textureUnits[i];
        if (unit.dimension == kTextureDimensionCube)
            cubeStages |= static_cast<uint8_t>(1 << i);
        out.colorCombiners[i] = unit.colorCombiner;
        out.alphaCombiners[i] = unit.alphaCombiner;
        out.texGen[i] = unit.texGen;
        // Generated coordinates count as transformed even with an identity matrix. Stage 1,
        // transformed and projected, adds 4 and 8.
        if (!unit.identityMatrix || unit.texGen > 0)
            matrices |= 1u << (2 * i);
        if (unit.projected)
            matrices |= 2u << (2 * i);
    }
    out.cubeStages = cubeStages;
    out.textureMatrices = matrices;

    out.fogMode = static_cast<uint8_t>(fogMode == -1 ? 0 : fogMode);
    const int alpha = state.alphaTest;
    // These codes all become 0, as does any code when the GPU has the QCOM alpha test, so the
    // shader carries no test of its own.
    const bool noTest = alpha == 255 || alpha == 0 || alpha == 8 || GetGraphicsCaps().hasQcomAlphaTest;
    out.alphaTest = noTest ? 0 : static_cast<uint8_t>(alpha);
    if (state.topology == GfxPrimitiveType::Points)
        flags |= FixedFunctionState::kDrawingPoints;
    out.flags = flags;
}
