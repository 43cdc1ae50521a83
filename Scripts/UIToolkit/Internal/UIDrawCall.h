#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

class UIPanel;

// One batch of widget geometry that shares material, texture and shader: a
// game object of its own with a dynamic mesh, a mesh filter, a mesh renderer
// and its own material instance. The panel fills the five parallel vertex
// lists and calls UploadBatch; just before the engine renders the batch, the
// clip ranges of every clipping panel up the chain go into the material.
//
// Draw calls are pooled: while playing, a recycled one is deactivated and
// parked, and Create takes parked ones before making new game objects;
// outside play mode they are destroyed instead. Main thread only.
//
// Failures: geometry without vertices, with channel counts that differ or a
// vertex count not a multiple of 4 empties the mesh and logs "Pelk draw
// call: invalid geometry, vertices: " and the count; 65000 vertices or more
// empty it and log "Pelk draw call: too many vertices for one mesh: " and
// the count; the lists are cleared either way.
class UIDrawCall : public OrvaneEngine::ScriptBehaviour {
public:
    // Runs before each render with the material about to be used.
    class RenderHook : public DelegateType<RenderHook, OrvaneEngine::Material*> {};

    using Material = OrvaneEngine::Material;
    using Shader = OrvaneEngine::Shader;
    using Texture = OrvaneEngine::Texture;

    static constexpr int32_t kMaxVertices = 65000;
    static constexpr int32_t kIndexCacheLimit = 10;

    // ---- Batch (set by the panel) ----
    int32_t widgetTotal = 0;
    int32_t firstDepth = 2147483647;
    int32_t lastDepth = -2147483647 - 1;
    UIPanel* ownerPanel = nullptr;
    UIPanel* clipPanel = nullptr;
    OrvaneEngine::Texture2D* clipMask = nullptr;
    // Bounds are recomputed only after a trim.
    bool keepBounds = false;
    BufferList<OrvaneEngine::Vector3>* positions = nullptr;
    BufferList<OrvaneEngine::Vector3>* normals = nullptr;
    BufferList<OrvaneEngine::Vector4>* tangents = nullptr;
    BufferList<OrvaneEngine::Vector2>* texCoords = nullptr;
    BufferList<OrvaneEngine::Color32>* colors = nullptr;

    // ---- Rendering state ----
    Material* sourceMaterial = nullptr;
    Texture* texture = nullptr;
    Shader* shader = nullptr;
    int32_t clipLevels = 0;
    OrvaneEngine::Transform* transformCache = nullptr;
    OrvaneEngine::Mesh* mesh = nullptr;
    OrvaneEngine::MeshFilter* meshFilter = nullptr;
    OrvaneEngine::MeshRenderer* meshRenderer = nullptr;
    Material* liveMaterial = nullptr;
    Array<int32_t>* indexBuffer = nullptr;
    bool materialStale = true;
    bool softClipFallback = false;
    bool geometryDirty = false;
    bool maskClip = false;
    int32_t renderQueue = 3000;
    int32_t triangleCount = 0;
    RenderHook* preRender = nullptr;
    // The shader Create was given (the material instance may use another
    // form of it).
    Shader* batchShader = nullptr;

    // ---- Pools ----
    static BufferList<UIDrawCall*>* activeList;
    static BufferList<UIDrawCall*>* parkedList;
    // Quad index arrays already made, oldest first.
    static BufferList<Array<int32_t>*>* indexCache;
    // Property ids of the clip ranges and clip arguments of levels 0-3;
    // null until the first Awake.
    static Array<int32_t>* clipWindowIds;
    static Array<int32_t>* clipEdgeIds;

    static BufferList<UIDrawCall*>* get_activeList();
    // The older name of get_activeList.
    static BufferList<UIDrawCall*>* get_list() { return get_activeList(); }
    static BufferList<UIDrawCall*>* get_parkedList();

    int32_t get_renderQueue() { return renderQueue; }
    // Also the material instance's queue when there is one.
    void set_renderQueue(int32_t value);
    // The renderer's sorting order, 0 without a renderer.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    // The material instance's queue, else renderQueue.
    int32_t get_effectiveQueue();
    OrvaneEngine::Transform* GetTransformCached();
    Material* get_sourceMaterial() { return sourceMaterial; }
    // A different material marks the material instance stale.
    void set_sourceMaterial(Material* value);
    Material* get_liveMaterial() { return liveMaterial; }
    Texture* get_texture() { return texture; }
    // Also the material instance's main texture when there is one.
    void set_texture(Texture* value);
    Shader* get_shader() { return shader; }
    // A different shader marks the material instance stale.
    void set_shader(Shader* value);
    // 0 without a mesh.
    int32_t get_triangleCount();
    bool get_hasClipLevels() { return clipLevels != 0; }

    // Uploads the five lists into the mesh (see the class comment for the
    // failures) and clears them.
    void UploadBatch(int32_t widgetCount);
    // Rebuilds the material instance when it is stale or the clipping of
    // clipPanel changed; otherwise makes sure the renderer uses it.
    void SyncMaterial();
    Material* RemakeMaterial();
    // Chooses the shader form for clipPanel's clipping and makes the
    // material instance from the source material (or the shader).
    void MakeMaterial();
    // Six indices per four vertices, v v+1 v+2 v+2 v+3 v, shared through
    // the cache (at most 11 arrays; the oldest goes first).
    static Array<int32_t>* AcquireIndexBuffer(int32_t vertexCount, int32_t indexCount);
    // Writes one clip level's range and arguments into the material
    // instance; levels from 4 on are not written.
    void ApplyClipLevel(int32_t level, OrvaneEngine::Vector4 range, OrvaneEngine::Vector2 softness, float angle);

    static UIDrawCall* Create(UIPanel* panel, Material* material, Texture* texture, Shader* shader);
    static UIDrawCall* Create(ScriptString* name, UIPanel* panel, Material* material, Texture* texture,
                              Shader* shader);
    // A parked draw call (renamed when a name is given) or a new one.
    static UIDrawCall* Create(ScriptString* name);
    // Parks the draw call while playing, destroys it otherwise.
    static void Recycle(UIDrawCall* drawCall);
    // Deactivates (playing) or destroys every active draw call and empties
    // the active list.
    static void DropAll();
    // Destroys every draw call, active and parked.
    static void DestroyAll();
    static void DestroyParked();
    static int32_t CountFor(UIPanel* panel);
    // Whether Create made (or took) the draw call for these material,
    // texture and shader, so that its material instance serves them.
    bool BatchesFor(Material* material, Texture* texture, Shader* shader);

    UIDrawCall();

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnWillRenderObject();

private:
    void WriteFallbackClip();
    void WriteClipLevels();
    void ClearMesh();
    void UploadChannels(bool trimmed);
    bool NeedsTrim(int32_t vertexCount, int32_t storage);
    static void DestroyObjectOf(UIDrawCall* drawCall);
    // Destroys the game object of every live entry, last first, and empties the list.
    static void DestroyEach(BufferList<UIDrawCall*>* list);
};

}  // namespace Pelk
