#pragma once

#include <cstdint>

#include "Runtime/devices/GfxDeviceTypes.h"

class ChannelAssigns;
class ComputeBuffer;
class Matrix4x4f;
class Mesh;
struct Quaternionf;
struct Vector3f;

// Draw services shared by every device, on the current device (nothing
// happens without one).

// Clears the current target with the device Clear when GraphicsCaps allows
// partial clears or the viewport covers the whole target; otherwise with a
// drawn quad (DrawClearQuad).
void GraphicsClear(uint32_t clearFlags, const float color[4], float depth, int stencil);

// Clears by drawing a quad over the viewport with the built-in clear shader
// ("Internal-Clear.shader"), through its pass for the colour, depth and
// stencil bits: the colour given, depth at the far plane, stencil 0. Nothing
// is drawn without that shader or when its sub-shader lacks the eight passes.
// Wireframe and the device matrices are as before afterwards.
void DrawClearQuad(uint32_t clearFlags, const float color[4]);

// An indirect procedural draw needs instancing and compute shaders in
// GraphicsCaps ("Can't do indirect Graphics.DrawProcedural" otherwise) and a
// buffer with a device handle ("Graphics.DrawProcedural with invalid buffer"
// otherwise). Compute buffers here have no device handle, so nothing is drawn.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBuffer* argsBuffer, uint32_t argsOffset);

// Draws one sub-mesh (the last one for an index past the end) from the mesh's
// vertex buffer holding the channels the assignment reads; nothing when the
// mesh has no buffer on the current device.
void DrawMeshWithChannels(ChannelAssigns& channels, Mesh& mesh, int subMeshIndex);

// Draws with `matrix` as the world matrix of the given TransformType: every
// sub-mesh in order for index -1, else that one. While a camera is being
// rendered (the camera registry's current camera) its view matrix is the
// device's view for the draw; otherwise the device's view stays. The device's
// view and world matrices are restored afterwards.
void DrawMeshWithMatrix(ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                        int transformType);
// DrawMeshWithMatrix with transform type 1 (uniform scale).
void DrawMeshImmediate(ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);
// DrawMeshWithMatrix with the rotation's matrix translated to `position`,
// transform type 0.
void DrawMeshWithPositionRotation(ChannelAssigns& channels, Mesh& mesh, const Vector3f& position,
                                  const Quaternionf& rotation, int subMeshIndex);
