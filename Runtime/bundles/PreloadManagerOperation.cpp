#include "Runtime/bundles/PreloadManagerOperation.h"

bool PreloadManagerOperation::IsDone() const
{
    return m_Done.load(std::memory_order_seq_cst);
}

float PreloadManagerOperation::GetProgress() const
{
    return m_Progress.load(std::memory_order_relaxed);
}

int PreloadManagerOperation::GetPriority() const
{
    return m_Priority.load(std::memory_order_relaxed);
}

void PreloadManagerOperation::SetPriority(int priority)
{
    m_Priority.store(priority, std::memory_order_relaxed);
}

void PreloadManagerOperation::MarkDone()
{
    m_Done.store(true, std::memory_order_seq_cst);
}

void PreloadManagerOperation::SetProgress(float progress)
{
    m_Progress.store(progress, std::memory_order_relaxed);
}
