#pragma once

#include <cstdint>

// A texture stage's combiner word (a colour or alpha word of a
// FixedFunctionState) taken apart, for the shader generators of every
// shading language.
//
// Operations: 0 replace, 1 modulate, 2 add, 3 signed add, 4 subtract,
// 5 lerp by C, 6 dot3 into all channels, 7 dot3 into colour, 8 A * C + B,
// 9 A * C - B. Sources: 0 previous stage, 1 texture, 2 the stage's constant
// colour, 3 the vertex colour. Modifiers 0-3: colour, alpha, one minus
// colour, one minus alpha.
struct FixedFunctionCombiner {
    // The operation of the three-operand form no generator supports.
    static constexpr int kUnsupportedOperation = 10;

    int sourceA, modifierA, sourceB, modifierB, sourceC, modifierC;
    int operation;
    int scale;
    // Which three-operand form the word uses, -1 for a two-operand word.
    int threeOperandForm;
};

FixedFunctionCombiner DecodeFixedFunctionCombiner(uint32_t word);

// The swizzle an operand with `modifier` takes for a combiner line's
// `target` (0 all four channels, 1 colour, 2 alpha); empty for a modifier
// above 3.
const char* CombinerOperandSwizzle(int target, int modifier);
