#pragma once

#include "Runtime/core/math/AABB.h"

class IntermediateRendererList;
struct CullResults;
struct SceneNode;
struct VisibleIndexList;
namespace occlusion {
struct Frustum;
}

// Culling the renderer lists of a cull record against its planes (or, with
// occlusion data, through the occlusion runtime) into visible-index lists,
// one per renderer list; then the per-node test (layer mask, LOD, layer
// distance, pending removal). Main thread.

// Whether the node passes the layer mask, LOD and layer-distance tests.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& record);
// Keeps, in place and in order, the indices whose node passes IsNodeVisible.
void FilterVisibleNodes(VisibleIndexList& list, const SceneNode* nodes, const AABB* bounds,
                        const CullResults& record);
// Plane culling of all five lists.
void CullRendererLists(const CullResults& record, VisibleIndexList* output);
// Occlusion culling of a camera; a failing query clears the record's
// use-occlusion flags and culls by planes instead.
void CullRendererListsWithOcclusion(CullResults& record, VisibleIndexList* output);
// Occlusion culling of a directional light's casters; a culler or query that
// reports failure leaves the casters to plane culling.
void CullShadowCastersWithOcclusion(const CullResults& record, VisibleIndexList* output);
void SetupOcclusionFrustum(const CullResults& record, occlusion::Frustum& frustum);

// Brings the scene's dirty bounds up to date and points the results' static
// and dynamic lists (and the occlusion state) at the scene's nodes, list 2 at
// the scene's intermediate renderers and list 3 at the camera's (when given).
// With a culling mask other than 0 and a terrain module, the terrains the mask
// sees are culled and drawn for the current camera and list 4 holds their near
// trees; otherwise it stays empty. Then sizes the results.
void SetupSceneCullLists(CullResults& results, const IntermediateRendererList* cameraRenderers = nullptr,
                         uint32_t terrainCullingMask = 0);
// The scene cull of a camera: visible indices, visible renderers, visibility
// history, "OnWillRenderObject", and the transform info of every visible node.
void CullScene(CullResults& results);
