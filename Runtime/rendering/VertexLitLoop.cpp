/*
 * Draws objects with their per-vertex passes in three steps: build, sort, draw. Building picks a
 * subshader for each object, packs its lights into one byte array and emits an item per matching
 * pass; sorting reorders only those items, which refer to objects by index. Drawing walks the
 * sorted items and compares each one's state key with the key that opened the current run. While
 * they match, geometry goes on joining the camera loop's batch; a mismatch flushes the batch
 * before lightmap, lights and shader pass are set again. The steps share a VertexLitContext that
 * lives for one call.
 */
#include "Runtime/rendering/VertexLitLoop.h"

#include <cmath>
#include <cstring>

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRenderLoop.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardLights.h"
#include "Runtime/rendering/ForwardShaderLoop.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/RenderTexture.h"

using Tintscript::CompiledShader;
using Tintscript::Pass;
using Tintscript::SubShader;

namespace {

// The light list BuildVertexLitLightList wrote: a count, then the pointers.
struct VertexLitLightList {
    // Not owned: points at the start of one list inside VertexLitContext::lightData, so it is
    // valid only as long as that array does not grow.
    const uint8_t* bytes;

    int Count() const
    {
        int count = 0;
        std::memcpy(&count, bytes, sizeof(count));
        return count;
    }
    const ActiveLight* const* Lights() const
    {
        return reinterpret_cast<const ActiveLight* const*>(bytes + sizeof(int));
    }
};

// The state that must agree for an item to join the current run without a flush and a new pass
// set-up. Anything set only at the start of a run has to be represented here, or later items would
// be drawn with the first item's value.
struct VertexLitStateKey {
    int rendererType = 0;
    uint32_t transformType = 0;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = 0;
    const uint8_t* lights = nullptr;
    int lightmapIndex = 0;
    float lightmapST[4] = {};
    uint32_t customPropertiesHash = 0;
};

// Compares contents, not addresses: the same light pointers in the same order. {A, B} and {B, A}
// differ, while two empty lists match because zero bytes are compared. A null list matches
// nothing, not even another null.
bool SameLightLists(const uint8_t* a, const uint8_t* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    const VertexLitLightList listA{a};
    const VertexLitLightList listB{b};
    const int count = listA.Count();
    return count == listB.Count() &&
           std::memcmp(listA.Lights(), listB.Lights(), sizeof(const ActiveLight*) * static_cast<size_t>(count)) == 0;
}

bool operator==(const VertexLitStateKey& a, const VertexLitStateKey& b)
{
    return a.rendererType == b.rendererType && a.transformType == b.transformType && a.material == b.material &&
           a.shader == b.shader && SameLightLists(a.lights, b.lights) && a.subShader == b.subShader &&
           a.pass == b.pass && std::fabs(a.invScale - b.invScale) <= 1e-6f &&
           std::fabs(a.lodFade - b.lodFade) <= 0.0625f && a.lightmapIndex == b.lightmapIndex &&
           std::memcmp(a.lightmapST, b.lightmapST, sizeof(a.lightmapST)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

struct VertexLitContext {
    CameraRenderLoop& loop;
    RenderObjectList& objects;
    // Parallel to objects: entry i belongs to object i. Skipped objects keep an unfilled entry,
    // which is harmless because no item refers to them.
    LabeledArray<RenderObjectLightingInfo> infos{LabelAllocator<RenderObjectLightingInfo>(MemoryLabel::TempAlloc)};
    LabeledArray<uint8_t> lightData{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    RenderPassItemList items{LabelAllocator<RenderPassItem>(MemoryLabel::TempAlloc)};
};

// An index past the end of the lightmap array means "not lightmapped", and so does a valid index
// whose texture does not resolve.
bool IsLightmappedInScene(const RenderObject& object)
{
    const LightmapSettings* settings = CurrentLightmapSettings();
    if (settings == nullptr || object.lightmapIndex >= settings->GetLightmaps().size())
        return false;
    return settings->GetLightmaps()[object.lightmapIndex].m_Lightmap.Resolve() != nullptr;
}

void AddVertexLitItems(VertexLitContext& context, int index, const SubShader& subShader, uint32_t options,
                       bool lightmapped, bool rgbm)
{
    int matches = 0;
    int first = -1;
    const int passCount = subShader.GetPassCount();
    // Counting stops at two, since the flag below only needs to know whether there is more than
    // one match; the second loop still visits all passes.
    for (int j = 0; j < passCount && matches < 2; ++j) {
        const Pass& pass = *subShader.GetPass(j);
        if (VertexLitPassFilter(options, pass.GetOptions(), pass.GetLightMode(), lightmapped, rgbm)) {
            if (first < 0)
                first = j;
            ++matches;
        }
    }
    if (matches == 0)
        return;
    const uint32_t multi = matches >= 2 ? RenderPassItem::kVertexLitMultiPass : 0u;
    for (int j = first; j < passCount; ++j) {
        const Pass& pass = *subShader.GetPass(j);
        if (!VertexLitPassFilter(options, pass.GetOptions(), pass.GetLightMode(), lightmapped, rgbm))
            continue;
        RenderPassItem item;
        item.objectIndex = index;
        // The pass index shares the word with the flags. If passes 1 and 3 match, the items carry
        // 1 with both flags and 3 with the multi-pass flag alone.
        item.passWord = static_cast<uint32_t>(j) | multi | (j == first ? RenderPassItem::kVertexLitFirstPass : 0u);
        context.items.push_back(item);
    }
}

void BuildVertexLitItems(VertexLitContext& context, const ActiveLights& lights)
{
    const CullResults* results = context.loop.GetCullResults();
    const uint32_t options = QualitySoftVegetation() ? Tintscript::kPassOptionSoftVegetation : 0u;
    const bool rgbm = RGBMLightmapsSupported();
    const size_t count = context.objects.size();
    context.infos.resize(count);
    context.lightData.reserve(count * 28);
    context.items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const RenderObject& object = context.objects[i];
        const CompiledShader* compiled = object.shader->GetCompiledShader();
        if (compiled == nullptr)
            continue;
        const bool lightmapped = IsLightmappedInScene(object);
        // An explicit subshader wins; -1 falls back to the shader's choice for lightmapped or
        // unlightmapped objects. Either source can give an index outside the shader, hence the
        // range check that follows.
        const int subShaderIndex =
            object.subShader != -1 ? object.subShader : compiled->pathSubShader[lightmapped ? 1 : 0];
        if (subShaderIndex < 0 || subShaderIndex >= compiled->GetSubShaderCount())
            continue;
        const VisibleNode& node = *object.node;
        const bool hasLightLists = results != nullptr && !results->lightIndices.empty();
        const int* indices = hasLightLists ? results->lightIndices.data() + node.lightIndicesStart : nullptr;
        const int indexCount = hasLightLists ? node.lightIndicesCount : 0;
        RenderObjectLightingInfo& info = context.infos[i];
        // An offset is stored rather than a pointer because later objects append to lightData, and
        // growth may move the array.
        info.lightDataOffset = BuildVertexLitLightList(indices, indexCount, lights, node, context.lightData);
        info.invScale = node.transformInfo.invScale;
        info.lodFade = node.lodFade;
        info.subShader = subShaderIndex;
        AddVertexLitItems(context, static_cast<int>(i), compiled->GetSubShader(subShaderIndex), options, lightmapped,
                          rgbm);
    }
}

void VertexLitDrawSorted(VertexLitContext& context, bool sRGBWrite, bool clearCamera)
{
    GfxDevice& device = *CurrentGfxDevice();
    CameraRenderLoop& loop = context.loop;
    device.SetViewMatrix(loop.GetViewMatrix());
    // Set ahead of the clear, so the clear runs under the same sRGB write state as the draws. The
    // clear happens even when there are no items.
    device.SetSRGBWrite(sRGBWrite);
    if (clearCamera)
        loop.GetCamera().Clear();
    const RenderSettings* settings = CurrentRenderSettings();
    const LightmapSettings* lightmaps = CurrentLightmapSettings();
    Matrix4x4f identity;
    identity.MakeIdentity();

    VertexLitStateKey last;
    bool haveLast = false;
    const ChannelAssigns* channels = nullptr;
    for (const RenderPassItem& item : context.items) {
        const RenderObject& object = context.objects[static_cast<size_t>(item.objectIndex)];
        const RenderObjectLightingInfo& info = context.infos[static_cast<size_t>(item.objectIndex)];
        const uint8_t* lightList = context.lightData.data() + info.lightDataOffset;
        const VisibleNode& node = *object.node;
        BaseRenderer& renderer = *node.renderer;
        loop.CallRenderablesBefore(object.queue);

        const bool staticBatched = object.staticBatchKey != 0;
        VertexLitStateKey key;
        key.rendererType = renderer.GetRendererType();
        key.transformType = node.transformInfo.transformType;
        key.invScale = info.invScale;
        key.lodFade = info.lodFade;
        key.material = object.material;
        key.shader = object.shader;
        key.subShader = info.subShader;
        key.pass = item.PassIndex();
        key.lights = lightList;
        key.lightmapIndex = object.lightmapIndex;
        // Statically batched objects all enter the key with the same scale and offset, so their
        // renderers' own values do not split a run.
        const Vector4f st = staticBatched ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapST();
        std::memcpy(key.lightmapST, &st, sizeof(key.lightmapST));
        key.customPropertiesHash = renderer.GetCustomPropertiesHash();

        const bool multiPass = (item.passWord & RenderPassItem::kVertexLitMultiPass) != 0;
        // A multi-pass object that is not statically batched opens a run for each of its items,
        // even if the key is unchanged. The first item opens one too, as there is no earlier key
        // to compare with.
        const bool startRun = (!staticBatched && multiPass) || !haveLast || !(key == last);
        if (startRun) {
            // Must precede the state changes below: geometry still waiting in the batch belongs to
            // the previous run and has to be drawn with that run's state.
            loop.GetBatch().Flush();
            last = key;
            haveLast = true;
        }

        // Identity, because each object's own world matrix is handed to the batch along with its
        // geometry.
        device.SetWorldMatrix(identity);
        if (settings != nullptr)
            settings->ApplyAmbient();
        SetObjectLODFade(device, info.lodFade, info.invScale);
        if (const PropertyBlock* block = renderer.GetCustomProperties())
            device.SetMaterialProperties(*block);

        if (startRun) {
            if (lightmaps != nullptr)
                lightmaps->SetupLightmap(object.lightmapIndex, renderer.GetLightmapST(), true);
            const VertexLitLightList list{lightList};
            SetupFixedFunctionLights(list.Count(), list.Lights(), device);
            channels = object.material->ApplyPassWithShader(item.PassIndex(), object.shader, info.subShader);
        }
        // channels keeps the result of the run's last pass set-up. If that was null, every item of
        // the run is skipped, not just the first.
        if (channels != nullptr)
            loop.GetBatch().Add(&renderer, object.subMesh, channels, node.transformInfo.worldMatrix,
                                node.transformInfo.transformType);
    }
    // The last run has no successor to flush it, so it is flushed here, before sRGB writing is
    // turned off and the remaining renderables are called.
    loop.GetBatch().Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetViewMatrix());
    loop.CallRemainingRenderables();
}

}  // namespace

bool VertexLitPassFilter(uint32_t options, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbm)
{
    // True when a required bit is absent from options: required 0b11 with options 0b01 leaves
    // 0b10, and the pass is rejected.
    if ((requiredOptions & ~options) != 0)
        return false;
    // For any pair of lightmapped and rgbm, exactly one of the three vertex modes passes, so a
    // shader can offer all three and an object still draws with just one kind, plus its ALWAYS
    // passes.
    switch (lightMode) {
    case Tintscript::kLightModeAlways: return true;
    case Tintscript::kLightModeVertex: return !lightmapped;
    case Tintscript::kLightModeVertexLM: return lightmapped && !rgbm;
    case Tintscript::kLightModeVertexLMRGBM: return lightmapped && rgbm;
    default: return false;
    }
}

void DoVertexLitLoop(CameraRenderLoop& loop, RenderObjectList& objects, bool opaque, const ActiveLights& lights,
                     bool linearLighting, bool clearCamera)
{
    // The draw step dereferences the device unchecked. Returning here also means that the camera
    // is not cleared and no renderables are called.
    if (CurrentGfxDevice() == nullptr)
        return;
    VertexLitContext context{loop, objects};
    BuildVertexLitItems(context, lights);
    if (opaque)
        SortVertexLitOpaque(objects.data(), context.items.data(), context.items.size());
    else
        SortVertexLitTransparent(objects.data(), context.items.data(), context.items.size());
    const RenderTexture* target = loop.GetCamera().GetCurrentTargetTexture();
    // Without a target texture, linear lighting alone decides; with one, the texture must also be
    // set for sRGB.
    const bool sRGBWrite = linearLighting && (target == nullptr || target->GetSRGBReadWrite());
    VertexLitDrawSorted(context, sRGBWrite, clearCamera);
}
