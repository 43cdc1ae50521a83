/*
 * Turns each detail prototype, a mesh object or a billboard texture, into geometry arrays and
 * packs the prototypes' textures into one atlas. When the dirty flag is set, RefreshPrototypes
 * builds the geometry, packs or adopts the atlas and then moves the UVs into it. A prototype's
 * index ties together its texture, its atlas rectangle and the layer numbers stored in the
 * patches. SetupPreloadTextureAtlas can pack the atlas ahead on the loading thread, and the
 * refresh then only registers it. CheckPatches drops patch data that does not fit the counts or
 * the prototypes.
 */
#include "Runtime/terrain/DetailDatabase.h"

#include <cstring>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/shading/Material.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr int32_t kAtlasMaxSize = 2048;

// The quad every billboard prototype is made of.
const Vector3f kQuadVertices[4] = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
const Vector2f kQuadUVs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// In the order of kQuadVertices: the two vertices at y = 0 are grey with alpha 0, the two at y = 1
// white with alpha 255.
const ColorRGBA32 kQuadColors[4] = {
    {160, 160, 160, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {160, 160, 160, 0}};
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

void ClearGeometry(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// Copies a channel of the mesh stored as full floats in T's layout; false
// when the mesh has it in no such form.
template <class T>
bool CopyFloatChannel(const Mesh& mesh, int channel, std::vector<T>& out)
{
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& info = data.GetChannel(channel);
    // The byte count must match exactly because whole elements are copied: a Vector3f needs three
    // floats, 12 bytes. Channels in a packed format or with another dimension are refused, and the
    // caller picks a fallback or fails.
    if (!data.HasChannel(channel) || info.format != kChannelFormatFloat || info.dimension * sizeof(float) != sizeof(T))
        return false;
    out.resize(mesh.GetVertexCount());
    const uint8_t* source = data.ChannelPointer(channel);
    // Consecutive values lie a stride apart, which may be more than sizeof(T) when channels are
    // interleaved, so the array cannot be copied in one block.
    const size_t stride = data.ChannelStride(channel);
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], source + i * stride, sizeof(T));
    return true;
}

// The mesh's vertex colours as bytes (stored as bytes or as four floats);
// false when it has none.
bool CopyColors(const Mesh& mesh, std::vector<ColorRGBA32>& out)
{
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& info = data.GetChannel(kChannelColor);
    if (!data.HasChannel(kChannelColor))
        return false;
    if (info.format == kChannelFormatColor) {
        out.resize(mesh.GetVertexCount());
        const uint8_t* source = data.ChannelPointer(kChannelColor);
        const size_t stride = data.ChannelStride(kChannelColor);
        for (size_t i = 0; i < out.size(); ++i)
            std::memcpy(&out[i], source + i * stride, sizeof(ColorRGBA32));
        return true;
    }
    // Colours that are not stored as bytes are accepted only as four floats per vertex, and each
    // is converted. In any other form the mesh counts as having no colours.
    std::vector<ColorRGBA> colors;
    if (!CopyFloatChannel(mesh, kChannelColor, colors))
        return false;
    out.clear();
    for (const ColorRGBA& color : colors)
        out.push_back(ConvertColorToRGBA32(color));
    return true;
}

// The mesh prototype's geometry and texture; the failure text when it has none.
std::string BuildMeshGeometry(GameObject& object, DetailPrototype& prototype, Texture2D*& texture)
{
    const std::string name = object.GetName();
    auto* renderer = static_cast<Renderer*>(object.QueryComponentDerived(ClassIDs::Renderer));
    if (renderer == nullptr)
        return "Missing renderer " + name;
    // A prototype has a single slot in the atlas, so only one material's texture can be
    // represented.
    if (renderer->GetMaterialCount() != 1)
        return name + " must have exactly one material.";
    Material* material = renderer->GetMaterial(0).Resolve();
    if (material == nullptr)
        return "Missing material " + name;
    auto* filter = static_cast<MeshFilter*>(object.QueryComponentDerived(ClassIDs::MeshFilter));
    if (filter == nullptr)
        return "Missing mesh filter " + name;
    Mesh* mesh = filter->GetSharedMesh();
    if (mesh == nullptr)
        return "Missing mesh " + name;
    if (!CopyFloatChannel(*mesh, kChannelVertex, prototype.vertices) || prototype.vertices.empty())
        return "No vertices available " + name;
    // Missing colours become opaque white and missing normals point straight up, one per vertex.
    // Missing UVs are a failure instead, since the atlas mapping has nothing to work on without
    // them.
    if (!CopyColors(*mesh, prototype.colors))
        prototype.colors.assign(prototype.vertices.size(), ColorRGBA32(255, 255, 255, 255));
    if (!CopyFloatChannel(*mesh, kChannelNormal, prototype.normals))
        prototype.normals.assign(prototype.vertices.size(), Vector3f(0, 1, 0));
    if (!CopyFloatChannel(*mesh, kChannelUV, prototype.uvs))
        return "No uvs available " + name;
    std::vector<uint32_t> triangles;
    mesh->GetAllTriangles(triangles);
    if (triangles.empty())
        return "No triangles available " + name;
    prototype.triangles.assign(triangles.begin(), triangles.end());
    // A material without a Texture2D under this name leaves the texture null. That is no failure:
    // the geometry is kept.
    texture = dynamic_cast<Texture2D*>(material->GetTextureProperty("_MainTex"));
    return {};
}

}  // namespace

DetailDatabase::DetailDatabase(ITerrainDataHost& owner, TreeDatabase* treeDatabase)
    : m_Owner(owner), m_TreeDatabase(treeDatabase)
{
}

DetailDatabase::~DetailDatabase()
{
    if (m_AtlasTexture != nullptr)
        DestroyObjectAndFree(m_AtlasTexture);
}

void DetailDatabase::ResetPatches(int count, int samples)
{
    m_PatchCount = count;
    m_PatchSamples = samples;
    // Replaces the whole square grid with empty patches, so earlier contents are lost even when
    // the count is unchanged.
    m_Patches.assign(size_t(count) * size_t(count), DetailPatch());
}

void DetailDatabase::UpdateIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

Texture2D* DetailDatabase::BuildPrototypeGeometry(DetailPrototype& prototype)
{
    Texture2D* texture = nullptr;
    std::string failure;
    GameObject* object = prototype.prototype.Resolve();
    Texture2D* billboardTexture = prototype.prototypeTexture.Resolve();
    // There are three cases: a mesh prototype whose object resolves, a mesh prototype without its
    // object or a billboard without its texture (both failures), and a billboard with its texture,
    // which gets the shared quad. The failure text names the object when there is one, even for a
    // billboard.
    if (prototype.usePrototypeMesh != 0 && object != nullptr) {
        failure = BuildMeshGeometry(*object, prototype, texture);
    } else if (prototype.usePrototypeMesh != 0 || billboardTexture == nullptr) {
        failure = object != nullptr ? std::string("Missing prototype ") + object->GetName() : "Missing prototype";
    } else {
        prototype.vertices.assign(std::begin(kQuadVertices), std::end(kQuadVertices));
        prototype.uvs.assign(std::begin(kQuadUVs), std::end(kQuadUVs));
        prototype.colors.assign(std::begin(kQuadColors), std::end(kQuadColors));
        prototype.triangles.assign(std::begin(kQuadTriangles), std::end(kQuadTriangles));
        texture = billboardTexture;
    }
    if (failure.empty())
        return texture;
    // A mesh can fail after some arrays were filled, for instance with vertices but no UVs, so the
    // partial geometry is cleared.
    ClearGeometry(prototype);
    ErrorString(failure.c_str(), m_Owner.GetHostInstanceID());
    return nullptr;
}

void DetailDatabase::CreateAtlasTexture()
{
    m_AtlasTexture = CreateTexture2DObject(kTerrainAwakeFromCode, MemoryLabel::Terrain);
    m_AtlasTexture->SetHideFlags(kTerrainHideAndDontSave);
    m_AtlasTexture->InitTexture(2, 2, TextureFormat::ARGB32, kTextureOptionMipMaps, 1);
    m_AtlasTexture->SetWrapMode(kTerrainWrapClamp);
}

void DetailDatabase::PackAtlas(const std::vector<Texture2D*>& textures, bool upload)
{
    int32_t colorSpace = 0;
    // One texture with a non-zero colour space is enough to switch the whole atlas to 1, as the
    // atlas can store only one value.
    for (Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_AtlasTexture->SetStoredColorSpace(colorSpace);
    // One rectangle per entry, null textures included, so rectangle i keeps belonging to entry i.
    m_AtlasRects.assign(textures.size(), Rectf());
    Texture2D::PackTextures(*m_AtlasTexture, kAtlasMaxSize, int32_t(textures.size()), textures.data(),
                            m_AtlasRects.data(), 0, upload, false);
}

void DetailDatabase::RemapUVs()
{
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < m_AtlasRects.size(); ++i) {
        const Rectf& rect = m_AtlasRects[i];
        // Scales and shifts into the prototype's rectangle: with x 0.5, y 0, width 0.25 and height
        // 0.5, the UV (1, 1) becomes (0.75, 0.5). The result overwrites the input, so this must
        // run once per rebuilt geometry; a second pass would shrink the UVs again.
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + rect.width * uv.x, rect.y + rect.height * uv.y);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    textures.reserve(m_DetailPrototypes.size());
    // Prototypes that failed still add a null entry, which keeps the texture indices equal to the
    // prototype indices.
    for (DetailPrototype& prototype : m_DetailPrototypes)
        textures.push_back(BuildPrototypeGeometry(prototype));
    // An instance ID of 0 marks an atlas packed by SetupPreloadTextureAtlas and not registered
    // yet. Its rectangles are already in m_AtlasRects, so packing is skipped. Once it has an ID,
    // later refreshes repack into the same texture.
    if (m_AtlasTexture != nullptr && m_AtlasTexture->GetInstanceID() == 0) {
        RegisterPreloadedAtlas();
    } else {
        if (m_AtlasTexture == nullptr)
            CreateAtlasTexture();
        PackAtlas(textures, true);
    }
    RemapUVs();
    m_PrototypesDirty = false;
}

void DetailDatabase::RegisterPreloadedAtlas()
{
    Object::AssignNewInstanceID(m_AtlasTexture);
    m_AtlasTexture->SetHideFlags(kTerrainHideAndDontSave);
    m_AtlasTexture->SetWrapMode(kTerrainWrapClamp);
    // Comes last, when the texture already has its ID, hide flags and wrap mode.
    m_AtlasTexture->OnAwake(kTerrainAwakeFromCode);
}

void DetailDatabase::SetupPreloadTextureAtlas()
{
    // An existing atlas is left alone, so preloading can only supply the first one.
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture != nullptr)
        return;
    std::vector<Texture2D*> textures;
    textures.reserve(m_PreloadTextureAtlasData.size());
    for (const PPtr<Texture2D>& entry : m_PreloadTextureAtlasData) {
        Texture2D* texture = entry.Resolve();
        if (texture == nullptr)
            return;  // the main thread's refresh packs the atlas
        textures.push_back(texture);
    }
    // Not registered: no other thread can find it until the refresh does.
    // Its upload waits for that refresh too (the loading thread queues none).
    m_AtlasTexture =
        static_cast<Texture2D*>(ProduceObject<Texture2D>(MemoryLabel::Terrain, ObjectCreationMode::LoadingThread));
    m_AtlasTexture->Reset();
    m_AtlasTexture->InitTexture(2, 2, TextureFormat::ARGB32, kTextureOptionMipMaps, 1);
    // The rectangles follow the order of the preload list, while RemapUVs looks them up by
    // prototype index, so the list must be in prototype order.
    PackAtlas(textures, false);
}

void DetailDatabase::CheckPatches()
{
    // A sample count of zero or less counts as 0 here, as a negative value cast to size_t would
    // turn into a huge one.
    const size_t cells = size_t(m_PatchSamples > 0 ? m_PatchSamples : 0) * size_t(m_PatchSamples > 0 ? m_PatchSamples : 0);
    const size_t expected = m_PatchCount > 0 ? size_t(m_PatchCount) * size_t(m_PatchCount) : 0;
    // When the grid itself does not fit its counts, no patch can be placed reliably, so the whole
    // list goes. A count of 0 with an empty list passes.
    if (m_PatchCount < 0 || m_PatchSamples <= 0 || m_Patches.size() != expected) {
        ErrorString("Detail patches dropped: the patch list does not match the patch count and samples",
                    m_Owner.GetHostInstanceID());
        m_PatchCount = 0;
        m_Patches.clear();
        return;
    }
    int bad = 0;
    for (DetailPatch& patch : m_Patches) {
        // Counts are stored for every cell of every layer: 16 samples make 256 cells, so two
        // layers need 512 entries. An empty count array is accepted with any number of layers.
        bool valid = patch.numberOfObjects.size() == patch.layerIndices.size() * cells ||
                     patch.numberOfObjects.empty();
        for (uint8_t layer : patch.layerIndices)
            valid = valid && layer < m_DetailPrototypes.size();
        if (!valid) {
            // A bad patch is emptied but keeps its place, so the list still has count times count
            // entries and the other patches keep their positions.
            patch.layerIndices.clear();
            patch.numberOfObjects.clear();
            ++bad;
        }
    }
    // Reported once with the total, however many patches were emptied.
    if (bad != 0) {
        const std::string message = "Detail patches dropped: " + std::to_string(bad) +
                                    " patches name missing prototypes or have counts not matching their layers";
        ErrorString(message.c_str(), m_Owner.GetHostInstanceID());
    }
}
