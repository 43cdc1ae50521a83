/*
 * Draws sprites as tinted triangles through the device's dynamic batching, one renderer at a time
 * in Draw or a run of them in RenderMultiple. Both paths take their geometry from
 * GetDrawableSprite and their tint from GetDrawColor, and pass the device a world matrix along
 * with the vertices. Awaking or switching the sprite refreshes the property block that carries its
 * texture, so drawing just hands that block over. The rest ties the class into the engine:
 * serialization, a default material looked up late, and an animation binding that feeds SetSprite.
 * InitializeSpriteRendererClass has to run before the graphics-initialised hook fires, or the
 * default material stays null.
 */
#include "Runtime/textures/SpriteRenderer.h"

#include <memory>
#include <vector>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DynamicBatcher.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture2D.h"

namespace {

// Position, colour and texture coordinate always; normal and tangent when
// the pass reads them.
constexpr uint32_t kSpriteChannels = 0x0D;
constexpr uint32_t kOptionalSpriteChannels = 0x22;

// Also serves as the initialised flag: the initialise and cleanup callbacks test it to make
// repeated calls do nothing.
SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;
// "Sprites-Default.mat", looked up once the graphics are initialised.
InstanceID s_DefaultMaterial = 0;
// Set once the graphics are initialised: the first reset renderer looks the
// default material up (a player that never makes a sprite renderer loads none).
bool s_DefaultMaterialPending = false;

uint32_t SpriteChannels(const ChannelAssigns& channels)
{
    // The pass can add channels but never remove the fixed ones: a source map of 0x03 gives 0x0D |
    // 0x02 = 0x0F, and one of 0x01 still gives 0x0D.
    return kSpriteChannels | (channels.GetSourceMap() & kOptionalSpriteChannels);
}

int32_t MainTexID()
{
    static const int32_t id = ShaderPropertyID::FromName("_MainTex");
    return id;
}

int32_t MainTexTexelSizeID()
{
    static const int32_t id = ShaderPropertyID::FromName("_MainTex_TexelSize");
    return id;
}

SpriteRenderer& TargetRenderer(const BoundProperty& bound)
{
    // The cast is unchecked. It holds because the binding is registered for the SpriteRenderer
    // class, so Bind is expected to have stored an object of that type.
    return *static_cast<SpriteRenderer*>(bound.targetObject);
}

}  // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererSprite)
{
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

ClassID SpriteRenderer::GetClassID() const
{
    return ClassIDs::SpriteRenderer;
}

void SpriteRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    // Loading writes m_Sprite directly and bypasses SetSprite, so what SetSprite would have
    // refreshed is brought up to date here.
    MarkBoundsDirty();
    UpdatePropertyBlock();
}

void SpriteRenderer::Reset()
{
    Renderer::Reset();
    SetMaterialCount(1);
    SetMaterialAt(0, GetDefaultMaterial());
}

void SpriteRenderer::OnGraphicsInitialized()
{
    s_DefaultMaterialPending = true;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    // Cleared before the lookup, so a missing material is not searched for again: the id stays 0
    // until the hook fires once more.
    s_DefaultMaterialPending = false;
    const Object* material = BuiltinResourcesInstance().Get(ClassIDs::Material, "Sprites-Default.mat");
    s_DefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
}

PPtr<Material> SpriteRenderer::GetDefaultMaterial()
{
    if (s_DefaultMaterialPending)
        LoadDefaultMaterial();
    PPtr<Material> material;
    material.SetInstanceID(s_DefaultMaterial);
    return material;
}

template <class TransferT>
void SpriteRenderer::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree share this order, so changing it changes the serialized
    // format for all three together.
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.AlignTo4();
}

void SpriteRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void SpriteRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
    // The read replaced m_Color without going through SetColor, so the cached packed colour has to
    // be dropped here or the old tint would still be drawn.
    m_DrawColorSpace = kStaleDrawColor;
}

void SpriteRenderer::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferReferences(transfer);
    // The colour holds no object references, so it is left out. A new PPtr field in TransferFields
    // has to be added here too.
    transfer.Transfer(m_Sprite, "m_Sprite");
}

void SpriteRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

Sprite* SpriteRenderer::GetSprite() const
{
    return m_Sprite.Resolve();
}

void SpriteRenderer::SetSprite(InstanceID sprite)
{
    // Compares ids without resolving them, so an animation that writes the same sprite every frame
    // costs almost nothing.
    if (sprite == m_Sprite.GetInstanceID())
        return;
    m_Sprite.SetInstanceID(sprite);
    MarkBoundsDirty();
    UpdatePropertyBlock();
}

void SpriteRenderer::UpdatePropertyBlock()
{
    const Sprite* sprite = GetSprite();
    // The block keeps its previous contents, which does not show because a renderer without a
    // sprite is not drawn.
    if (sprite == nullptr)
        return;
    PropertyBlock& block = GetOrCreatePropertyBlock();
    const Texture2D* texture = sprite->GetTexture();
    // Layout is texel size x, texel size y, data width, data height. The zeros remain when the
    // sprite has no texture.
    float texelSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TextureID handle{};
    if (texture != nullptr) {
        handle = texture->GetUnscaledTextureID();
        texelSize[0] = texture->GetTexelSizeX();
        texelSize[1] = texture->GetTexelSizeY();
        texelSize[2] = static_cast<float>(texture->GetDataWidth());
        texelSize[3] = static_cast<float>(texture->GetDataHeight());
    }
    block.SetTexture(MainTexID(), 2, handle);
    block.SetVector(MainTexTexelSizeID(), texelSize);
    // Has to follow both setters, so that the hash reflects the new texture and texel size.
    UpdatePropertyBlockHash();
}

bool SpriteRenderer::GetLocalBounds(AABB& bounds) const
{
    const Sprite* sprite = GetSprite();
    bounds = sprite != nullptr ? sprite->GetBounds(0.0f, 0.0f) : AABB();
    return true;
}

void SpriteRenderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty) {
        Transform* transform = EffectiveTransform();
        uint32_t type = 0;
        if (transform != nullptr)
            type = transform->CalculateLocalToWorldMatrix(info.worldMatrix);
        else
            info.worldMatrix.MakeIdentity();
        // The low two bits of the computed type are replaced and the higher ones kept: a type of 5
        // becomes 4 before the non-uniform flag is added. Without a transform, type is 0 and only
        // the flag remains.
        info.transformType = (type & ~3u) | kNonUniformScaleTransform;
        info.invScale = 1.0f;
    }
    if (m_BoundsDirty)
        UpdateLocalBounds();
    // Recomputed on every call, after both refreshes above, because a change to either the matrix
    // or the local box moves the world box.
    info.worldAABB = TransformAABB(info.localAABB, info.worldMatrix);
}

Sprite* SpriteRenderer::GetDrawableSprite() const
{
    Sprite* sprite = GetSprite();
    // A sprite without indices is an ordinary empty case and is skipped silently, while malformed
    // indices below are reported as an error.
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return nullptr;
    if (!sprite->GetRenderData().HasValidIndices()) {
        ErrorString("Sprite render data has indices that do not form triangles of its vertices; it is not drawn",
                    sprite->GetInstanceID());
        return nullptr;
    }
    return sprite;
}

ColorRGBA32 SpriteRenderer::DrawColor(const ColorRGBA& color, int colorSpace)
{
    ColorRGBA c = color;
    if (colorSpace == 1) {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return ConvertColorToRGBA32(c);
}

ColorRGBA32 SpriteRenderer::GetDrawColor(int colorSpace)
{
    // The cache is keyed by colour space, so switching the space repacks the tint without any
    // notification. The stale marker -2 forces a repack as long as no caller passes -2 as a colour
    // space.
    if (m_DrawColorSpace != colorSpace) {
        m_DrawColor = DrawColor(m_Color, colorSpace);
        m_DrawColorSpace = colorSpace;
    }
    return m_DrawColor;
}

void SpriteRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    Sprite* sprite = GetDrawableSprite();
    GfxDevice* device = CurrentGfxDevice();
    if (sprite == nullptr || device == nullptr)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const uint32_t vertexCount = static_cast<uint32_t>(rd.vertices.size());
    const uint32_t indexCount = static_cast<uint32_t>(rd.indices.size());
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    // One sprite is drawn as a batch of one: the chunk is taken, filled and
    // drawn the same way. The batch draws under the identity world matrix,
    // so the vertices are written already placed in the world.
    const Matrix4x4f& world = GetTransformInfo().worldMatrix;
    // The counts reserve the chunk, so they have to match what DynamicBatchSprite appends next.
    device->BeginDynamicBatching(channels, SpriteChannels(channels), vertexCount, indexCount,
                                 GfxPrimitiveType::Triangles);
    const SpriteBatchGeometry geometry{rd.vertices.data()};
    device->DynamicBatchSprite(&world, &geometry, vertexCount, rd.indices.data(), indexCount,
                               GetDrawColor(GetActiveColorSpace()));
    device->SetInverseScale(1.0f);
    device->EndDynamicBatching(kNoScaleTransform);
}

// Greedy and order-preserving. Index counts 1500, 0, 500, 100 give a first batch of 3 elements
// with 2000 indices, since adding 100 would make 2100, over 2048; the next call starts at element
// 3. For first < count the returned count is at least 1, which is what lets the caller's loop
// advance.
SpriteRenderer::BatchRange SpriteRenderer::NextBatch(const BatchCounts* counts, int count, int first)
{
    BatchRange batch;
    batch.first = first;
    for (int i = first; i < count; ++i) {
        const BatchCounts& c = counts[i];
        if (c.indexCount == 0)
            continue;
        // Both limits are inclusive: a batch may hold exactly 2048 indices.
        if (batch.indexCount + c.indexCount <= kMaxBatchIndices &&
            batch.vertexCount + c.vertexCount <= kMaxBatchVertices) {
            batch.indexCount += c.indexCount;
            batch.vertexCount += c.vertexCount;
            continue;
        }
        if (batch.indexCount == 0) {
            // Too large for any batch: drawn alone.
            batch.indexCount = c.indexCount;
            batch.vertexCount = c.vertexCount;
            // Elements with nothing to draw that precede the large one are counted in, so the next
            // batch starts right after it.
            batch.count = i + 1 - first;
        } else {
            // Element i did not fit and is left to open the next batch. Something was already
            // added, so i is greater than first.
            batch.count = i - first;
        }
        return batch;
    }
    // The run ended before a limit was reached. The totals are 0 if none of the remaining elements
    // draws anything.
    batch.count = count - first;
    return batch;
}

void SpriteRenderer::RenderMultiple(const BatchElement* elements, int count, const ChannelAssigns& channels)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || count <= 0)
        return;
    // One pass over the renderers gathers what the batches need, so drawing
    // reads only these arrays and the matrices. Runs often repeat a sprite:
    // each is resolved and checked once per run of equal ids.
    // Only the sources of drawable elements are ever read: they are not
    // cleared first.
    std::vector<Sprite*> sprites(count, nullptr);
    std::vector<BatchCounts> counts(count);
    const std::unique_ptr<BatchSpriteSource[]> sources = std::make_unique_for_overwrite<BatchSpriteSource[]>(count);
    const int colorSpace = GetActiveColorSpace();
    InstanceID lastID = 0;
    Sprite* last = nullptr;
    for (int i = 0; i < count; ++i) {
        SpriteRenderer* renderer = elements[i].renderer;
        if (renderer == nullptr)
            continue;
        const InstanceID id = renderer->GetSpriteID();
        // A null last forces a lookup even for an equal id. This covers the first element, whose
        // id may equal the initial 0, and means an undrawable sprite is checked again for each
        // renderer using it.
        if (id != lastID || last == nullptr) {
            last = renderer->GetDrawableSprite();
            lastID = id;
        }
        if (last == nullptr)
            continue;
        const SpriteRenderData& rd = last->GetRenderData();
        // Skipped elements keep a null sprite and zero counts. The two have to agree, because the
        // counts size a batch and the null entries decide what is left out of it.
        sprites[i] = last;
        counts[i].indexCount = static_cast<uint32_t>(rd.indices.size());
        counts[i].vertexCount = static_cast<uint32_t>(rd.vertices.size());
        BatchSpriteSource& source = sources[i];
        // The sources borrow pointers into elements and into the sprites' vectors, so neither may
        // change until the batches below have been appended.
        source.matrix = &elements[i].worldMatrix;
        source.vertices = rd.vertices.data();
        source.indices = rd.indices.data();
        source.vertexCount = counts[i].vertexCount;
        source.indexCount = counts[i].indexCount;
        // Taken from the renderer, not the sprite, so renderers sharing one sprite keep their own
        // tints within a batch.
        source.color = renderer->GetDrawColor(colorSpace).rgba;
    }
    const uint32_t available = SpriteChannels(channels);
    for (int first = 0; first < count;) {
        const BatchRange batch = NextBatch(counts.data(), count, first);
        // Advanced before the empty-batch check, otherwise a batch with nothing to draw would
        // repeat forever.
        first = batch.first + batch.count;
        if (batch.indexCount == 0)
            continue;
        const SpriteRenderer* head = elements[batch.first].renderer;
        // The first element's block applies to the whole batch, so the caller has to pass runs
        // whose renderers share the same properties, texture included.
        if (const PropertyBlock* block = head != nullptr ? head->GetCustomProperties() : nullptr)
            device->SetMaterialProperties(*block);
        // Stored in every sprite of the batch, so that destroying one of them can wait until the
        // device has finished reading its geometry.
        const uint32_t fence = device->GetNextCPUFence();
        // The batch's sprites are packed to the front of their range (those
        // with nothing to draw are left out) and appended as one run.
        BatchSpriteSource* run = sources.get() + batch.first;
        size_t runCount = 0;
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            if (sprites[i] == nullptr)
                continue;
            sprites[i]->SetPendingFence(fence);
            // Packing in place works because runCount never exceeds i - batch.first, so no unread
            // source is overwritten. With drawable, empty, drawable, the third source moves to
            // slot 1 and runCount ends at 2.
            run[runCount++] = sources[i];
        }
        device->BeginDynamicBatching(channels, available, batch.vertexCount, batch.indexCount,
                                     GfxPrimitiveType::Triangles);
        device->DynamicBatchSprites(run, runCount);
        device->SetInverseScale(1.0f);
        device->EndDynamicBatching(kNoScaleTransform);
    }
}

float SpriteRendererAnimationBinding::ReadFloat(const BoundProperty& /*bound*/) const
{
    // The binding accepts nothing but an object reference, so the float accessors are inert.
    return 0.0f;
}

void SpriteRendererAnimationBinding::WriteFloat(const BoundProperty& /*bound*/, float /*value*/) const {}

void SpriteRendererAnimationBinding::WriteReference(const BoundProperty& bound, InstanceID value) const
{
    // Goes through SetSprite so that the bounds and property block follow the animated sprite.
    TargetRenderer(bound).SetSprite(value);
}

InstanceID SpriteRendererAnimationBinding::ReadReference(const BoundProperty& bound) const
{
    return TargetRenderer(bound).GetSpriteID();
}

bool SpriteRendererAnimationBinding::AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                                        GenericBinding& outBinding) const
{
    // A float curve named "m_Sprite" is refused as well: both the name and the reference kind have
    // to match.
    if (!isObjectReference || attribute != "m_Sprite")
        return false;
    outBinding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::Bind(Object* target, const GenericBinding& /*binding*/,
                                             BoundProperty& bound) const
{
    bound.targetObject = target;
    return ClassIDs::Sprite;
}

void DeclareSpriteRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::SpriteRenderer, ClassIDs::Renderer, "SpriteRenderer", sizeof(SpriteRenderer),
                           &ProduceObject<SpriteRenderer>, false, ComponentCallbackTraitsOf<SpriteRenderer>());
}

void InitializeSpriteRendererClass()
{
    if (s_AnimationBinding != nullptr)
        return;
    // Behind the guard above, so a second initialise call cannot add the hook twice.
    GetEngineHookLists()[kHookGraphicsInitialized].Add(&SpriteRenderer::OnGraphicsInitialized);
    s_AnimationBinding = ORVANE_NEW(SpriteRendererAnimationBinding, MemoryLabel::Animation)();
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::SpriteRenderer,
                                                        SpriteRendererAnimationBinding::kBindingKind,
                                                        s_AnimationBinding);
}

void CleanupSpriteRendererClass()
{
    if (s_AnimationBinding == nullptr)
        return;
    GetEngineHookLists()[kHookGraphicsInitialized].Remove(&SpriteRenderer::OnGraphicsInitialized);
    s_DefaultMaterial = 0;
    s_DefaultMaterialPending = false;
    // The registry entry is replaced with null before the binding is freed, so the registry never
    // holds a dangling pointer.
    GetAnimationBindingRegistry().RegisterCustomBinding(ClassIDs::SpriteRenderer,
                                                        SpriteRendererAnimationBinding::kBindingKind, nullptr);
    ORVANE_DELETE(s_AnimationBinding, MemoryLabel::Animation);
    // Nulling the pointer lets a later initialise call register everything again.
    s_AnimationBinding = nullptr;
}
