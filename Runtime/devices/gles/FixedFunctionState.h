#pragma once

#include <cstdint>

struct DeviceStateGLES;

// The fixed-function state of a draw condensed into a small record, from
// which the GL devices generate and cache a GLSL program (FixedFunctionGLSL.h).
//
// Packed combiner word of a texture stage: bits 0-1 source of operand B,
// 2-7 its modifier; bits 8-15 the operation when bit 15 is clear; with bit 15
// set, bits 8-9 source of operand C, bits 11-12 its modifier ((word >> 10) & 6
// | 1) and bits 13-14 the three-operand form (0 lerp, 1 multiply-add,
// 2 unsupported, 3 multiply-subtract); bits 16-17 source of operand A, 18-23
// its modifier; bits 24-31 the scale.
struct FixedFunctionState {
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGen[8];         // TexGenMode of each stage
    uint32_t lightTypes;       // 4 bits a light: 0 spot, 1 directional, 2 point
    uint32_t textureMatrices;  // 2 bits a stage: transformed, projected
    uint16_t flags;
    uint8_t cubeStages;        // bit i: stage i samples a cube texture
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t fogMode;           // 0 none, 1 linear, 2 exp, 3 exp2
    uint8_t alphaTest;         // compare code, 0 none

    enum Flags : uint16_t {
        kLighting = 1 << 0,
        kSeparateSpecular = 1 << 1,
        kAllLightsDirectional = 1 << 2,
        kDrawingPoints = 1 << 3,
        kNoVertexColor = 1 << 4,
        kColorMaterialAmbientDiffuse = 1 << 5,
        kColorMaterialEmission = 1 << 6,
        kHasNormals = 1 << 8,
    };

    bool StageNeedsMatrix(int stage) const
    {
        return ((textureMatrices >> (2 * stage)) & 1) != 0 || ((cubeStages >> stage) & 1) != 0;
    }
};

// The three orders of records the shader and program caches use: the record's
// scalar fields in the order each comparison lists them, packed into two
// words, then texture generation (signed), colour and alpha combiner of each
// stage below the stage count. Inline: every fixed-function draw looks its
// program up.
struct FixedFunctionHead {
    uint64_t high;
    uint64_t low;

    static FixedFunctionHead Vertex(const FixedFunctionState& s)
    {
        return {uint64_t(s.lightTypes) << 32 | s.textureMatrices,
                uint64_t(s.cubeStages) << 40 | uint64_t(s.stageCount) << 32 | uint64_t(s.lightCount) << 24 |
                    uint64_t(s.fogMode) << 16 | s.flags};
    }
    static FixedFunctionHead Fragment(const FixedFunctionState& s)
    {
        return {0, uint64_t(s.cubeStages) << 24 | uint64_t(s.stageCount) << 16 | uint64_t(s.fogMode) << 8 |
                       s.alphaTest};
    }
    static FixedFunctionHead Program(const FixedFunctionState& s)
    {
        return {uint64_t(s.lightTypes) << 32 | s.textureMatrices,
                uint64_t(s.cubeStages) << 48 | uint64_t(s.stageCount) << 40 | uint64_t(s.lightCount) << 32 |
                    uint64_t(s.fogMode) << 24 | uint64_t(s.alphaTest) << 16 | s.flags};
    }
    // Equal heads mean equal stage counts.
    static bool Less(const FixedFunctionHead& ha, const FixedFunctionHead& hb, const FixedFunctionState& a,
                     const FixedFunctionState& b)
    {
        if (ha.high != hb.high)
            return ha.high < hb.high;
        if (ha.low != hb.low)
            return ha.low < hb.low;
        for (int i = 0; i < a.stageCount && i < 8; ++i) {
            if (a.texGen[i] != b.texGen[i])
                return a.texGen[i] < b.texGen[i];
            if (a.colorCombiners[i] != b.colorCombiners[i])
                return a.colorCombiners[i] < b.colorCombiners[i];
            if (a.alphaCombiners[i] != b.alphaCombiners[i])
                return a.alphaCombiners[i] < b.alphaCombiners[i];
        }
        return false;
    }
};

struct FixedFunctionVertexLess {
    bool operator()(const FixedFunctionState& a, const FixedFunctionState& b) const
    {
        return FixedFunctionHead::Less(FixedFunctionHead::Vertex(a), FixedFunctionHead::Vertex(b), a, b);
    }
};
struct FixedFunctionFragmentLess {
    bool operator()(const FixedFunctionState& a, const FixedFunctionState& b) const
    {
        return FixedFunctionHead::Less(FixedFunctionHead::Fragment(a), FixedFunctionHead::Fragment(b), a, b);
    }
};
struct FixedFunctionProgramLess {
    bool operator()(const FixedFunctionState& a, const FixedFunctionState& b) const
    {
        return FixedFunctionHead::Less(FixedFunctionHead::Program(a), FixedFunctionHead::Program(b), a, b);
    }
};

// A record with its program-order head worked out once: the key of the
// linked-program cache, so that a lookup compares two stored words per node
// before it looks at any stage.
struct FixedFunctionProgramKey {
    FixedFunctionHead head;
    FixedFunctionState state;

    explicit FixedFunctionProgramKey(const FixedFunctionState& s) : head(FixedFunctionHead::Program(s)), state(s) {}
    bool operator<(const FixedFunctionProgramKey& other) const
    {
        return FixedFunctionHead::Less(head, other.head, state, other.state);
    }
};

// Fills the record from the device state: every byte starts at 255, the
// texture generation, cube bits and matrix bits at 0, so unused entries keep
// all bits set. fogMode -1 counts as no fog.
void BuildFixedFunctionState(const DeviceStateGLES& state, const int& fogMode, FixedFunctionState& out);
