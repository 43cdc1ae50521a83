/*
 * Draws a list of render objects with forward lighting. One pass over the objects picks a
 * sub-shader, appends a light block to a shared byte buffer and emits a pass item per matching
 * shader pass; that same pass gathers the bounds of shadow receivers per light, so the shadow maps
 * can be drawn only after it ends. The items are then sorted and walked in order, with a state key
 * deciding whether the applied pass can be kept. Additive items bypass the batch and draw at once,
 * while the others are collected in the loop's batch, which must be flushed before device state
 * changes. The temporary shadow maps go back to their pool after the last draw.
 */
#include "Runtime/rendering/ForwardShaderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardLights.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/ShadowMapRender.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

using Tintscript::CompiledShader;
using Tintscript::Pass;
using Tintscript::SubShader;

namespace {

constexpr int kForwardPath = 2;  // index of the forward path in the compiled shader's path table

// The state one applied pass stands for; equal keys draw without a new set-up.
struct ForwardStateKey {
    int rendererType = 0;
    uint32_t transformType = 0;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int lightMode = 0;
    int pass = 0;
    // Points into the context's light buffer; SameLights compares what the blocks hold, since two
    // objects have separate blocks even when their lights match.
    const ForwardLightsBlock* lights = nullptr;
    bool receivesShadows = false;
    int lightmapIndex = 0;
    float lightmapST[4] = {};
    uint32_t customPropertiesHash = 0;
};

// Compares two light blocks by content. A null block equals nothing, not even another null, so a
// default key never matches.
bool SameLights(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->vertexCount != b->vertexCount || a->pixelCount != b->pixelCount)
        return false;
    // The counts are already known to be equal here, so one length serves both arrays. The
    // pointers are compared in order: the same lights listed in a different order count as
    // different.
    const int count = a->pixelCount + a->vertexCount;
    if (std::memcmp(a->GetLights(), b->GetLights(), sizeof(const ActiveLight*) * static_cast<size_t>(count)) != 0)
        return false;
    if (std::memcmp(a->sh, b->sh, sizeof(a->sh)) != 0)
        return false;
    // The fades are compared with a tolerance, unlike the ambient terms above, which must match
    // byte for byte.
    return std::fabs(a->pixelFade - b->pixelFade) <= 1e-6f && std::fabs(a->vertexFade - b->vertexFade) <= 1e-6f;
}

// The LOD fade may differ by up to 1/16: 0.50 and 0.55 share a set-up, 0.50 and 0.57 do not. The
// draw loop keeps the first key of a run as its reference, so small differences cannot add up
// along the run.
bool operator==(const ForwardStateKey& a, const ForwardStateKey& b)
{
    return a.rendererType == b.rendererType && a.transformType == b.transformType && a.material == b.material &&
           a.shader == b.shader && SameLights(a.lights, b.lights) && a.subShader == b.subShader &&
           a.lightMode == b.lightMode && a.pass == b.pass && std::fabs(a.invScale - b.invScale) <= 1e-6f &&
           std::fabs(a.lodFade - b.lodFade) <= 0.0625f && a.receivesShadows == b.receivesShadows &&
           a.lightmapIndex == b.lightmapIndex && std::memcmp(a.lightmapST, b.lightmapST, sizeof(a.lightmapST)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

// A light that shadows some of the drawn objects, with the receivers'
// bounds and, once drawn, its map and matrices.
struct ShadowedLightEntry {
    // Identifies the entry: lookups compare this pointer, not the light's values. Null in the main
    // entry means that there is no main shadow.
    const ActiveLight* light = nullptr;
    MinMaxAABB receiverBounds;
    // Taken from the temporary pool and held until ReleaseShadowMaps. It can stay null, in which
    // case the light draws unshadowed.
    RenderTexture* map = nullptr;
    ShadowMapOutput output;
};

// Working data of one DoForwardShaderLoop call. It refers to the caller's loop and object list,
// which must outlive it.
struct ForwardLoopContext {
    ForwardLoopContext(CameraRenderLoop& renderLoop, RenderObjectList& renderObjects)
        : loop(renderLoop), objects(renderObjects)
    {
    }

    CameraRenderLoop& loop;
    RenderObjectList& objects;
    // Shadows: considered at all, the main directional light's entry and the
    // other shadowed pixel lights' entries.
    bool shadows = false;
    ShadowedLightEntry mainShadow;
    LabeledArray<ShadowedLightEntry> shadowedLights{LabelAllocator<ShadowedLightEntry>(MemoryLabel::TempAlloc)};
    // Parallel to the object list: entry i belongs to object i, including objects that were
    // skipped and have no pass items.
    LabeledArray<RenderObjectLightingInfo> infos{LabelAllocator<RenderObjectLightingInfo>(MemoryLabel::TempAlloc)};
    // Light blocks laid end to end. They are reached through the byte offsets in infos because the
    // storage can move while it grows.
    LabeledArray<uint8_t> lightData{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    RenderPassItemList items{LabelAllocator<RenderPassItem>(MemoryLabel::TempAlloc)};
};

// Picks the sub-shader in order of preference: the one already chosen for the object, the forward
// path's, then the vertex-lit one from slot 1 (lightmapped) or 0. Only the last choice sets
// fallback. The result can be -1, so the caller must check the range.
int ForwardSubShader(const RenderObject& object, const CompiledShader& compiled, bool lightmapped, bool& fallback)
{
    fallback = false;
    if (object.subShader != -1)
        return object.subShader;
    if (compiled.pathSubShader[kForwardPath] != -1)
        return compiled.pathSubShader[kForwardPath];
    fallback = true;
    return compiled.pathSubShader[lightmapped ? 1 : 0];
}

// Pass items of one object: the matching passes, counting stops at two.
void AddForwardItems(ForwardLoopContext& context, int index, const SubShader& subShader, uint32_t options,
                     bool lightmapped, bool rgbm, bool fallback, bool hasPixelLights)
{
    int matches = 0;
    int first = -1;
    const int passCount = subShader.GetPassCount();
    // Only zero, one or more than one match matters here, so the search ends at the second; the
    // loop below visits the rest.
    for (int j = 0; j < passCount && matches < 2; ++j) {
        const Pass& pass = *subShader.GetPass(j);
        if (ForwardPassFilter(options, pass.GetOptions(), pass.GetLightMode(), lightmapped, rgbm, fallback,
                              hasPixelLights)) {
            if (first < 0)
                first = j;
            ++matches;
        }
    }
    if (matches == 0)
        return;
    const uint32_t multi = matches >= 2 ? RenderPassItem::kForwardMultiPass : 0u;
    // Passes before the first match are known to fail and are not tested again.
    for (int j = first; j < passCount; ++j) {
        const Pass& pass = *subShader.GetPass(j);
        if (!ForwardPassFilter(options, pass.GetOptions(), pass.GetLightMode(), lightmapped, rgbm, fallback,
                               hasPixelLights))
            continue;
        RenderPassItem item;
        item.objectIndex = index;
        // The pass index sits in the low bits and the light mode starts at bit 8: pass 2 with
        // light mode 3 gives 0x302 before the flags are added. The index must therefore stay below
        // 256.
        item.passWord = static_cast<uint32_t>(j) | (static_cast<uint32_t>(pass.GetLightMode()) << 8) | multi |
                        (j == first ? RenderPassItem::kForwardFirstPass : 0u);
        context.items.push_back(item);
    }
}

bool LightHasShadows(const ActiveLight* light)
{
    return light != nullptr && light->light != nullptr && light->shadowedLight != nullptr &&
           light->light->GetShadows().m_Type != 0;
}

// Linear search by light pointer. The result points into the array, so it must not be kept across
// a push_back.
ShadowedLightEntry* FindShadowedLight(ForwardLoopContext& context, const ActiveLight* light)
{
    for (ShadowedLightEntry& entry : context.shadowedLights)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

// The object's bounds join its main light's receivers and, when its additive
// passes take shadows, those of each shadowed pixel light (a point or spot
// light wholly beyond the shadow distance gets no entry).
void AddShadowReceiver(ForwardLoopContext& context, const VisibleNode& node, const ForwardLightsBlock& block,
                       bool additiveShadows)
{
    const CullResults* results = context.loop.GetCullResults();
    const AABB& bounds = node.transformInfo.worldAABB;
    // Objects out of shadow range or not receiving shadows add no bounds. The draw loop repeats
    // both tests, so such objects do not sample the maps either.
    if (results == nullptr || !IsInShadowRange(results->shadowCullData, bounds) || !node.renderer->GetReceiveShadows())
        return;
    const MinMaxAABB box(bounds);
    if (LightHasShadows(block.mainLight)) {
        // The first shadowed main light met is the one that gets the map. Objects whose main light
        // is a different one leave these bounds alone and are drawn without main shadows.
        if (context.mainShadow.light == nullptr)
            context.mainShadow.light = block.mainLight;
        if (block.mainLight == context.mainShadow.light)
            context.mainShadow.receiverBounds = MinMaxAABB::Encapsulate(context.mainShadow.receiverBounds, box);
    }
    if (!additiveShadows)
        return;
    const ShadowCullData& view = results->shadowCullData;
    const ActiveLight* const* pixelLights = block.GetPixelLights();
    for (int i = 0; i < block.pixelCount; ++i) {
        const ActiveLight* light = pixelLights[i];
        if (!LightHasShadows(light))
            continue;
        // A light that already has an entry passed the distance test earlier, so only its bounds
        // grow.
        if (ShadowedLightEntry* entry = FindShadowedLight(context, light)) {
            entry->receiverBounds = MinMaxAABB::Encapsulate(entry->receiverBounds, box);
            continue;
        }
        if (light->type != kLightDirectional) {
            // Distance of the light along the view direction, less its range, gives its nearest
            // reach. With a unit direction, a light 60 ahead with range 10 reaches back to 50 and
            // is skipped at a shadow distance of 40.
            const float depth = Dot(view.viewDirection, light->light->GetWorldPosition() - view.cameraPosition);
            if (depth - light->light->GetRange() > view.shadowDistance)
                continue;
        }
        ShadowedLightEntry entry;
        entry.light = light;
        entry.receiverBounds = box;
        context.shadowedLights.push_back(entry);
    }
}

// Fills infos, lightData and items for the whole list and, when shadows are on, the receiver
// bounds. Objects without a compiled shader or a valid sub-shader are passed over and so never
// drawn.
void BuildForwardItems(ForwardLoopContext& context, const ActiveLights& lights, bool linearLighting)
{
    const CullResults* results = context.loop.GetCullResults();
    QualitySettings* quality = QualitySettingsIfLoaded();
    // Without quality settings the limit passed to the light block builder is zero.
    const int pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const uint32_t options = QualitySoftVegetation() ? Tintscript::kPassOptionSoftVegetation : 0u;
    const bool rgbm = RGBMLightmapsSupported();
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDual;
    const ColorRGBA ambient = SceneAmbientLight(linearLighting);

    const size_t count = context.objects.size();
    // Sized in full up front so that indices match the object list; the two reserves below are
    // estimates that only spare regrowth.
    context.infos.resize(count);
    context.lightData.reserve(count * 160);
    context.items.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const RenderObject& object = context.objects[i];
        const CompiledShader* compiled = object.shader->GetCompiledShader();
        if (compiled == nullptr)
            continue;
        const bool lightmapped = object.lightmapIndex < BaseRenderer::kLightmapIndexNotLightmapped;
        bool fallback = false;
        const int subShaderIndex = ForwardSubShader(object, *compiled, lightmapped, fallback);
        // Also catches the -1 that ForwardSubShader returns when no path has a sub-shader.
        if (subShaderIndex < 0 || subShaderIndex >= compiled->GetSubShaderCount())
            continue;
        const SubShader& subShader = compiled->GetSubShader(subShaderIndex);
        const VisibleNode& node = *object.node;
        // With no cull results or an empty index list, the node's start offset is not used and the
        // object gets a null list of length zero.
        const bool hasLightLists = results != nullptr && !results->lightIndices.empty();
        const int* indices = hasLightLists ? results->lightIndices.data() + node.lightIndicesStart : nullptr;
        const int indexCount = hasLightLists ? node.lightIndicesCount : 0;

        ForwardLightsInput input;
        input.lightmapped = lightmapped;
        input.dualLightmaps = dual;
        input.vertexLitForm = fallback;
        input.pixelLightLimit = pixelLightLimit;
        // A sub-shader without an additive pass could not draw extra pixel lights, so the block
        // builder is told not to count on one.
        input.noAdditiveLights = !subShader.hasForwardAddPass;
        input.ambient = ambient;
        const size_t offset = BuildForwardLightsBlock(indices, indexCount, lights, node, input, context.lightData);

        RenderObjectLightingInfo& info = context.infos[i];
        info.invScale = node.transformInfo.invScale;
        info.lodFade = node.lodFade;
        info.lightDataOffset = offset;
        info.subShader = subShaderIndex;

        // Taken after the block is built and used only within this iteration, as building the next
        // object's block may move the buffer.
        const auto* block = reinterpret_cast<const ForwardLightsBlock*>(context.lightData.data() + offset);
        if (context.shadows)
            AddShadowReceiver(context, node, *block, subShader.forwardAddShadows);
        AddForwardItems(context, static_cast<int>(i), subShader, options, lightmapped, rgbm, fallback,
                        block->pixelCount > 0);
    }
}

// ---- Shadows ----

bool ShadowsWanted()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return ShadowsSupportedByDevice() && quality != nullptr && quality->GetCurrent().shadows != 0 &&
           quality->GetCurrent().shadowDistance > 0.0f;
}

// The light's shadow type within the quality level's limit (hard only at 1).
int EffectiveShadowType(const Light& light)
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    const int type = light.GetShadows().m_Type;
    return quality != nullptr && quality->GetCurrent().shadows == 1 ? std::min(type, 1) : type;
}

// Draws one light's map into the entry. The cull results must exist, which the shadows flag
// guarantees. The shadow keywords are set for this light during the drawing and cleared afterwards
// so that they do not reach the next one.
void RenderLightShadowMap(ForwardLoopContext& context, ShadowedLightEntry& entry, bool excludeLightmapped)
{
    CullResults* results = context.loop.GetCullResults();
    GfxDevice& device = *CurrentGfxDevice();
    const Light& light = *entry.light->light;
    SetShadowKeywords(entry.light->type, EffectiveShadowType(light), false, SoftShadowsAllowed());
    device.SetViewMatrix(context.loop.GetViewMatrix());
    // Gives flat receivers some volume: a ground plane with both y bounds at 0 becomes a box from
    // -0.01 to 0.01.
    const float grow = 0.01f;
    ShadowMapRequest request;
    request.camera = &context.loop.GetCamera();
    request.scene = results;
    request.view = &results->shadowCullData;
    request.light = entry.light;
    request.receiverBounds = MinMaxAABB(entry.receiverBounds.m_Min - Vector3f(grow, grow, grow),
                                        entry.receiverBounds.m_Max + Vector3f(grow, grow, grow));
    request.excludeLightmapped = excludeLightmapped;
    entry.map = RenderShadowMap(request, entry.output);
    SetNoShadowsKeywords();
}

void RenderShadowMaps(ForwardLoopContext& context)
{
    // With no shadowed light the render target has not been touched, so there is nothing to
    // restore.
    if (context.mainShadow.light == nullptr && context.shadowedLights.empty())
        return;
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    const bool dualInForward = lightmaps != nullptr && lightmaps->UseDualLightmapsInForward();
    if (context.mainShadow.light != nullptr) {
        // Lightmapped casters are left out of the main light's map unless dual lightmaps are used
        // in forward; for the other lights they are always left out.
        RenderLightShadowMap(context, context.mainShadow, !dualInForward);
        // Clearing the light makes the draw loop treat the main shadow as absent. The additive
        // entries keep their light, and BeginShadowedDraw checks their map instead.
        if (context.mainShadow.map == nullptr)
            context.mainShadow.light = nullptr;
    }
    for (ShadowedLightEntry& entry : context.shadowedLights)
        RenderLightShadowMap(context, entry, true);
    // Drawing the maps redirected the output, so the camera's target is set again before any
    // object is drawn.
    context.loop.GetCamera().SetupRender(Camera::kRenderFlagSetRenderTarget);
    SetNoShadowsKeywords();
}

// Must follow the last draw that samples the maps. The pointers are cleared so that the entries do
// not refer to textures the pool may hand out again.
void ReleaseShadowMaps(ForwardLoopContext& context)
{
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (pool == nullptr)
        return;
    pool->Release(context.mainShadow.map);
    context.mainShadow.map = nullptr;
    for (ShadowedLightEntry& entry : context.shadowedLights) {
        pool->Release(entry.map);
        entry.map = nullptr;
    }
}

// The receivers' view of one light's map: its matrices, "_ShadowMapTexture",
// the fade values and the four sampling offsets of half a texel.
void SetupShadowSampling(const ForwardLoopContext& context, const ShadowedLightEntry& entry, GfxDevice& device)
{
    // Looked up by name on the first call and kept for later ones.
    static const int32_t mapID = ShaderPropertyID::FromName("_ShadowMapTexture");
    SetShadowMatrices(entry.output, device);
    Tintscript::GlobalShaderPropertySheet().SetTexture(mapID, entry.map);
    const Light& light = *entry.light->light;
    // Writes the value only if the name is a known built-in vector; other names are ignored.
    auto setVector = [&device](const char* name, const Vector4f& value) {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            device.GetBuiltinParamValues().GetWritableVector(index) = value;
    };
    if (entry.light->type == kLightPoint) {
        const Vector3f p = light.GetWorldPosition();
        const float range = light.GetRange();
        // The w component holds the reciprocal of the range, 0.1 for a range of 10, and 0 for a
        // range that is not positive, which avoids dividing by zero.
        setVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, range > 0.0f ? 1.0f / range : 0.0f));
    }
    const CullResults* results = context.loop.GetCullResults();
    SetLightShadowFadeParams(CalculateLightShadowFade(results->shadowCullData, light.GetShadows().m_Strength),
                             device);
    // Half a texel in texture coordinates: a map 1024 wide gives 0.5 / 1024, about 0.00049. The
    // four vectors below combine the signs to reach the corners around a sample point.
    const float w = entry.map != nullptr ? 0.5f / float(entry.map->GetWidth()) : 0.0f;
    const float h = entry.map != nullptr ? 0.5f / float(entry.map->GetHeight()) : 0.0f;
    setVector("_ShadowOffsets0", Vector4f(-w, -h, 0.0f, 0.0f));
    setVector("_ShadowOffsets1", Vector4f(w, -h, 0.0f, 0.0f));
    setVector("_ShadowOffsets2", Vector4f(-w, h, 0.0f, 0.0f));
    setVector("_ShadowOffsets3", Vector4f(w, h, 0.0f, 0.0f));
}

// Sampling and keywords for one shadowed light; false when it has no map.
bool BeginShadowedDraw(const ForwardLoopContext& context, const ShadowedLightEntry* entry, GfxDevice& device)
{
    if (entry == nullptr || entry->map == nullptr)
        return false;
    SetupShadowSampling(context, *entry, device);
    SetShadowKeywords(entry->light->type, EffectiveShadowType(*entry->light->light), false, SoftShadowsAllowed());
    return true;
}

void ForwardApplyCustomProperties(const BaseRenderer& renderer, GfxDevice& device)
{
    if (const PropertyBlock* block = renderer.GetCustomProperties())
        device.SetMaterialProperties(*block);
}

void ForwardSetupLightmap(const RenderObject& object, bool textureMatrix)
{
    if (const LightmapSettings* lightmaps = CurrentLightmapSettings()) {
        const BaseRenderer& renderer = *object.node->renderer;
        lightmaps->SetupLightmap(object.lightmapIndex, renderer.GetLightmapST(), textureMatrix);
    }
}

// One FORWARDADD item: the pass once per pixel light, each drawn at once.
void DrawForwardAdd(ForwardLoopContext& context, const RenderObject& object, const ForwardLightsBlock& block,
                    int subShader, int pass, bool receivesShadows, GfxDevice& device)
{
    const VisibleNode& node = *object.node;
    const ActiveLight* const* pixelLights = block.GetPixelLights();
    const float* viewport = context.loop.GetViewport();
    const Rectf viewportRect(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int i = 0; i < block.pixelCount; ++i) {
        const ActiveLight& active = *pixelLights[i];
        // Only the last pixel light is faded: with three lights and a pixelFade of 0.4 the factors
        // are 1, 1 and 0.4.
        const float fade = i == block.pixelCount - 1 ? block.pixelFade : 1.0f;
        SetupForwardAddLight(*active.light, fade, device);
        // A directional light reaches the whole view, so only other types are limited to their
        // screen rectangle.
        const bool scissor = active.type != kLightDirectional;
        int savedScissor[4] = {};
        // The previous scissor state is read before it is replaced, so that it can be restored
        // after the draw.
        const bool wasScissored = device.IsScissorEnabled();
        if (scissor) {
            device.GetScissorRect(savedScissor);
            SetLightScissorRect(active.screenRect, viewportRect, false, device);
        }
        // The tests run left to right, so sampling is set up only for a receiving object and a
        // shadowed light. A light with no entry or no map yields false and is drawn unshadowed.
        const bool shadowed =
            receivesShadows && LightHasShadows(&active) &&
            BeginShadowedDraw(context, FindShadowedLight(context, &active), device);
        // If the pass cannot be applied, the draw is skipped but the clean-up below still runs.
        if (const ChannelAssigns* channels = object.material->ApplyPassWithShader(pass, object.shader, subShader)) {
            device.SetWorldMatrixAndType(node.transformInfo.worldMatrix,
                                         static_cast<TransformType>(node.transformInfo.transformType));
            node.renderer->Draw(object.subMesh, *channels);
        }
        if (shadowed)
            SetNoShadowsKeywords();
        if (scissor)
            SetScissorEnabled(wasScissored, savedScissor, device);
    }
}

// The pass set-up of a non-additive item whose state changed.
const ChannelAssigns* SetupForwardPass(const RenderObject& object, const ForwardLightsBlock& block, int subShader,
                                      int pass, int lightMode, GfxDevice& device)
{
    Matrix4x4f identity;
    identity.MakeIdentity();
    switch (lightMode) {
    case Tintscript::kLightModeVertex:
    case Tintscript::kLightModeVertexLM:
    case Tintscript::kLightModeVertexLMRGBM:
        // This set-up may serve a run of objects, so no single object's matrix belongs in it; each
        // one is handed to the batch with its draw.
        device.SetWorldMatrix(identity);
        ForwardSetupLightmap(object, true);
        SetupFixedFunctionLights(block.vertexCount, block.GetVertexLights(), device);
        break;
    case Tintscript::kLightModeForwardBase:
        device.SetWorldMatrix(identity);
        SetupForwardBaseLights(block, device);
        ForwardSetupLightmap(object, false);
        break;
    default: {
        // These passes take no lights from the block. Lights and ambient terms are cleared so that
        // values from an earlier item do not carry over.
        device.DisableLights(0);
        const float zero[27] = {};
        SetSHConstants(zero, device);
        ForwardSetupLightmap(object, false);
        break;
    }
    }
    return object.material->ApplyPassWithShader(pass, object.shader, subShader);
}

// Walks the sorted items and submits them. Pending batch draws rely on the device state of the
// moment, hence the flush ahead of each new set-up and at the end.
void ForwardDrawSorted(ForwardLoopContext& context, bool prePassMode, bool sRGBWrite, bool clearCamera)
{
    GfxDevice& device = *CurrentGfxDevice();
    CameraRenderLoop& loop = context.loop;
    device.SetViewMatrix(loop.GetViewMatrix());
    device.SetSRGBWrite(sRGBWrite);
    // The clear comes after the sRGB write mode is set, so it happens in the same mode as the
    // draws.
    if (clearCamera)
        loop.GetCamera().Clear();
    const RenderSettings* settings = CurrentRenderSettings();

    const CullResults* results = loop.GetCullResults();
    const bool shadowsDrawn = context.mainShadow.light != nullptr || !context.shadowedLights.empty();
    ForwardStateKey last;
    bool haveLast = false;
    const ChannelAssigns* channels = nullptr;
    for (const RenderPassItem& item : context.items) {
        const RenderObject& object = context.objects[static_cast<size_t>(item.objectIndex)];
        const RenderObjectLightingInfo& info = context.infos[static_cast<size_t>(item.objectIndex)];
        const auto* block =
            reinterpret_cast<const ForwardLightsBlock*>(context.lightData.data() + info.lightDataOffset);
        const VisibleNode& node = *object.node;
        BaseRenderer& renderer = *node.renderer;
        const int lightMode = item.LightMode();
        const int pass = item.PassIndex();
        loop.CallRenderablesBefore(object.queue);

        ForwardStateKey key;
        key.rendererType = renderer.GetRendererType();
        key.transformType = node.transformInfo.transformType;
        key.invScale = info.invScale;
        key.lodFade = info.lodFade;
        key.material = object.material;
        key.shader = object.shader;
        key.subShader = info.subShader;
        key.lightMode = lightMode;
        key.pass = pass;
        key.lights = block;
        key.lightmapIndex = object.lightmapIndex;
        std::memcpy(key.lightmapST, &renderer.GetLightmapST(), sizeof(key.lightmapST));
        key.customPropertiesHash = renderer.GetCustomPropertiesHash();
        // Part of the key, because a receiver and a non-receiver need different keywords and
        // cannot share a set-up.
        const bool receivesShadows = shadowsDrawn && renderer.GetReceiveShadows() && results != nullptr &&
                                     IsInShadowRange(results->shadowCullData, node.transformInfo.worldAABB);
        key.receivesShadows = receivesShadows;

        const bool additive = lightMode == Tintscript::kLightModeForwardAdd;
        bool stateChanged = true;
        // Additive items never reuse a set-up, as each of their lights applies the pass again.
        if (!additive && haveLast && key == last) {
            stateChanged = false;
            const bool multiPass = (item.passWord & RenderPassItem::kForwardMultiPass) != 0;
            const bool casterUnderMainShadow = context.mainShadow.light != nullptr && renderer.GetCastShadows();
            // The applied pass is kept, but the flush stops this item from joining the previous
            // item's batch. Items with a static batch key are exempt.
            if (object.staticBatchKey == 0 && (prePassMode || multiPass || casterUnderMainShadow))
                loop.GetBatch().Flush();
        } else {
            // The draws already collected belong to the old state and must go out before it
            // changes.
            loop.GetBatch().Flush();
            last = key;
            haveLast = true;
        }

        if (settings != nullptr)
            settings->ApplyAmbient();
        SetObjectLODFade(device, info.lodFade, info.invScale);
        ForwardApplyCustomProperties(renderer, device);

        if (additive) {
            // The batch was flushed above, so these immediate draws keep their place in the sorted
            // order.
            DrawForwardAdd(context, object, *block, info.subShader, pass, receivesShadows, device);
            // The next item sets its pass up afresh.
            haveLast = false;
            channels = nullptr;
            continue;
        }
        if (stateChanged) {
            // Only the base pass samples the main shadow here, and only if the object's main light
            // is the one whose map was drawn.
            const bool mainShadowed = receivesShadows && lightMode == Tintscript::kLightModeForwardBase &&
                                      block->mainLight != nullptr && block->mainLight == context.mainShadow.light;
            // The keywords must be in place while SetupForwardPass applies the pass; they are
            // cleared straight after so that the next set-up starts without them.
            if (mainShadowed)
                BeginShadowedDraw(context, &context.mainShadow, device);
            channels = SetupForwardPass(object, *block, info.subShader, pass, lightMode, device);
            if (mainShadowed)
                SetNoShadowsKeywords();
        }
        // If the pass could not be applied, channels stays null and the following items with an
        // equal key are skipped too.
        if (channels != nullptr)
            loop.GetBatch().Add(&renderer, object.subMesh, channels, node.transformInfo.worldMatrix,
                                node.transformInfo.transformType);
    }
    // The last run has no state change after it to send it out, and it must precede the remaining
    // callbacks.
    loop.GetBatch().Flush();
    loop.CallRemainingRenderables();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetViewMatrix());
}

}  // namespace

// All conditions must hold together; a device without cube targets gets no shadows even if the
// scene has no point light.
bool ShadowsSupportedByDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return !caps.shadowsUnavailable && caps.shaderLevel >= 20 && caps.hasRenderToTexture &&
           caps.hasNativeDepthTexture && caps.hasRenderToCubemap && caps.npotRenderTextures > 0;
}

bool RGBMLightmapsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.maxTexUnits >= 3 && !caps.hasFixedFunction;
}

bool ForwardPassFilter(uint32_t options, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbm,
                       bool vertexLitFallback, bool hasPixelLights)
{
    // Bits left over are required options that are not present: required 3 with options 1 leaves
    // 2, so the pass is refused. A pass requiring nothing goes through.
    if ((requiredOptions & ~options) != 0)
        return false;
    // For a given object at most one of the three vertex modes is accepted, so its vertex-lit
    // passes for other lightmap cases are not drawn on top.
    if (vertexLitFallback) {
        switch (lightMode) {
        case Tintscript::kLightModeAlways: return true;
        case Tintscript::kLightModeVertex: return !lightmapped;
        case Tintscript::kLightModeVertexLM: return lightmapped && !rgbm;
        case Tintscript::kLightModeVertexLMRGBM: return lightmapped && rgbm;
        default: return false;
        }
    }
    switch (lightMode) {
    case Tintscript::kLightModeAlways:
    case Tintscript::kLightModeForwardBase: return true;
    case Tintscript::kLightModeForwardAdd: return hasPixelLights;
    default: return false;
    }
}

void DoForwardShaderLoop(CameraRenderLoop& loop, RenderObjectList& objects, bool opaque, bool prePassMode,
                         RenderTexture* /*mainLightShadowTexture*/, const ActiveLights& lights, bool linearLighting,
                         bool clearCamera)
{
    // Without a device nothing happens at all, not even the requested clear.
    if (CurrentGfxDevice() == nullptr)
        return;
    ForwardLoopContext context(loop, objects);
    // Transparent objects neither draw nor sample shadow maps in this loop.
    context.shadows = opaque && loop.GetCullResults() != nullptr && ShadowsWanted();
    BuildForwardItems(context, lights, linearLighting);
    if (context.shadows)
        RenderShadowMaps(context);
    if (opaque)
        SortForwardOpaque(objects.data(), context.items.data(), context.items.size());
    else
        SortForwardTransparent(objects.data(), context.items.data(), context.items.size());
    const RenderTexture* target = loop.GetCamera().GetCurrentTargetTexture();
    // A camera without a target texture counts as accepting sRGB writes; a target texture decides
    // for itself. In gamma lighting the mode stays off.
    const bool sRGBWrite = linearLighting && (target == nullptr || target->GetSRGBReadWrite());
    ForwardDrawSorted(context, prePassMode, sRGBWrite, clearCamera);
    ReleaseShadowMaps(context);
}
