#pragma once

#include <cstdint>

// Classification bits of a scale or of a world matrix.
enum TransformType : uint8_t {
    // No scale: a pure rotation and translation.
    kNoScaleTransform = 0,
    // Uniform scale different from 1.
    kUniformScaleTransform = 0x01,
    // Non-uniform scale.
    kNonUniformScaleTransform = 0x02,
    // An odd number of negative scale factors (mirroring).
    kOddNegativeScaleTransform = 0x04,
};

// What a change notification tells its receivers ("OnTransformChanged" payload).
enum TransformChangeMask : uint32_t {
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kParentChanged = 0x20,
    kRefreshed = 0x40,
    kSiblingOrderChanged = 0x80,
    // Added for children: the change came from an ancestor.
    kInheritedChange = 0x100,
};

// How Transform::SetParent treats the transform's values.
enum class SetParentMode : int32_t {
    // The world position, rotation and scale are kept.
    KeepWorld = 1,
    // The local values are kept.
    KeepLocal = 2,
};
