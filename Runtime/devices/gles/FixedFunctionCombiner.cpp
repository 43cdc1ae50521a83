/*
 * Unpacks a 32-bit combiner word into operands, operation and scale, and picks the swizzle that
 * fits an operand to the width of its target.
 */
#include "Runtime/devices/gles/FixedFunctionCombiner.h"

FixedFunctionCombiner DecodeFixedFunctionCombiner(uint32_t word)
{
    FixedFunctionCombiner c;
    // B takes bits 0-7, the operation 8-15, A 16-23 and the scale 24-31. 0x01010100 is therefore
    // texture times previous stage, scale 1.
    c.sourceB = word & 3;
    c.modifierB = (word >> 2) & 63;
    c.sourceA = (word >> 16) & 3;
    c.modifierA = (word >> 18) & 63;
    c.scale = static_cast<int>(word >> 24);
    c.operation = (word >> 8) & 255;
    c.sourceC = 0;
    c.modifierC = 0;
    c.threeOperandForm = -1;
    // Bit 15 turns the operation byte into operand C plus a form number. 0xA100 in the low half
    // gives form 1 (A * C + B) with C the texture. The forced low bit makes modifierC odd, so C is
    // read as alpha.
    if ((word & 0x8000u) != 0) {
        c.sourceC = (word >> 8) & 3;
        c.modifierC = static_cast<int>(((word >> 10) & 6) | 1);
        c.threeOperandForm = (word >> 13) & 3;
        static constexpr int kThreeOperand[4] = {5, 8, FixedFunctionCombiner::kUnsupportedOperation, 9};
        c.operation = kThreeOperand[c.threeOperandForm];
    }
    return c;
}

const char* CombinerOperandSwizzle(int target, int modifier)
{
    if (modifier > 3)
        return "";
    // Modifiers 1 and 3 spread alpha over the target's width; the inversion in 2 and 3 is left to
    // the caller.
    const bool alpha = modifier == 1 || modifier == 3;
    if (target == 0)
        return alpha ? ".aaaa" : ".rgba";
    if (target == 1)
        return alpha ? ".aaa" : ".rgb";
    return ".a";
}
