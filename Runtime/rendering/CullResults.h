#pragma once

#include <cstdint>
#include <vector>

#include "Platform/OcclusionRuntime/OcclusionRuntime.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/SceneNode.h"

class Shader;

// The renderer lists a cull walks.
enum RendererListIndex {
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTerrainRenderers = 4,
    kRendererListCount = 5,
};

// Layer cull modes.
enum LayerCullMode : int {
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// The input of one cull, filled by the camera (or copied and changed by
// shadow-caster culling).
struct SceneCullingParameters {
    static constexpr int kMaxCullingPlanes = 10;

    Vector3f lodPosition;
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 6;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    int layerCullMode = kLayerCullNone;
    bool isOrthographic = false;
    Vector3f lightDirection;  // toward the light; set by directional shadow-caster culling only
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
};

// A list of visible node indices into one renderer list; the capacity is that
// list's node count.
struct VisibleIndexList {
    LabeledArray<int> indices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    int count = 0;

    void Reserve(int capacity)
    {
        indices.assign(static_cast<size_t>(capacity), 0);
        count = 0;
    }
    int GetCapacity() const { return static_cast<int>(indices.size()); }
};

// One renderer list of a cull: nodes, their bounds and their count.
struct RendererCullData {
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int count = 0;
};

// A visible renderer, with the transform info it draws with.
struct VisibleNode {
    TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    // The renderer's run in CullResults::lightIndices.
    int lightIndicesStart = 0;
    int lightIndicesCount = 0;
};

// The occlusion form of a camera's visibility: the visible static objects
// (laid over the static list's visible indices), the occlusion buffer, and
// the runtime's visibility object tying them together.
struct OcclusionVisibility {
    occlusion::IndexList staticObjects;
    occlusion::IndexList output;
    LabeledArray<int> outputIndices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    void* bufferBlock = nullptr;
    occlusion::Buffer* buffer = nullptr;
    occlusion::Visibility* visibility = nullptr;
};

// The output of one cull (and its input, the parameters and the lists).
// Created fresh for every camera cull; lives until the camera's render ends.
struct CullResults {
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Sizes the visible-index lists to the renderer lists and, with occlusion
    // in use, sets up the occlusion visibility.
    void Prepare();

    VisibleIndexList visible[kRendererListCount];
    OcclusionVisibility* occlusionVisibility = nullptr;  // owned; only with occlusion
    LabeledArray<VisibleNode> nodes{LabelAllocator<VisibleNode>(MemoryLabel::TempAlloc)};
    SceneCullingParameters parameters;
    RendererCullData renderers[kRendererListCount];
    LabeledArray<uint8_t> lodMasks{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    LabeledArray<float> lodFades{LabelAllocator<float>(MemoryLabel::TempAlloc)};
    bool useOcclusion = false;
    bool useShadowCasterOcclusion = false;
    bool useLightOcclusion = false;
    bool needsPerObjectLights = false;
    bool needsLightsAndShadows = false;
    int renderingPath = 1;
    // The camera's results (this record itself for a camera cull), so a copy
    // made for shadow casters still reaches the camera's visibility.
    CullResults* cameraResults = this;
    const occlusion::Data* occlusionData = nullptr;
    occlusion::Query* occlusionQuery = nullptr;
    bool culled = false;
    // The replacement shader the objects draw with (null: their own), the id
    // of its tag and whether a tag was given.
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    bool hasReplacementTag = false;
    // Lights (with needsLightsAndShadows): the view they are culled for, the
    // active lights and each visible renderer's run of indices into them.
    ShadowCullData shadowCullData;
    ActiveLights activeLights;
    LabeledArray<int> lightIndices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    // The active lights that throw shadows into this view (indices; with a
    // quality level that has shadows).
    LabeledArray<int> shadowedLights{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    // The near trees the terrains hand to the cull: renderer list 4 points here.
    std::vector<SceneNode> terrainNodes;
    std::vector<AABB> terrainBounds;
};
