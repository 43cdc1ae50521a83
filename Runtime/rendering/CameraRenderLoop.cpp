/*
 * Draws one camera's frame: culled nodes become RenderObjects, split by queue into an opaque and a
 * transparent list, and each list goes to a pre-pass, forward or vertex-lit loop. The skybox and
 * the after-opaque image filters run between the two lists. Custom renderables are slotted in
 * through a cursor over the registry's queue-ordered entries, restarted for each phase and moved
 * on as the queue rises. PrepareFrame sets the matrices and sort mode that BuildRenderObjects
 * reads, so it has to come first. The free functions at the end supply per-object LOD state and
 * the ambient colour.
 */
#include "Runtime/rendering/CameraRenderLoop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardShaderLoop.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/PrePassRenderLoop.h"
#include "Runtime/rendering/VertexLitLoop.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/GrabTextures.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr int kTransparentQueueEnd = 5000;

// All exponent bits set: infinity or NaN (the inverse of a zero scale).
bool IsFiniteScale(float value)
{
    // The mask ignores sign and mantissa, so both infinities and every NaN fail. 1.0f is
    // 0x3F800000 and passes; 1/0 gives 0x7F800000 and does not.
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u;
}

// Row 2 of the view matrix applied to a point: its view-space z.
float ViewSpaceZ(const Matrix4x4f& view, const Vector3f& point)
{
    return view.Get(2, 0) * point.x + view.Get(2, 1) * point.y + view.Get(2, 2) * point.z + view.Get(2, 3);
}

// The sub-shader a replacement draws a slot with: -1 leaves the slot out.
int ReplacementSubShader(const CullResults& results, Shader& slotShader)
{
    // Without a tag the replacement applies to every slot with its first sub-shader. With one, the
    // slot shader's own value for that tag picks the replacement sub-shader carrying the same
    // value, and a slot shader that lacks the tag is not drawn. Call this only when
    // results.replacementShader is set.
    if (!results.hasReplacementTag)
        return 0;
    const Tintscript::CompiledShader* compiled = slotShader.GetCompiledShader();
    const int32_t value = compiled != nullptr ? compiled->FindTag(results.replacementTagID, true) : -1;
    if (value < 0)
        return -1;
    return results.replacementShader->GetSubShaderWithTagValue(results.replacementTagID, value);
}

// The sub-shader index is used only for a replacement, where the caller has already rejected
// negative values. Otherwise it is -1 and the shader-wide queue applies. A shader with no compiled
// data falls back to 2000.
int ShaderQueue(Shader& shader, int subShader, bool replacement)
{
    const Tintscript::CompiledShader* compiled = shader.GetCompiledShader();
    if (compiled == nullptr)
        return 2000;
    return replacement ? compiled->GetSubShaderQueue(subShader) : compiled->renderQueue;
}

}  // namespace

CameraRenderLoop::CameraRenderLoop(Camera& camera) : m_Camera(&camera), m_Batch(&MeshForRendering) {}

CameraRenderLoop* CameraRenderLoop::Create(Camera& camera)
{
    // The loop is heap-allocated and belongs to the caller, who gives it back through Destroy. It
    // keeps a bare pointer to the camera, so the camera must outlive it.
    return new CameraRenderLoop(camera);
}

void CameraRenderLoop::Destroy(CameraRenderLoop* loop)
{
    delete loop;
}

void CameraRenderLoop::PrepareFrame(bool skipRenderables, bool hasReplacementShader)
{
    m_SkipRenderables = skipRenderables;
    m_HasReplacementShader = hasReplacementShader;
    m_ViewMatrix = m_Camera->ViewMatrix();
    m_CameraPosition = m_Camera->GetPosition();
    RenderTexture* current = m_Camera->GetCurrentTargetTexture();
    // The camera's pixel rectangle applies only when drawing straight to its own target or to
    // none. Any other current target is an intermediate texture that is filled from its origin, so
    // the rectangle's offset must not be applied there as well.
    if (current == nullptr || current == m_Camera->GetTargetTexture()) {
        const Rectf rect = m_Camera->ComputePixelRect();
        m_Viewport[0] = rect.x;
        m_Viewport[1] = rect.y;
        m_Viewport[2] = rect.width;
        m_Viewport[3] = rect.height;
    } else {
        m_Viewport[0] = m_Viewport[1] = 0.0f;
        m_Viewport[2] = static_cast<float>(current->GetWidth());
        m_Viewport[3] = static_cast<float>(current->GetHeight());
    }
    const int sortMode = m_Camera->GetTransparencySortMode();
    // Mode 2 forces sorting by view depth and mode 1 by distance from the camera; any other value
    // follows the camera's projection.
    m_OrthographicDistances = sortMode == 2 ? true : sortMode == 1 ? false : m_Camera->GetOrthographic();
    m_Opaque.clear();
    m_Transparent.clear();
    m_TemporaryCount = 0;
    BeginRenderablesPhase(0, kOpaqueQueueLimit + 1);
}

void CameraRenderLoop::BuildRenderObjects(CullResults& results)
{
    Shader* replacement = results.replacementShader;
    for (VisibleNode& node : results.nodes) {
        const TransformInfo& info = node.transformInfo;
        // A renderer scaled to zero has no finite inverse scale and is left out with all its
        // slots.
        if (!IsFiniteScale(info.invScale))
            continue;
        BaseRenderer& renderer = *node.renderer;
        const Vector3f& centre = info.worldAABB.m_Center;
        const float viewZ = ViewSpaceZ(m_ViewMatrix, centre);
        // Both measures grow towards the camera, so one sort order serves either mode. A point 10
        // units straight ahead has view z -10: orthographic gives -10, perspective gives -(10 *
        // 10) = -100. The perspective value is a squared distance, which saves a square root and
        // keeps the order.
        const float distance = m_OrthographicDistances ? viewZ : -SqrMagnitude(centre - m_CameraPosition);
        // A positive bias makes the object sort as if it were farther away: -100 with a bias of 5
        // becomes -105.
        const float sortDistance = distance - renderer.GetSortingDistanceBias();
        const int slotCount = renderer.GetMaterialCount();
        for (int slot = 0; slot < slotCount; ++slot) {
            Material* material = renderer.GetMaterial(slot).Resolve();
            if (material == nullptr)
                material = Material::GetDefault();
            Shader* slotShader = material->ShaderOrDefault();
            if (slotShader == nullptr)
                continue;
            int subShader = -1;
            if (replacement != nullptr) {
                subShader = ReplacementSubShader(results, *slotShader);
                if (subShader < 0)
                    continue;
            }
            Shader* shader = replacement != nullptr ? replacement : slotShader;
            // Zero or more on the material overrides the shader's queue; a negative value means no
            // override. This holds under a replacement shader too, since the slot's own material
            // is kept and only the shader changes.
            int queue = material->GetCustomRenderQueue();
            if (queue < 0)
                queue = ShaderQueue(*shader, subShader, replacement != nullptr);

            RenderObject object;
            object.material = material;
            object.queue = static_cast<int16_t>(queue);
            object.subMesh = static_cast<uint16_t>(renderer.GetSubsetIndex(slot));
            object.subShader = static_cast<int16_t>(subShader);
            object.materialSlot = static_cast<uint16_t>(slot);
            object.lightmapIndex = static_cast<uint16_t>(renderer.GetLightmapIndex());
            object.distanceSortingOrder = renderer.GetDistanceSortingOrder();
            object.staticBatchKey = renderer.GetStaticBatchMeshID();
            object.sortDistance = sortDistance;
            object.viewDepth = -viewZ;
            // Points into results.nodes, so that container must not be resized or freed while the
            // object lists are still being drawn.
            object.node = &node;
            object.shader = shader;
            object.sortingKey = renderer.GetSortingKey();
            object.shaderID = shader->GetInstanceID();
            object.materialID = material->GetInstanceID();
            (queue > kOpaqueQueueLimit ? m_Transparent : m_Opaque).push_back(object);
        }
    }
}

void CameraRenderLoop::Render(int renderingPath, CullResults& results, bool skipRenderables)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Saved here and put back at the end, so that changes made while drawing do not outlast this
    // call.
    const bool wireframe = device->GetWireframe();
    m_CullResults = &results;
    m_ShadowCullData = &results.shadowCullData;
    PrepareFrame(skipRenderables, results.replacementShader != nullptr);
    BuildRenderObjects(results);
    const bool linear = GetActiveColorSpace() == 1;

    BeginRenderablesPhase(0, kOpaqueQueueLimit + 1);
    // The light pre-pass draws what has pre-pass sub-shaders and hands the
    // rest to the forward loop, over its final pass (no clear).
    if (renderingPath == 2 && !m_HasReplacementShader) {
        m_PrePassLeftovers.clear();
        PrePassOutputs outputs;
        // Order matters: the pre-pass fills both the leftovers and the outputs, and the forward
        // loop then reads them, including the main light's shadow texture. A replacement shader
        // does not take this branch and uses the forward loop even on path 2.
        DoPrePassLoop(*this, m_Opaque, m_PrePassLeftovers, outputs, results.activeLights, linear);
        DoForwardShaderLoop(*this, m_PrePassLeftovers, true, true, outputs.mainLightShadowTexture,
                            results.activeLights, linear, false);
    } else if (renderingPath == 1 || renderingPath == 2)
        DoForwardShaderLoop(*this, m_Opaque, true, false, nullptr, results.activeLights, linear, true);
    else
        DoVertexLitLoop(*this, m_Opaque, true, results.activeLights, linear, true);

    // sRGB conversion on write is turned on for the skybox only in linear colour space and
    // switched off again before the filters run.
    device->SetSRGBWrite(linear);
    m_Camera->DrawSkyboxIfNeeded();
    device->SetSRGBWrite(false);

    // Runs after the skybox and before the transparent list, so the filters see the sky but not
    // the transparent objects.
    ApplyImageFilters(m_Camera->GetTargetTexture(), true);

    // The transparent window starts exactly where the opaque one ended, so no queue falls into
    // both. The end is exclusive: a renderable at 5000 is not called.
    BeginRenderablesPhase(kOpaqueQueueLimit + 1, kTransparentQueueEnd);
    if (renderingPath == 1 || renderingPath == 2)
        DoForwardShaderLoop(*this, m_Transparent, false, false, nullptr, results.activeLights, linear, false);
    else
        DoVertexLitLoop(*this, m_Transparent, false, results.activeLights, linear, false);
    // The depth-texture additions draw into depth textures, which this device
    // does not make (no shadow support): nothing to add.

    m_CullResults = nullptr;
    m_ShadowCullData = nullptr;
    device->SetWireframe(wireframe);
}

void CameraRenderLoop::ApplyImageFilters(RenderTexture* target, bool opaquePhase)
{
    ImageFilters& filters = m_Camera->GetImageFilters();
    // Nothing prepared (no filters, or no textures for them): nothing to run.
    RenderTexture* source = filters.GetSourceTexture();
    if (source == nullptr || (opaquePhase && !filters.HasAfterOpaqueFilters()))
        return;
    GfxDevice* device = CurrentGfxDevice();
    const bool grab = m_Camera->ImageFiltersGrabScreen();
    if (grab && device != nullptr) {
        int rect[4];
        RectfToViewport(m_Camera->ComputePixelRect(), rect);
        // The copy is clamped to the source texture: a 640x480 rectangle with a 512x512 source
        // copies 512x480.
        source->GrabScreenRegion(rect[0], rect[1], std::min(source->GetWidth(), rect[2]),
                                 std::min(source->GetHeight(), rect[3]));
        ApplyRenderTargetYFlip(source, false);
    }
    // A final picture still in one of the filters' textures is copied out
    // when no final filter writes it.
    RenderTexture* current = m_Camera->GetCurrentTargetTexture();
    const bool fromChain =
        !opaquePhase && current != nullptr && (current == source || current == filters.GetIntermediateTexture());
    filters.DoRender(target, fromChain, opaquePhase, false, m_Camera->GetUsingHDRForFrame());
    // The transparent phase draws where the opaque filters wrote.
    if (opaquePhase && !grab)
        m_Camera->BindCurrentTarget(filters.GetLastDestination());
}

void CameraRenderLoop::AddTemporary(RenderTexture* texture)
{
    // The bound check keeps the fixed array from overrunning; null textures are not recorded.
    if (texture != nullptr && m_TemporaryCount < kMaxTemporaries)
        m_Temporaries[m_TemporaryCount++] = texture;
}

void CameraRenderLoop::ReleaseTemporaries()
{
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool()) {
        for (int i = 0; i < m_TemporaryCount; ++i)
            pool->Release(m_Temporaries[i]);
    }
    // Clearing the slots and the count means a second call cannot release the same texture twice.
    std::memset(m_Temporaries, 0, sizeof(m_Temporaries));
    m_TemporaryCount = 0;
    Tintscript::ReleaseGrabTextures();
}

// ---- Custom renderables ----

void CameraRenderLoop::BeginRenderablesPhase(int windowStart, int windowEnd)
{
    m_QueueWindowStart = windowStart;
    m_QueueWindowEnd = windowEnd;
    m_HighestQueueSeen = windowStart;
    CameraRegistry* registry = CurrentCameraRegistry();
    m_Renderables = registry != nullptr ? &registry->GetRenderables() : nullptr;
    // The cursor goes to the first entry at or above the window start. It is left untouched when
    // there is no registry, which is why the two functions below test m_Renderables before using
    // it. It must stay valid until the phase ends.
    if (m_Renderables != nullptr)
        m_NextRenderable = m_Renderables->lower_bound(windowStart);
}

void CameraRenderLoop::CallRenderablesBefore(int queue)
{
    // Expects objects in rising queue order; an equal or lower queue does nothing. With
    // renderables at 100, 200 and 300 inside the window, a first object at queue 200 runs 100 and
    // 200 and leaves the cursor on 300. Further objects at 200 return here at once.
    if (queue <= m_HighestQueueSeen)
        return;
    m_HighestQueueSeen = queue;
    // Geometry batched so far belongs to lower queues and has to be drawn before the renderables
    // called below. This also happens when renderables are skipped.
    m_Batch.Flush();
    if (m_SkipRenderables || m_Renderables == nullptr)
        return;
    const auto& renderables = *m_Renderables;
    for (; m_NextRenderable != renderables.end() && m_NextRenderable->first <= queue &&
           m_NextRenderable->first < m_QueueWindowEnd;
         ++m_NextRenderable)
        m_NextRenderable->second->RenderRenderable(m_NextRenderable->first);
}

void CameraRenderLoop::CallRemainingRenderables()
{
    // Picks up from wherever CallRenderablesBefore stopped, so a renderable is not called twice in
    // a phase. Entries at or past the window end are left for a later phase.
    if (m_SkipRenderables || m_Renderables == nullptr)
        return;
    const auto& renderables = *m_Renderables;
    for (; m_NextRenderable != renderables.end() && m_NextRenderable->first < m_QueueWindowEnd; ++m_NextRenderable)
        m_NextRenderable->second->RenderRenderable(m_NextRenderable->first);
}

// ---- Per-object device state ----

void SetObjectLODFade(GfxDevice& device, float lodFade, float invScale)
{
    device.SetInverseScale(invScale);
    // Only z carries the fade; the other components are written back as they were read.
    Vector4f scale = device.GetBuiltinParamValues().GetInverseScale();
    scale.z = lodFade;
    device.GetBuiltinParamValues().SetInverseScale(scale);
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex("ENABLE_LOD_FADE"));
    KeywordSet& keywords = Tintscript::CurrentKeywordSet();
    // Exactly 0.999f turns the keyword off, and any other value, 1.0f included, turns it on. Both
    // branches write because the keyword set is shared, and the previous object's choice would
    // otherwise stick.
    if (lodFade == 0.999f)
        keywords &= ~bit;
    else
        keywords |= bit;
}

float SRGBToLinearChannel(float value)
{
    // The linear segment also takes negative input, so pow never sees a negative base here. 0.5
    // goes to the middle branch and gives about 0.214.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    // Values from 1 upwards use a plain power. It meets the curve at 1, where both give 1, and
    // lets bright colours keep growing: 2.0 becomes about 5.28.
    return std::pow(value, 2.4f);
}

ColorRGBA SceneAmbientLight(bool linearLighting)
{
    const RenderSettings* settings = CurrentRenderSettings();
    // Without render settings the ambient colour is black with zero alpha. Alpha is never
    // converted below, as it is not a colour channel.
    ColorRGBA ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBA(0, 0, 0, 0);
    if (linearLighting) {
        ambient.r = SRGBToLinearChannel(ambient.r);
        ambient.g = SRGBToLinearChannel(ambient.g);
        ambient.b = SRGBToLinearChannel(ambient.b);
    }
    return ambient;
}
