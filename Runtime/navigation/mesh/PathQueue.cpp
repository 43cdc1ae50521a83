/*
 * Runs queued path searches through one sliced query, a bounded number of iterations at a time.
 * Request fills a free slot and hands out a handle; Update drives the slot at the head of the ring
 * from waiting (status 0) through in progress to a finalized path; GetPathResult copies the path
 * out and empties the slot. Init must come first, since it sizes each slot's path buffer and sets
 * up the query.
 */
#include "Runtime/navigation/mesh/PathQueue.h"

#include <DetourCommon.h>

#include <algorithm>

namespace Navigation {

Status PathQueue::Init(const TileMesh* mesh, int maxPath, int maxNodes)
{
    m_MaxPath = maxPath;
    for (Slot& slot : m_Queue) {
        slot = Slot();
        slot.path.resize(static_cast<size_t>(maxPath));
    }
    m_QueueHead = 0;
    return m_Query.Init(mesh, maxNodes);
}

PathQueue::Handle PathQueue::Request(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                                     const QueryFilter& filter)
{
    for (Slot& slot : m_Queue) {
        if (slot.handle != kInvalidHandle)
            continue;
        slot.handle = m_NextHandle++;
        // Zero marks a free slot, so the counter steps over it: after 0xffffffff it wraps to 0 and
        // the next handle is 1.
        if (m_NextHandle == kInvalidHandle)
            ++m_NextHandle;
        slot.startRef = startRef;
        slot.endRef = endRef;
        dtVcopy(slot.startPos, startPos);
        dtVcopy(slot.endPos, endPos);
        slot.filter = filter;
        slot.status = 0;
        slot.keepAlive = 0;
        slot.pathCount = 0;
        return slot.handle;
    }
    return kInvalidHandle;
}

void PathQueue::Update(int maxIterations)
{
    int budget = maxIterations;
    for (int i = 0; i < kMaxQueue; ++i) {
        Slot& slot = m_Queue[m_QueueHead % kMaxQueue];
        if (slot.handle == kInvalidHandle) {
            ++m_QueueHead;
            continue;
        }
        // Finished results wait a little for their owner, then go.
        if (Succeeded(slot.status) || Failed(slot.status)) {
            // The result is dropped on the third visit, when keepAlive reaches 3.
            if (++slot.keepAlive > kMaxKeepAlive)
                slot.handle = kInvalidHandle;
            ++m_QueueHead;
            continue;
        }
        if (slot.status == 0)
            slot.status = m_Query.InitSlicedFindPath(slot.startRef, slot.endRef, slot.startPos, slot.endPos,
                                                     slot.filter);
        if (InProgress(slot.status)) {
            int done = 0;
            slot.status = m_Query.UpdateSlicedFindPath(budget, &done);
            budget -= done;
        }
        if (Succeeded(slot.status))
            slot.status = m_Query.FinalizeSlicedFindPath(slot.path.data(), &slot.pathCount, m_MaxPath);
        // The head stays put when the budget runs out: the query holds one sliced search, and the
        // next call must resume that slot before another slot starts its own. With a budget of 100
        // and a search needing 250, three calls work on the same slot.
        if (budget <= 0)
            break;
        ++m_QueueHead;
    }
}

const PathQueue::Slot* PathQueue::FindSlot(Handle handle) const
{
    for (const Slot& slot : m_Queue)
        if (slot.handle == handle && handle != kInvalidHandle)
            return &slot;
    return nullptr;
}

Status PathQueue::GetRequestStatus(Handle handle) const
{
    const Slot* slot = FindSlot(handle);
    return slot != nullptr ? slot->status : 0;
}

Status PathQueue::GetPathResult(Handle handle, PolyRef* path, int* pathCount, int maxPath)
{
    auto* slot = const_cast<Slot*>(FindSlot(handle));
    *pathCount = 0;
    if (slot == nullptr)
        return kFailure;
    const Status status = slot->status;
    slot->handle = kInvalidHandle;
    const int count = std::min(slot->pathCount, maxPath);
    std::copy(slot->path.begin(), slot->path.begin() + count, path);
    *pathCount = count;
    return status;
}

}  // namespace Navigation
