/*
 * Forwards immediate-mode drawing, matrix and clear calls to the engine, keeping no drawing state
 * here. A primitive is issued as Begin, then its coordinates and vertices, then End, and a
 * PushMatrix is paired with a later PopMatrix. Arguments the engine takes by reference, the
 * matrices and the clear colour, go through a private INTERNAL_CALL step that receives a pointer.
 */
#include "Scripts/EngineApi/GL.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Camera.h"

namespace OrvaneEngine {

void GL::Vertex3(float x, float y, float z)
{
    // The callable is a function-local static, so it is built once, on the first call, and reused
    // for later vertices.
    static ScriptCallable<void(float, float, float)> call(
        "OrvaneEngine.GL::Vertex3(System.Single,System.Single,System.Single)");
    call(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    static ScriptCallable<void(float, float)> call("OrvaneEngine.GL::TexCoord2(System.Single,System.Single)");
    call(x, y);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    static ScriptCallable<void(int32_t, float, float)> call(
        "OrvaneEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)");
    call(unit, x, y);
}

void GL::Begin(int32_t mode)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GL::Begin(System.Int32)");
    call(mode);
}

void GL::End()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::End()");
    call();
}

void GL::LoadOrtho()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::LoadOrtho()");
    call();
}

void GL::LoadPixelMatrix()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::LoadPixelMatrix()");
    call();
}

// The by-value parameter is a local copy, so its address is valid for the length of the call and
// the caller's matrix is not exposed to the engine.
void GL::LoadProjectionMatrix(Matrix4x4 matrix) { INTERNAL_CALL_LoadProjectionMatrix(&matrix); }

void GL::INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4* matrix)
{
    static ScriptCallable<void(Matrix4x4*)> call(
        "OrvaneEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(OrvaneEngine.Matrix4x4&)");
    call(matrix);
}

void GL::LoadIdentity()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::LoadIdentity()");
    call();
}

void GL::PushMatrix()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::PushMatrix()");
    call();
}

void GL::PopMatrix()
{
    static ScriptCallable<void()> call("OrvaneEngine.GL::PopMatrix()");
    call();
}

Matrix4x4 GL::GetGPUProjectionMatrix(Matrix4x4 projection, bool renderIntoTexture)
{
    return INTERNAL_CALL_GetGPUProjectionMatrix(&projection, renderIntoTexture);
}

Matrix4x4 GL::INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4* projection, bool renderIntoTexture)
{
    // The script Boolean travels as an int32_t, so the flag is turned into exactly 1 or 0 before
    // the call.
    static ScriptCallable<Matrix4x4(Matrix4x4*, int32_t)> call(
        "OrvaneEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(OrvaneEngine.Matrix4x4&,System.Boolean)");
    return call(projection, renderIntoTexture ? 1 : 0);
}

void GL::SetRevertBackfacing(bool revertBackFaces)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.GL::SetRevertBackfacing(System.Boolean)");
    call(revertBackFaces ? 1 : 0);
}

// The colour passes by value through Internal_Clear, which takes the address of its own copy for
// the by-reference engine entry; the flags and depth go along unchanged.
void GL::Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
{
    Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
}

void GL::Internal_Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
{
    INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, &backgroundColor, depth);
}

void GL::INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color* backgroundColor, float depth)
{
    static ScriptCallable<void(int32_t, int32_t, Color*, float)> call(
        "OrvaneEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,OrvaneEngine.Color&,"
        "System.Single)");
    call(clearDepth ? 1 : 0, clearColor ? 1 : 0, backgroundColor, depth);
}

void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    static ScriptCallable<void(int32_t, Camera*)> call(
        "OrvaneEngine.GL::ClearWithSkybox(System.Boolean,OrvaneEngine.Camera)");
    call(clearDepth ? 1 : 0, camera);
}

}  // namespace OrvaneEngine
