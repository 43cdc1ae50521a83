#pragma once

#include <cstdint>

// One fixed-function texture stage's combiner word split into its parts. The
// word only describes; nothing is validated.
//
// Sources: 0 the previous stage's result, 1 the stage's texture, 2 its
// constant colour, 3 the vertex colour. Modifiers: 0 colour, 1 alpha, 2 one
// minus colour, 3 one minus alpha, above 3 the source unchanged. Operations
// on operands a0, a1, a2: 0 a0, 1 a0·a1, 2 a0 + a1, 3 a0 + a1 − 0.5,
// 4 a0 − a1, 5 a1 to a0 by a2's alpha, 6 4·dot(a0.rgb − 0.5, a1.rgb − 0.5)
// in colour (alpha of a0), 7 the same dot in all four channels,
// 8 a0·a2 + a1, 9 a0·a2 − a1; 10 and above are supported by no generator.
struct CombinerWord {
    enum : uint32_t {
        kSourcePrevious = 0,
        kSourceTexture = 1,
        kSourceConstant = 2,
        kSourcePrimary = 3,
    };
    // The codes below this one have a generated form.
    static constexpr uint32_t kFirstUnsupportedOperation = 10;

    uint32_t operation = 0;
    uint32_t source[3] = {};
    uint32_t modifier[3] = {};
    uint32_t scale = 1;  // the result is multiplied by it when it is not 1

    // Bits 16-17 / 18-23: operand 0; bits 0-1 / 2-7: operand 1; bits 24-31
    // scale. With bit 15 clear, bits 8-15 are the operation; with it set,
    // bits 8-9 are operand 2's source, bits 11-12 its modifier (2x + 1) and
    // bits 13-14 select interpolate, multiply-add, 10 or multiply-subtract.
    static CombinerWord Decode(uint32_t word);

    // Operand i takes the texture and the operation has a generated form.
    bool ReadsTexture() const;
};

// A stage reads its texture when its colour or its alpha word does.
bool CombinerStageReadsTexture(uint32_t colorWord, uint32_t alphaWord);
