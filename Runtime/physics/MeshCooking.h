#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

class Matrix4x4f;
class Mesh;
class NxStream;

// The collision data of a mesh: its positions with bit-equal ones welded
// into one (first-seen order), every sub-mesh as 16-bit triangle indices into
// them (strips turned into lists), and remap naming each original vertex's
// welded index. False, and nothing to cook, for a mesh without vertices
// (silently), a mesh the CPU cannot read, a sub-mesh that is not triangles,
// and a mesh whose vertices or indices 16-bit indices cannot describe (each
// logged with the mesh as context).
bool GetCollisionData(const Mesh& mesh, LabeledArray<Vector3f>& positions, LabeledArray<uint16_t>& indices,
                      LabeledArray<uint16_t>& remap);

// The CookMesh flag bit that turns the triangles to face the other way.
constexpr uint32_t kCookFlipNormals = 0x4;

// Cooks the mesh's collision data into the stream: as a convex hull of its
// positions, or as a triangle mesh (one triangle is cooked as two identical
// ones). When flags is not 0 the positions are first transformed by the
// matrix's 3x3 part (no translation). False when the data cannot be
// extracted or the kit refuses it.
bool CookMesh(const Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags, NxStream& stream);

// A kit triangle or convex mesh cooked from the mesh with the scale matrix
// baked in (flags: the scale kind of the transform, its mirroring bit turning
// the triangles); null, after the cooking's own messages, when cooking or
// creation fails. The caller owns the mesh and releases it through the SDK.
void* CookScaledKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& scale, uint32_t flags);
