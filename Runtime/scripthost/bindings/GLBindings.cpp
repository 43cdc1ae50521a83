// The script-callable functions behind the script-side GL: immediate-mode
// primitives, the device matrices with their push/pop stacks, and clears.
// Main thread only: the stacks and the device's immediate state have no lock.
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/MatrixStack.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// The view, world and projection stacks, for the whole process.
struct GLMatrixStacks {
    // GL_PushMatrix and GL_PopMatrix each act on all three stacks, so a script's pushes and pops
    // must balance as a set, not per matrix.
    MatrixStack view;
    MatrixStack world;
    MatrixStack projection;
};

GLMatrixStacks& Stacks()
{
    // Built on the first push or pop and kept until the process ends. Nothing in these bindings
    // empties the stacks, so an unmatched push stays for later callers.
    static GLMatrixStacks stacks;
    return stacks;
}

// The script's primitive numbers: 1 lines, 4 triangles, 5 strip, 7 quads.
bool PrimitiveForMode(int32_t mode, GfxPrimitiveType& type)
{
    switch (mode) {
    case 1: type = GfxPrimitiveType::Lines; return true;
    case 4: type = GfxPrimitiveType::Triangles; return true;
    case 5: type = GfxPrimitiveType::TriangleStrip; return true;
    case 7: type = GfxPrimitiveType::Quads; return true;
    // `type` is left unset here, so a caller may read it only after a true result; mode 2, for
    // example, gives false.
    default: return false;
    }
}

void GL_Vertex3(float x, float y, float z)
{
    // With no current device the call does nothing and raises no error; the other immediate-mode
    // calls keep the same rule.
    if (GfxDevice* device = CurrentGfxDevice())
        device->ImmediateVertex(x, y, z);
}

void GL_TexCoord2(float x, float y)
{
    // Goes through the call for all texture units, whereas GL_MultiTexCoord2 names a single one;
    // both fix the third coordinate at 0.
    if (GfxDevice* device = CurrentGfxDevice())
        device->ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_MultiTexCoord2(int32_t unit, float x, float y)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL_Begin(int32_t mode)
{
    GfxPrimitiveType type;
    // Checked before the device is looked up, so a bad mode raises even when there is no device.
    // Raising leaves the function, which is why `type` is set by the time it is used below.
    if (!PrimitiveForMode(mode, type))
        ScriptApi::RaiseOrvaneException("Invalid mode for GL.Begin");
    if (GfxDevice* device = CurrentGfxDevice())
        device->ImmediateBegin(type);
}

void GL_End()
{
    // Nothing here records whether a GL_Begin is open, so pairing the two calls is up to the
    // script.
    if (GfxDevice* device = CurrentGfxDevice())
        device->ImmediateEnd();
}

void GL_LoadOrtho() { SetupUnitOrtho(false, -1.0f, 100.0f); }

// Pixel coordinates of the camera being rendered; nothing outside rendering.
void GL_LoadPixelMatrix()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    Rectf rect = camera->ComputePixelRect();
    // Only the size of the camera's rectangle is kept. A camera covering 400 by 300 pixels at
    // (100, 50) gives a 400 by 300 rectangle at (0, 0), so script coordinates are relative to the
    // camera's own corner.
    rect.x = 0.0f;
    rect.y = 0.0f;
    SetupPixelOrtho(rect, true, false);
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    // The matrix goes to the device as the script gave it; the adjustment made by
    // GL_INTERNAL_CALL_GetGPUProjectionMatrix is not applied here.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetProjectionMatrix(*matrix);
}

void GL_LoadIdentity()
{
    // Setting the view also resets the world matrix, as GL_PopMatrix has to allow for, so this one
    // call clears both. The projection is not touched.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetViewMatrix(Matrix4x4f().MakeIdentity());
}

// A full stack logs and keeps its contents; the others are still pushed.
void GL_PushMatrix()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    GLMatrixStacks& stacks = Stacks();
    // The device's matrices are only read, so drawing after a push goes on with the same ones
    // until the script changes them.
    stacks.view.Push(device->GetViewMatrix());
    stacks.world.Push(device->GetWorldMatrix());
    stacks.projection.Push(device->GetProjectionMatrix());
}

// The view goes back first: setting it resets the world matrix.
void GL_PopMatrix()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    GLMatrixStacks& stacks = Stacks();
    stacks.view.Pop();
    stacks.world.Pop();
    stacks.projection.Pop();
    device->SetViewMatrix(stacks.view.Top());
    device->SetWorldMatrix(stacks.world.Top());
    device->SetProjectionMatrix(stacks.projection.Top());
}

Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, int32_t renderIntoTexture)
{
    // Works on a copy, so the script's own matrix stays as it was. Without a device the copy is
    // returned unadjusted.
    Matrix4x4f matrix = *projection;
    if (GfxDevice* device = CurrentGfxDevice())
        CalculateDeviceProjectionMatrix(matrix, device->UsesOpenGLTextureCoords(), renderIntoTexture != 0);
    return matrix;
}

void GL_SetRevertBackfacing(int32_t revert)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetUserBackfaceMode(revert != 0);
}

// A depth clear takes the stencil with it; no flag clears nothing.
void GL_INTERNAL_CALL_Internal_Clear(int32_t clearDepth, int32_t clearColor, const ColorRGBA* color, float depth)
{
    // The flags add up independently: depth alone gives kClearDepth | kClearStencil, colour alone
    // gives kClearColor, and both together give all three bits.
    uint32_t flags = 0;
    if (clearColor != 0)
        flags |= kClearColor;
    if (clearDepth != 0)
        flags |= kClearDepth | kClearStencil;
    // Read even when clearColor is 0, so the caller must pass a valid colour for a depth-only
    // clear too.
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    GraphicsClear(flags, rgba, depth, 0);
}

void GL_ClearWithSkybox(int32_t clearDepth, ScriptObject* camera)
{
    // The static_cast does no checking of its own; it relies on the lookup being given the Camera
    // class ID.
    ClearWithSkybox(clearDepth != 0, static_cast<Camera*>(ScriptWrapperToObject(camera, ClassIDs::Camera)));
}

}  // namespace

// The string is the name the script side binds to, so it must change together with the script
// declaration, as must the function's parameters; the C++ function name itself is free to change.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::Vertex3", &GL_Vertex3);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::TexCoord2", &GL_TexCoord2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::MultiTexCoord2", &GL_MultiTexCoord2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::Begin", &GL_Begin);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::End", &GL_End);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::LoadOrtho", &GL_LoadOrtho);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::LoadPixelMatrix", &GL_LoadPixelMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", &GL_INTERNAL_CALL_LoadProjectionMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::LoadIdentity", &GL_LoadIdentity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::PushMatrix", &GL_PushMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::PopMatrix", &GL_PopMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix",
                       &GL_INTERNAL_CALL_GetGPUProjectionMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::SetRevertBackfacing", &GL_SetRevertBackfacing);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::INTERNAL_CALL_Internal_Clear", &GL_INTERNAL_CALL_Internal_Clear);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GL::ClearWithSkybox", &GL_ClearWithSkybox);
