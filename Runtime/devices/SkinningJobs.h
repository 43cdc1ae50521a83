#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/rendering/SkinningJobInput.h"

class JobScheduler;
class VBO;

// CPU skinning jobs of one frame: Begin opens a job group, every Add copies
// the job input and enqueues SkinMeshJob on it, End waits for the group,
// unmaps the buffers the jobs wrote and releases the inputs' scratch blocks,
// in the order added. With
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
    // the input's vertices at its destination stride, the input's scratch
    // block is released, nothing is queued and the answer is false.
    bool Add(const SkinningJobInput& input, VBO* vbo);
    // Waits for every job, then per record in order unmaps the buffer's
    // stream 0 and releases the scratch block; the list is empty afterwards.
    void End();

    int GetQueuedCount() const { return static_cast<int>(m_Records.size()); }

private:
    struct Record {
        SkinningJobInput input;
        VBO* vbo = nullptr;
    };
    static void* RunRecord(void* record);

    // Records keep their address while jobs read them.
    std::deque<Record> m_Records;
    JobScheduler* m_Scheduler = nullptr;
    int m_Group = -1;
};
