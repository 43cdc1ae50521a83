#pragma once

#include <memory>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"

class Mesh;
class TreeDatabase;
class TreeImposterTexture;
struct Plane;
struct TreeInstance;

// What one frame's traversal of the batch tree fills, and with what limits.
struct TreeBillboardFrame {
    Vector3f cameraPosition;
    const Plane* frustum = nullptr;  // six planes
    float treeDistanceSqr = 0.0f;   // T²
    float fadeEndSqr = 0.0f;        // B², (billboard distance + cross-fade)²
    const TreeImposterTexture* imposter = nullptr;
    std::vector<int>* nearList = nullptr;
    std::vector<int>* singleBillboards = nullptr;
    std::vector<struct TreeBillboardBatchNode*>* batches = nullptr;
};

// A node of the partition of a terrain's trees for billboard batching. A
// leaf holds up to the leaf limit of trees (more only when its trees cannot
// be split, or after inserts, up to twice the limit); a leaf wholly beyond
// the billboard range is drawn as one mesh of billboard quads whose triangle
// order is rebuilt back to front only when the camera moves into another of
// nine sectors around it. Owns its children and its batch mesh.
struct TreeBillboardBatchNode {
    static constexpr int kLeafLimit = 500;
    // 16-bit indices over four vertices a tree.
    static constexpr int kMaxTreesPerMesh = 16383;

    explicit TreeBillboardBatchNode(TreeDatabase& database) : database(database) {}
    ~TreeBillboardBatchNode();
    TreeBillboardBatchNode(const TreeBillboardBatchNode&) = delete;
    TreeBillboardBatchNode& operator=(const TreeBillboardBatchNode&) = delete;

    // A root over all instances, split recursively; null without instances.
    static std::unique_ptr<TreeBillboardBatchNode> Build(TreeDatabase& database,
                                                         const Vector3f& terrainPosition,
                                                         const Vector3f& terrainSize, int leafLimit);
    // Adds the database's last instance; false when its leaf already holds
    // twice the limit (the caller then rebuilds).
    static bool InsertLast(TreeBillboardBatchNode& root, const Vector3f& terrainPosition,
                           const Vector3f& terrainSize, int leafLimit);
    // Fills the frame's near list and single billboards and lists the leaves
    // drawn as batches, far to near.
    void CollectVisible(TreeBillboardFrame& frame, const Vector3f& terrainPosition, const Vector3f& terrainSize);
    // Destroys the batch mesh of every node below (and of this one).
    void DestroyMeshes();

    // The camera's sector around the bounds: column + 3 × row.
    static int ComputeSector(const AABB& bounds, const Vector3f& position);

    bool IsLeaf() const { return !children[0]; }

    TreeDatabase& database;
    std::vector<int> instances;
    AABB bounds;
    Mesh* batchMesh = nullptr;
    int sortedSector = -1;
    int wantedSector = -1;
    int meshState = 0;
    Vector3f splitNormal;
    float splitDistance = 0.0f;
    std::vector<int> prototypes;
    std::unique_ptr<TreeBillboardBatchNode> children[2];

    // The order the quads of this leaf's trees are drawn in for a sector.
    std::vector<int> SortedTreeOrder(int sector) const;

private:
    void Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit);
    void ComputeBoundsAndPrototypes(const Vector3f& terrainPosition, const Vector3f& terrainSize);
    void GrowBounds(int instance, const Vector3f& terrainPosition, const Vector3f& terrainSize);
    void DrawAsBatch(TreeBillboardFrame& frame, const Vector3f& terrainPosition, const Vector3f& terrainSize);
    void CollectLeafTrees(TreeBillboardFrame& frame, const Vector3f& terrainPosition, const Vector3f& terrainSize);
    void DestroyBatchMesh();
};

// Where a tree stands: its normalized position across the terrain.
Vector3f TreeWorldPosition(const TreeInstance& tree, const Vector3f& terrainPosition, const Vector3f& terrainSize);

// Sorts the single billboards far to near by their temporary distance and,
// beyond what one mesh holds, drops the farthest.
void SortSingleBillboards(std::vector<int>& list, const std::vector<TreeInstance>& trees);

// Fills the mesh with the billboard quads of the listed trees: vertices,
// colours, both coordinate sets and bounds; with triangles in list order
// when asked. At most kMaxTreesPerMesh trees (the first ones).
void BuildBillboardMesh(Mesh& mesh, TreeDatabase& database, const TreeImposterTexture* imposter,
                        const std::vector<int>& instances, const Vector3f& terrainPosition,
                        const Vector3f& terrainSize, bool withTriangles);
// Writes the quad triangles for the trees in the given vertex order.
void SetBillboardTriangles(Mesh& mesh, const std::vector<int>& order);
