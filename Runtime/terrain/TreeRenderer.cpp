// A terrain's trees for one camera: near trees as their meshes with a
// per-tree property block, far trees as billboards from the imposter
// pictures, batched per leaf of the billboard batch tree.

#include "Runtime/terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/PerlinNoise2D.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/terrain/TreeImposterTexture.h"
#include "Runtime/terrain/TreeMeshIntermediateRenderer.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

constexpr float kTreeDegreesToRadians = 0.017453292f;
const char* const kTreeMissingShadersError =
    "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics "
    "settings.";

struct TreePropertyIds {
    int32_t mainTex, bendTree, color, cutoff, scale, squashPlaneNormal, squashAmount, wind;
    int32_t cameraRight, cameraUp, cameraFront, cameraPos, distances;
    int32_t lightDirections[TreeRenderer::kMaxTreeLights];
    int32_t lightColors[TreeRenderer::kMaxTreeLights];
};

// The names are looked up once, on the first call, and the same table is returned from then on.
const TreePropertyIds& TreeShaderIds()
{
    static const TreePropertyIds ids = [] {
        TreePropertyIds v{};
        v.mainTex = ShaderPropertyID::FromName("_MainTex");
        v.bendTree = ShaderPropertyID::FromName("_TerrainEngineBendTree");
        v.color = ShaderPropertyID::FromName("_Color");
        v.cutoff = ShaderPropertyID::FromName("_Cutoff");
        v.scale = ShaderPropertyID::FromName("_Scale");
        v.squashPlaneNormal = ShaderPropertyID::FromName("_SquashPlaneNormal");
        v.squashAmount = ShaderPropertyID::FromName("_SquashAmount");
        v.wind = ShaderPropertyID::FromName("_Wind");
        v.cameraRight = ShaderPropertyID::FromName("_TreeBillboardCameraRight");
        v.cameraUp = ShaderPropertyID::FromName("_TreeBillboardCameraUp");
        v.cameraFront = ShaderPropertyID::FromName("_TreeBillboardCameraFront");
        v.cameraPos = ShaderPropertyID::FromName("_TreeBillboardCameraPos");
        v.distances = ShaderPropertyID::FromName("_TreeBillboardDistances");
        const char* const directions[] = {"_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
                                          "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3"};
        const char* const colors[] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                      "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
        for (int i = 0; i < TreeRenderer::kMaxTreeLights; ++i) {
            v.lightDirections[i] = ShaderPropertyID::FromName(directions[i]);
            v.lightColors[i] = ShaderPropertyID::FromName(colors[i]);
        }
        return v;
    }();
    return ids;
}

// Null when there is no script mapper, as well as when the mapper has no such shader.
Shader* FindTreeShader(const char* name)
{
    ScriptMapper* mapper = CurrentScriptMapper();
    return mapper != nullptr ? mapper->FindShader(CoreString(name)) : nullptr;
}

// A prototype whose set-up failed has no materials, so this tells whether there is any tree at all
// that can be drawn as a mesh.
bool TreesHaveNearMaterials(const TreeDatabase& database)
{
    for (const TreePrototypeRenderData& data : database.GetRenderData())
        if (!data.materials.empty())
            return true;
    return false;
}

// Only the translation goes into the matrix. A tree's scale and bend reach the shader as
// properties in UpdateNearTree, which is why AddRenderers has to scale the bounds itself.
Matrix4x4f TreeTranslationMatrix(const Vector3f& position)
{
    Matrix4x4f matrix;
    matrix.MakeIdentity();
    matrix.Get(0, 3) = position.x;
    matrix.Get(1, 3) = position.y;
    matrix.Get(2, 3) = position.z;
    return matrix;
}

void AddBlockVector(PropertyBlock& block, int32_t id, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    block.AddVector(id, value);
}

// 3s² − 2s³ of the position within the cross-fade band; 1 without a band.
float TreeCrossFade(const TreeDistances& distances, float distanceSqr)
{
    const float c = distances.crossFade;
    if (std::fabs(c) < 1e-6f)
        return 1.0f;
    // With billboard distance 50 and a fade of 5, a tree at 50 gives 1, one at 52.5 gives 0.5 and
    // one at 55 gives 0. The distance arrives squared, hence the root.
    const float s = std::clamp((distances.billboard + c - std::sqrt(distanceSqr)) / c, 0.0f, 1.0f);
    return 3.0f * s * s - 2.0f * s * s * s;
}

// The bend towards the wind, after the sway.
Quaternionf TreeRotation(const Vector4f& wind, const Vector3f& world, float fade, float bendFactor, float time)
{
    Quaternionf bend;
    const float g = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // In near calm there is no direction to divide by, and the bend stays at its default rotation.
    if (g > 1e-5f) {
        // At full fade and bend factor 1 the tree leans 7 degrees per unit of horizontal wind, so
        // a strength of 2 gives 14. The fade takes the lean out over the cross-fade band, where
        // the upright billboard takes over.
        const float angle = fade * bendFactor * 7.0f * kTreeDegreesToRadians * g;
        const float s = std::sin(angle * 0.5f);
        // The axis is horizontal and at right angles to the wind. For wind along +x it is -z,
        // which tips the top towards +x.
        bend = Quaternionf(wind.z / g * s, 0.0f, -wind.x / g * s, std::cos(angle * 0.5f));
    }
    // The noise depends on world position and time, so trees standing apart sway differently.
    const float noiseX = PerlinNoise2D(world.x * 0.22f - time * 4.7f, world.x * 9.005f);
    const float noiseZ = PerlinNoise2D(world.z * 0.22f - time * 4.3f, world.z * 9.005f);
    const float k = fade * bendFactor * kTreeDegreesToRadians * wind.w;
    // Adding 0.69 and dividing by 1.483 maps noise from -0.69 to 0.793 onto 0 to 1. With the other
    // factors at 1, the sway reaches 0.7 degree about x and 0.5 about z.
    const Quaternionf sway = QuaternionFromEulerRadians(
        Vector3f(k * 0.7f * (noiseX + 0.69f) / 1.483f, 0.0f, k * 0.5f * (noiseZ + 0.69f) / 1.483f));
    return bend * sway;
}

ColorRGBA TreeTint(const TreeInstance& tree)
{
    // Integer product in which a lightmap value of 255 changes nothing: 200 * 256 >> 8 is 200,
    // while 127 halves it, since 200 * 128 >> 8 is 100.
    auto channel = [](uint8_t c, uint8_t l) { return float((uint32_t(c) * (uint32_t(l) + 1)) >> 8) / 255.0f; };
    return ColorRGBA(channel(tree.color.Red(), tree.lightmapColor.Red()),
                     channel(tree.color.Green(), tree.lightmapColor.Green()),
                     channel(tree.color.Blue(), tree.lightmapColor.Blue()),
                     channel(tree.color.Alpha(), tree.lightmapColor.Alpha()));
}

float TreeTimeSinceLevelLoad()
{
    GameManager* manager = ManagerFromSlot(kTimeManagerSlot);
    return manager != nullptr ? float(static_cast<TimeManager*>(manager)->GetTimeSinceLevelLoad()) : 0.0f;
}

void DestroyTreeMesh(Mesh*& mesh)
{
    if (mesh != nullptr)
        DestroyObjectAndFree(mesh);
    mesh = nullptr;
}

}  // namespace

// Keeps billboard distance plus fade within the tree distance. With billboard 50, tree 60 and fade
// 20, the fade is cut to 10; with billboard 80 and tree 50, both become 50 and the fade 0. Since
// billboard never exceeds tree, the clamp's upper limit cannot be negative.
TreeDistances TreeDistances::Clamp(float billboard, float tree, float crossFade, bool imposters)
{
    TreeDistances d;
    if (imposters) {
        d.billboard = std::min(billboard, tree);
        d.tree = tree;
        d.crossFade = std::clamp(crossFade, 0.0f, tree - d.billboard);
    } else {
        // With no pictures to fade into, nothing can be shown past the billboard distance, so the
        // trees end there abruptly.
        d.billboard = billboard;
        d.tree = billboard;
        d.crossFade = 0.0f;
    }
    return d;
}

// The call is made for its side effect, filling the table of ids before rendering needs it.
void TreeRenderer::InitializePropertyIds() { TreeShaderIds(); }

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex), m_ColorSpace(GetActiveColorSpace())
{
    // Leaves before m_Database is set. Render, OnTreeAdded and RebuildTrees test that pointer and
    // do nothing.
    if (!TreesHaveNearMaterials(database))
        return;
    m_Database = &database;
    m_TerrainSize = database.GetOwner().GetHeightmapSize();
    m_TerrainPosition = terrainPosition;
    // Needs m_Database, and has to come before AssignImposterTexture, which also needs the
    // material created below.
    CreateImposter();
    Shader* shader = FindTreeShader("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr) {
        ErrorString(kTreeMissingShadersError);
        shader = FindTreeShader("Diffuse");
    }
    m_BillboardMaterial = Material::NewFromShader(shader, kTerrainHideAndDontSave);
    AssignImposterTexture();
    // Without trees there is no batch tree and Render returns early; OnTreeAdded builds one when
    // the first tree arrives.
    if (database.GetInstances().empty() || database.GetTreePrototypes().empty())
        return;
    RebuildBatchTree();
    // Adds in ascending order, because AddRenderers appends and the position in m_Ranges must
    // equal the instance index.
    for (size_t i = 0; i < database.GetInstances().size(); ++i)
        AddRenderers(int(i));
}

TreeRenderer::~TreeRenderer()
{
    // Comes first because the batch meshes are reached through the batch tree, which is released
    // at the end.
    DestroyAllBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroyObjectAndFree(m_BillboardMaterial);
    DestroyRenderers();
    m_Imposter.reset();
    m_BatchTree.reset();
}

void TreeRenderer::CreateImposter()
{
    // Releases the old textures and camera before the new ones are made, so the two sets never
    // exist together.
    m_Imposter.reset();
    m_Imposter = std::make_unique<TreeImposterTexture>(*m_Database);
}

// Must be repeated whenever the imposter is recreated or switches texture, or the billboards would
// go on using the previous one.
void TreeRenderer::AssignImposterTexture()
{
    if (m_BillboardMaterial != nullptr && m_Imposter && m_BillboardMaterial->HasProperty(TreeShaderIds().mainTex))
        m_BillboardMaterial->SetTextureProperty(TreeShaderIds().mainTex, m_Imposter->GetCurrentTexture());
}

void TreeRenderer::RebuildBatchTree()
{
    // The list holds plain pointers into the old tree, so it is emptied before that tree is
    // replaced.
    m_Batches.clear();
    m_BatchTree = TreeBillboardBatchNode::Build(*m_Database, m_TerrainPosition, m_TerrainSize,
                                                TreeBillboardBatchNode::kLeafLimit);
}

// Hands out raw storage from fixed-size blocks; the caller constructs the renderer in it.
// m_ArenaBlockCursor counts the blocks in use, so the current one is at cursor - 1. Renderers are
// never moved, and the pointers in m_Renderers stay valid while blocks are added.
void* TreeRenderer::AllocateRenderer()
{
    // Rounds up to the strictest standard alignment so that the next renderer is aligned too: with
    // an alignment of 16, 200 bytes take 208.
    constexpr size_t size = (sizeof(TreeMeshIntermediateRenderer) + alignof(std::max_align_t) - 1) &
                            ~(alignof(std::max_align_t) - 1);
    static_assert(size <= kArenaBlockSize);
    if (m_ArenaUsed + size > kArenaBlockSize) {
        // A block kept from before the last DestroyRenderers is used again before a new one is
        // allocated.
        if (m_ArenaBlocks.size() <= m_ArenaBlockCursor)
            m_ArenaBlocks.push_back(std::make_unique<std::max_align_t[]>(kArenaBlockSize / sizeof(std::max_align_t)));
        ++m_ArenaBlockCursor;
        m_ArenaUsed = 0;
    }
    void* storage = reinterpret_cast<unsigned char*>(m_ArenaBlocks[m_ArenaBlockCursor - 1].get()) + m_ArenaUsed;
    m_ArenaUsed += size;
    return storage;
}

void TreeRenderer::AddRenderers(int instance)
{
    // Pushed before any early return, so an instance that cannot be drawn still gets an entry,
    // with no renderers, and later trees keep their index.
    m_Ranges.push_back(Range{});
    const TreeInstance& tree = m_Database->GetInstances()[size_t(instance)];
    const auto& renderData = m_Database->GetRenderData();
    if (tree.index < 0 || size_t(tree.index) >= renderData.size())
        return;
    const TreePrototypeRenderData& data = renderData[size_t(tree.index)];
    Mesh* mesh = data.mesh.Resolve();
    if (mesh == nullptr)
        return;
    const Matrix4x4f matrix = TreeTranslationMatrix(TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize));
    AABB local = mesh->GetBounds();
    // Moves the centre so that the bottom stays put, and must run before the extent is scaled.
    // Centre 2 and extent 2 at height scale 1.5 become 3 and 3: the box goes from 0 to 4 to 0 to
    // 6.
    local.m_Center.y += local.m_Extent.y * (tree.heightScale - 1.0f);
    local.m_Extent.x *= tree.widthScale;
    local.m_Extent.z *= tree.widthScale;
    local.m_Extent.y *= tree.heightScale;
    // A renderer needs both a submesh and a material, so any surplus of either is ignored.
    const int count = std::min(int(data.materials.size()), int(mesh->SubMeshCount()));
    m_Ranges.back() = Range{int(m_Renderers.size()), count};
    for (int k = 0; k < count; ++k) {
        auto* renderer = new (AllocateRenderer()) TreeMeshIntermediateRenderer();
        renderer->Initialize(matrix, mesh, local, PPtr<Material>(data.materials[size_t(k)]), 0, false, false, k);
        m_Renderers.push_back(Entry{renderer, 0});
        AABB world;
        renderer->GetWorldAABB(world);
        // Kept parallel to m_Renderers, which lets CollectTreeRenderers read both with one index.
        m_RendererBounds.push_back(world);
    }
}

void TreeRenderer::DestroyRenderers()
{
    // The objects were built in arena storage, so their destructors are called by hand; the blocks
    // themselves stay for reuse.
    for (Entry& entry : m_Renderers)
        entry.renderer->~TreeMeshIntermediateRenderer();
    m_Renderers.clear();
    m_RendererBounds.clear();
    m_Ranges.clear();
    m_ArenaBlockCursor = 0;
    // Marks the arena as full, so the next AllocateRenderer takes its new-block branch and moves
    // the cursor to 1. With the cursor at 0 there is no current block to index.
    m_ArenaUsed = kArenaBlockSize;
}

// Null for an unknown instance, for one that got no renderers and for a submesh beyond its count.
TreeMeshIntermediateRenderer* TreeRenderer::GetTreeRenderer(int instance, int subMesh) const
{
    if (instance < 0 || size_t(instance) >= m_Ranges.size())
        return nullptr;
    const Range& range = m_Ranges[size_t(instance)];
    return subMesh >= 0 && subMesh < range.count ? m_Renderers[size_t(range.first + subMesh)].renderer : nullptr;
}

void TreeRenderer::DestroyAllBillboardMeshes()
{
    if (m_BatchTree)
        m_BatchTree->DestroyMeshes();
    m_Batches.clear();
    DestroyTreeMesh(m_SingleBillboardMesh);
}

// Runs one frame: settle the distances, sort the trees into near ones and billboards, set the
// lights, refresh the pictures, then submit billboards and update near trees. CollectFrame must
// come first among the drawing steps because it fills the lists the others read.
void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, int layer, float billboardDistance,
                          float treeDistance, float crossFadeLength)
{
    if (!m_BatchTree || m_Database == nullptr)
        return;
    const bool imposters = RenderTexturesSupported();
    // Support for render textures can change while this object lives, so the imposter is rebuilt
    // to match.
    if (imposters != m_Imposter->IsSupported()) {
        CreateImposter();
        AssignImposterTexture();
    }
    m_Distances = TreeDistances::Clamp(billboardDistance, treeDistance, crossFadeLength, imposters);

    const Transform& transform = *camera.GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    Plane frustum[6];
    ExtractFrustumPlanes(camera.WorldToClipMatrix(), frustum);

    // Drops the billboard meshes built under the former colour space before CollectFrame gathers
    // batches again.
    if (GetActiveColorSpace() != m_ColorSpace) {
        DestroyAllBillboardMeshes();
        m_ColorSpace = GetActiveColorSpace();
    }
    CollectFrame(position, frustum);
    // The lights are global shader properties and are set before UpdateImposters draws the
    // pictures.
    SetTreeLights(lights);
    if (imposters && m_Imposter->UpdateImposters(camera))
        AssignImposterTexture();
    if (imposters) {
        // Follows UpdateImposters because it reads the camera matrix and pitch that call may have
        // just changed.
        SetBillboardProperties(position);
        DrawBillboards(camera, layer);
    }
    UpdateNearTrees(RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 0, 1)), layer, imposters);
}

void TreeRenderer::CollectFrame(const Vector3f& cameraPosition, const Plane* frustum)
{
    std::vector<TreeBillboardBatchNode*> previous;
    // Leaves m_Batches empty for this frame while remembering the last frame's nodes. Those with a
    // mesh are marked -1; any still at -1 after CollectVisible were not taken up again, and their
    // meshes are released. The tree must not be rebuilt in between, since these are pointers to
    // its nodes.
    previous.swap(m_Batches);
    for (TreeBillboardBatchNode* node : previous)
        if (node->meshState == 1)
            node->meshState = -1;
    m_NearList.clear();
    m_SingleBillboards.clear();
    TreeBillboardFrame frame;
    frame.cameraPosition = cameraPosition;
    frame.frustum = frustum;
    frame.treeDistanceSqr = m_Distances.TreeSqr();
    frame.fadeEndSqr = m_Distances.FadeEndSqr();
    frame.imposter = m_Imposter.get();
    frame.nearList = &m_NearList;
    frame.singleBillboards = &m_SingleBillboards;
    frame.batches = &m_Batches;
    m_BatchTree->CollectVisible(frame, m_TerrainPosition, m_TerrainSize);
    for (TreeBillboardBatchNode* node : previous)
        if (node->meshState == -1)
            node->DestroyMeshes();
    SortSingleBillboards(m_SingleBillboards, m_Database->GetInstances());
}

void TreeRenderer::SetTreeLights(const std::vector<Light*>& lights) const
{
    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    const int used = std::min(int(lights.size()), kMaxTreeLights);
    for (int i = 0; i < kMaxTreeLights; ++i) {
        if (i < used && lights[size_t(i)] != nullptr) {
            const Light& light = *lights[size_t(i)];
            const Vector3f f = RotateVectorByQuat(light.GetGameObject().GetTransform()->GetRotation(), Vector3f(0, 0, 1));
            // The forward axis is negated, so the vector points towards the light. Only rotation
            // is read, which treats every light as directional.
            globals.SetVector(TreeShaderIds().lightDirections[i], Vector4f(-f.x, -f.y, -f.z, 0.0f));
            const ColorRGBA c = light.GetFinalColor();
            globals.SetVector(TreeShaderIds().lightColors[i], Vector4f(c.r, c.g, c.b, c.a));
        } else {
            // Global properties outlive the frame, so unused slots are set to black: with two
            // lights, slots 2 and 3 go dark. Their old directions then have no effect.
            globals.SetVector(TreeShaderIds().lightColors[i], Vector4f(0, 0, 0, 0));
        }
    }
    if (RenderSettings* settings = CurrentRenderSettings())
        settings->ApplyAmbient();
}

// Packs the imposter camera's axes, the view position and the cut-off distance into one block
// shared by all billboard draws. The blend travels in the w of the up vector and the offset in the
// w of the position.
void TreeRenderer::SetBillboardProperties(const Vector3f& cameraPosition)
{
    float offset = 0.0f, blend = 0.0f;
    m_Imposter->GetBillboardParams(offset, blend);
    const Matrix4x4f& m = m_Imposter->GetCameraMatrix();
    const Vector3f right = m.GetColumn3(0), up = m.GetColumn3(1), front = m.GetColumn3(2);
    m_BillboardProperties.Clear();
    AddBlockVector(m_BillboardProperties, TreeShaderIds().cameraRight, right.x, right.y, right.z, 0.0f);
    AddBlockVector(m_BillboardProperties, TreeShaderIds().cameraUp, up.x, up.y, up.z, blend);
    AddBlockVector(m_BillboardProperties, TreeShaderIds().cameraFront, front.x, front.y, front.z, 0.0f);
    AddBlockVector(m_BillboardProperties, TreeShaderIds().cameraPos, cameraPosition.x, cameraPosition.y, cameraPosition.z, offset);
    AddBlockVector(m_BillboardProperties, TreeShaderIds().distances, m_Distances.TreeSqr(), 0.0f, 0.0f, 0.0f);
}

void TreeRenderer::DrawBillboardMesh(Camera& camera, Mesh& mesh, int layer)
{
    // The terrain position already went into the billboard vertices when the mesh was built, so no
    // further transform is applied.
    Matrix4x4f identity;
    identity.MakeIdentity();
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        identity, &mesh, PPtr<Material>(m_BillboardMaterial), layer, true, true, 0, &camera);
    if (renderer != nullptr)
        renderer->SetPropertyBlock(m_BillboardProperties);
}

// Draws one mesh per collected batch node that has one, then gathers the loose billboards into a
// single extra mesh.
void TreeRenderer::DrawBillboards(Camera& camera, int layer)
{
    for (TreeBillboardBatchNode* node : m_Batches)
        if (node->batchMesh != nullptr)
            DrawBillboardMesh(camera, *node->batchMesh, layer);
    if (m_SingleBillboards.empty())
        return;
    // Created on first need and refilled on later frames, hence the dynamic hint;
    // DestroyAllBillboardMeshes releases it.
    if (m_SingleBillboardMesh == nullptr) {
        m_SingleBillboardMesh = CreateMeshObject(kTerrainAwakeFromCode, MemoryLabel::Terrain);
        m_SingleBillboardMesh->SetHideFlags(4);
        m_SingleBillboardMesh->SetDynamicHint();
    }
    BuildBillboardMesh(*m_SingleBillboardMesh, *m_Database, m_Imposter.get(), m_SingleBillboards, m_TerrainPosition,
                       m_TerrainSize, true);
    DrawBillboardMesh(camera, *m_SingleBillboardMesh, layer);
}

void TreeRenderer::UpdateNearTrees(const Vector3f& forward, int layer, bool imposters)
{
    const auto& trees = m_Database->GetInstances();
    const float fadeEnd = m_Distances.FadeEndSqr();
    // Distances are compared squared. The negated less-than also drops a tree whose distance is
    // not a number. The shortened list stays in m_NearList, where CollectTreeRenderers reads it.
    m_NearList.erase(std::remove_if(m_NearList.begin(), m_NearList.end(),
                                    [&](int i) { return !(trees[size_t(i)].temporaryDistance < fadeEnd); }),
                     m_NearList.end());
    // Without imposters the blend stays at 1, and there is then no cross-fade, so the squash
    // amount is 1 as well.
    float offset = 0.0f, blend = 1.0f;
    if (imposters)
        m_Imposter->GetBillboardParams(offset, blend);
    const float time = TreeTimeSinceLevelLoad();
    for (int instance : m_NearList)
        UpdateNearTree(instance, forward, time, blend, layer);
}

// Computes wind, bend, tint and fade once for the tree, then writes them with each material's own
// values into its renderers.
void TreeRenderer::UpdateNearTree(int instance, const Vector3f& forward, float time, float squashBlend, int layer)
{
    if (size_t(instance) >= m_Ranges.size() || m_Ranges[size_t(instance)].count == 0)
        return;
    const Range range = m_Ranges[size_t(instance)];
    const TreeInstance& tree = m_Database->GetInstances()[size_t(instance)];
    const TreePrototypeRenderData& data = m_Database->GetRenderData()[size_t(tree.index)];
    Mesh* mesh = data.mesh.Resolve();
    if (mesh == nullptr)
        return;
    const float fade = TreeCrossFade(m_Distances, tree.temporaryDistance);
    const Vector3f world = TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
    const Vector3f& e = data.bounds.m_Extent;
    // The wind is sampled over a box of the tree's scaled size around its position, so wider and
    // taller trees meet more of a wind zone.
    const AABB windBox(world, Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z));
    const Vector4f wind = ComputeTotalWindForce(GetWindZoneList(), windBox);
    Matrix4x4f bend;
    QuaternionToMatrix4x4(TreeRotation(wind, world, fade, data.bendFactor, time), bend);
    const ColorRGBA tint = TreeTint(tree);
    // A tree inside the fade band neither casts nor receives shadows; only one within the
    // billboard distance does.
    const bool shadows = fade >= 1.0f;
    const int lightmap = m_LightmapIndex != -1 ? kTreeLightmapIndex : -1;
    // The mesh and the materials are looked up anew each frame, so the count taken in AddRenderers
    // is limited by what they hold now.
    const int count = std::min({range.count, int(mesh->SubMeshCount()), int(data.materials.size())});
    for (int k = 0; k < count; ++k) {
        const ColorRGBA& materialColor = k < int(data.materialColors.size()) ? data.materialColors[size_t(k)]
                                                                             : ColorRGBA(1, 1, 1, 1);
        const float inverseCutoff = k < int(data.inverseCutoffs.size()) ? data.inverseCutoffs[size_t(k)] : 1.0f;
        // One block is reused for all submeshes. UpdateForFrame stores a copy, so clearing it here
        // does not touch the renderers already updated.
        m_TreeProperties.Clear();
        m_TreeProperties.AddMatrix(TreeShaderIds().bendTree, bend.m_Data);
        m_TreeProperties.AddColor(TreeShaderIds().color, ColorRGBA(tint.r * materialColor.r, tint.g * materialColor.g,
                                                         tint.b * materialColor.b, tint.a * materialColor.a));
        // Undoes the stored form: a cutoff of 0.25 was kept as 2, and 0.5 / 2 gives 0.25 again.
        m_TreeProperties.AddFloat(TreeShaderIds().cutoff, 0.5f / inverseCutoff);
        AddBlockVector(m_TreeProperties, TreeShaderIds().scale, tree.widthScale, tree.heightScale, tree.widthScale, 1.0f);
        // The w holds the tree's scaled half width times the blend: width 1.9, width scale 2 and
        // blend 0.1 give 0.19.
        AddBlockVector(m_TreeProperties, TreeShaderIds().squashPlaneNormal, forward.x, forward.y, forward.z,
                  data.width * tree.widthScale * 0.5f * squashBlend);
        // Goes from 1 for a full mesh to 0.04 at the end of the fade, so the tree is pressed
        // nearly flat, towards the look of its billboard, but never to zero thickness. A fade of
        // 0.5 gives 0.52.
        m_TreeProperties.AddFloat(TreeShaderIds().squashAmount, fade + (1.0f - fade) * 0.04f);
        AddBlockVector(m_TreeProperties, TreeShaderIds().wind, wind.x, wind.y, wind.z, wind.w);
        Entry& entry = m_Renderers[size_t(range.first + k)];
        entry.renderer->UpdateForFrame(layer, shadows, lightmap, m_TreeProperties);
        entry.layer = layer;
    }
}

// Appends the near trees' renderers and their world bounds in step, so equal indices belong
// together. Call it after Render, which settles the near list and the layers; the vectors passed
// in are not cleared.
void TreeRenderer::CollectTreeRenderers(std::vector<SceneNode>& renderers, std::vector<AABB>& bounds) const
{
    for (int instance : m_NearList) {
        if (size_t(instance) >= m_Ranges.size())
            continue;
        const Range& range = m_Ranges[size_t(instance)];
        for (int k = 0; k < range.count; ++k) {
            const Entry& entry = m_Renderers[size_t(range.first + k)];
            SceneNode node;
            node.renderer = entry.renderer;
            node.layer = entry.layer;
            renderers.push_back(node);
            bounds.push_back(m_RendererBounds[size_t(range.first + k)]);
        }
    }
}

// Expects exactly one new tree, the last instance. Call it once per added tree, or the ranges fall
// out of step with the instance indices.
void TreeRenderer::OnTreeAdded()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    // Inserting into the existing batch tree avoids a full rebuild; that is done only when there
    // is no tree or the insertion is refused.
    if (!m_BatchTree ||
        !TreeBillboardBatchNode::InsertLast(*m_BatchTree, m_TerrainPosition, m_TerrainSize,
                                            TreeBillboardBatchNode::kLeafLimit))
        RebuildBatchTree();
    AddRenderers(int(m_Database->GetInstances().size()) - 1);
}

// Starts over from the whole instance list. This is needed when indices shift, as after a removal,
// because both ranges and batches refer to trees by index.
void TreeRenderer::RebuildTrees()
{
    if (m_Database == nullptr)
        return;
    RebuildBatchTree();
    // Empties the ranges and rewinds the arena, so the loop numbers the trees from 0 again and
    // reuses the blocks.
    DestroyRenderers();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        AddRenderers(int(i));
}
