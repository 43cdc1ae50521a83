/*
 * Implements clears and mesh draws on top of the current device, setting up state, drawing and
 * putting the state back. A clear goes either to the device or to a quad drawn with the built-in
 * clear shader. The mesh functions that take a matrix or a position all pass through
 * DrawMeshWithMatrix, which sets view and world and then calls DrawMeshWithChannels for one
 * sub-mesh or for each in turn. The vertex buffer is requested from the mesh at every such call,
 * by the channels the assignment uses.
 */
#include "Runtime/devices/DrawHelpers.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/SubShader.h"

namespace {

// The clear shader has one pass per combination of the colour, depth and
// stencil bits, its index the bits.
constexpr int kClearPassCount = 8;

// The quad's depth: the far plane of the unit orthographic set-up.
constexpr float kClearQuadNear = -1.0f;
constexpr float kClearQuadFar = 100.0f;

}  // namespace

void GraphicsClear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    int viewport[4];
    device->GetViewport(viewport);
    // The viewport covers the target only if it starts at the origin and has the target's exact
    // size; a 512 x 512 viewport on a 1024 x 512 target does not.
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 &&
                             viewport[2] == device->GetCurrentTargetWidth() &&
                             viewport[3] == device->GetCurrentTargetHeight();
    if (GetGraphicsCaps().hasNonFullscreenClear || wholeTarget)
        device->Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color);
}

void DrawClearQuad(uint32_t clearFlags, const float color[4])
{
    GfxDevice* device = CurrentGfxDevice();
    // The clear shader is asked for only once the built-in resources are known to be there.
    Shader* shader = HasBuiltinResources() ? Shader::GetClearShader() : nullptr;
    if (device == nullptr || shader == nullptr || shader->GetCompiledShader() == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    // The clear bits are used directly as the pass index below, so any other pass count would make
    // that index wrong or out of range.
    if (shader->GetCompiledShader()->GetSubShader(subShader).GetPassCount() != kClearPassCount)
        return;
    // Only the low three bits choose the pass: flags 3 apply pass 3, and flags 11 do too, as bit 3
    // is masked off.
    shader->ApplyPass(subShader, static_cast<int>(clearFlags & 7u), 0, nullptr);
    const bool wireframe = device->GetWireframe();
    // In wireframe only the quad's edges would be drawn and the inside would stay uncleared.
    device->SetWireframe(false);
    {
        // Lives for this block only, so the matrices SetupUnitOrtho replaces are back before the
        // function goes on.
        DeviceMatrixSaver savedMatrices;
        SetupUnitOrtho(false, kClearQuadNear, kClearQuadFar);
        device->ImmediateBegin(GfxPrimitiveType::Quads);
        device->ImmediateColor(color[0], color[1], color[2], color[3]);
        device->ImmediateVertex(0.0f, 0.0f, -kClearQuadFar);
        device->ImmediateVertex(0.0f, 1.0f, -kClearQuadFar);
        device->ImmediateVertex(1.0f, 1.0f, -kClearQuadFar);
        device->ImmediateVertex(1.0f, 0.0f, -kClearQuadFar);
        device->ImmediateEnd();
    }
    device->SetWireframe(wireframe);
}

void DrawProceduralIndirect(GfxPrimitiveType /*topology*/, ComputeBuffer* /*argsBuffer*/, uint32_t /*argsOffset*/)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Missing capabilities are reported ahead of the buffer, so a device without them gives the
    // first message whatever buffer is passed.
    if (!caps.hasInstancing || !caps.hasComputeShaders) {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    ErrorString("Graphics.DrawProcedural with invalid buffer");
}

void DrawMeshWithChannels(ChannelAssigns& channels, Mesh& mesh, int subMeshIndex)
{
    if (VBO* vbo = mesh.EnsureVBO(channels.GetSourceMap()))
        VBO::DrawSubMesh(*vbo, mesh, channels, subMeshIndex);
}

void DrawMeshWithMatrix(ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                        int transformType)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Copies, not references: the device's own matrices are overwritten below and these have to
    // outlive that.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const CameraRegistry* cameras = CurrentCameraRegistry();
    if (const Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr)
        device->SetViewMatrix(camera->ViewMatrix());
    device->SetWorldMatrixAndType(matrix, static_cast<TransformType>(transformType));
    if (subMeshIndex == -1) {
        // A mesh without sub-meshes makes the loop run zero times, yet the matrices are still set
        // and restored.
        const int count = static_cast<int>(mesh.SubMeshCount());
        for (int i = 0; i < count; ++i)
            DrawMeshWithChannels(channels, mesh, i);
    } else {
        DrawMeshWithChannels(channels, mesh, subMeshIndex);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DrawMeshImmediate(ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
{
    // The matrix is not checked against the transform type; the caller has to pass one that scales
    // evenly on all axes.
    DrawMeshWithMatrix(channels, mesh, matrix, subMeshIndex, kUniformScaleTransform);
}

void DrawMeshWithPositionRotation(ChannelAssigns& channels, Mesh& mesh, const Vector3f& position,
                                  const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    QuaternionToMatrix4x4(rotation, matrix);
    // The fourth column holds the translation. It is written after the rotation, so the conversion
    // cannot overwrite it, and a unit quaternion adds no scale, which is what kNoScaleTransform
    // declares.
    matrix.Get(0, 3) = position.x;
    matrix.Get(1, 3) = position.y;
    matrix.Get(2, 3) = position.z;
    DrawMeshWithMatrix(channels, mesh, matrix, subMeshIndex, kNoScaleTransform);
}
