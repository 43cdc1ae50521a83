/*
 * Passes references through a functor together with the meta flags in force, which nested fields
 * inherit from the fields around them by way of a stack.
 */
#include "Runtime/persistence/ReferenceRemapTransfer.h"

ReferenceRemapTransfer::ReferenceRemapTransfer(uint32_t options, bool writeBack)
    : m_Options(options), m_FlagStack(LabelAllocator<int32_t>(MemoryLabel::TempAlloc)), m_WriteBack(writeBack)
{
    m_FlagStack.reserve(4);
    // The base entry: the first PushMetaFlags can read back(), and PopMetaFlags leaves this one in
    // place.
    m_FlagStack.push_back(0);
}

void ReferenceRemapTransfer::PushMetaFlags(int32_t flags)
{
    m_CurrentFlags = flags | m_FlagStack.back();
    m_FlagStack.push_back(m_CurrentFlags);
}

void ReferenceRemapTransfer::PopMetaFlags()
{
    if (m_FlagStack.size() > 1)
        m_FlagStack.pop_back();
    m_CurrentFlags = m_FlagStack.back();
}

InstanceID ReferenceRemapTransfer::RemapReference(InstanceID id, int32_t metaFlags)
{
    if (m_Functor == nullptr)
        return id;
    if (metaFlags != 0)
        PushMetaFlags(metaFlags);
    const InstanceID result = m_Functor->GenerateInstanceID(id, m_CurrentFlags);
    if (metaFlags != 0)
        PopMetaFlags();
    return result;
}
