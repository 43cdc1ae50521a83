#pragma once

#include <cstdint>

// The process-wide level-of-detail manager: LOD selection divides the camera's
// view size by the LOD bias and never picks a level more detailed than the
// maximum LOD level. The quality settings write both when a level is applied.
// Created at start-up; main thread only.
class LODGroupManager {
public:
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }

private:
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

// Creates the process-wide manager (memory label Manager); one that exists is kept.
void CreateLODGroupManager();
// Destroys it; nothing when there is none.
void ReleaseLODGroupManager();
// The manager, or null when there is none.
LODGroupManager* GetLODGroupManagerPtr();
