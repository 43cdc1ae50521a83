#pragma once

#include <cstdint>
#include <deque>

class JobScheduler;
class Matrix4x4f;
class VBO;

// One mesh to skin on the CPU: packed source vertices (positions, with
// normals, with normals and tangents: 12, 24 or 40 bytes each), one
// influence record per vertex for 1, 2 or 4 bones (SkinVerticesKernel.h),
// the bone matrices, and where the skinned vertices go (same layout). The
// caller keeps every pointed-to block alive until EndSkinning; `release`,
// when set, is called with the info once its job is done with the input.
struct SkinMeshInfo {
    const void* sourceVertices = nullptr;
    void* destination = nullptr;
    int vertexCount = 0;
    const void* influences = nullptr;
    int bonesPerVertex = 1;
    const Matrix4x4f* bones = nullptr;
    int boneCount = 0;
    bool normals = false;
    bool tangents = false;
    void (*release)(const SkinMeshInfo& info) = nullptr;
    void* owner = nullptr;  // for `release`
};

// Bytes of one packed vertex of the info's layout.
int SkinMeshVertexSize(const SkinMeshInfo& info);
// Skins the info's vertices into its destination; nothing for a layout or
// bone count without a kernel.
void SkinMeshOnCPU(const SkinMeshInfo& info);

// CPU skinning jobs of one frame: Begin opens a job group, every Add copies
// the info and enqueues its skinning, End waits for the group, unmaps the
// buffers the jobs wrote and releases the inputs, in the order added. With
// no scheduler, or one without room for more jobs, a job runs at once on the
// calling thread. Main thread; the jobs write only their own destination.
class SkinningJobs {
public:
    SkinningJobs() = default;
    SkinningJobs(const SkinningJobs&) = delete;
    SkinningJobs& operator=(const SkinningJobs&) = delete;
    ~SkinningJobs();

    // Opens a group for maxSkinCount jobs on `scheduler` (may be null).
    void Begin(JobScheduler* scheduler, int maxSkinCount);
    // Queues one mesh. With a buffer the destination becomes the buffer's
    // mapped stream 0; when that stream cannot be mapped, or does not hold
    // the info's vertices in its layout, the info's input is released,
    // nothing is queued and the answer is false.
    bool Add(const SkinMeshInfo& info, VBO* vbo);
    // Waits for every job, then per record in order unmaps the buffer's
    // stream 0 and releases the input; the list is empty afterwards.
    void End();

    int GetQueuedCount() const { return static_cast<int>(m_Records.size()); }

private:
    struct Record {
        SkinMeshInfo info;
        VBO* vbo = nullptr;
    };
    static void* RunRecord(void* record);

    // Records keep their address while jobs read them.
    std::deque<Record> m_Records;
    JobScheduler* m_Scheduler = nullptr;
    int m_Group = -1;
};
