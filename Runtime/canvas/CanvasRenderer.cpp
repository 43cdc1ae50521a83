/*
 * Holds what one renderer draws (vertices, colour, material, texture and mask state) and records
 * each change as dirty bits instead of applying it. MarkDirty collects the bits and registers the
 * renderer with its canvas; SyncToElements later copies the marked parts into the canvas elements.
 * Changes that affect which elements exist or their order set hierarchyChanged on the canvas data
 * instead, which asks for a new element list. A mask also owns two copies of its material, one for
 * its push and one for its pop element.
 */
#include "Runtime/canvas/CanvasRenderer.h"

#include <cstring>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasElement.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr uint16_t kColorChangeBits = kDirtyColor | kGeometryChanged;                                  // 0x440
// New vertices also change the bounds and, through them, the rect, so the three are marked
// together.
constexpr uint16_t kVerticesChangeBits = kDirtyVertices | kDirtyBounds | kDirtyRect | kGeometryChanged;  // 0x425
constexpr uint16_t kMaterialChangeBits = kDirtyMaterial | kGeometryChanged;                            // 0x408
// Colour, vertices, bounds, rect, material and geometry, plus 0x200, which carries the clearing
// into the elements of an inactive renderer too. Those elements would otherwise keep pointing to
// the freed vertices.
constexpr uint16_t kClearBits = 0x66d;
constexpr uint16_t kMoveBits = kDirtyRect | kDirtyMatrix;                                              // 0x003
constexpr uint16_t kGroupChangeBits = kDirtyAlpha | kGeometryChanged;                                  // 0x480

void HandleCanvasRendererTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* renderer = dynamic_cast<CanvasRenderer*>(receiver))
        renderer->OnTransformChanged(static_cast<uint32_t>(payload.value.intValue));
}

void HandleCanvasRendererGroupChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* renderer = dynamic_cast<CanvasRenderer*>(receiver))
        renderer->OnCanvasGroupChanged();
}

Canvas* NearestRendererCanvas(GameObject* go)
{
    return go != nullptr ? static_cast<Canvas*>(go->QueryComponentInParents(ClassIDs::Canvas)) : nullptr;
}

void DestroyStencilMaterialID(int id)
{
    if (Material* material = PPtr<Material>::Resolve(id))
        DestroyObjectChecked(material, false);
}

}  // namespace

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

// The order matters. The links go first, so that no element refers to this renderer while its
// buffer is freed. Clear calls MarkDirty, which can register the renderer again, so RemoveDirty
// has to come last.
CanvasRenderer::~CanvasRenderer()
{
    CanvasData::Unlink(m_PrimaryLink);
    CanvasData::Unlink(m_SecondaryLink);
    Clear();
    if (UI::CanvasRegistry* registry = UI::GetCanvasRegistry())
        registry->RemoveDirty(GetCanvas(), this);
}

ClassID CanvasRenderer::GetClassID() const { return ClassIDs::CanvasRenderer; }

void CanvasRenderer::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    GameObject* go = GetGameObjectPtr();
    // An already linked renderer needs no adoption. Otherwise the canvas is only marked here; the
    // link itself is made when the element list is built.
    if (go == nullptr || !go->IsActiveInHierarchy() || m_PrimaryLink.IsLinked() || (mode & 0x1) != 0)
        return;
    AdoptCanvas(FindAndStoreCanvas());
}

void CanvasRenderer::CheckConsistency()
{
    Component::CheckConsistency();
    SetPrimaryCanvasHierarchyDirty();
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    // The bits are stored before the canvas is looked up, so changes made without a canvas are not
    // lost.
    m_DirtyBits = static_cast<uint16_t>(m_DirtyBits | bits);
    Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    if (UI::CanvasRegistry* registry = UI::GetCanvasRegistry())
        registry->MarkDirty(canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBA& color)
{
    if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
        m_Color = color;
    MarkDirty(kColorChangeBits);
}

void CanvasRenderer::FreeVertices()
{
    if (m_Vertices != nullptr)
        FreeWithLabel(m_Vertices, GetMemoryLabel());
    m_Vertices = nullptr;
    m_VertexCount = 0;
}

// The buffer is kept while the count stays the same: going from 4 to 4 vertices copies in place,
// going from 4 to 6 frees and allocates. A negative count or null vertices means empty.
void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    if (count < 0 || vertices == nullptr)
        count = 0;
    if (count != m_VertexCount) {
        FreeVertices();
        if (count > 0) {
            m_Vertices = static_cast<UIVertex*>(AllocateWithLabel(sizeof(UIVertex) * static_cast<size_t>(count), 16,
                                                                  GetMemoryLabel(), kAllocateOptionNone, __FILE__,
                                                                  __LINE__));
            // After a failed allocation the count drops to 0 too, so m_VertexCount never promises
            // vertices that the null buffer lacks.
            if (m_Vertices == nullptr)
                count = 0;
        }
        m_VertexCount = count;
    }
    if (count > 0)
        std::memcpy(m_Vertices, vertices, sizeof(UIVertex) * static_cast<size_t>(count));
    MarkDirty(kVerticesChangeBits);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    const int materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    bool changed = false;
    if (materialID != m_MaterialID) {
        // The new ID has to be stored before the stencil copies are made, because
        // CreateStencilMaterials resolves its source from it. A change of texture alone leaves the
        // copies as they are.
        m_MaterialID = materialID;
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
        changed = true;
    }
    if (textureID != m_TextureID) {
        m_TextureID = textureID;
        changed = true;
    }
    if (changed)
        MarkDirty(kMaterialChangeBits);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        CreateStencilMaterials();
    else
        DestroyStencilMaterials();
    // A mask takes a second element for its pop, so a sync is not enough and the list has to be
    // rebuilt.
    SetPrimaryCanvasHierarchyDirty();
    MarkDirty(kMaterialChangeBits);
}

// m_IsMask survives a clear. The stencil copies are gone along with the material, and the next
// SetMaterial creates them again.
void CanvasRenderer::Clear()
{
    FreeVertices();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_MaterialID != 0) {
        m_MaterialID = 0;
        DestroyStencilMaterials();
    }
    m_TextureID = 0;
    MarkDirty(kClearBits);
}

// Builds the push and pop materials for nested masks. Both IDs are overwritten at the end, so an
// earlier pair has to be destroyed before the call. Without a source material nothing is created.
void CanvasRenderer::CreateStencilMaterials()
{
    Material* source = PPtr<Material>::Resolve(m_MaterialID);
    if (source == nullptr)
        return;
    const int32_t stencilID = ShaderPropertyID::FromName("_Stencil");
    const int32_t opID = ShaderPropertyID::FromName("_StencilOp");
    const int32_t colorMaskID = ShaderPropertyID::FromName("_ColorMask");
    const int32_t readMaskID = ShaderPropertyID::FromName("_StencilReadMask");
    const int32_t writeMaskID = ShaderPropertyID::FromName("_StencilWriteMask");

    const bool hasStencil = source->HasProperty(stencilID);
    const bool hasOp = source->HasProperty(opID);
    const bool hasReadMask = source->HasProperty(readMaskID);
    const bool hasWriteMask = source->HasProperty(writeMaskID);
    const int s = hasStencil ? static_cast<int>(source->GetFloatProperty(stencilID)) : 0;
    // For a source value s of the form 2^n - 1, s + 1 is the next free bit and the combined value
    // includes it: s = 0 gives 1, s = 1 gives 3, s = 3 gives 7. With s = 1 the push writes
    // reference 3 through write mask 2 and so sets only bit 2; the pop zeroes through the same
    // mask and leaves the outer mask's bit 1 alone.
    const float combined = static_cast<float>(s | (s + 1));

    Material* push = Material::NewFromMaterial(*source, kCanvasObjectHideFlags);
    Material* pop = Material::NewFromMaterial(*source, kCanvasObjectHideFlags);
    if (hasOp)
        push->SetFloatProperty(opID, static_cast<float>(kStencilOpReplace));
    pop->SetFloatProperty(opID, static_cast<float>(kStencilOpZero));
    // A colour mask of 0 keeps the pop element from painting over its content in shaders that use
    // the property.
    pop->SetFloatProperty(colorMaskID, 0.0f);
    if (hasStencil && hasReadMask) {
        push->SetFloatProperty(readMaskID, static_cast<float>(s));
        pop->SetFloatProperty(readMaskID, combined);
    }
    if (hasStencil && hasWriteMask) {
        push->SetFloatProperty(writeMaskID, static_cast<float>(s + 1));
        pop->SetFloatProperty(writeMaskID, static_cast<float>(s + 1));
    }
    if (hasStencil) {
        push->SetFloatProperty(stencilID, combined);
        pop->SetFloatProperty(stencilID, combined);
    }
    m_StencilPushMaterialID = push->GetInstanceID();
    m_StencilPopMaterialID = pop->GetInstanceID();
}

void CanvasRenderer::DestroyStencilMaterials()
{
    DestroyStencilMaterialID(m_StencilPushMaterialID);
    DestroyStencilMaterialID(m_StencilPopMaterialID);
    m_StencilPushMaterialID = 0;
    m_StencilPopMaterialID = 0;
}

Canvas* CanvasRenderer::FindAndStoreCanvas()
{
    Canvas* canvas = NearestRendererCanvas(GetGameObjectPtr());
    SetCanvas(canvas);
    return canvas;
}

// The canvas is kept as an instance ID and looked up on each call, so a canvas that no longer
// exists yields null instead of a stale pointer.
Canvas* CanvasRenderer::GetCanvas() const
{
    Object* object = m_CanvasID != 0 ? Object::FindInstanceID(m_CanvasID) : nullptr;
    return object != nullptr && object->GetClassID() == ClassIDs::Canvas ? static_cast<Canvas*>(object) : nullptr;
}

void CanvasRenderer::SetCanvas(Canvas* canvas) { m_CanvasID = canvas != nullptr ? canvas->GetInstanceID() : 0; }

void CanvasRenderer::SetPrimaryCanvasHierarchyDirty()
{
    if (m_PrimaryLink.data != nullptr)
        m_PrimaryLink.data->hierarchyChanged = true;
}

// Asks for new element lists wherever the move is visible: in the new canvas, in the one the
// renderer is still linked to, and in the parents, which may need a placeholder. With an empty
// parent P1, then P2 with elements, then P3, the walk marks P1 and P2 and stops before P3.
void CanvasRenderer::AdoptCanvas(Canvas* canvas)
{
    if (canvas == nullptr) {
        SetPrimaryCanvasHierarchyDirty();
        return;
    }
    canvas->GetCanvasData().hierarchyChanged = true;
    if (m_PrimaryLink.data != nullptr && m_PrimaryLink.data != &canvas->GetCanvasData())
        m_PrimaryLink.data->hierarchyChanged = true;
    for (Canvas* parent = canvas->GetParentCanvas(); parent != nullptr; parent = parent->GetParentCanvas()) {
        parent->GetCanvasData().hierarchyChanged = true;
        if (!parent->GetCanvasData().elements.empty())
            break;
    }
}

void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    Canvas* canvas = GetCanvas();
    if (m_RecheckCanvas) {
        // The flag works once. In this short path only the matrix and rect are marked, without the
        // geometry bit, so the move alone causes no rebatch.
        m_RecheckCanvas = false;
        if ((mask & kInheritedChange) != 0 && (canvas == nullptr || !canvas->GetPixelPerfect() ||
                                               canvas->GetRenderMode() == Canvas::kWorldSpace)) {
            MarkDirty(kMoveBits);
            return;
        }
    }
    if ((mask & kParentChanged) != 0) {
        // The renderer must leave the old canvas's set before FindAndStoreCanvas replaces the
        // stored canvas, since afterwards the old one can no longer be reached from here.
        if (UI::CanvasRegistry* registry = UI::GetCanvasRegistry())
            registry->RemoveDirty(canvas, this);
        canvas = FindAndStoreCanvas();
        AdoptCanvas(canvas);
    }
    if ((mask & kSiblingOrderChanged) != 0)
        SetPrimaryCanvasHierarchyDirty();
    // On a pixel-perfect screen canvas a plain move, rotation or scale is also reported as a
    // change of dimensions to the components of this game object.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && canvas != nullptr &&
        canvas->GetRenderMode() != Canvas::kWorldSpace && canvas->GetPixelPerfect()) {
        MessagePayload none = MessagePayload::None();
        if (GameObject* go = GetGameObjectPtr())
            go->SendInternalMessage(kOnRectTransformDimensionsChange, none);
    }
    // A rebuild is already due, and linking then marks the matrix, rect and geometry anyway.
    if (m_PrimaryLink.data != nullptr && m_PrimaryLink.data->hierarchyChanged)
        return;
    MarkDirty(kMoveBits | kGeometryChanged);
}

void CanvasRenderer::OnCanvasGroupChanged() { MarkDirty(kGroupChangeBits); }

void DeclareCanvasRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::CanvasRenderer, ClassIDs::Component, "CanvasRenderer", sizeof(CanvasRenderer),
                           &ProduceObject<CanvasRenderer>, false, ComponentCallbackTraitsOf<CanvasRenderer>());
}

void InitializeCanvasRendererClass()
{
    // The handler reads the change mask from the payload's integer, so the message is registered
    // with the int payload kind.
    RegisterMessageHandler(ClassIDs::CanvasRenderer, kOnTransformChanged, &HandleCanvasRendererTransformChanged,
                           kPayloadInt);
    RegisterMessageHandler(ClassIDs::CanvasRenderer, kOnCanvasGroupChanged, &HandleCanvasRendererGroupChanged,
                           kPayloadNone);
}
