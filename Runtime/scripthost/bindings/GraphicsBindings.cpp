// The script-callable functions behind the script-side Graphics: meshes drawn
// at once with the last applied material pass, textures drawn in GUI pixels,
// blits, procedural draws and render and random-write targets.
#include <cstddef>

#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/ImageFilters.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/bindings/ComputeBufferBindings.h"
#include "Runtime/scripthost/bindings/MaterialBindings.h"
#include "Runtime/scripthost/bindings/MeshBindings.h"
#include "Runtime/shading/ComputeBuffer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/RenderTexture.h"

// Hands script calls on to the renderer and the current graphics device: script wrappers are
// turned into native textures, materials, meshes and compute buffers, and script integers into
// enums and flags. Drawing a mesh also depends on state kept elsewhere, the shader and channels of
// the last applied material pass, so a script has to apply a pass first; the other draws and blits
// get what they need from their arguments. The registrations at the end tie each function to the
// script method name it serves.
class ChannelAssigns;

namespace {

// The script's draw-texture record, passed by reference.
struct ScriptDrawTextureArguments {
    Rectf screenRect;
    ScriptObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    ScriptObject* material;
};
// The asserts pin the layout shared with the script side: screenRect takes bytes 0 to 15, texture
// 16 to 23, sourceRect 24 to 39, the four borders 40 to 55 and color 56 to 59. Four bytes of
// padding then align the material pointer at 64, giving 72. Reordering or resizing a field here
// without the same change in the script record would make every later field read wrong bytes.
static_assert(sizeof(ScriptDrawTextureArguments) == 72);
static_assert(offsetof(ScriptDrawTextureArguments, sourceRect) == 24);
static_assert(offsetof(ScriptDrawTextureArguments, color) == 56);
static_assert(offsetof(ScriptDrawTextureArguments, material) == 64);

Texture* TextureArgument(ScriptObject* wrapper)
{
    return static_cast<Texture*>(ScriptWrapperToObject(wrapper, ClassIDs::Texture));
}

RenderTexture* RenderTextureArgument(ScriptObject* wrapper)
{
    return static_cast<RenderTexture*>(ScriptWrapperToObject(wrapper, ClassIDs::RenderTexture));
}

// Draws with the pass the last Material.SetPass applied; nothing, with an
// error, before any pass was applied, after the pass failed to apply or once
// its shader is gone.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptObject* mesh, const Matrix4x4f* matrix, int32_t subMesh)
{
    // Converted before the pass is tested, and dereferenced below without a null test of its own.
    Mesh* drawn = ScriptWrapperToObjectChecked<Mesh>(mesh);
    const InstanceID shader = LastSetPassShader();
    const ChannelAssigns* channels = LastSetPassChannels();
    // The shader is remembered by instance ID rather than by pointer, so a shader destroyed since
    // the pass was applied is found missing here instead of being reached through a stale pointer.
    // ID 0 stands for no shader.
    if (shader == 0 || channels == nullptr || Object::FindInstanceID(shader) == nullptr) {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    // The cast is needed only because the draw call takes the channels by non-const reference.
    DrawMeshImmediate(const_cast<ChannelAssigns&>(*channels), *drawn, *matrix, subMesh);
}

void Graphics_DrawProceduralIndirect(int32_t topology, ScriptObject* buffer, int32_t argsOffset)
{
    // The script's topology number must already equal a GfxPrimitiveType value, as it is cast and
    // not mapped. The offset becomes unsigned, so only offsets of 0 and above keep their value.
    DrawProceduralIndirect(static_cast<GfxPrimitiveType>(topology), ComputeBufferOfScriptObject(buffer),
                           static_cast<uint32_t>(argsOffset));
}

void Graphics_DrawTexture(const ScriptDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, TextureArgument(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, ScriptWrapperToObject<Material>(arguments->material));
}

void Graphics_Blit(ScriptObject* source, ScriptObject* destination)
{
    BlitCopy(TextureArgument(source), RenderTextureArgument(destination));
}

void Graphics_Internal_BlitMaterial(ScriptObject* source, ScriptObject* destination, ScriptObject* material,
                                    int32_t pass, int32_t setRenderTarget)
{
    // The material is required here, unlike in Graphics_Blit, which takes none. A missing one logs
    // an error and returns before the source and destination are even converted.
    Material* blitMaterial = ScriptWrapperToObject<Material>(material);
    if (blitMaterial == nullptr) {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    Blit(TextureArgument(source), RenderTextureArgument(destination), blitMaterial, pass, setRenderTarget != 0);
}

void Graphics_Internal_BlitMultiTap(ScriptObject* source, ScriptObject* destination, ScriptObject* material,
                                    ScriptArray* offsets)
{
    Material* blitMaterial = ScriptWrapperToObject<Material>(material);
    if (blitMaterial == nullptr) {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    const int count = ScriptApi::ArrayLength(offsets);
    // An empty array has no element 0 to take the address of, so it is passed on as a null pointer
    // with a count of 0. Otherwise the pointer leads straight into the script array, whose
    // elements must be laid out as Vector2f.
    const auto* first =
        count > 0 ? static_cast<const Vector2f*>(ScriptApi::ArrayElementAddress(offsets, 0, sizeof(Vector2f)))
                  : nullptr;
    BlitMultiTap(TextureArgument(source), RenderTextureArgument(destination), blitMaterial, first, count);
}

// A null render texture binds the back buffer.
int32_t Graphics_Internal_SetRT(ScriptObject* target, int32_t mipLevel, int32_t face)
{
    return RenderTexture::MakeActive(RenderTextureArgument(target), mipLevel, face, 0) ? 1 : 0;
}

void Graphics_ClearRandomWriteTargets()
{
    // Without a current device there is nothing to clear, and the call quietly does nothing.
    if (GfxDevice* device = CurrentGfxDevice())
        device->ClearRandomWriteTargets();
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int32_t index, ScriptObject* buffer)
{
    ComputeBuffer* record = ComputeBufferOfScriptObject(buffer);
    // Tested ahead of the device, so a buffer without a native record raises even when no device
    // exists. The raise must not return, since the record is dereferenced below.
    if (record == nullptr)
        ScriptApi::RaiseNullReferenceException("GetRef");
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetRandomWriteTargetBuffer(index, record->GetHandle());
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2",
                       &Graphics_INTERNAL_CALL_Internal_DrawMeshNow2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::DrawProceduralIndirect", &Graphics_DrawProceduralIndirect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::DrawTexture", &Graphics_DrawTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::Blit", &Graphics_Blit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::Internal_BlitMultiTap", &Graphics_Internal_BlitMultiTap);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::Internal_SetRT", &Graphics_Internal_SetRT);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::ClearRandomWriteTargets", &Graphics_ClearRandomWriteTargets);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
                       &Graphics_Internal_SetRandomWriteTargetBuffer);
