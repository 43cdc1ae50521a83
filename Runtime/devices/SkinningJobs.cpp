/*
 * Runs mesh skinning as jobs that write straight into mapped vertex buffers. Add maps the buffer
 * and queues a record, and the mapping and scratch block stay held until End has waited for the
 * group, so buffers must not be drawn from before End.
 */
#include "Runtime/devices/SkinningJobs.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/VBO.h"

SkinningJobs::~SkinningJobs()
{
    if (m_Group >= 0 || !m_Records.empty())
        End();
}

void SkinningJobs::Begin(JobScheduler* scheduler, int maxSkinCount)
{
    // Finishes a batch left open, so its buffers are unmapped before a new group replaces the old
    // one.
    if (m_Group >= 0 || !m_Records.empty())
        End();
    m_Scheduler = scheduler;
    m_Group = scheduler != nullptr && maxSkinCount > 0 ? scheduler->OpenGroup(maxSkinCount) : -1;
}

void* SkinningJobs::RunRecord(void* record)
{
    SkinMeshJob(static_cast<Record*>(record)->input);
    return nullptr;
}

bool SkinningJobs::Add(const SkinningJobInput& input, VBO* vbo)
{
    Record record{input, vbo};
    if (vbo != nullptr) {
        VertexStreamData stream;
        if (!vbo->MapVertexStream(stream, 0)) {
            record.input.ReleaseBuffer();
            return false;
        }
        // Negative values are ruled out before the casts, which would turn them into large
        // unsigned numbers.
        if (input.destinationStride < 0 || stream.stride != static_cast<uint32_t>(input.destinationStride) ||
            input.vertexCount < 0 || static_cast<uint32_t>(input.vertexCount) > stream.vertexCount) {
            ErrorString("Skinned vertices do not match the layout of the buffer's first stream");
            vbo->UnmapVertexStream(0);
            record.input.ReleaseBuffer();
            return false;
        }
        record.input.destination = stream.buffer;
    }
    m_Records.push_back(record);
    // The job gets the address of the queued copy, not of the local record; later push_back calls
    // on a deque do not move it.
    Record& queued = m_Records.back();
    if (m_Group < 0 || !m_Scheduler->EnqueueJob(m_Group, &SkinningJobs::RunRecord, &queued, nullptr))
        RunRecord(&queued);
    return true;
}

void SkinningJobs::End()
{
    // Waiting comes first because jobs may still be writing to the mapped memory.
    if (m_Group >= 0)
        m_Scheduler->AwaitGroup(m_Group);
    m_Group = -1;
    for (Record& record : m_Records) {
        if (record.vbo != nullptr)
            record.vbo->UnmapVertexStream(0);
        record.input.ReleaseBuffer();
    }
    m_Records.clear();
}
