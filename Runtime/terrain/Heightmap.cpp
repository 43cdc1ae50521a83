/*
 * Keeps a terrain's height samples and derives from them the heights, normals, patch errors, patch
 * bounds and physics field that others ask for. Data enters through Transfer, after which
 * CheckAfterRead must accept or flatten it, or through SetData, which trusts its caller and marks
 * the patch errors stale. RefreshStalePatches then fills in error and height range, so patch
 * queries mean something only after it has run. The physics side packs the same samples into one
 * kit field, which the linked colliders share; replacing the samples leaves that field as it was
 * until RefreshPhysics runs.
 */
#include "Runtime/terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/NxHeightField.h"
#include "Platform/PhysicsKit/NxHeightFieldDesc.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "Runtime/persistence/TransferFlags.h"

namespace {

// Sixteen cells need seventeen samples, so neighbouring patches of a level share their border row.
constexpr int kPatchSide = 17;
// Marks a patch error still to be computed. It is found by exact comparison, which infinity
// allows.
constexpr float kStale = std::numeric_limits<float>::infinity();

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// The bilinear height of a 17 x 17 grid at (gx, gy) in grid units.
float SampleGrid(const float* grid, float gx, float gy)
{
    // At the far edge gx is 16, so cx is 16 and nx is held there too; the fraction is 0 and
    // nothing past the grid is read.
    const int cx = int(gx), cy = int(gy);
    const int nx = std::min(cx + 1, kPatchSide - 1), ny = std::min(cy + 1, kPatchSide - 1);
    const float fx = gx - float(cx), fy = gy - float(cy);
    const float low = grid[cx * kPatchSide + cy] * (1.0f - fx) + grid[nx * kPatchSide + cy] * fx;
    const float high = grid[cx * kPatchSide + ny] * (1.0f - fx) + grid[nx * kPatchSide + ny] * fx;
    return low * (1.0f - fy) + high * fy;
}

// The slot count of `levels` levels above the finest.
int SlotCount(int levels)
{
    // Level l has 2^(levels - l) patches a side. With levels = 2 that is 16 + 4 + 1 = 21 slots.
    int count = 0;
    for (int l = 0; l <= levels; ++l)
        count += 1 << (2 * (levels - l));
    return count;
}

}  // namespace

Heightmap::Heightmap(TerrainData* owner) : m_Owner(owner) {}

Heightmap::~Heightmap()
{
    // A copy: each collider leaves the list as it releases its shape.
    const std::vector<TerrainCollider*> colliders = m_Colliders;
    // The shapes stand on the kit field, so they have to go before it is released below.
    for (TerrainCollider* collider : colliders)
        collider->ReleaseShape();
    ReleasePhysicsHeightField();
}

template <class TransferT>
void Heightmap::Transfer(TransferT& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    // The samples are two bytes each, so an odd count ends off a 4-byte boundary: 17 x 17 samples
    // take 578 bytes and need 2 more.
    transfer.AlignTo4();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", kMetaVectorValue);
}

// The template body lives in this source file, so a transfer type used elsewhere must be
// instantiated here or it will not link.
template void Heightmap::Transfer(BinaryWriteTransfer&);
template void Heightmap::Transfer(BinaryReadTransfer&);
template void Heightmap::Transfer(TypeTreeTransfer&);
template void Heightmap::Transfer(ReferenceRemapTransfer&);

const char* Heightmap::FindInconsistency() const
{
    // Comes first because the shift and the slot count below are meaningful only for a level count
    // in range.
    if (m_Levels < 0 || m_Levels > kMaxLevels)
        return "the patch level count is out of range";
    // For example, 2 levels need 16 x 4 + 1 = 65 samples a side. GetPatchSamples reads without
    // clamping and depends on this minimum.
    const int64_t side = 16 * (int64_t(1) << m_Levels) + 1;
    if (m_Width < side || m_Height < side)
        return "the heightmap is smaller than its patch levels need";
    // Multiplied in 64 bits, since damaged sizes could overflow an int and match the count by
    // accident.
    if (int64_t(m_Heights.size()) != int64_t(m_Width) * m_Height)
        return "the height sample count does not match the heightmap size";
    const size_t slots = size_t(SlotCount(m_Levels));
    if (m_PrecomputedError.size() < slots || m_MinMaxPatchHeights.size() < 2 * slots)
        return "the patch error or height range data is too short";
    if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z))
        return "the heightmap scale is not finite";
    return nullptr;
}

bool Heightmap::CheckAfterRead(const std::string& assetName)
{
    const char* problem = FindInconsistency();
    if (problem == nullptr)
        return true;
    ErrorString(("Terrain data '" + assetName + "' has a damaged heightmap (" + problem +
                 "): it is replaced by a flat one.")
                    .c_str());
    MakeFlat();
    return false;
}

void Heightmap::MakeFlat()
{
    // A finite scale survives, so only the grid shrinks. The single patch gets error 0 rather than
    // the stale mark, because its zero range is already right and RefreshStalePatches need not
    // report it.
    m_Width = m_Height = kPatchSide;
    m_Levels = 0;
    if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z))
        m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    m_Heights.assign(size_t(kPatchSide) * kPatchSide, 0);
    m_PrecomputedError.assign(1, 0.0f);
    m_MinMaxPatchHeights.assign(2, 0.0f);
}

void Heightmap::SetData(int width, int height, int levels, const Vector3f& scale, std::vector<int16_t> heights)
{
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
    m_Heights = std::move(heights);
    const size_t slots = size_t(SlotCount(levels));
    // The ranges are only zeroed below, so GetPatchBounds gives boxes of no height until
    // RefreshStalePatches has run.
    m_PrecomputedError.assign(slots, kStale);
    m_MinMaxPatchHeights.assign(2 * slots, 0.0f);
}

int16_t Heightmap::Sample(int x, int y) const
{
    if (m_Heights.empty())
        return 0;  // a heightmap never filled reads as flat
    x = Clamp(x, 0, m_Width - 1);
    y = Clamp(y, 0, m_Height - 1);
    return m_Heights[size_t(x) * size_t(m_Height) + size_t(y)];
}

float Heightmap::GetHeight(int x, int y) const { return StoredToWorld(Sample(x, y)); }

void Heightmap::GridPosition(float u, float v, int& ix, int& iy, float& fx, float& fy) const
{
    // Beyond one cell past either edge every read clamps to the edge alike,
    // so positions are held there: far and non-finite ones then convert to
    // int safely (NaN goes to the far edge).
    const float gx = std::max(-1.0f, std::min(float(m_Width), u * float(m_Width - 1)));
    const float gy = std::max(-1.0f, std::min(float(m_Height), v * float(m_Height - 1)));
    // With 33 samples, u = 0.3 gives gx = 9.6: cell 9, fraction 0.6.
    ix = int(gx);
    iy = int(gy);
    fx = gx - float(ix);
    fy = gy - float(iy);
}

Vector3f Heightmap::GetSampleNormal(int x, int y) const { return GetSeamNormal(x, y, nullptr); }

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    int ix, iy;
    float fx, fy;
    GridPosition(u, v, ix, iy, fx, fy);
    const Vector3f low = GetSampleNormal(ix, iy) * (1.0f - fx) + GetSampleNormal(ix + 1, iy) * fx;
    const Vector3f high = GetSampleNormal(ix, iy + 1) * (1.0f - fx) + GetSampleNormal(ix + 1, iy + 1) * fx;
    const Vector3f blended = low * (1.0f - fy) + high * fy;
    const float length = std::sqrt(blended.x * blended.x + blended.y * blended.y + blended.z * blended.z);
    // Blending shortens unit vectors: two at right angles, mixed half and half, have length 0.71.
    // A blend of length zero is returned as it is, avoiding a division by zero.
    return length > 0.0f ? blended * (1.0f / length) : blended;
}

Vector3f Heightmap::GetSize() const
{
    // Sizes count the gaps between samples: 33 samples at scale 2 span 64 units. The y part is the
    // height of a stored value of 32766.
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

int Heightmap::GetPatchSlot(int x, int y, int level) const
{
    // With m_Levels = 2, patch (1, 0) of level 1 follows the 16 finest slots and gets 16 + 0 x 2 +
    // 1 = 17. Arguments are not range-checked.
    int first = 0;
    for (int l = 0; l < level; ++l)
        first += 1 << (2 * (m_Levels - l));
    return first + y * (1 << (m_Levels - level)) + x;
}

int Heightmap::GetPatchSlotCount() const { return SlotCount(m_Levels); }

float Heightmap::GetPatchError(int x, int y, int level) const
{
    return m_PrecomputedError[size_t(GetPatchSlot(x, y, level))];
}

AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const float step = 16.0f * float(1 << level);
    const float x0 = float(x) * step * m_Scale.x, x1 = float(x + 1) * step * m_Scale.x;
    const float z0 = float(y) * step * m_Scale.z, z1 = float(y + 1) * step * m_Scale.z;
    const size_t slot = size_t(GetPatchSlot(x, y, level));
    // The range is stored as fractions of scale.y, so it is multiplied back here. Along x, patch 1
    // of level 1 at scale 2 runs from 64 to 128: centre 96, half extent 32.
    const float mn = m_MinMaxPatchHeights[2 * slot], mx = m_MinMaxPatchHeights[2 * slot + 1];
    return AABB(Vector3f((x0 + x1) * 0.5f, (mn + mx) * m_Scale.y * 0.5f, (z0 + z1) * 0.5f),
                Vector3f((x1 - x0) * 0.5f, (mx - mn) * m_Scale.y * 0.5f, (z1 - z0) * 0.5f));
}

void Heightmap::GetPatchSamples(int x, int y, int level, float* samples) const
{
    const int step = 1 << level;
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j) {
            // The last sample of patch 1 at level 1 is (16 + 16) x 2 = 64, the final index of a
            // 65-sample side.
            const size_t sx = size_t((16 * x + i) * step), sy = size_t((16 * y + j) * step);
            samples[i * kPatchSide + j] = StoredToWorld(m_Heights[sx * size_t(m_Height) + sy]);
        }
}

float Heightmap::ComputePatchError(int x, int y, int level) const
{
    // The finest level draws the samples themselves, so there is nothing to measure.
    if (level == 0)
        return 0.0f;
    std::vector<float> grid(size_t(kPatchSide) * kPatchSide);
    GetPatchSamples(x, y, level, grid.data());
    const int step = 1 << level;
    const float inverseStep = 1.0f / float(step);
    float error = 0.0f;
    for (int i = 0; i <= 16 * step; ++i)
        for (int j = 0; j <= 16 * step; ++j) {
            // Compares the coarse surface with every sample beneath it. At level 1, heights 0, 5,
            // 2 in a row are drawn as 0, 1, 2, an error of 4. The step is a power of two, so the
            // division is exact and the last index lands on 16.
            const float drawn = SampleGrid(grid.data(), float(i) * inverseStep, float(j) * inverseStep);
            const float actual = GetHeight(16 * x * step + i, 16 * y * step + j);
            error = std::max(error, std::fabs(drawn - actual));
        }
    return error;
}

void Heightmap::ComputePatchRange(int x, int y, int level, float& minimum, float& maximum) const
{
    // Covers the 289 samples the patch is drawn from, not all those it spans at coarser levels.
    float samples[kPatchSide * kPatchSide];
    GetPatchSamples(x, y, level, samples);
    minimum = std::numeric_limits<float>::infinity();
    maximum = -std::numeric_limits<float>::infinity();
    for (float h : samples) {
        minimum = std::min(minimum, h);
        maximum = std::max(maximum, h);
    }
    minimum /= m_Scale.y;
    maximum /= m_Scale.y;
}

void Heightmap::RefreshStalePatches(std::vector<int>& out)
{
    out.clear();
    // m_Levels is 0 here, which would still count as one patch, and the loop would index an empty
    // error array.
    if (m_Heights.empty())
        return;  // never filled: no patches
    for (int level = 0; level <= m_Levels; ++level) {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int slot = GetPatchSlot(x, y, level);
                if (m_PrecomputedError[size_t(slot)] != kStale)
                    continue;
                // Overwrites the stale mark, so a second call skips this patch and does not list
                // it again.
                m_PrecomputedError[size_t(slot)] = ComputePatchError(x, y, level);
                ComputePatchRange(x, y, level, m_MinMaxPatchHeights[2 * size_t(slot)],
                                  m_MinMaxPatchHeights[2 * size_t(slot) + 1]);
                out.push_back(slot);
            }
    }
}

int Heightmap::GetDefaultMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial.Resolve();
    // A missing material and a negative kit index both become 0.
    return material != nullptr ? std::max(material->GetKitMaterialIndex(), 0) : 0;
}

std::vector<uint32_t> Heightmap::BuildPhysicsSamples() const
{
    // Seven bits keep the index clear of bit 23: index 130 wraps to 2. Index 3 makes the upper
    // half 0x0383.
    const uint32_t material = uint32_t(GetDefaultMaterialIndex()) & 0x7Fu;
    const uint32_t high = (material << 16) | (1u << 23) | (material << 24);
    std::vector<uint32_t> samples(m_Heights.size());
    // The cast through uint16_t stops sign extension; otherwise a height of -1 would set all the
    // upper bits and destroy the material indices.
    for (size_t k = 0; k < m_Heights.size(); ++k)
        samples[k] = uint32_t(uint16_t(m_Heights[k])) | high;
    return samples;
}

void Heightmap::FillPhysicsDesc(NxHeightFieldDesc& desc, const std::vector<uint32_t>& samples) const
{
    // Rows run along x and columns along y, matching the x * m_Height + y order of the samples.
    desc.nbRows = uint32_t(m_Width);
    desc.nbColumns = uint32_t(m_Height);
    desc.format = NxHeightFieldS16TM;
    desc.sampleStride = 4;
    // Only the pointer is stored, so the vector must outlive the use of the descriptor.
    desc.samples = samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
}

NxHeightField* Heightmap::GetPhysicsHeightField()
{
    // If no field could be built the pointer stays null, and the next call tries again.
    if (m_PhysicsHeightField == nullptr)
        RefreshPhysics();
    return m_PhysicsHeightField;
}

void Heightmap::RefreshPhysics()
{
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr || m_Heights.empty())
        return;
    const std::vector<uint32_t> samples = BuildPhysicsSamples();
    NxHeightFieldDesc desc;
    FillPhysicsDesc(desc, samples);
    // An existing field is reloaded in place, so pointers to it held elsewhere keep their target.
    if (m_PhysicsHeightField == nullptr)
        m_PhysicsHeightField = physics->CreateHeightField(desc);
    else
        m_PhysicsHeightField->loadFromDesc(desc);
    // Iterates over a copy, because linking or unlinking a collider during the rebuild would
    // change m_Colliders and invalidate the loop.
    const std::vector<TerrainCollider*> colliders = m_Colliders;
    for (TerrainCollider* collider : colliders)
        collider->BuildShape(nullptr);
}

void Heightmap::LinkCollider(TerrainCollider& collider)
{
    // Unlinking first keeps a collider listed once; linking it again just moves it to the front.
    UnlinkCollider(collider);
    m_Colliders.insert(m_Colliders.begin(), &collider);
}

void Heightmap::UnlinkCollider(TerrainCollider& collider) { std::erase(m_Colliders, &collider); }

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_PhysicsHeightField == nullptr)
        return;
    if (IPhysics* physics = PhysicsInterface())
        physics->ReleaseHeightField(*m_PhysicsHeightField);
    // Clearing the pointer lets GetPhysicsHeightField build a new field later. Collider shapes are
    // not touched here, so they must be released beforehand, as the destructor does.
    m_PhysicsHeightField = nullptr;
}
