/*
 * Splits a combiner word into operands, operation and scale by shifts and masks, then tells from
 * the decoded sources whether a stage needs its texture.
 */
#include "Runtime/geometry/mesh/CombinerWord.h"

namespace {

// Operations of the three-operand form by their index in bits 13-14.
constexpr uint32_t kThreeOperandOperations[4] = {5, 8, 10, 9};
constexpr uint32_t kThreeOperandBit = 1u << 15;

}  // namespace

CombinerWord CombinerWord::Decode(uint32_t word)
{
    CombinerWord decoded;
    decoded.source[0] = (word >> 16) & 3u;
    decoded.modifier[0] = (word >> 18) & 63u;
    decoded.source[1] = word & 3u;
    decoded.modifier[1] = (word >> 2) & 63u;
    decoded.scale = word >> 24;
    if (word & kThreeOperandBit) {
        decoded.source[2] = (word >> 8) & 3u;
        // Bits 11-12 land in bits 1-2 and bit 0 is set, so the modifier is always odd: a field of
        // 2 gives 5.
        decoded.modifier[2] = ((word >> 10) & 6u) | 1u;
        decoded.operation = kThreeOperandOperations[(word >> 13) & 3u];
    } else {
        decoded.operation = (word >> 8) & 0xFFu;
        decoded.source[2] = 0;
        decoded.modifier[2] = 0;
    }
    return decoded;
}

bool CombinerWord::ReadsTexture() const
{
    // Three-operand words with index 2 decode to operation 10 and so count as reading no texture,
    // whatever their sources.
    if (operation >= kFirstUnsupportedOperation)
        return false;
    return source[0] == kSourceTexture || source[1] == kSourceTexture || source[2] == kSourceTexture;
}

bool CombinerStageReadsTexture(uint32_t colorWord, uint32_t alphaWord)
{
    return CombinerWord::Decode(colorWord).ReadsTexture() || CombinerWord::Decode(alphaWord).ReadsTexture();
}
