/*
 * Keeps a terrain's placed trees consistent with its prototypes and prepares what they are drawn
 * with. RefreshPrototypes turns each prefab into a record of mesh, measurements and two copies of
 * each material, one for near meshes and one for the imposter pictures. Records stay parallel to
 * the prototypes, so a tree's index serves both, and the list must be refreshed after the
 * prototypes are edited. AddTree and RecalculateTreePositions put trees on the ground, validate
 * and then notify the owner's users; RemoveTrees filters, validates and notifies.
 */
#include "Runtime/terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/terrain/ITerrainDataHost.h"

namespace {

void DestroyMaterials(std::vector<Material*>& materials)
{
    // Iterates by reference so that the null is written back into the vector and no freed pointer
    // stays in it.
    for (Material*& material : materials) {
        DestroyObjectAndFree(material);
        material = nullptr;
    }
}

void WarnTree(const GameObject& prefab, const char* what)
{
    const std::string message = std::string("The tree ") + prefab.GetName() + what;
    WarningString(message.c_str(), prefab.GetInstanceID());
}

// Into [0, 1]; not a number reads 0.
float Clamp01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// With 3 prototypes the indices 0 to 2 pass, while 3 and -1 fail.
bool IsPrototypeIndex(int index, size_t prototypeCount) { return index >= 0 && size_t(index) < prototypeCount; }

}  // namespace

// Holds only a reference, so the owner must outlive the database's use of it. The render data
// stays empty until RefreshPrototypes runs.
TreeDatabase::TreeDatabase(ITerrainDataHost& owner) : m_Owner(owner) {}

TreeDatabase::~TreeDatabase() { ClearRenderData(); }

// The vectors hold raw pointers, so dropping a record without this would leak its material copies.
void TreeDatabase::ClearRenderData()
{
    for (TreePrototypeRenderData& data : m_RenderData) {
        DestroyMaterials(data.materials);
        DestroyMaterials(data.imposterMaterials);
    }
    m_RenderData.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    ClearRenderData();
    // Sized before the loop, so a prototype whose set-up fails still keeps its slot and later ones
    // keep their index.
    m_RenderData.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        SetUpPrototype(m_TreePrototypes[i], m_RenderData[i]);
    // Sent last: the old material copies are gone by now and users that rebuild find the new
    // records complete.
    m_Owner.NotifyUsers(FlushRenderers);
}

// Fills one record and returns early on failure. Both material vectors are then still empty and
// the measurements keep their defaults, which is how the renderers recognise a prototype they
// cannot draw.
void TreeDatabase::SetUpPrototype(const TreePrototype& prototype, TreePrototypeRenderData& data)
{
    data.prefab = prototype.prefab;
    GameObject* prefab = prototype.prefab.Resolve();
    if (prefab == nullptr) {
        const std::string message =
            std::string("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the ") +
            m_Owner.GetHostName() +
            " asset in a scene and make it reference only tree prefabs that exist.";
        ErrorString(message.c_str(), m_Owner.GetHostInstanceID());
        return;
    }
    auto* filter = static_cast<MeshFilter*>(prefab->QueryComponentDerived(ClassIDs::MeshFilter));
    auto* renderer = static_cast<Renderer*>(prefab->QueryComponentDerived(ClassIDs::Renderer));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (mesh == nullptr || renderer == nullptr) {
        WarnTree(*prefab, " couldn't be instanced because the prefab contains no valid mesh renderer");
        return;
    }
    data.mesh = PPtr<Mesh>(mesh);
    const int count = renderer->GetMaterialCount();
    // All materials are checked before the vectors are sized, so one missing material leaves them
    // empty instead of partly filled. The mesh is already set at this point, so a mesh alone does
    // not prove that set-up succeeded.
    for (int i = 0; i < count; ++i)
        if (renderer->GetMaterial(i).Resolve() == nullptr) {
            WarnTree(*prefab, " couldn't be instanced because one of the materials is missing");
            return;
        }
    data.inverseCutoffs.assign(size_t(count), 0.0f);
    data.materials.assign(size_t(count), nullptr);
    data.materialColors.assign(size_t(count), ColorRGBA(1, 1, 1, 1));
    data.imposterMaterials.assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        if (!SetUpMaterial(*renderer->GetMaterial(i).Resolve(), i, data))
            WarnTree(*prefab, " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                              "work correctly.");

    const AABB& bounds = mesh->GetBounds();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    data.height = 2.0f * e.y;
    data.top = c.y + e.y;
    // The width comes from the side farthest from the prefab's vertical axis, so it holds at every
    // turn around that axis. Bounds with centre (0, 2, 0) and extent (1, 2, 1) give height 4, top
    // 4, width 1.9 and aspect 0.475.
    data.width = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z),
                                  std::fabs(c.z + e.z)});
    data.aspect = data.width / data.height;
    data.bounds = bounds;
    data.bendFactor = prototype.bendFactor;
}

// Stores the values that near trees are tinted and cut out with, then makes both copies. It
// returns false when there is no billboard shader to switch to; the copies are kept even so, and
// the imposter one stays on its source's shader.
bool TreeDatabase::SetUpMaterial(Material& material, int index, TreePrototypeRenderData& data)
{
    static const int32_t kColor = ShaderPropertyID::FromName("_Color");
    static const int32_t kCutoff = ShaderPropertyID::FromName("_Cutoff");
    static const int32_t kHalfOverCutoff = ShaderPropertyID::FromName("_HalfOverCutoff");
    static const int32_t kBendTree = ShaderPropertyID::FromName("_TerrainEngineBendTree");
    const size_t i = size_t(index);
    const ColorRGBA color = material.HasProperty(kColor) ? material.GetColorProperty(kColor) : ColorRGBA(1, 1, 1, 1);
    // A cutoff of 0.25 is stored as 2. TreeRenderer divides 0.5 by it again to get 0.25 back, and
    // a material without the property ends up at 0.5 there.
    const float inverseCutoff = material.HasProperty(kCutoff) ? 0.5f / material.GetFloatProperty(kCutoff) : 1.0f;
    data.materialColors[i] = color;
    data.inverseCutoffs[i] = inverseCutoff;
    DestroyObjectAndFree(data.materials[i]);
    DestroyObjectAndFree(data.imposterMaterials[i]);
    data.materials[i] = Material::NewFromMaterial(material, kTerrainHideAndDontSave);
    Material* imposter = Material::NewFromMaterial(material, kTerrainHideAndDontSave);
    data.imposterMaterials[i] = imposter;

    Shader* shader = imposter->GetShader();
    if (shader == nullptr)
        shader = Shader::GetDefault();
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    imposter->SetColorProperty(kColor, color);
    imposter->SetFloatProperty(kHalfOverCutoff, inverseCutoff);
    Matrix4x4f identity;
    identity.MakeIdentity();
    // The imposter picture shows the tree at rest, so its bend matrix is the identity.
    imposter->SetMatrixProperty(kBendTree, identity.m_Data);
    return true;
}

void TreeDatabase::ValidateTrees()
{
    // A set reports each bad index once: trees with the indices 5, -1 and 5 give two errors, for
    // -1 and then for 5.
    std::set<int> badIndices;
    const size_t prototypeCount = m_TreePrototypes.size();
    // Survivors keep their relative order, which matters because tree renderers address trees by
    // their place in this vector.
    auto removed = std::remove_if(m_Instances.begin(), m_Instances.end(), [&](TreeInstance& instance) {
        Vector3f& p = instance.position;
        p = Vector3f(Clamp01(p.x), Clamp01(p.y), Clamp01(p.z));
        if (IsPrototypeIndex(instance.index, prototypeCount))
            return false;
        badIndices.insert(instance.index);
        return true;
    });
    m_Instances.erase(removed, m_Instances.end());
    for (int index : badIndices) {
        const std::string message = "Tree removed: invalid prototype index " + std::to_string(index);
        ErrorString(message.c_str(), m_Owner.GetHostInstanceID());
    }
}

void TreeDatabase::PlaceOnGround(TreeInstance& instance) const
{
    const Vector3f size = m_Owner.GetHeightmapSize();
    // Brings the sampled height back to a fraction of the terrain's height: 30 on a terrain 120
    // high is stored as 0.25.
    instance.position.y = m_Owner.GetInterpolatedHeight(instance.position.x, instance.position.z) / size.y;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& instance : m_Instances)
        PlaceOnGround(instance);
    // Validation follows the placing so that the new heights are clamped as well.
    ValidateTrees();
    m_Owner.NotifyUsers(ChangedTreeInstances);
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    // Tested before anything changes, so a refused tree leaves the list untouched and sends no
    // notification.
    if (!IsPrototypeIndex(instance.index, m_TreePrototypes.size())) {
        const std::string message = "Cannot add tree instance: invalid prototype index " + std::to_string(instance.index);
        ErrorString(message.c_str(), m_Owner.GetHostInstanceID());
        return false;
    }
    // Appended at the end because TreeRenderer::OnTreeAdded takes the last instance for the new
    // one.
    m_Instances.push_back(instance);
    PlaceOnGround(m_Instances.back());
    ValidateTrees();
    m_Owner.NotifyUsers(ChangedTreeInstances);
    return true;
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (const TreeInstance& instance : m_Instances) {
        const float dx = instance.position.x - position.x;
        // The centre is a 2D point, so its y is compared with the tree's z. Distances are in
        // normalized units, and on a terrain that is not square the circle covers an ellipse of
        // ground.
        const float dz = instance.position.z - position.y;
        const bool otherPrototype = prototypeIndex != -1 && instance.index != prototypeIndex;
        // Compares squares and keeps only trees strictly outside: with radius 0.1, offsets of 0.03
        // and 0.04 give 0.0025 against 0.01, and the tree goes.
        if (otherPrototype || dx * dx + dz * dz > radius * radius)
            kept.push_back(instance);
    }
    const int removed = int(m_Instances.size() - kept.size());
    // With nothing removed, users are not told and need not rebuild.
    if (removed == 0)
        return 0;
    m_Instances = std::move(kept);
    ValidateTrees();
    m_Owner.NotifyUsers(ChangedTreeInstances);
    return removed;
}
