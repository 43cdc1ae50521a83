#pragma once

struct SkinningJobInput;

// The plain skinning kernels: one vertex at a time over interleaved vertices
// of any stride, the position at offset 0 and the normal and tangent at the
// job's offsets. Per vertex the bone matrix M is the bone's own (1 bone) or
// the weighted sum of its bones' matrices (2 or 4; weights used as stored,
// not renormalised); the position becomes M·(x, y, z, 1), the normal the
// upper 3x3 of M times the normal (not renormalised), the tangent's x, y, z
// the same with w copied. Bone indices outside the job's bones are clamped
// into them. Bytes of the destination vertex other than these are left as
// they are. The job's skinning runs the vectorised kernels where the layout
// allows; these are their reference and the fallback.
using ScalarSkinKernel = void (*)(const SkinningJobInput& input, const void* source, void* destination);

// By bones per vertex (1, 2 or 4; null otherwise) and channels: without
// normals positions only, tangents only beside normals.
ScalarSkinKernel GetScalarSkinKernel(int bonesPerVertex, bool normals, bool tangents);
