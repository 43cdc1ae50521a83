/*
 * Draws visible objects with one replacement shader in place of their own. Both entry points take
 * the current camera's view matrix, turn material slots into items through AddReplacementItem,
 * then hand the list to DrawReplacementItems, which sorts it and issues the passes. The items
 * point at the caller's nodes and at the materials without owning them, so both must stay in place
 * until drawing is done. The list itself uses a temporary allocator and lives for one call.
 */
#include "Runtime/rendering/ReplacementRender.h"

#include <algorithm>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/RenderObject.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/SubShader.h"

namespace {

Matrix4x4f CurrentCameraView()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        return camera->ViewMatrix();
    // Without a registry or a current camera the identity stands in, so view-space depths are then
    // plain world z.
    Matrix4x4f identity;
    identity.MakeIdentity();
    return identity;
}

// Applies row 2 of the view matrix. The camera looks down -z, so a point 2 units ahead gives -2
// and one 10 units ahead gives -10: larger is nearer.
float ViewSpaceZ(const Matrix4x4f& view, const Vector3f& point)
{
    return view.Get(2, 0) * point.x + view.Get(2, 1) * point.y + view.Get(2, 2) * point.z + view.Get(2, 3);
}

bool ReplacementBefore(const ReplacementItem& a, const ReplacementItem& b)
{
    // The casts restore the sign of each half. A key of 0x0002FFFF is layer -1 with order 2 and
    // sorts before layer 0; compared unsigned, its layer would be 65535 and come last.
    const int16_t layerA = static_cast<int16_t>(a.sortingKey & 0xFFFF);
    const int16_t layerB = static_cast<int16_t>(b.sortingKey & 0xFFFF);
    if (layerA != layerB)
        return layerA < layerB;
    const int16_t orderA = static_cast<int16_t>(a.sortingKey >> 16);
    const int16_t orderB = static_cast<int16_t>(b.sortingKey >> 16);
    if (orderA != orderB)
        return orderA < orderB;
    if (a.subShader != b.subShader)
        return a.subShader < b.subShader;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

// Gives 0 for a null or empty tag. Callers pass hasTag separately, so this 0 is not looked up as a
// tag.
int32_t TagID(const char* tag)
{
    return tag != nullptr && tag[0] != '\0' ? ShaderTagRegistry::GetID(tag) : 0;
}

}  // namespace

void AddReplacementItem(ReplacementItems& items, Material* material, Shader& replacement, bool hasTag,
                        int32_t tagID, VisibleNode& node, int materialSlot, uint32_t sortingKey, float distance,
                        uint16_t distanceSortingOrder)
{
    if (material == nullptr)
        material = Material::GetDefault();
    if (material == nullptr)
        return;
    int subShader = 0;
    if (hasTag) {
        Shader* own = material->ShaderOrDefault();
        const Tintscript::CompiledShader* compiled = own != nullptr ? own->GetCompiledShader() : nullptr;
        // A missing shader, missing compiled data and a tag the shader lacks all end as a negative
        // value, which leaves the slot out.
        const int32_t value = compiled != nullptr ? compiled->FindTag(tagID, true) : -1;
        if (value < 0)
            return;
        subShader = replacement.GetSubShaderWithTagValue(tagID, value);
        if (subShader < 0)
            return;
    }
    ReplacementItem item;
    item.distance = distance;
    item.subShader = subShader;
    item.material = material;
    // Only the address is kept: adding to or reordering the caller's node array before the draw
    // would leave items pointing at the wrong node.
    item.node = &node;
    item.shader = &replacement;
    item.materialSlot = materialSlot;
    item.sortingKey = sortingKey;
    item.distanceSortingOrder = distanceSortingOrder;
    items.push_back(item);
}

void DrawReplacementItems(const Matrix4x4f& view, ReplacementItems& items)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    std::sort(items.begin(), items.end(), ReplacementBefore);
    device->SetViewMatrix(view);
    for (const ReplacementItem& item : items) {
        const Tintscript::CompiledShader* compiled = item.shader->GetCompiledShader();
        // An untagged item has sub-shader 0 without any check on the replacement, so a shader with
        // no sub-shaders is caught here.
        if (compiled == nullptr || item.subShader >= compiled->GetSubShaderCount())
            continue;
        const int passCount = compiled->GetSubShader(item.subShader).GetPassCount();
        BaseRenderer& renderer = *item.node->renderer;
        device->SetInverseScale(1.0f);
        if (const PropertyBlock* block = renderer.GetCustomProperties())
            device->SetMaterialProperties(*block);
        for (int pass = 0; pass < passCount; ++pass) {
            // Takes the pass from the replacement and the values from the item's own material. A
            // null result skips this pass only; later passes are still tried.
            const ChannelAssigns* channels = item.material->ApplyPassWithShader(pass, item.shader, item.subShader);
            if (channels == nullptr)
                continue;
            const TransformInfo& info = item.node->transformInfo;
            device->SetWorldMatrixAndType(info.worldMatrix, static_cast<TransformType>(info.transformType));
            renderer.Draw(renderer.GetSubsetIndex(item.materialSlot), *channels);
        }
    }
}

void RenderNodesWithShader(LabeledArray<VisibleNode>& nodes, Shader& replacement, const char* tag)
{
    const Matrix4x4f view = CurrentCameraView();
    const bool hasTag = tag != nullptr && tag[0] != '\0';
    const int32_t tagID = TagID(tag);
    ReplacementItems items{LabelAllocator<ReplacementItem>(MemoryLabel::TempAlloc)};
    // The quarter is just a starting capacity: 100 nodes reserve 25 items, and push_back grows the
    // list when more slots qualify.
    items.reserve(nodes.size() / 4);
    for (VisibleNode& node : nodes) {
        BaseRenderer& renderer = *node.renderer;
        // Depth is measured once per renderer from its bounds centre, so all its material slots
        // share it and are separated by the other sort terms.
        const float distance = ViewSpaceZ(view, node.transformInfo.worldAABB.m_Center);
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
            AddReplacementItem(items, renderer.GetMaterial(slot).Resolve(), replacement, hasTag, tagID, node, slot,
                               renderer.GetSortingKey(), distance, renderer.GetDistanceSortingOrder());
    }
    DrawReplacementItems(view, items);
}

// Unlike RenderNodesWithShader, this trusts the depth and the distance sorting order stored in
// each render object; only the sorting key is read from the renderer. The stored depth must
// therefore follow the same rule, larger being nearer.
void RenderObjectsWithShader(const RenderObject* objects, size_t count, Shader& replacement, const char* tag)
{
    const Matrix4x4f view = CurrentCameraView();
    const bool hasTag = tag != nullptr && tag[0] != '\0';
    const int32_t tagID = TagID(tag);
    ReplacementItems items{LabelAllocator<ReplacementItem>(MemoryLabel::TempAlloc)};
    items.reserve(count / 4);
    for (size_t i = 0; i < count; ++i) {
        const RenderObject& object = objects[i];
        const BaseRenderer& renderer = *object.node->renderer;
        AddReplacementItem(items, object.material, replacement, hasTag, tagID, *object.node, object.materialSlot,
                           renderer.GetSortingKey(), object.sortDistance, object.distanceSortingOrder);
    }
    DrawReplacementItems(view, items);
}
