#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

// A device stand-in for the OpenGL ES 3.0 vertex buffers: logs each draw's
// preparation ("prepare color8=1 topology=0"), answers the texture-generation
// masks it is given and adds the counts up.
class VertexDrawHostStub : public VertexDrawHostGLES30 {
public:
    void PrepareVertexDraw(bool colorFromByteChannel, GfxPrimitiveType topology) override
    {
        prepared.push_back("prepare color8=" + std::to_string(colorFromByteChannel) +
                           " topology=" + std::to_string(static_cast<int>(topology)));
    }
    uint32_t TexGenPositionUnits() override { return positionUnits; }
    uint32_t TexGenNormalUnits() override { return normalUnits; }
    void CountDraw(int primitiveCount, int vertexCount, int64_t nanoseconds) override
    {
        ++drawCalls;
        primitives += primitiveCount;
        vertices += vertexCount;
        drawNanoseconds += nanoseconds;
    }

    std::vector<std::string> prepared;
    uint32_t positionUnits = 0;
    uint32_t normalUnits = 0;
    int drawCalls = 0;
    int primitives = 0;
    int vertices = 0;
    int64_t drawNanoseconds = 0;
};
