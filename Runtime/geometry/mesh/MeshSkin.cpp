// The skin of a mesh: bone weights, bind poses and the caches derived from
// them for skinning.

#include <algorithm>
#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/scene/InternalMessages.h"

namespace {

// Boxes start inverted, with min at plus and max at minus infinity, so the first point sets both
// corners. A bone that moves no vertex keeps its inverted box.
constexpr float kNoBound = std::numeric_limits<float>::infinity();

void WidenBox(BoneBounds& box, const Vector3f& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(box.min[axis], p[axis]);
        box.max[axis] = std::max(box.max[axis], p[axis]);
    }
}

} // namespace

// Has to run whenever the skin changes, since the caches are filled on request and then reused.
// The -1 marks the highest and the lowest bone index as unknown, as MinBoneIndex goes through
// MaxBoneIndex.
void Mesh::FreeSkinCaches()
{
    m_CachedBoneBounds.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, uint32_t count)
{
    WaitForPendingFence();
    FreeSkinCaches();
    // A zero count or a null pointer removes the skin; otherwise one influence per vertex is
    // required, and a mismatch returns false with the old skin kept.
    if (count == 0 || weights == nullptr) {
        m_Skin.clear();
    } else {
        if (count != GetVertexCount()) {
            ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array.",
                        GetInstanceID());
            return false;
        }
        m_Skin.assign(weights, weights + count);
        NotifyUsers(kOnDidModifyMesh);
    }
    ResizeVertexData(GetVertexCount(), ChannelMask());
    return true;
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    m_BindPose.assign(poses, poses + count);
}

int Mesh::MaxBoneIndex()
{
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex;
    // Both searches start at 0, so an empty skin gives 0 for both, and the lowest drops below 0
    // only for a negative index. Slots with zero weight count too: indices 0, 3, 7, 2 give 7 and
    // 0.
    int highest = 0;
    int lowest = 0;
    for (const BoneInfluence& influence : m_Skin)
        for (int32_t bone : influence.boneIndex) {
            highest = std::max(highest, static_cast<int>(bone));
            lowest = std::min(lowest, static_cast<int>(bone));
        }
    m_MaxBoneIndex = highest;
    m_MinBoneIndex = lowest;
    return highest;
}

int Mesh::MinBoneIndex()
{
    // Called for its side effect: it fills m_MinBoneIndex along with the maximum.
    MaxBoneIndex();
    return m_MinBoneIndex;
}

// The element type behind the pointer depends on bones: the full influence for 4, two weights with
// two indices for 2, a bare bone index for 1. Other counts and an empty skin give null. The
// pointer refers to the mesh's own storage and must not be used after the skin changes or the
// caches are freed.
const void* Mesh::SkinForBonesPerVertex(int bones)
{
    if (m_Skin.empty())
        return nullptr;
    if (bones == 4)
        return m_Skin.data();
    if (bones == 2) {
        if (m_CachedSkin2.empty()) {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i) {
                const BoneInfluence& in = m_Skin[i];
                // The first two slots are taken without sorting and scaled to sum to 1: weights
                // 0.5, 0.3, 0.2, 0 have the sum 0.8 and become 0.625 and 0.375.
                const float sum = in.weight[0] + in.weight[1];
                // Two unused slots keep the first bone whole.
                const float w0 = sum != 0.0f ? in.weight[0] / sum : 1.0f;
                const float w1 = sum != 0.0f ? in.weight[1] / sum : 0.0f;
                m_CachedSkin2[i] = {w0, w1, in.boneIndex[0], in.boneIndex[1]};
            }
        }
        return m_CachedSkin2.data();
    }
    if (bones == 1) {
        if (m_CachedSkin1.empty()) {
            m_CachedSkin1.resize(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
                m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
        }
        return m_CachedSkin1.data();
    }
    return nullptr;
}

const std::vector<BoneBounds>& Mesh::CachedBoneBounds()
{
    if (m_CachedBoneBounds.size() != m_BindPose.size()) {
        m_CachedBoneBounds.assign(m_BindPose.size(),
                                  BoneBounds{Vector3f(kNoBound, kNoBound, kNoBound),
                                             Vector3f(-kNoBound, -kNoBound, -kNoBound)});
        ComputeBoneBounds(m_CachedBoneBounds);
    }
    return m_CachedBoneBounds;
}

// Widens the boxes in place, so the caller has to pass them inverted. Each box is in its bone's
// own space, because the points go through the bind pose first.
void Mesh::ComputeBoneBounds(std::vector<BoneBounds>& bounds)
{
    StrideIterator<Vector3f> positions = m_VertexData.Vector3Channel(kChannelVertex);
    // The smaller count keeps both the position and the skin lookup in range.
    const uint32_t count = std::min<uint32_t>(GetVertexCount(), static_cast<uint32_t>(m_Skin.size()));
    if (positions.GetPointer() == nullptr || count == 0)
        return;
    // Per vertex, the extremes of the position over every blend-shape delta.
    std::vector<Vector3f> low(count);
    std::vector<Vector3f> high(count);
    for (uint32_t i = 0; i < count; ++i)
        low[i] = high[i] = positions[i];
    for (const BlendShapeVertex& v : m_Shapes.vertices) {
        if (v.index >= count)
            continue;
        // Each delta is added to the base position, not to earlier results: a base x of 1 with
        // deltas 0.5 and -2 gives low -1 and high 1.5.
        BoneBounds box{low[v.index], high[v.index]};
        WidenBox(box, positions[v.index] + v.vertex);
        low[v.index] = box.min;
        high[v.index] = box.max;
    }
    // Without blend shapes low equals high, so the second point would add nothing.
    const bool extremes = !m_Shapes.vertices.empty();
    const int boneCount = static_cast<int>(bounds.size());
    for (uint32_t i = 0; i < count; ++i) {
        const BoneInfluence& influence = m_Skin[i];
        for (int k = 0; k < 4; ++k) {
            const int bone = influence.boneIndex[k];
            // Written as a negated comparison so that a NaN weight is skipped as well. The range
            // test guards both m_BindPose and bounds, which have the same length.
            if (!(influence.weight[k] > 0.0f) || bone < 0 || bone >= boneCount)
                continue;
            const Matrix4x4f& pose = m_BindPose[bone];
            WidenBox(bounds[bone], pose.MultiplyPoint3(low[i]));
            if (extremes)
                WidenBox(bounds[bone], pose.MultiplyPoint3(high[i]));
        }
    }
}
