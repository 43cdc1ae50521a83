/*
 * Works out which renderers a view can see and builds the node list that the render draws from.
 * SetupSceneCullLists runs first: it points the record at the node and bounds arrays and has
 * Prepare size the outputs. CullScene then fills one index list per renderer list, by planes or
 * through the occlusion runtime, and FilterVisibleNodes thins each by layer, state and LOD. The
 * surviving indices become visible nodes, lights are culled, scripts get their message, and only
 * then are transforms and light runs stored. Both occlusion paths fall back to plane culling when
 * the runtime cannot answer.
 */
#include "Runtime/rendering/CullScene.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Platform/OcclusionRuntime/OcclusionRuntime.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/terrain/ITerrainManager.h"

namespace {

// Throws on failure instead of returning null, as operator new does. Memory from here has to go
// back through FreeBlock, because an aligned allocation needs the matching aligned delete.
void* AllocateBlock(size_t size)
{
    return ::operator new(size, std::align_val_t(16));
}

void FreeBlock(void* block)
{
    if (block != nullptr)
        ::operator delete(block, std::align_val_t(16));
}

// Output lists hold room for every node of their renderer list.
void SizeOutputs(const CullResults& record, VisibleIndexList* output)
{
    for (int list = 0; list < kRendererListCount; ++list) {
        // Reserve overwrites the stored indices with zeros, so a list that is already large enough
        // loses only its count. CullRendererListsWithOcclusion depends on this: the query's
        // results already lie in list 0 when it calls here.
        if (output[list].GetCapacity() < record.renderers[list].count)
            output[list].Reserve(record.renderers[list].count);
        output[list].count = 0;
    }
}

// The planes of a cull laid out for the box loop: each plane's normal, its
// absolute value and its distance, prepared once per cull.
struct PreparedPlanes {
    int count = 0;
    // Only the first count entries of these arrays are written; the rest stay uninitialised and
    // must not be read.
    float nx[SceneCullingParameters::kMaxCullingPlanes], ny[SceneCullingParameters::kMaxCullingPlanes],
        nz[SceneCullingParameters::kMaxCullingPlanes], d[SceneCullingParameters::kMaxCullingPlanes],
        ax[SceneCullingParameters::kMaxCullingPlanes], ay[SceneCullingParameters::kMaxCullingPlanes],
        az[SceneCullingParameters::kMaxCullingPlanes];
#if defined(__SSE2__)
    // The same seven values of each plane in all four lanes.
    __m128 lanes[SceneCullingParameters::kMaxCullingPlanes][7];
#endif

    PreparedPlanes(const Plane* planes, int planeCount)
    {
        // The clamp keeps the fixed arrays in bounds. With a count of 0 no plane can reject a box,
        // so each box passes.
        count = std::clamp(planeCount, 0, SceneCullingParameters::kMaxCullingPlanes);
        for (int p = 0; p < count; ++p) {
            nx[p] = planes[p].normal.x;
            ny[p] = planes[p].normal.y;
            nz[p] = planes[p].normal.z;
            d[p] = planes[p].distance;
            ax[p] = std::fabs(nx[p]);
            ay[p] = std::fabs(ny[p]);
            az[p] = std::fabs(nz[p]);
#if defined(__SSE2__)
            // OutsidePlane reads these by position: 0 to 2 the normal, 3 the distance, 4 to 6 the
            // absolute normal. Changing the order here means changing it there too.
            const float values[7] = {nx[p], ny[p], nz[p], d[p], ax[p], ay[p], az[p]};
            for (int k = 0; k < 7; ++k)
                lanes[p][k] = _mm_set1_ps(values[k]);
#endif
        }
    }

    // The box test of IntersectAABBPlanes, term for term.
    bool Inside(const AABB& box) const
    {
        for (int p = 0; p < count; ++p) {
            // The reach is how far the box extends along the normal, so the sum is the signed
            // distance of its farthest corner. For normal (1, 0, 0) and distance -10, a box
            // centred at x 8 with extent 3 gives -2 + 3 = 1 and stays, while extent 1 gives -1 and
            // is outside. A NaN sum is not below zero, so such a box is kept, here and in the
            // four-lane form.
            const float distance = nx[p] * box.m_Center.x + ny[p] * box.m_Center.y + nz[p] * box.m_Center.z + d[p];
            const float reach = ax[p] * box.m_Extent.x + ay[p] * box.m_Extent.y + az[p] * box.m_Extent.z;
            if (distance + reach < 0.0f)
                return false;
        }
        return true;
    }
};

// Padding in AABB would shift the loads below for the boxes after the first. They also rely on the
// centre lying before the extent, which this size check cannot catch.
static_assert(sizeof(AABB) == 6 * sizeof(float), "the box loop reads boxes as six packed floats");

#if defined(__SSE2__)
// All lanes set for the boxes wholly on the negative side of the plane.
inline __m128 OutsidePlane(const __m128* plane, __m128 cx, __m128 cy, __m128 cz, __m128 ex, __m128 ey, __m128 ez)
{
    // The terms are added in the same order as in Inside. Another order could round differently,
    // and a box touching a plane would then depend on whether it fell in a group of four or in the
    // tail.
    __m128 distance =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(plane[0], cx), _mm_mul_ps(plane[1], cy)), _mm_mul_ps(plane[2], cz));
    distance = _mm_add_ps(distance, plane[3]);
    const __m128 reach =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(plane[4], ex), _mm_mul_ps(plane[5], ey)), _mm_mul_ps(plane[6], ez));
    return _mm_cmplt_ps(_mm_add_ps(distance, reach), _mm_setzero_ps());
}
#endif

// Writes the index of every box that passes the planes, in order; returns
// how many. Four boxes at a time where the instruction set allows.
int CullBoxesByPlanes(const AABB* boxes, int boxCount, const PreparedPlanes& planes, int* out)
{
    int written = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= boxCount; i += 4) {
        // Four boxes (24 floats) transposed into one register per component;
        // the lanes hold boxes 0, 2, 1, 3.
        const float* b = &boxes[i].m_Center.x;
        // v0 holds box 0's centre and extent x; v1 its extent y and z, then box 1's centre x and
        // y; v2 the rest of box 1. v3 to v5 repeat this for boxes 2 and 3. The loads are unaligned
        // because an array of floats promises no 16-byte alignment.
        const __m128 v0 = _mm_loadu_ps(b), v1 = _mm_loadu_ps(b + 4), v2 = _mm_loadu_ps(b + 8);
        const __m128 v3 = _mm_loadu_ps(b + 12), v4 = _mm_loadu_ps(b + 16), v5 = _mm_loadu_ps(b + 20);
        const __m128 xy02 = _mm_shuffle_ps(v0, v3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128 xy13 = _mm_shuffle_ps(v1, v4, _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 zx02 = _mm_shuffle_ps(v0, v3, _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 zx13 = _mm_shuffle_ps(v2, v5, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128 yz02 = _mm_shuffle_ps(v1, v4, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128 yz13 = _mm_shuffle_ps(v2, v5, _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 cx = _mm_shuffle_ps(xy02, xy13, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 cy = _mm_shuffle_ps(xy02, xy13, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 cz = _mm_shuffle_ps(zx02, zx13, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ex = _mm_shuffle_ps(zx02, zx13, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 ey = _mm_shuffle_ps(yz02, yz13, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ez = _mm_shuffle_ps(yz02, yz13, _MM_SHUFFLE(3, 1, 3, 1));
        __m128 outside = zero;
        // Planes two at a time; neighbouring boxes tend to leave by the same
        // plane, so a group wholly outside stops early.
        int p = 0;
        for (; p + 2 <= planes.count; p += 2) {
            outside = _mm_or_ps(outside, _mm_or_ps(OutsidePlane(planes.lanes[p], cx, cy, cz, ex, ey, ez),
                                                   OutsidePlane(planes.lanes[p + 1], cx, cy, cz, ex, ey, ez)));
            if (_mm_movemask_ps(outside) == 0xF)
                break;
        }
        // Picks up the last plane of an odd count: with 5 planes the loop ends at p = 4. After an
        // early break at least two planes remain from p on, so this test fails and no time is
        // spent on a group already rejected.
        if (p + 1 == planes.count)
            outside = _mm_or_ps(outside, OutsidePlane(planes.lanes[p], cx, cy, cz, ex, ey, ez));
        // Bits 0, 2, 1 and 3 belong to boxes i to i + 3, following the lane order. Each index is
        // stored unconditionally and the position advances only for a box that is inside, which
        // avoids a branch per box. If only lane 1 is outside, box i + 2 is overwritten and i, i +
        // 1 and i + 3 remain. A rejected box is still stored for a moment, so out needs room for
        // boxCount entries however few pass.
        const int inside = ~_mm_movemask_ps(outside);
        out[written] = i;
        written += inside & 1;
        out[written] = i + 1;
        written += (inside >> 2) & 1;
        out[written] = i + 2;
        written += (inside >> 1) & 1;
        out[written] = i + 3;
        written += (inside >> 3) & 1;
    }
#endif
    // The boxes left over from the groups of four, such as 8 and 9 out of 10, or the whole array
    // in a build without SSE2.
    for (; i < boxCount; ++i)
        if (planes.Inside(boxes[i]))
            out[written++] = i;
    return written;
}

}  // namespace

// ---- CullResults ----

CullResults::CullResults()
{
    parameters.worldToClipMatrix.MakeIdentity();
}

CullResults::~CullResults()
{
    if (occlusionVisibility == nullptr)
        return;
    // The visibility refers to the buffer made in bufferBlock and to index lists in this record,
    // so it goes first, while that memory is still alive. The block is released only afterwards,
    // and a visibility that was never created is skipped.
    if (occlusionVisibility->visibility != nullptr)
        if (occlusion::Runtime* runtime = occlusion::GetRuntime())
            runtime->DestroyVisibility(occlusionVisibility->visibility);
    FreeBlock(occlusionVisibility->bufferBlock);
    delete occlusionVisibility;
}

void CullResults::Prepare()
{
    for (int list = 0; list < kRendererListCount; ++list)
        visible[list].Reserve(renderers[list].count);
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    // Occlusion needs the runtime, the baked data and a query object together. If one is missing,
    // the three flags are cleared as a group, so that CullScene takes the plane path and light
    // culling gets no occlusion results.
    if (!useOcclusion || runtime == nullptr || occlusionData == nullptr || occlusionQuery == nullptr) {
        useOcclusion = useShadowCasterOcclusion = useLightOcclusion = false;
        return;
    }
    if (occlusionVisibility == nullptr)
        occlusionVisibility = new OcclusionVisibility();
    OcclusionVisibility& state = *occlusionVisibility;
    // This list has no storage of its own: the runtime writes visible static objects straight into
    // the indices of visible list 0. That array must therefore not be reallocated while the
    // visibility is in use.
    state.staticObjects = occlusion::IndexList(visible[kStaticRenderers].indices.data(),
                                               visible[kStaticRenderers].GetCapacity());
    state.outputIndices.assign(static_cast<size_t>(runtime->GetObjectCount(occlusionData)), 0);
    state.output = occlusion::IndexList(state.outputIndices.data(), static_cast<int>(state.outputIndices.size()));
    if (state.bufferBlock == nullptr)
        state.bufferBlock = AllocateBlock(occlusion::kBufferBlockSize);
    state.buffer = runtime->CreateBuffer(state.bufferBlock, occlusion::kBufferBlockSize);
    // Created last, since it ties together the static list, the buffer and the output list, which
    // have to exist by then.
    state.visibility = runtime->CreateVisibility(&state.staticObjects, state.buffer, &state.output);
}

// ---- Node test ----

namespace {

inline bool NodePasses(const SceneNode& node, const AABB& bounds, const CullResults& record)
{
    const SceneCullingParameters& parameters = record.parameters;
    // The mask keeps the layer within 0 to 31, so that the shift below is defined and
    // layerCullDistances is not read out of bounds.
    const int layer = node.layer & 31;
    if ((parameters.cullingMask & (1u << layer)) == 0 || node.renderer == nullptr || node.disabled != 0)
        return false;
    // A node with LOD mask 0 belongs to no LOD level and skips this test. Otherwise its group has
    // to have an entry in lodMasks and share a bit with it: a node mask of 2 passes for a group
    // mask of 3 but not for 1. A group index out of range hides the node.
    if (node.lodMask != 0) {
        const size_t group = static_cast<size_t>(node.lodGroupIndex);
        if (node.lodGroupIndex < 0 || group >= record.lodMasks.size() || (record.lodMasks[group] & node.lodMask) == 0)
            return false;
    }
    const float distance = parameters.layerCullDistances[layer];
    switch (parameters.layerCullMode) {
    case kLayerCullSpherical:
        // A distance of 0 means no limit for the layer. The comparison uses squares to avoid a
        // root, and measures to the centre of the bounds, so a large box whose centre lies beyond
        // the limit is dropped even if part of it is nearer.
        return distance == 0.0f || SqrMagnitude(parameters.position - bounds.m_Center) <= distance * distance;
    case kLayerCullPlanar: {
        // Reuses the direction of plane 5 with the layer's value as the plane's own distance term,
        // so a 0 is not treated as "no limit" as it is in the spherical mode. The whole box counts
        // here: it stays while one corner is on the inner side.
        const Plane farPlane(parameters.cullingPlanes[5].normal, distance);
        return IntersectAABBPlanes(bounds, &farPlane, 1);
    }
    default:
        return true;
    }
}

}  // namespace

// Tests layer, state, LOD and layer distance only. The culling planes and the occlusion buffer are
// the caller's concern.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& record)
{
    return NodePasses(node, bounds, record);
}

void FilterVisibleNodes(VisibleIndexList& list, const SceneNode* nodes, const AABB* bounds,
                        const CullResults& record)
{
    // The record's values in locals: the index stores below could otherwise
    // make the compiler read them again for every node.
    const SceneCullingParameters& parameters = record.parameters;
    const uint32_t cullingMask = parameters.cullingMask;
    const uint8_t* lodMasks = record.lodMasks.data();
    const int lodGroupCount = static_cast<int>(record.lodMasks.size());
    const int mode = parameters.layerCullMode;
    int* indices = list.indices.data();
    int kept = 0;
    for (int i = 0; i < list.count; ++i) {
        const int index = indices[i];
        const SceneNode& node = nodes[index];
        // These first tests repeat those of NodePasses, which is called only when a layer distance
        // mode is on. A new rule for nodes has to be added in both places, or the result would
        // depend on the mode.
        bool passes = ((cullingMask >> (node.layer & 31)) & 1u) != 0 && node.renderer != nullptr && node.disabled == 0;
        if (passes && node.lodMask != 0)
            passes = node.lodGroupIndex >= 0 && node.lodGroupIndex < lodGroupCount &&
                     (lodMasks[node.lodGroupIndex] & node.lodMask) != 0;
        if (passes && mode != kLayerCullNone)
            passes = NodePasses(node, bounds[index], record);
        // Compacts the list in place and keeps its order. kept never exceeds i, so the store
        // cannot overwrite an index still to be read: 4, 7, 9 with 7 rejected becomes 4, 9.
        indices[kept] = index;
        kept += passes ? 1 : 0;
    }
    list.count = kept;
}

// ---- Plane culling ----

void CullRendererLists(const CullResults& record, VisibleIndexList* output)
{
    SizeOutputs(record, output);
    const PreparedPlanes planes(record.parameters.cullingPlanes, record.parameters.cullingPlaneCount);
    for (int list = 0; list < kRendererListCount; ++list) {
        const RendererCullData& renderers = record.renderers[list];
        // The planes run first because they need only the packed bounds; the nodes themselves are
        // touched just for the boxes that survive.
        output[list].count = CullBoxesByPlanes(renderers.bounds, renderers.count, planes, output[list].indices.data());
        FilterVisibleNodes(output[list], renderers.nodes, renderers.bounds, record);
    }
}

// ---- Occlusion culling ----

void SetupOcclusionFrustum(const CullResults& record, occlusion::Frustum& frustum)
{
    const SceneCullingParameters& parameters = record.parameters;
    frustum.worldToClip = parameters.worldToClipMatrix;
    frustum.cameraPosition = parameters.position;
    frustum.extraPlaneCount = 0;
    // The clip matrix stands for the first six planes, so only those from index 6 on are handed
    // over separately: with 8 planes, numbers 6 and 7. Planes beyond the runtime's limit are left
    // out, which can only make more objects visible, not fewer.
    for (int i = 6; i < parameters.cullingPlaneCount && frustum.extraPlaneCount < occlusion::Frustum::kMaxExtraPlanes;
         ++i)
        frustum.extraPlanes[frustum.extraPlaneCount++] = parameters.cullingPlanes[i];
}

void CullRendererListsWithOcclusion(CullResults& record, VisibleIndexList* output)
{
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    OcclusionVisibility* state = record.occlusionVisibility;
    // Starts as a failure so that a missing runtime, visibility or query takes the same fallback
    // as a failed query. Past that fallback, runtime and state are known to be non-null.
    int result = occlusion::kResultFailure;
    if (runtime != nullptr && state != nullptr && state->visibility != nullptr && record.occlusionQuery != nullptr) {
        occlusion::Frustum frustum;
        SetupOcclusionFrustum(record, frustum);
        result = runtime->QueryPortalVisibility(record.occlusionQuery, occlusion::kQueryFlagDepthBuffer,
                                                state->visibility, frustum);
    }
    if (result == occlusion::kResultFailure) {
        record.useOcclusion = false;
        record.useShadowCasterOcclusion = false;
        CullRendererLists(record, output);
        return;
    }

    SizeOutputs(record, output);
    // The static objects: the query wrote them over list 0's indices.
    occlusion::IndexList* objects = runtime->GetVisibilityIndexList(state->visibility);
    VisibleIndexList& statics = output[kStaticRenderers];
    int count = objects->count;
    // The count comes from the runtime, so it is held within the list's capacity before it is used
    // as a length.
    count = count < 0 ? 0 : (count > statics.GetCapacity() ? statics.GetCapacity() : count);
    // Normally both point at the same array, as Prepare laid them out. The copy is for a caller
    // that passes another output, or for a runtime that keeps its own storage.
    if (objects->indices != statics.indices.data())
        std::copy(objects->indices, objects->indices + count, statics.indices.data());
    statics.count = count;
    FilterVisibleNodes(statics, record.renderers[kStaticRenderers].nodes, record.renderers[kStaticRenderers].bounds,
                       record);
    // Filtering may have shortened the list, so the new count goes back to the visibility. Without
    // it, later queries through the visibility would still see the longer count.
    objects->SetCount(statics.count);

    // Every other box against the occlusion buffer.
    const occlusion::Buffer* buffer = runtime->GetVisibilityBuffer(state->visibility);
    for (int list = kDynamicRenderers; list < kRendererListCount; ++list) {
        const RendererCullData& renderers = record.renderers[list];
        int* out = output[list].indices.data();
        int visibleCount = 0;
        for (int i = 0; i < renderers.count; ++i) {
            const AABB& box = renderers.bounds[i];
            // The runtime takes minimum and maximum corners, while the bounds hold centre and
            // extent.
            if (runtime->IsBoxVisible(buffer, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent))
                out[visibleCount++] = i;
        }
        output[list].count = visibleCount;
        FilterVisibleNodes(output[list], renderers.nodes, renderers.bounds, record);
    }
}

void CullShadowCastersWithOcclusion(const CullResults& record, VisibleIndexList* output)
{
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    // The record may be a copy made for shadow casters with its own parameters and lists; the
    // visibility to work from is the camera's.
    const CullResults* camera = record.cameraResults;
    if (runtime == nullptr || camera == nullptr || camera->occlusionVisibility == nullptr ||
        record.occlusionQuery == nullptr) {
        CullRendererLists(record, output);
        return;
    }
    SizeOutputs(record, output);

    // The dynamic boxes the camera sees, numbered across its lists 1 to 4.
    LabeledArray<int> cameraVisible{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    int offset = 0;
    for (int list = kDynamicRenderers; list < kRendererListCount; ++list) {
        const VisibleIndexList& seen = camera->visible[list];
        // The runtime knows one flat numbering for the dynamic boxes, with list 1 starting at 0.
        // If list 1 has capacity 10, index 3 of list 2 becomes 13. The boxes below are gathered in
        // the same list order.
        for (int i = 0; i < seen.count; ++i)
            cameraVisible.push_back(seen.indices[static_cast<size_t>(i)] + offset);
        offset += seen.GetCapacity();
    }
    occlusion::IndexList cameraVisibleList(cameraVisible.data(), static_cast<int>(cameraVisible.size()));
    cameraVisibleList.SetCount(static_cast<int>(cameraVisible.size()));

    // Every box of lists 1 to 4 of the record.
    LabeledArray<occlusion::Box> boxes{LabelAllocator<occlusion::Box>(MemoryLabel::TempAlloc)};
    for (int list = kDynamicRenderers; list < kRendererListCount; ++list)
        for (int i = 0; i < record.renderers[list].count; ++i) {
            const AABB& box = record.renderers[list].bounds[i];
            boxes.push_back({box.m_Center - box.m_Extent, box.m_Center + box.m_Extent});
        }

    VisibleIndexList& statics = output[kStaticRenderers];
    occlusion::IndexList staticOutput(statics.indices.data(), statics.GetCapacity());
    LabeledArray<int> dynamicIndices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    dynamicIndices.assign(boxes.size(), 0);
    occlusion::IndexList dynamicOutput(dynamicIndices.data(), static_cast<int>(dynamicIndices.size()));

    void* block = AllocateBlock(occlusion::kShadowCasterCullerBlockSize);
    int status = occlusion::kResultOk;
    occlusion::ShadowCasterCuller* culler = runtime->CreateShadowCasterCuller(
        block, occlusion::kShadowCasterCullerBlockSize, record.occlusionData, camera->occlusionVisibility->visibility,
        record.parameters.lightDirection, boxes.data(), static_cast<int>(boxes.size()), &cameraVisibleList, &status);
    bool failed = culler == nullptr || status != occlusion::kResultOk;
    // Each query runs only if the steps before it succeeded, so a null culler is never passed on.
    if (!failed)
        failed = runtime->QueryStaticShadowCasters(record.occlusionQuery, culler, &staticOutput) != occlusion::kResultOk;
    if (!failed)
        failed = runtime->QueryDynamicShadowCasters(record.occlusionQuery, culler, &dynamicOutput, boxes.data(),
                                                    static_cast<int>(boxes.size())) != occlusion::kResultOk;
    // The culler was created in this block, so it must not be used from here on. The results lie
    // in the output arrays and outlive it, and the block is freed on failure as well.
    FreeBlock(block);
    if (failed) {
        // Starts over: the counts are reset and the lists refilled by planes, so nothing from a
        // half-finished query remains.
        CullRendererLists(record, output);
        return;
    }

    statics.count = staticOutput.count < 0 ? 0 : (staticOutput.count > statics.GetCapacity() ? statics.GetCapacity()
                                                                                            : staticOutput.count);
    // Each returned box index goes to the list whose range holds it.
    int start[kRendererListCount] = {0, 0, 0, 0, 0};
    // With capacities 10, 4, 0 and 3 for lists 1 to 4, their ranges start at 0, 10, 14 and 14.
    for (int list = kDynamicRenderers + 1; list < kRendererListCount; ++list)
        start[list] = start[list - 1] + output[list - 1].GetCapacity();
    const int returned = dynamicOutput.count < 0 ? 0 : std::min(dynamicOutput.count, dynamicOutput.capacity);
    for (int i = 0; i < returned; ++i) {
        const int index = dynamicIndices[static_cast<size_t>(i)];
        // Walks from the last list down to the first whose start is not above the index. With the
        // starts 0, 10, 14 and 14, index 12 goes to list 2 as 2, and 14 goes to list 4 as 0, since
        // the empty list 3 is passed over. A negative index fits no list and is dropped.
        for (int list = kRendererListCount - 1; list >= kDynamicRenderers; --list) {
            if (start[list] > index)
                continue;
            VisibleIndexList& target = output[list];
            const int local = index - start[list];
            // Guards both the value and the write position, so an index past the range or repeated
            // results cannot overrun the list.
            if (local < target.GetCapacity() && target.count < target.GetCapacity())
                target.indices[static_cast<size_t>(target.count++)] = local;
            break;
        }
    }
    for (int list = 0; list < kRendererListCount; ++list)
        FilterVisibleNodes(output[list], record.renderers[list].nodes, record.renderers[list].bounds, record);
}

// ---- Scene cull ----

namespace {

// Each visible renderer's run of the active lights that reach it.
void CullLightsForVisibleNodes(CullResults& results)
{
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDual;
    const bool vertexLit = results.renderingPath == 0;
    results.lightIndices.clear();
    for (VisibleNode& node : results.nodes) {
        BaseRenderer* renderer = node.renderer;
        const auto* component = dynamic_cast<Renderer*>(renderer);
        const bool probes = component != nullptr && component->GetUseLightProbes();
        LightCullRenderer input;
        input.worldBounds = node.transformInfo.worldAABB;
        input.localBounds = node.transformInfo.localAABB;
        input.worldMatrix = node.transformInfo.worldMatrix;
        input.invScale = node.transformInfo.invScale;
        input.rendererType = renderer->GetRendererType();
        input.layerMask = 1u << (static_cast<uint32_t>(renderer->GetLayer()) & 31u);
        input.dualLightmaps = dual;
        // True for a lightmapped renderer, and for one using light probes unless dual lightmaps or
        // the vertex-lit path are in use. The same probe-lit renderer thus gives true in path 1
        // and false in path 0.
        input.excludeAutoLights = renderer->IsLightmapped() || (!dual && probes && !vertexLit);
        // The run is kept as a start and a count, not as a pointer, because lightIndices can move
        // while it grows. Two renderers with 3 and 2 lights get the runs 0, 3 and 3, 2.
        node.lightIndicesStart = static_cast<int>(results.lightIndices.size());
        CullLightsForRenderer(results.activeLights, input, results.lightIndices);
        node.lightIndicesCount = static_cast<int>(results.lightIndices.size()) - node.lightIndicesStart;
    }
}

// The terrains drawn for the current camera, and their near trees in list 4.
void CollectTerrainRenderers(CullResults& results, uint32_t cullingMask)
{
    results.terrainNodes.clear();
    results.terrainBounds.clear();
    ITerrainManager* terrains = TerrainManagerInterface();
    if (terrains == nullptr || cullingMask == 0)
        return;
    terrains->CullAllTerrains(cullingMask);
    terrains->CollectTreeRenderers(results.terrainNodes, results.terrainBounds);
    // Taken only after the vectors are filled, since adding to them later could move their storage
    // and leave list 4 pointing at freed memory. On the early return above, list 4 keeps the empty
    // value set by SetupSceneCullLists.
    results.renderers[kTerrainRenderers] = {results.terrainNodes.data(), results.terrainBounds.data(),
                                            static_cast<int>(results.terrainNodes.size())};
}

GameObject* RendererGameObject(BaseRenderer* renderer)
{
    auto* component = dynamic_cast<Renderer*>(renderer);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

}  // namespace

void SetupSceneCullLists(CullResults& results, const IntermediateRendererList* cameraRenderers,
                         uint32_t terrainCullingMask)
{
    RendererScene* scene = CurrentRendererScene();
    for (RendererCullData& list : results.renderers)
        list = RendererCullData();
    // First: the terrains add their patches to the intermediate renderer lists.
    CollectTerrainRenderers(results, terrainCullingMask);
    if (scene != nullptr) {
        // Brings the stored bounds up to date before the cull reads them; otherwise a moved
        // renderer would be tested where it used to be.
        scene->UpdateDirtyBounds();
        results.renderers[kStaticRenderers] = {scene->GetStaticNodes(), scene->GetStaticBounds(),
                                               scene->GetStaticCount()};
        results.renderers[kDynamicRenderers] = {scene->GetDynamicNodes(), scene->GetDynamicBounds(),
                                                scene->GetDynamicCount()};
        const IntermediateRendererList& frame = scene->GetIntermediateRenderers();
        results.renderers[kSceneIntermediateRenderers] = {frame.Nodes(), frame.Bounds(), frame.Count()};
        results.occlusionData = scene->GetOcclusionData();
        results.occlusionQuery = scene->GetOcclusionQuery();
    }
    if (cameraRenderers != nullptr)
        results.renderers[kCameraIntermediateRenderers] = {cameraRenderers->Nodes(), cameraRenderers->Bounds(),
                                                           cameraRenderers->Count()};
    // Has to come last: the output sizes follow from the counts set above, and occlusion is
    // switched off unless its data and query are already in the record.
    results.Prepare();
}

void CullScene(CullResults& results)
{
    RendererScene* scene = CurrentRendererScene();
    if (results.useOcclusion)
        CullRendererListsWithOcclusion(results, results.visible);
    else
        CullRendererLists(results, results.visible);

    // The visible renderers, with the node each came from.
    LabeledArray<const SceneNode*> sources{LabelAllocator<const SceneNode*>(MemoryLabel::TempAlloc)};
    LabeledArray<const SceneNode*> willRender{LabelAllocator<const SceneNode*>(MemoryLabel::TempAlloc)};
    results.nodes.clear();
    for (int list = 0; list < kRendererListCount; ++list) {
        const VisibleIndexList& visible = results.visible[list];
        for (int i = 0; i < visible.count; ++i) {
            const SceneNode& node = results.renderers[list].nodes[visible.indices[static_cast<size_t>(i)]];
            if (node.needsWillRenderObject != 0)
                willRender.push_back(&node);
            VisibleNode entry;
            entry.renderer = node.renderer;
            // Only the renderer is filled in for now. nodes and sources grow together, so index i
            // means the same object in both until the compaction at the end.
            results.nodes.push_back(entry);
            sources.push_back(&node);
        }
    }

    if (results.needsLightsAndShadows) {
        // A null here makes the lights be culled without the camera's occlusion results.
        results.shadowCullData.occlusionResults = results.useLightOcclusion ? &results : nullptr;
        CullLights(results.parameters, results.shadowCullData, results.activeLights);
        QualitySettings* quality = QualitySettingsIfLoaded();
        if (quality != nullptr && quality->GetCurrent().shadows != 0)
            CollectShadowedLights(results.activeLights, results.shadowedLights);
    }

    if (scene != nullptr)
        scene->NotifyVisible(results);

    // Scripts may disable or destroy renderers from "OnWillRenderObject":
    // the removal waits, and the node, marked disabled, is left out.
    if (scene != nullptr)
        scene->BeginCulling();
    for (const SceneNode* node : willRender) {
        // Checked again for each node, because the message to an earlier object may have disabled
        // this one.
        if (node->disabled != 0 || node->renderer == nullptr)
            continue;
        if (GameObject* gameObject = RendererGameObject(node->renderer)) {
            MessagePayload payload;
            gameObject->SendInternalMessage(kOnWillRenderObject, payload);
        }
    }
    if (scene != nullptr)
        scene->EndCulling();

    // Transform info last, so a renderer moved by "OnWillRenderObject" is
    // drawn where it moved to.
    size_t kept = 0;
    for (size_t i = 0; i < results.nodes.size(); ++i) {
        const SceneNode* node = sources[i];
        // Rechecked after the scripts have run. The renderer is read from the source node and not
        // from the entry, because once a node has been dropped, entry kept and source i are no
        // longer the same object.
        if (node->disabled != 0 || node->renderer == nullptr)
            continue;
        VisibleNode& entry = results.nodes[kept++];
        entry.renderer = node->renderer;
        entry.transformInfo = node->renderer->GetTransformInfo();
    }
    results.nodes.resize(kept);
    // Needs the final transforms and the compacted list: the world bounds decide which lights
    // reach a renderer, and the runs are stored per remaining node.
    if (results.needsLightsAndShadows)
        CullLightsForVisibleNodes(results);
    results.culled = true;
}
