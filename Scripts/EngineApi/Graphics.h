#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

class ComputeBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

// What DrawTexture passes by reference: where (GUI pixels, y downward), which
// part of the texture (uv space), the unstretched borders in texture pixels,
// the tint and the material (null: the shared GUI texture material).
struct InternalDrawTextureArguments {
    Rect screenRect;
    Texture* texture = nullptr;
    Rect sourceRect;
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    Color32 color;
    Material* mat = nullptr;
};

// Drawing outside the camera loop: meshes drawn at once with the pass the
// last Material.SetPass applied, blits between textures, procedural draws and
// render and random-write targets. All static; main thread.
class Graphics {
public:
    // Every sub-mesh, now.
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix);
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    static void DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset = 0);
    // A quad, or a nine-slice with borders; a null texture is reported.
    static void DrawTexture(InternalDrawTextureArguments* arguments);
    // A copy through the built-in copy shader; a null destination is the screen.
    static void Blit(Texture* source, RenderTexture* destination);
    // Every pass of the material for pass -1; the destination becomes the
    // active target first.
    static void Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass = -1);
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                             Array<Vector2>* offsets);
    // Mip level 0, no cube face; null binds the back buffer.
    static void BindRenderTarget(RenderTexture* renderTexture);
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer);
    static void ClearRandomWriteTargets();

private:
    static void Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    static void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4* matrix, int32_t materialIndex);
    static void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass,
                                      bool setRenderTarget);
    static void Internal_BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                                      Array<Vector2>* offsets);
    static bool Internal_SetRT(RenderTexture* renderTexture, int32_t mipLevel, int32_t face);
    static void Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* buffer);
};

}  // namespace OrvaneEngine
