#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferFlags.h"

class GameObject;
class ITerrainDataHost;
class Material;
class Mesh;

// A kind of tree: its prefab (a mesh filter and a renderer) and how strongly
// it bends in the wind.
struct TreePrototype {
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// One placed tree. position is normalized: x and z across the terrain's width
// and length, y of its height. The distance is the tree renderer's, never
// saved.
struct TreeInstance {
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    ColorRGBA32 color{255, 255, 255, 255};
    ColorRGBA32 lightmapColor{255, 255, 255, 255};
    int32_t index = 0;
    float temporaryDistance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(position, "position", kMetaVectorValue);
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(TreePrototype) == 8 && sizeof(TreeInstance) == 36);

// What the tree renderers draw a prototype with, built from its prefab. The
// database owns the material copies. A record whose set-up failed has no
// mesh, or empty material vectors.
struct TreePrototypeRenderData {
    PPtr<GameObject> prefab;
    PPtr<Mesh> mesh;
    std::vector<float> inverseCutoffs;
    std::vector<Material*> materials;
    std::vector<ColorRGBA> materialColors;
    std::vector<Material*> imposterMaterials;
    float height = 1.0f;
    float top = 1.0f;
    float width = 1.0f;
    float aspect = 1.0f;
    AABB bounds;
    float bendFactor = 0.0f;
};

// The trees of a terrain: prototypes, placed instances and the render data of
// each prototype. Bad prototype indices never survive ValidateTrees, so users
// may index the prototypes and render data by an instance's index. Every
// change of the instances tells the owner's users. Main thread.
class TreeDatabase {
public:
    explicit TreeDatabase(ITerrainDataHost& owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Rebuilds every prototype's render data, then notifies FlushRenderers.
    void RefreshPrototypes();
    // Clamps positions to 0 … 1 and removes instances of bad prototypes, one
    // error per distinct bad index, ascending.
    void ValidateTrees();
    // Puts every instance back on the ground, validates, notifies.
    void RecalculateTreePositions();
    // False with an error for a bad prototype index; else appends it on the
    // ground, validates, notifies, true.
    bool AddTree(const TreeInstance& instance);
    // Removes the instances within radius of the normalized centre (x, z),
    // of the prototype or of all with -1; the number removed.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototypeRenderData>& GetRenderData() const { return m_RenderData; }
    // The terrain data the trees belong to (its heightmap size places them).
    const ITerrainDataHost& GetOwner() const { return m_Owner; }

    // The saved fields, transferred inside the detail database's.
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Instances, "m_TreeInstances");
        transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
    }

private:
    void SetUpPrototype(const TreePrototype& prototype, TreePrototypeRenderData& data);
    bool SetUpMaterial(Material& material, int index, TreePrototypeRenderData& data);
    void ClearRenderData();
    void PlaceOnGround(TreeInstance& instance) const;

    ITerrainDataHost& m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototypeRenderData> m_RenderData;
};
