#pragma once

class Matrix4x4f;

// CPU skinning with 1, 2 or 4 bone influences per vertex.
//
// The source and the output are packed vertices of the same format:
// positions (12 bytes), positions and normals (24 bytes), or positions,
// normals and tangents (40 bytes); `sourceEnd` is `sourceBegin` plus
// count·vertex size. `influences` holds one entry per vertex: an int32 bone
// index (1 bone), a BoneInfluence2 or a BoneInfluence4. Per vertex the bone
// matrix is blended as B = bones[index0]·weight0 + bones[index1]·weight1 + …
// (all 16 entries, weights used as they are), then
//   position = ((c0·x + c1·y) + c2·z) + c3 of B,
//   normal = upper 3x3 of B times the normal (not normalised),
//   tangent = upper 3x3 of B times tangent.xyz, w copied unchanged.
//
// A bone index outside 0 … boneCount − 1 is clamped into that range, so bad
// skin data never reads outside the bone array. An empty range, or a
// boneCount below 1, does nothing; only whole vertices are processed. The
// output may be the source itself (skinning in place) but must not overlap
// a later source vertex.
using SkinVerticesKernel = void (*)(const Matrix4x4f* bones, int boneCount, const void* sourceBegin,
                                    const void* sourceEnd, const void* influences, void* output);

// Picks the kernel by bones per vertex (1, 2 or 4) and channels. Other bone
// counts, and tangents without normals, have no kernel: null.
SkinVerticesKernel GetSkinVerticesKernel(int bonesPerVertex, bool normals, bool tangents);
