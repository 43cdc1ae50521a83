#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/PhysicMaterial.h"

class Heightmap;
class NxHeightField;
class TerrainCollider;
class TerrainData;
class VBO;
struct NxHeightFieldDesc;
struct SubMesh;

// The terrain renderer's links to the terrains beside it, as the patch
// vertex normals read heights across a seam. A missing neighbour, or one
// whose terrain data does not resolve, is null.
class HeightmapNeighbours {
public:
    enum Side { kLeft, kRight, kBottom, kTop };  // -x, +x, -y, +y
    virtual ~HeightmapNeighbours() = default;
    virtual const Heightmap* GetHeightmap() const = 0;
    virtual const HeightmapNeighbours* GetNeighbour(Side side) const = 0;
};

// The height field of one terrain data asset: 16-bit height samples, the
// per-patch error and height range the level-of-detail renderer reads, the
// height and normal queries, and the physics kit height field every terrain
// collider of the asset shares.
//
// Sample (x, y) is m_Heights[x * m_Height + y]; its world height is
// value * scale.y / 32766. Patches: level 0 is the finest, level m_Levels one
// patch over the whole grid; patch (x, y) of level L covers samples
// 16 x 2^L .. 16 (x + 1) 2^L along x (likewise y) and is drawn from 17 x 17
// samples 2^L apart. Its slot indexes m_PrecomputedError (and, doubled,
// m_MinMaxPatchHeights): the slots of all finer levels, then level L row by
// row. Main thread only.
class Heightmap {
public:
    static constexpr int kMaxLevels = 12;
    static constexpr float kStoredFullHeight = 32766.0f;

    explicit Heightmap(TerrainData* owner);
    // Releases the kit height field.
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // The serialized fields in file order ("m_Heights" is followed by an
    // alignment to 4). The owning asset composes them.
    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
    // After a read: data that breaks the patch invariant (levels above
    // kMaxLevels or negative, a side below 16 x 2^Levels + 1, heights other
    // than width x height, too few error or range entries) is replaced by a
    // flat heightmap of level 0, with one error naming the asset. True when
    // the data was kept.
    bool CheckAfterRead(const std::string& assetName);
    // A flat heightmap of 17 x 17 zero samples and one patch.
    void MakeFlat();

    // The samples, patch data and size as they stand; errors of every patch
    // are set stale (+infinity) by SetData so RefreshStalePatches recomputes
    // them. The vectors must be consistent: width x height samples, levels
    // within 0..kMaxLevels and sides of at least 16 x 2^levels + 1.
    void SetData(int width, int height, int levels, const Vector3f& scale, std::vector<int16_t> heights);

    int GetWidth() const { return m_Width; }
    int GetHeightSamples() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const std::vector<int16_t>& GetHeights() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const std::vector<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    // Marks one slot stale, as delayed height changes do.
    void SetPatchError(int slot, float error) { m_PrecomputedError[size_t(slot)] = error; }

    // The queries answer 0 (and an upward normal) while the heightmap holds
    // no samples.
    // World height of a sample, coordinates clamped to the grid.
    float GetHeight(int x, int y) const;
    // World height at a normalized position, over the triangles that split
    // each cell from (x, y) to (x + 1, y + 1); positions off the grid (and
    // NaN) are held on its edge.
    float GetInterpolatedHeight(float u, float v) const;
    // Unit normal at a normalized position: the sample normals blended bilinearly.
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // The Sobel normal of a sample over clamped heights.
    Vector3f GetSampleNormal(int x, int y) const;
    // (scale.x (width - 1), scale.y, scale.z (height - 1)).
    Vector3f GetSize() const;

    int GetPatchSlot(int x, int y, int level) const;
    int GetPatchSlotCount() const;
    float GetPatchError(int x, int y, int level) const;
    // Local-space bounds of a patch from its stored height range.
    AABB GetPatchBounds(int x, int y, int level) const;
    // Recomputes error and height range of every patch whose error is
    // +infinity, finest level first; out receives their slots.
    void RefreshStalePatches(std::vector<int>& out);
    // The largest world-height error of drawing the patch at its level (0 at level 0).
    float ComputePatchError(int x, int y, int level) const;
    // Uploads the patch's 17 x 17 vertices (position, normal, texture
    // coordinate; 32 bytes each, the second texture coordinate over the
    // first), vertex i * 17 + j at sample ((16x + i) 2^L, (16y + j) 2^L); the
    // range gets the patch bounds and 289 vertices. Normals read across seams
    // through the links (null: clamped to this grid).
    void FillPatchVertices(VBO& buffer, SubMesh& range, int x, int y, int level,
                           const HeightmapNeighbours* neighbours) const;
    // Uploads the cached index strip of the edge mask; the range gets its
    // count and the strip topology.
    void FillPatchIndices(VBO& buffer, SubMesh& range, unsigned edgeMask) const;
    // The Sobel normal at a sample whose neighbours may lie in the terrains beside this one.
    Vector3f GetSeamNormal(int x, int y, const HeightmapNeighbours* neighbours) const;

    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    // The kit index of the default material, 0 when there is none (or it has no kit material yet).
    int GetDefaultMaterialIndex() const;
    // One 32-bit kit sample per height sample, in the same order: the height
    // in bits 0-15, the default material's index cut to 7 bits in 16-22 and
    // 24-30, bit 23 set.
    std::vector<uint32_t> BuildPhysicsSamples() const;
    // The kit height field, built on first call; null without a physics module.
    NxHeightField* GetPhysicsHeightField();
    // Builds the kit height field, or rebuilds the existing one in place;
    // then every listed collider builds its shape again.
    void RefreshPhysics();
    void ReleasePhysicsHeightField();

    // The terrain colliders with a shape on the kit field, latest first. The
    // heightmap's destruction releases their shapes before the field.
    void LinkCollider(TerrainCollider& collider);
    void UnlinkCollider(TerrainCollider& collider);
    const std::vector<TerrainCollider*>& GetColliders() const { return m_Colliders; }

private:
    float StoredToWorld(int16_t value) const { return float(value) * m_Scale.y / kStoredFullHeight; }
    // A clamped sample; 0 while the heightmap holds none.
    int16_t Sample(int x, int y) const;
    // The grid cell and fractions of a normalized position.
    void GridPosition(float u, float v, int& ix, int& iy, float& fx, float& fy) const;
    // The 17 x 17 world heights of a patch, i along x outer.
    void GetPatchSamples(int x, int y, int level, float* samples) const;
    void ComputePatchRange(int x, int y, int level, float& minimum, float& maximum) const;
    // Why the read data cannot be used, or null when it can.
    const char* FindInconsistency() const;
    void FillPhysicsDesc(NxHeightFieldDesc& desc, const std::vector<uint32_t>& samples) const;

    TerrainData* m_Owner;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    NxHeightField* m_PhysicsHeightField = nullptr;
    std::vector<TerrainCollider*> m_Colliders;
};

// Height queries run for every wheel, tree and detail placement: inline.
inline float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    if (m_Width < 2 || m_Height < 2)
        return GetHeight(0, 0);
    // Held on the grid (NaN goes to the far edge), so the cell (ix, iy) to
    // (ix + 1, iy + 1) always lies inside: the last row and column are read
    // as the far side of the cell before them, at fraction 1.
    const float gx = std::max(0.0f, std::min(float(m_Width - 1), u * float(m_Width - 1)));
    const float gy = std::max(0.0f, std::min(float(m_Height - 1), v * float(m_Height - 1)));
    const int ix = std::min(int(gx), m_Width - 2), iy = std::min(int(gy), m_Height - 2);
    const float fx = gx - float(ix), fy = gy - float(iy);
    const int16_t* corner = m_Heights.data() + size_t(ix) * size_t(m_Height) + size_t(iy);
    const float h00 = corner[0], h01 = corner[1], h10 = corner[m_Height], h11 = corner[m_Height + 1];
    // fx > fy: the triangle (00, 10, 11), else (00, 01, 11). The middle
    // corner is picked by a bit mask, not a branch: random positions make the
    // choice unpredictable.
    const uint32_t lower = 0u - uint32_t(fx > fy);
    const float middle = std::bit_cast<float>((std::bit_cast<uint32_t>(h10) & lower) |
                                              (std::bit_cast<uint32_t>(h01) & ~lower));
    const float along = std::max(fx, fy), across = std::min(fx, fy);
    const float stored = h00 + along * (middle - h00) + across * (h11 - middle);
    return stored * (m_Scale.y * (1.0f / kStoredFullHeight));
}
