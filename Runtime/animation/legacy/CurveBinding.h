#pragma once

#include <cstdint>

#include "Runtime/animation/legacy/CurveTarget.h"
#include "Runtime/core/memory/LabeledArray.h"

class ClassLayoutCache;
class CurveKeyTable;
class Object;
class Transform;

// Binding of legacy curves by name: once per rebuild of a component, its
// keys become writable targets below its own transform. Main thread only.

// Fills targets (one per key index of table, resized) with the binding of
// each key below root, animatedRoots with the highest animated transform of
// every branch (depth first) and channelMask with the transform channels
// bound. Keys that bind nothing keep their index, unbound.
void BindCurveTargets(ClassLayoutCache& cache, const CurveKeyTable& table, Transform& root,
                      LabeledArray<CurveTarget>& targets, LabeledArray<Transform*>& animatedRoots,
                      int& channelMask);

// The class rules turning (class id, object, attribute) into a value address
// and a bind word; false (outputs untouched or meaningless) when unbound.
bool ResolveCurveTarget(ClassLayoutCache& cache, int32_t classID, Object& object, const char* attribute,
                        void*& valuePointer, uint32_t& bindWord);

// Whether every bound target's instance id still names its object: false once
// one of them was destroyed, when the bindings must be rebuilt before the
// next write.
bool CurveTargetsStillBound(const LabeledArray<CurveTarget>& targets);

// Writes one sampled float to a target that is not a transform channel;
// true when something was written.
bool ApplyFloatToCurveTarget(const CurveTarget& target, float value);
