#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The per-value arithmetic of legacy animation blending.

// Adds weight * sample to a rotation accumulator, turning the sample to the
// accumulator's side first so that q and -q (one rotation) do not cancel.
void AccumulateRotation(Quaternionf& accumulator, const Quaternionf& sample, float weight);

// The accumulator normalised; the identity when its length is below 1e-5
// (the blend cancelled out).
Quaternionf FinishBlendedRotation(const Quaternionf& accumulator);

// An additive state's contribution to a position or scale: weight (clamped
// to [0, 1]) times the sample's offset from the curve's first key.
Vector3f AdditiveOffset(const Vector3f& firstKey, const Vector3f& sample, float weight);

// An additive state's rotation, to be applied on the right of the value: the
// change from the curve's first key to the sample, taken the short way and
// blended from the identity by weight (clamped to [0, 1]), normalised.
Quaternionf AdditiveRotation(const Quaternionf& firstKey, const Quaternionf& sample, float weight);
