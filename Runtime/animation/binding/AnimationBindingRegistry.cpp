#include "Runtime/animation/binding/AnimationBindingRegistry.h"

#include <algorithm>

AnimationBindingRegistry::AnimationBindingRegistry() : m_Entries(LabelAllocator<Entry>(MemoryLabel::Animation)) {}

void AnimationBindingRegistry::RegisterCustomBinding(ClassID classID, int32_t bindingKind, IAnimationBinding* binding)
{
    auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
        return entry.classID == classID && entry.bindingKind == bindingKind;
    });
    if (binding == nullptr)
    {
        if (found != m_Entries.end())
            m_Entries.erase(found);
        return;
    }
    if (found != m_Entries.end())
        found->binding = binding;
    else
        m_Entries.push_back(Entry{classID, bindingKind, binding});
}

IAnimationBinding* AnimationBindingRegistry::FindCustomBinding(ClassID classID, int32_t bindingKind) const
{
    for (const Entry& entry : m_Entries)
        if (entry.classID == classID && entry.bindingKind == bindingKind)
            return entry.binding;
    return nullptr;
}

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    static AnimationBindingRegistry registry;
    return registry;
}
