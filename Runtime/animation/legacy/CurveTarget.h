#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

class Object;

// How a bound curve target is written (bits 0-3 of CurveTarget::bindWord).
enum CurveTargetKind : uint32_t {
    kCurveUnbound = 0,
    kCurveLocalPosition = 1,
    kCurveLocalRotation = 2,
    kCurveLocalScale = 3,
    kCurveFloatField = 5,
    kCurveBoolField = 6,
    kCurveBlendShape = 7,
    kCurveGameObjectActive = 8,
    kCurveMaterialReference = 9,
    kCurveSpriteReference = 10,
    kCurveMaterialFloat = 11,
    kCurveMaterialVector = 12,
    kCurveMaterialScaleOffset = 13,
};

// Bits 0-3 the kind, 4-27 an index (blend-shape index or shader property
// id), 28-31 a component (0-3).
inline uint32_t MakeCurveBindWord(uint32_t kind, uint32_t index, uint32_t component)
{
    return (kind & 0xFu) | ((index & 0xFFFFFFu) << 4) | ((component & 0xFu) << 28);
}
inline uint32_t CurveBindKind(uint32_t bindWord) { return bindWord & 0xFu; }
inline uint32_t CurveBindIndex(uint32_t bindWord) { return (bindWord >> 4) & 0xFFFFFFu; }
inline uint32_t CurveBindComponent(uint32_t bindWord) { return bindWord >> 28; }

// Where the curve of one key index writes, prepared when the component
// rebuilds its bindings. All zero (but the state mask) when unbound.
struct CurveTarget {
    // Instance id of targetObject; 0 when unbound.
    InstanceID targetInstanceID = 0;
    // Kinds 1-3, 5, 6, 9, 10: address of the value; 7, 8: the target object;
    // 11-13: the material slot as an integer.
    void* valuePointer = nullptr;
    uint32_t bindWord = 0;
    // Bit k: the k-th active state has a curve for this target.
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;

    uint32_t Kind() const { return CurveBindKind(bindWord); }
    bool IsBound() const { return Kind() != kCurveUnbound; }
};

// Transform channel mask bits of a binding.
constexpr int kCurveChannelPosition = 1;
constexpr int kCurveChannelRotation = 2;
constexpr int kCurveChannelScale = 8;
