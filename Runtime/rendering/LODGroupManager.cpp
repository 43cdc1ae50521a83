/*
 * Chooses, for one camera, which detail levels of each registered group draw, and the fade value
 * that goes with them. Groups are kept as packed records whose switch distances are worked out
 * when a group is added or updated, so the per-camera loop only compares a view-scaled distance
 * with them. A group's index is its slot in that array and in the mask and fade outputs, so adding
 * and removing must keep both in step. Slot 0 is a placeholder that always gets mask 0.
 */
#include "Runtime/rendering/LODGroupManager.h"

#include <cmath>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/LODGroup.h"

namespace {
LODGroupManager* s_Manager = nullptr;

// The choice among the levels of one record for a camera.
struct LODChoice {
    uint8_t mask = 0;
    float fade = 0.0f;
};

// Level `level` is chosen with `margin` left before it switches; inside the
// fade band the next level draws too.
LODChoice Choose(uint32_t bit, float margin, float fadeDistance)
{
    // With a fade distance of 4 and a margin of 1 at level 0, the mask is 1 | 2 = 3 and the fade
    // is 1 / 4 = 0.25. For level 7 the second bit would be 256, which the cast to one byte drops.
    if (fadeDistance > margin)
        return {static_cast<uint8_t>(bit | bit * 2), margin / fadeDistance};
    return {static_cast<uint8_t>(bit), 1.0f};
}

LODChoice ChoosePerspective(const LODGroupRecord& record, int first, float viewSize, const Vector3f& camera)
{
    const Vector3f d = record.worldReferencePoint - camera;
    // Squared and scaled by the view size, so it compares directly with the squared level
    // distances and needs a square root only when a fade is possible. With a 90 degree field of
    // view and a bias of 1 the view size is 2: a camera 5 units away gives 4 * 25 = 100, which
    // misses a level distance of 4 (16) and takes one of 20 (400).
    const float e = viewSize * viewSize * (d.x * d.x + d.y * d.y + d.z * d.z);
    if (e > record.maxDistanceSqr)
        return {};
    uint32_t bit = 1u << first;
    for (int i = first; i < record.levelCount; ++i, bit <<= 1) {
        const float distance = record.distances[i];
        if (e < distance * distance) {
            if (record.fadeDistance == 0.0f)
                return {static_cast<uint8_t>(bit), 1.0f};
            return Choose(bit, distance - std::sqrt(e), record.fadeDistance);
        }
    }
    return {};
}

// The camera's position plays no part here, since size on screen does not change with distance.
// Without a fade distance the margin is still above 0, so Choose returns the single level at fade
// 1.
LODChoice ChooseOrthographic(const LODGroupRecord& record, int first, float viewSize)
{
    uint32_t bit = 1u << first;
    for (int i = first; i < record.levelCount; ++i, bit <<= 1)
        if (viewSize < record.distances[i])
            return Choose(bit, record.distances[i] - viewSize, record.fadeDistance);
    return {};
}

}  // namespace

LODGroupManager::LODGroupManager() : m_Records(LabelAllocator<LODGroupRecord>(MemoryLabel::DynamicArray))
{
    m_Records.emplace_back();
}

void LODGroupManager::AddGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = static_cast<int>(m_Records.size());
    m_Records.emplace_back();
    group.SetManagerIndex(index);
    UpdateGroup(index, group, worldReferencePoint, worldSize);
    m_Records.back().reserved = 0;
}

void LODGroupManager::UpdateGroup(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupRecord& record = m_Records[static_cast<size_t>(index)];
    record.worldReferencePoint = worldReferencePoint;
    record.group = &group;
    const int levels = group.GetLODCount() < kMaximumLODLevels ? group.GetLODCount() : kMaximumLODLevels;
    record.levelCount = levels;
    float largest = 0.0f;
    for (int i = 0; i < levels; ++i) {
        // A height of 0 gives an infinite distance: that level always qualifies.
        record.distances[i] = worldSize / group.GetLOD(i).screenRelativeHeight;
        if (record.distances[i] > largest)
            largest = record.distances[i];
    }
    // Taken from the largest distance, not the last, so the early exit in ChoosePerspective holds
    // even when the heights are not in descending order.
    record.maxDistanceSqr = largest * largest;
    record.fadeDistance = 0.0f;
    const float transition = group.GetScreenRelativeTransitionHeight();
    // World size 1, first height 0.5 and transition 0.25 give a width of 1 / 0.25 - 1 / 0.5 = 2.
    if (transition > 1e-5f && levels > 0) {
        const float first = group.GetLOD(0).screenRelativeHeight;
        // A transition at or above the first level's height has no band to
        // fade in: no cross-fade rather than a negative or infinite width.
        if (transition < first)
            record.fadeDistance = worldSize / (first - transition) - worldSize / first;
    }
}

void LODGroupManager::UpdateReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    m_Records[static_cast<size_t>(index)].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::RemoveGroup(LODGroup& group)
{
    const int index = group.GetManagerIndex();
    // Index 0 is the placeholder and -1 marks a removed group, so removing a group twice does
    // nothing.
    if (index <= 0 || index >= GetRecordCount())
        return;
    const size_t last = m_Records.size() - 1;
    if (static_cast<size_t>(index) != last) {
        // Filling the gap with the last record keeps the array packed; the moved group must learn
        // its new slot, or its next update would use the old index.
        m_Records[static_cast<size_t>(index)] = m_Records[last];
        if (LODGroup* moved = m_Records[static_cast<size_t>(index)].group)
            moved->SetManagerIndex(index);
    }
    m_Records.pop_back();
    group.SetManagerIndex(-1);
}

void LODGroupManager::CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks, float* fades) const
{
    constexpr float kPi = 3.1415927f;
    float viewSize = camera.orthographic ? 2.0f * camera.orthographicSize
                                         : 2.0f * std::tan(camera.fieldOfView / 360.0f * 2.0f * kPi * 0.5f);
    // A bias of 2 halves the view size, which doubles the distance at which a perspective camera
    // switches levels.
    viewSize /= m_LODBias;
    masks[0] = 0;
    fades[0] = 0.0f;
    const int first = m_MaximumLODLevel < 0 ? 0 : m_MaximumLODLevel;
    for (size_t r = 1; r < m_Records.size(); ++r) {
        const LODGroupRecord& record = m_Records[r];
        // A first level of 8 or more leaves nothing to choose, and testing it here also keeps the
        // bit shift in the choosers small.
        const LODChoice choice = first >= kMaximumLODLevels ? LODChoice{}
                                 : camera.orthographic      ? ChooseOrthographic(record, first, viewSize)
                                                            : ChoosePerspective(record, first, viewSize, camera.position);
        masks[r] = choice.mask;
        fades[r] = choice.fade;
    }
}

void LODGroupManager::CalculateLODMasks(const SceneCullingParameters& parameters, CullResults& results) const
{
    LODCameraParameters camera;
    camera.position = parameters.lodPosition;
    camera.fieldOfView = parameters.fieldOfView;
    camera.orthographic = parameters.isOrthographic;
    camera.orthographicSize = parameters.orthoSize;
    results.lodMasks.resize(m_Records.size());
    results.lodFades.resize(m_Records.size());
    CalculateLODMasks(camera, results.lodMasks.data(), results.lodFades.data());
}

void CreateLODGroupManager()
{
    if (s_Manager == nullptr)
        s_Manager = ORVANE_NEW(LODGroupManager, MemoryLabel::Manager)();
}

void ReleaseLODGroupManager()
{
    ORVANE_DELETE(s_Manager, MemoryLabel::Manager);
    s_Manager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr() { return s_Manager; }
