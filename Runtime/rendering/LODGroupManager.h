#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

class LODGroup;
struct CullResults;
struct SceneCullingParameters;

// The most levels a LOD group holds.
constexpr int kMaximumLODLevels = 8;

// One enabled LOD group as the per-camera mask computation reads it.
struct LODGroupRecord {
    Vector3f worldReferencePoint;
    float maxDistanceSqr = 0.0f;          // beyond it the group draws nothing
    float distances[kMaximumLODLevels] = {};  // world size / level height
    int levelCount = 0;
    float fadeDistance = 0.0f;            // cross-fade width below the first level; 0: none
    LODGroup* group = nullptr;
    int reserved = 0;
};

// The camera values LOD selection reads (filled by culling).
struct LODCameraParameters {
    Vector3f position;
    float fieldOfView = 60.0f;  // vertical, in degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;
};

// The process-wide level-of-detail manager: one packed record per enabled
// LOD group (record 0 is a placeholder no group owns, so a group registered
// while disabled uses index 0 and always gets mask 0). Once per camera,
// CalculateLODMasks turns the camera into one mask byte and one fade value
// per record. LOD selection divides the camera's view size by the LOD bias
// and never picks a level more detailed than the maximum LOD level; the
// quality settings write both when a level is applied. Main thread.
class LODGroupManager {
public:
    LODGroupManager();

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }

    // Appends a record for the group and gives the group its index.
    void AddGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Refills record `index` from the group's levels and transition height.
    void UpdateGroup(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Only the reference point moves (the transform moved without scaling).
    void UpdateReferencePoint(int index, const Vector3f& worldReferencePoint);
    // The last record moves into the group's slot (its group and that group's
    // renderer nodes take the new index); the removed group's index becomes -1.
    void RemoveGroup(LODGroup& group);

    // masks and fades hold GetRecordCount() entries each.
    void CalculateLODMasks(const LODCameraParameters& camera, uint8_t* masks, float* fades) const;
    // A cull's form: the camera values of the parameters (LOD position,
    // field of view, orthographic flag and size) into the results' LOD masks
    // and fades, sized to the records.
    void CalculateLODMasks(const SceneCullingParameters& parameters, CullResults& results) const;

    int GetRecordCount() const { return static_cast<int>(m_Records.size()); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[static_cast<size_t>(index)]; }

private:
    LabeledArray<LODGroupRecord> m_Records;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

// Creates the process-wide manager (memory label Manager); one that exists is kept.
void CreateLODGroupManager();
// Destroys it; nothing when there is none.
void ReleaseLODGroupManager();
// The manager, or null when there is none.
LODGroupManager* GetLODGroupManagerPtr();
