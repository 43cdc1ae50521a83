#include "Runtime/devices/SkinningJobs.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/SkinVerticesKernel.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/VBO.h"

int SkinMeshVertexSize(const SkinMeshInfo& info)
{
    return 12 + (info.normals ? 12 : 0) + (info.tangents ? 16 : 0);
}

void SkinMeshOnCPU(const SkinMeshInfo& info)
{
    const SkinVerticesKernel kernel = GetSkinVerticesKernel(info.bonesPerVertex, info.normals, info.tangents);
    if (kernel == nullptr || info.vertexCount <= 0 || info.sourceVertices == nullptr || info.destination == nullptr ||
        info.influences == nullptr || info.bones == nullptr)
        return;
    const uint8_t* begin = static_cast<const uint8_t*>(info.sourceVertices);
    const uint8_t* end = begin + static_cast<size_t>(info.vertexCount) * SkinMeshVertexSize(info);
    kernel(info.bones, info.boneCount, begin, end, info.influences, info.destination);
}

namespace {

void Release(const SkinMeshInfo& info)
{
    if (info.release != nullptr)
        info.release(info);
}

}  // namespace

SkinningJobs::~SkinningJobs()
{
    if (m_Group >= 0 || !m_Records.empty())
        End();
}

void SkinningJobs::Begin(JobScheduler* scheduler, int maxSkinCount)
{
    if (m_Group >= 0 || !m_Records.empty())
        End();
    m_Scheduler = scheduler;
    m_Group = scheduler != nullptr && maxSkinCount > 0 ? scheduler->OpenGroup(maxSkinCount) : -1;
}

void* SkinningJobs::RunRecord(void* record)
{
    SkinMeshOnCPU(static_cast<Record*>(record)->info);
    return nullptr;
}

bool SkinningJobs::Add(const SkinMeshInfo& info, VBO* vbo)
{
    Record record{info, vbo};
    if (vbo != nullptr) {
        VertexStreamData stream;
        if (!vbo->MapVertexStream(stream, 0)) {
            Release(info);
            return false;
        }
        if (stream.stride != static_cast<uint32_t>(SkinMeshVertexSize(info)) || info.vertexCount < 0 ||
            static_cast<uint32_t>(info.vertexCount) > stream.vertexCount) {
            ErrorString("Skinned vertices do not match the layout of the buffer's first stream");
            vbo->UnmapVertexStream(0);
            Release(info);
            return false;
        }
        record.info.destination = stream.buffer;
    }
    m_Records.push_back(record);
    Record& queued = m_Records.back();
    if (m_Group < 0 || !m_Scheduler->EnqueueJob(m_Group, &SkinningJobs::RunRecord, &queued, nullptr))
        RunRecord(&queued);
    return true;
}

void SkinningJobs::End()
{
    if (m_Group >= 0)
        m_Scheduler->AwaitGroup(m_Group);
    m_Group = -1;
    for (const Record& record : m_Records) {
        if (record.vbo != nullptr)
            record.vbo->UnmapVertexStream(0);
        Release(record.info);
    }
    m_Records.clear();
}
