// The billboard batch tree: a binary partition of a terrain's trees whose
// far leaves are drawn as one mesh of billboard quads each.

#include "Runtime/terrain/TreeBillboardBatchNode.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/terrain/TreeImposterTexture.h"

namespace {

// The camera's direction from a node, by sector; x and z only.
constexpr Vector3f kBillboardSectorDirections[9] = {
    {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1},
};
// Index 4 is the middle of the 3 x 3 table, where the camera is over the box itself and the zero
// direction gives nothing to sort by.
constexpr int kBillboardCenterSector = 4;

// The prototype's mesh bounds scaled by the tree, around its world position.
AABB BillboardTreeBox(const TreeInstance& tree, const TreePrototypeRenderData& data, const Vector3f& world)
{
    // The centre offset is scaled along with the extent because the mesh bounds are relative to
    // the tree's foot. Width scale serves both x and z, height scale only y.
    const Vector3f& c = data.bounds.m_Center;
    const Vector3f& e = data.bounds.m_Extent;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(world + Scale(c, scale), Scale(e, scale));
}

// Two opposite corners are enough to enclose an axis-aligned box, so the other six need no test.
void GrowBillboardBox(AABB& box, const AABB& by)
{
    box.Encapsulate(by.m_Center - by.m_Extent);
    box.Encapsulate(by.m_Center + by.m_Extent);
}

// Squared horizontal distance from a point to the box, 0 when the point is above, below or inside
// it. With a centre at the origin and extents of 10, the point (13, 50, 14) lies 3 and 4 outside,
// giving 9 + 16 = 25; the height of 50 does not count.
float BillboardSqrDistanceXZ(const AABB& box, const Vector3f& point)
{
    float sum = 0.0f;
    for (int axis : {0, 2}) {
        const float outside = std::fabs(point[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

// Multiplies the tree's colour by its lightmap colour, channel by channel in the 0 to 1 range: 255
// with 128 gives about 0.5. In linear colour space the product is converted afterwards, and alpha
// is left as it is because it is not a colour intensity.
ColorRGBA32 BillboardTint(const TreeInstance& tree, bool linear)
{
    auto channel = [](uint8_t a, uint8_t b) { return float(a) / 255.0f * (float(b) / 255.0f); };
    ColorRGBA tint(channel(tree.color.Red(), tree.lightmapColor.Red()),
                   channel(tree.color.Green(), tree.lightmapColor.Green()),
                   channel(tree.color.Blue(), tree.lightmapColor.Blue()),
                   channel(tree.color.Alpha(), tree.lightmapColor.Alpha()));
    if (linear) {
        tint.r = GammaToLinearSpace(tint.r);
        tint.g = GammaToLinearSpace(tint.g);
        tint.b = GammaToLinearSpace(tint.b);
    }
    return ConvertColorToRGBA32(tint);
}

// Copies one value per vertex into the mesh's own storage. Channels may be interleaved, so the
// step is the channel's stride and not sizeof(T). A channel without storage is skipped. The mesh
// must already be sized for at least values.size() vertices, since nothing here checks it.
template <class T>
void WriteBillboardChannel(Mesh& mesh, int channel, const std::vector<T>& values)
{
    const VertexData& data = mesh.GetVertexData();
    uint8_t* out = data.ChannelPointer(channel);
    if (out == nullptr)
        return;
    const size_t stride = data.ChannelStride(channel);
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(out + i * stride, &values[i], sizeof(T));
}

// The caller owns the returned mesh; a node gives its own back through DestroyBatchMesh.
Mesh* CreateBillboardMesh()
{
    Mesh* mesh = CreateMeshObject(kTerrainAwakeFromCode, MemoryLabel::Terrain);
    mesh->SetHideFlags(4);
    mesh->SetName("tree billboard");
    return mesh;
}

}  // namespace

// For example, position (0.5, 0.1, 0.25) on a terrain of size (1000, 600, 1000) placed at (100, 0,
// 0) gives (600, 60, 250).
Vector3f TreeWorldPosition(const TreeInstance& tree, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    return Scale(tree.position, terrainSize) + terrainPosition;
}

TreeBillboardBatchNode::~TreeBillboardBatchNode() { DestroyBatchMesh(); }

// The nodes store indices into the database's instance list, not copies of the trees. Removing or
// reordering instances therefore makes the whole partition stale, and it has to be built again;
// moving a tree or changing its size also leaves the stored bounds behind.
std::unique_ptr<TreeBillboardBatchNode> TreeBillboardBatchNode::Build(TreeDatabase& database,
                                                                      const Vector3f& terrainPosition,
                                                                      const Vector3f& terrainSize, int leafLimit)
{
    const size_t count = database.GetInstances().size();
    if (count == 0)
        return nullptr;
    auto root = std::make_unique<TreeBillboardBatchNode>(database);
    root->instances.resize(count);
    for (size_t i = 0; i < count; ++i)
        root->instances[i] = int(i);
    root->Split(terrainPosition, terrainSize, leafLimit);
    return root;
}

void TreeBillboardBatchNode::ComputeBoundsAndPrototypes(const Vector3f& terrainPosition,
                                                        const Vector3f& terrainSize)
{
    const auto& trees = database.GetInstances();
    prototypes.clear();
    if (instances.empty())
        return;
    // Starts from a zero-size box at the first tree, so that no default box takes part in the
    // union.
    bounds = AABB(TreeWorldPosition(trees[size_t(instances[0])], terrainPosition, terrainSize), Vector3f(0, 0, 0));
    for (int index : instances) {
        GrowBounds(index, terrainPosition, terrainSize);
        prototypes.push_back(trees[size_t(index)].index);
    }
    // unique only removes adjacent duplicates, so the sort has to come first: 2, 0, 2 becomes 0,
    // 2.
    std::sort(prototypes.begin(), prototypes.end());
    prototypes.erase(std::unique(prototypes.begin(), prototypes.end()), prototypes.end());
}

void TreeBillboardBatchNode::GrowBounds(int instance, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    const TreeInstance& tree = database.GetInstances()[size_t(instance)];
    const auto& renderData = database.GetRenderData();
    const Vector3f world = TreeWorldPosition(tree, terrainPosition, terrainSize);
    // A tree whose prototype has no render data still counts with its position as a point, so it
    // stays inside the node's bounds.
    if (tree.index < 0 || size_t(tree.index) >= renderData.size()) {
        bounds.Encapsulate(world);
        return;
    }
    GrowBillboardBox(bounds, BillboardTreeBox(tree, renderData[size_t(tree.index)], world));
}

// Computes this node's bounds, then divides its trees at the middle of the longer horizontal axis
// and recurses. Both sides must be non-empty, so each child has fewer trees than its parent and
// the recursion ends. Every early return leaves the node a valid leaf, even above the limit.
void TreeBillboardBatchNode::Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit)
{
    ComputeBoundsAndPrototypes(terrainPosition, terrainSize);
    if (int(instances.size()) <= leafLimit)
        return;
    const auto& trees = database.GetInstances();
    // The plane is placed by tree positions alone. The node's bounds also include the sizes of the
    // trees, and one wide tree would shift the middle away from where the trees stand.
    AABB positions(TreeWorldPosition(trees[size_t(instances[0])], terrainPosition, terrainSize), Vector3f(0, 0, 0));
    for (int index : instances)
        positions.Encapsulate(TreeWorldPosition(trees[size_t(index)], terrainPosition, terrainSize));
    const Vector3f extent = positions.m_Extent * 2.0f;
    // Trees stacked on one spot cannot be parted by a vertical plane.
    if (extent.x < 1e-6f && extent.z < 1e-6f)
        return;
    const Vector3f normal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    // With x from 100 to 300 the centre is 200 and the distance -200, so a tree at x = 250 gives
    // 50 and goes to side 0. A tree exactly on the plane gives 0 and goes to side 1.
    const float distance = -Dot(normal, positions.m_Center);
    std::vector<int> sides[2];
    for (int index : instances) {
        const Vector3f world = TreeWorldPosition(trees[size_t(index)], terrainPosition, terrainSize);
        sides[Dot(normal, world) + distance > 0.0f ? 0 : 1].push_back(index);
    }
    if (sides[0].empty() || sides[1].empty())
        return;
    splitNormal = normal;
    splitDistance = distance;
    // From here on the node is an inner one: it keeps its bounds and plane, while the indices live
    // only in the leaves. Nothing is cleared before both sides are known to be filled.
    instances.clear();
    instances.shrink_to_fit();
    prototypes.clear();
    for (int side = 0; side < 2; ++side) {
        children[side] = std::make_unique<TreeBillboardBatchNode>(database);
        children[side]->instances = std::move(sides[side]);
        children[side]->Split(terrainPosition, terrainSize, leafLimit);
    }
}

// Expects the new tree to be at the end of the database's list already. It walks down to one leaf,
// growing the bounds of the inner nodes on the way, and never splits. When it returns false, those
// bounds have grown and the leaf's mesh is gone, but no leaf lists the tree, so it would stay
// undrawn until a rebuild.
bool TreeBillboardBatchNode::InsertLast(TreeBillboardBatchNode& root, const Vector3f& terrainPosition,
                                        const Vector3f& terrainSize, int leafLimit)
{
    const auto& trees = root.database.GetInstances();
    if (trees.empty())
        return false;
    const int added = int(trees.size()) - 1;
    const Vector3f world = TreeWorldPosition(trees.back(), terrainPosition, terrainSize);
    TreeBillboardBatchNode* node = &root;
    while (!node->IsLeaf()) {
        node->GrowBounds(added, terrainPosition, terrainSize);
        // This must be the same test as in Split, including the side for 0, so that a tree lands
        // where a full build with this plane would put it.
        node = node->children[Dot(node->splitNormal, world) + node->splitDistance > 0.0f ? 0 : 1].get();
    }
    node->sortedSector = -1;
    // The old mesh lacks the new tree. Destroying it resets meshState, which makes DrawAsBatch
    // build a new one.
    node->DestroyBatchMesh();
    if (node->instances.empty()) {
        node->instances.push_back(added);
        node->ComputeBoundsAndPrototypes(terrainPosition, terrainSize);
        return true;
    }
    // With a limit of 500 a leaf accepts trees until it holds 1000, which spares a rebuild for
    // each single insert.
    if (int(node->instances.size()) >= 2 * leafLimit)
        return false;
    node->instances.push_back(added);
    node->ComputeBoundsAndPrototypes(terrainPosition, terrainSize);
    return true;
}

// Rows count from high z to low z to match kBillboardSectorDirections. For a box from -10 to 10 on
// both axes, a camera at (20, 0) in x and z is in column 2, row 1, so sector 5, whose direction is
// (1, 0, 0). Height plays no part.
int TreeBillboardBatchNode::ComputeSector(const AABB& box, const Vector3f& p)
{
    const Vector3f min = box.m_Center - box.m_Extent;
    const Vector3f max = box.m_Center + box.m_Extent;
    const int column = p.x > max.x ? 2 : (p.x > min.x ? 1 : 0);
    const int row = p.z > max.z ? 0 : (p.z > min.z ? 1 : 2);
    return column + 3 * row;
}

void TreeBillboardBatchNode::CollectVisible(TreeBillboardFrame& frame, const Vector3f& terrainPosition,
                                            const Vector3f& terrainSize)
{
    // The cheap horizontal distance cuts off whole subtrees; the frustum is tested only further
    // down, for batched leaves and single billboards.
    const float nodeDistance = BillboardSqrDistanceXZ(bounds, frame.cameraPosition);
    if (nodeDistance > frame.treeDistanceSqr)
        return;
    if (!IsLeaf()) {
        // Child 0 lies on the plane's positive side. Visiting the side away from the camera first
        // is what puts the batches in far to near order.
        const bool positive = Dot(splitNormal, frame.cameraPosition) + splitDistance > 0.0f;
        children[positive ? 1 : 0]->CollectVisible(frame, terrainPosition, terrainSize);
        children[positive ? 0 : 1]->CollectVisible(frame, terrainPosition, terrainSize);
        return;
    }
    if (instances.empty())
        return;
    // A leaf is batched only if even its nearest edge is past the fade end. With fadeEndSqr =
    // 3600, a leaf 70 away (4900) becomes one mesh, while one 50 away (2500) has its trees sorted
    // out one by one.
    if (nodeDistance <= frame.fadeEndSqr)
        CollectLeafTrees(frame, terrainPosition, terrainSize);
    else if (IntersectAABBFrustum(bounds, frame.frustum))
        DrawAsBatch(frame, terrainPosition, terrainSize);
}

void TreeBillboardBatchNode::CollectLeafTrees(TreeBillboardFrame& frame, const Vector3f& terrainPosition,
                                              const Vector3f& terrainSize)
{
    auto& trees = database.GetInstances();
    const auto& renderData = database.GetRenderData();
    for (int index : instances) {
        TreeInstance& tree = trees[size_t(index)];
        const Vector3f world = TreeWorldPosition(tree, terrainPosition, terrainSize);
        const float dx = world.x - frame.cameraPosition.x;
        const float dz = world.z - frame.cameraPosition.z;
        const float d2 = dx * dx + dz * dz;
        // Written into the database's instance for trees out of range too. SortSingleBillboards
        // reads it, so it has to run after this traversal and before one for another camera.
        tree.temporaryDistance = d2;
        if (d2 >= frame.treeDistanceSqr)
            continue;
        if (d2 >= frame.fadeEndSqr) {
            const bool known = tree.index >= 0 && size_t(tree.index) < renderData.size();
            const AABB box = known ? BillboardTreeBox(tree, renderData[size_t(tree.index)], world) : AABB(world, {});
            if (IntersectAABBFrustum(box, frame.frustum))
                frame.singleBillboards->push_back(index);
        } else {
            // Near trees are listed without a frustum test, so whoever uses the list gets those
            // behind the camera as well.
            frame.nearList->push_back(index);
        }
    }
}

// Brings the leaf's mesh up to date and lists it for drawing. The vertices are kept between
// frames; only the triangle order depends on the camera.
void TreeBillboardBatchNode::DrawAsBatch(TreeBillboardFrame& frame, const Vector3f& terrainPosition,
                                         const Vector3f& terrainSize)
{
    wantedSector = ComputeSector(bounds, frame.cameraPosition);
    if (meshState == 0) {
        batchMesh = CreateBillboardMesh();
        BuildBillboardMesh(*batchMesh, database, frame.imposter, instances, terrainPosition, terrainSize, false);
        // The mesh was built without triangles, so the sector is invalidated to force the order to
        // be written below.
        sortedSector = -1;
    }
    meshState = 1;
    frame.batches->push_back(this);
    if (sortedSector == wantedSector)
        return;
    sortedSector = wantedSector;
    SetBillboardTriangles(*batchMesh, SortedTreeOrder(wantedSector));
}

// Returns places in this leaf's instance list, not database indices, because the mesh has its
// vertices in that same order.
std::vector<int> TreeBillboardBatchNode::SortedTreeOrder(int sector) const
{
    const auto& trees = database.GetInstances();
    const int count = std::min(int(instances.size()), kMaxTreesPerMesh);
    std::vector<int> order(static_cast<size_t>(count));
    if (sector == kBillboardCenterSector) {
        for (int k = 0; k < count; ++k)
            order[size_t(k)] = k;
        return order;
    }
    const Vector3f direction = kBillboardSectorDirections[sector];
    std::vector<std::pair<float, int>> keyed(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        keyed[size_t(k)] = {Dot(direction, trees[size_t(instances[size_t(k)])].position), k};
    // The direction points towards the camera, so the smallest projection is the farthest tree and
    // comes first. In sector 5, trees at x = 0.8, 0.2 and 0.5 give the order 1, 2, 0.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int k = 0; k < count; ++k)
        order[size_t(k)] = keyed[size_t(k)].second;
    return order;
}

void TreeBillboardBatchNode::DestroyBatchMesh()
{
    if (batchMesh != nullptr)
        DestroyObjectAndFree(batchMesh);
    batchMesh = nullptr;
    // DrawAsBatch builds a mesh only in state 0, so this has to be reset together with the
    // pointer.
    meshState = 0;
}

void TreeBillboardBatchNode::DestroyMeshes()
{
    DestroyBatchMesh();
    sortedSector = -1;
    for (auto& child : children)
        if (child)
            child->DestroyMeshes();
}

// Gives each tree four vertices that all sit at its world position; the size of the quad is
// carried by the two coordinate sets. The mesh's previous contents are replaced.
void BuildBillboardMesh(Mesh& mesh, TreeDatabase& database, const TreeImposterTexture* imposter,
                        const std::vector<int>& instances, const Vector3f& terrainPosition,
                        const Vector3f& terrainSize, bool withTriangles)
{
    const auto& trees = database.GetInstances();
    const auto& renderData = database.GetRenderData();
    const bool linear = GetActiveColorSpace() == 1;
    const size_t count = std::min(instances.size(), size_t(TreeBillboardBatchNode::kMaxTreesPerMesh));
    std::vector<Vector3f> positions(count * 4);
    std::vector<ColorRGBA32> colors(count * 4);
    std::vector<Vector2f> uv0(count * 4), uv1(count * 4);
    AABB bounds;
    for (size_t k = 0; k < count; ++k) {
        const TreeInstance& tree = trees[size_t(instances[k])];
        const Vector3f world = TreeWorldPosition(tree, terrainPosition, terrainSize);
        const bool known = tree.index >= 0 && size_t(tree.index) < renderData.size();
        const TreePrototypeRenderData fallback;
        const TreePrototypeRenderData& data = known ? renderData[size_t(tree.index)] : fallback;
        Rectf area(0, 0, 0, 0);
        // Without an imposter area the rectangle stays empty, but the tree keeps its four
        // vertices, so vertex 4 * k belongs to tree k in every case.
        if (imposter != nullptr && known && size_t(tree.index) < imposter->GetAreas().size())
            area = imposter->GetAreas()[size_t(tree.index)];
        const float ws = tree.widthScale, hs = tree.heightScale;
        const float h = data.height, t = data.top, w = data.width, m = std::max(w, h);
        // The quad is m high, the larger of width and height, with the surplus shared between both
        // ends. For h = 10, t = 8, w = 12 and scale 1, m is 12, bottom is -(2 + 1) = -3 and top is
        // 8 + 1 = 9.
        const float bottom = -hs * ((h - t) + (m - h) / 2.0f);
        const float top = hs * (t + (m - h) / 2.0f);
        const ColorRGBA32 tint = BillboardTint(tree, linear);
        const Vector2f coords0[4] = {{area.x, -ws * m / 2}, {area.x + area.width, -ws * m / 2},
                                     {area.x, ws * m / 2}, {area.x + area.width, ws * m / 2}};
        const Vector2f coords1[4] = {{-ws * w / 2, bottom}, {ws * w / 2, bottom}, {-ws * w / 2, top},
                                     {ws * w / 2, top}};
        for (size_t v = 0; v < 4; ++v) {
            positions[4 * k + v] = world;
            colors[4 * k + v] = tint;
            uv0[4 * k + v] = coords0[v];
            uv1[4 * k + v] = coords1[v];
        }
        const AABB box(Vector3f(world.x, world.y + hs * (t - h / 2), world.z),
                       Vector3f(ws * w / 2, hs * h / 2, ws * w / 2));
        if (k == 0)
            bounds = box;
        else
            GrowBillboardBox(bounds, box);
    }
    const ChannelMask channels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV) |
                                 ChannelBit(kChannelUV2);
    mesh.Clear(true);
    mesh.ResizeVertices(uint32_t(count * 4), channels, mesh.StreamLayout(), mesh.ChannelFormats());
    WriteBillboardChannel(mesh, kChannelVertex, positions);
    WriteBillboardChannel(mesh, kChannelColor, colors);
    WriteBillboardChannel(mesh, kChannelUV, uv0);
    WriteBillboardChannel(mesh, kChannelUV2, uv1);
    // The channels were written through raw pointers, so the mesh has to be told that they
    // changed.
    mesh.MarkDirty(channels, false);
    if (withTriangles) {
        std::vector<int> order(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = int(k);
        SetBillboardTriangles(mesh, order);
    }
    mesh.SetBounds(bounds);
}

void SortSingleBillboards(std::vector<int>& list, const std::vector<TreeInstance>& trees)
{
    std::sort(list.begin(), list.end(), [&](int a, int b) {
        // Descending distance puts the farthest first, so the erase below trims from the front: of
        // 16385 trees the first two go.
        return trees[size_t(a)].temporaryDistance > trees[size_t(b)].temporaryDistance;
    });
    // The mesh has 16-bit indices: the nearest trees it can hold stay.
    const size_t cap = size_t(TreeBillboardBatchNode::kMaxTreesPerMesh);
    if (list.size() > cap)
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - cap));
}

void SetBillboardTriangles(Mesh& mesh, const std::vector<int>& order)
{
    std::vector<uint16_t> indices(order.size() * 6);
    for (size_t i = 0; i < order.size(); ++i) {
        // An entry is a tree's place in the vertex order. Place 3 starts at vertex 12 and gives
        // the triangles 12, 13, 14 and 14, 13, 15. The highest allowed place, 16382, ends at
        // vertex 65531, which still fits 16 bits; a larger one could wrap around.
        const uint16_t base = uint16_t(order[i] * 4);
        const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                  uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
        std::memcpy(&indices[i * 6], quad, sizeof(quad));
    }
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
}
