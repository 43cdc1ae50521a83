/*
 * Carries immediate drawing, blits and target binding from script-facing methods to host
 * functions. The public overloads fill in defaults and go through the internal methods, or call
 * the host directly where no default is needed. Each host call sits behind a function-local static
 * binding whose template types must match its signature text. Matrices arrive by value and cross
 * by address, objects cross as the pointers given, and no argument is checked here.
 */
#include "Scripts/EngineApi/Graphics.h"

#include <cstddef>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ComputeBuffer.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A material index of -1 stands for every sub-mesh; the other overload passes the caller's index
// through unchanged.
void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix) { Internal_DrawMeshNow2(mesh, matrix, -1); }

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    Internal_DrawMeshNow2(mesh, matrix, materialIndex);
}

void Graphics::Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    // The address is that of this method's own by-value parameter, so the host can use it only
    // during the call and the caller's matrix cannot be changed through it.
    INTERNAL_CALL_Internal_DrawMeshNow2(mesh, &matrix, materialIndex);
}

void Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4* matrix, int32_t materialIndex)
{
    static ScriptCallable<void(Mesh*, Matrix4x4*, int32_t)> call(
        "OrvaneEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(OrvaneEngine.Mesh,OrvaneEngine.Matrix4x4&,"
        "System.Int32)");
    call(mesh, matrix, materialIndex);
}

void Graphics::DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    static ScriptCallable<void(int32_t, ComputeBuffer*, int32_t)> call(
        "OrvaneEngine.Graphics::DrawProceduralIndirect(OrvaneEngine.MeshTopology,OrvaneEngine.ComputeBuffer,"
        "System.Int32)");
    call(topology, bufferWithArgs, argsOffset);
}

void Graphics::DrawTexture(InternalDrawTextureArguments* arguments)
{
    static ScriptCallable<void(InternalDrawTextureArguments*)> call(
        "OrvaneEngine.Graphics::DrawTexture(OrvaneEngine.InternalDrawTextureArguments&)");
    // The caller's structure itself crosses, not a copy, so its memory layout is part of the
    // contract; the assertions at the end of the file pin it.
    call(arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    static ScriptCallable<void(Texture*, RenderTexture*)> call(
        "OrvaneEngine.Graphics::Blit(OrvaneEngine.Texture,OrvaneEngine.RenderTexture)");
    call(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    // The final true asks the host to make the destination the active target before drawing.
    Internal_BlitMaterial(source, destination, material, pass, true);
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass,
                                     bool setRenderTarget)
{
    static ScriptCallable<void(Texture*, RenderTexture*, Material*, int32_t, int32_t)> call(
        "OrvaneEngine.Graphics::Internal_BlitMaterial(OrvaneEngine.Texture,OrvaneEngine.RenderTexture,"
        "OrvaneEngine.Material,System.Int32,System.Boolean)");
    call(source, destination, material, pass, setRenderTarget ? 1 : 0);
}

void Graphics::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                            Array<Vector2>* offsets)
{
    Internal_BlitMultiTap(source, destination, material, offsets);
}

void Graphics::Internal_BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                                     Array<Vector2>* offsets)
{
    static ScriptCallable<void(Texture*, RenderTexture*, Material*, Array<Vector2>*)> call(
        "OrvaneEngine.Graphics::Internal_BlitMultiTap(OrvaneEngine.Texture,OrvaneEngine.RenderTexture,"
        "OrvaneEngine.Material,OrvaneEngine.Vector2[])");
    call(source, destination, material, offsets);
}

// Binds mip level 0, with -1 for no cube face. The success flag that Internal_SetRT returns is
// dropped here.
void Graphics::BindRenderTarget(RenderTexture* renderTexture) { Internal_SetRT(renderTexture, 0, -1); }

bool Graphics::Internal_SetRT(RenderTexture* renderTexture, int32_t mipLevel, int32_t face)
{
    static ScriptCallable<int32_t(RenderTexture*, int32_t, int32_t)> call(
        "OrvaneEngine.Graphics::Internal_SetRT(OrvaneEngine.RenderTexture,System.Int32,System.Int32)");
    // The host answers with a 32-bit integer, and any non-zero value counts as true.
    return call(renderTexture, mipLevel, face) != 0;
}

void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer)
{
    Internal_SetRandomWriteTargetBuffer(index, buffer);
}

void Graphics::Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* buffer)
{
    static ScriptCallable<void(int32_t, ComputeBuffer*)> call(
        "OrvaneEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,OrvaneEngine.ComputeBuffer)");
    call(index, buffer);
}

void Graphics::ClearRandomWriteTargets()
{
    static ScriptCallable<void()> call("OrvaneEngine.Graphics::ClearRandomWriteTargets()");
    call();
}

}  // namespace OrvaneEngine

// The field list follows the declaration order of the structure; a field added to one belongs in
// the other, and the sizes below change with it.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::InternalDrawTextureArguments, FIELD(screenRect), FIELD(texture), FIELD(sourceRect),
                     FIELD(leftBorder), FIELD(rightBorder), FIELD(topBorder), FIELD(bottomBorder), FIELD(color),
                     FIELD(mat));
// With 8-byte pointers, the two rectangles take 32 bytes, the texture pointer 8 and the four
// borders 16, which puts color at 56. Its 4 bytes are followed by 4 of padding so that mat is
// aligned at 64, and the total is 72.
static_assert(sizeof(OrvaneEngine::InternalDrawTextureArguments) == 72);
static_assert(offsetof(OrvaneEngine::InternalDrawTextureArguments, color) == 56);
static_assert(offsetof(OrvaneEngine::InternalDrawTextureArguments, mat) == 64);
