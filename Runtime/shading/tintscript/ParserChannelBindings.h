#pragma once

#include <cstdint>

class ShaderErrors;

namespace Tintscript {

// Target codes of channel bindings: 0 none, 1 vertex position, 2 colour,
// 3 normal, 4 texture coordinate, 5..12 texture coordinates 0..7, 13..28
// generic attributes 0..15.
constexpr int kChannelTargetCount = 29;
constexpr int kFirstTexCoordTarget = 4;
constexpr int kLastTexCoordTarget = 12;
constexpr int kFirstAttributeTarget = 13;

// Which vertex channel (source, VertexChannelFromName; -1 for an unknown
// name) feeds which shader input (target).
struct ParserChannelBindings {
    int32_t sources[kChannelTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelBindings();

    // Stores source -> target; with `validate`, an invalid pair is reported
    // to `errors` and nothing changes. Target 0 stores no entry. The source's
    // bit (source & 31, so an unknown source -1 sets bit 31) is set in
    // sourceMask; a later binding of a target replaces its source.
    void Bind(int source, int target, bool validate, ShaderErrors* errors);
    // Adds every binding of `other` without validation.
    void Merge(const ParserChannelBindings& other);
};

// True for a pair the devices can feed; otherwise adds
// "Invalid channel binding (source to target)" at line 0 and returns false.
bool IsValidChannelBinding(int source, int target, ShaderErrors* errors);

}  // namespace Tintscript
