#include "Runtime/devices/DrawHelpers.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/mesh/Mesh.h"

void GraphicsClear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    int viewport[4];
    device->GetViewport(viewport);
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 &&
                             viewport[2] == device->GetCurrentTargetWidth() &&
                             viewport[3] == device->GetCurrentTargetHeight();
    if (GetGraphicsCaps().hasNonFullscreenClear || wholeTarget)
        device->Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color);
}

void DrawClearQuad(uint32_t /*clearFlags*/, const float* /*color*/)
{
}

void DrawProceduralIndirect(GfxPrimitiveType /*topology*/, ComputeBuffer* /*argsBuffer*/, uint32_t /*argsOffset*/)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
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
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetWorldMatrixAndType(matrix, static_cast<TransformType>(transformType));
    if (subMeshIndex == -1) {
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
    DrawMeshWithMatrix(channels, mesh, matrix, subMeshIndex, kUniformScaleTransform);
}

void DrawMeshWithPositionRotation(ChannelAssigns& channels, Mesh& mesh, const Vector3f& position,
                                  const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    QuaternionToMatrix4x4(rotation, matrix);
    matrix.Get(0, 3) = position.x;
    matrix.Get(1, 3) = position.y;
    matrix.Get(2, 3) = position.z;
    DrawMeshWithMatrix(channels, mesh, matrix, subMeshIndex, kNoScaleTransform);
}
