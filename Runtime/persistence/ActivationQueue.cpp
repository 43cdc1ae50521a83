#include "Runtime/persistence/ActivationQueue.h"

#include <algorithm>

#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"

ActivationQueue::ActivationQueue(MemoryLabel label)
    : m_Categories{LabeledArray<Entry>(LabelAllocator<Entry>(label)), LabeledArray<Entry>(LabelAllocator<Entry>(label)),
                   LabeledArray<Entry>(LabelAllocator<Entry>(label)), LabeledArray<Entry>(LabelAllocator<Entry>(label)),
                   LabeledArray<Entry>(LabelAllocator<Entry>(label)), LabeledArray<Entry>(LabelAllocator<Entry>(label)),
                   LabeledArray<Entry>(LabelAllocator<Entry>(label)), LabeledArray<Entry>(LabelAllocator<Entry>(label))}
{
}

int ActivationQueue::CategoryOf(ClassID classID)
{
    if (Object::IsDerivedFrom(classID, ClassIDs::GameManager))
        return 0;
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        return 7;
    if (classID == ClassIDs::Rigidbody2D || classID == ClassIDs::Rigidbody)
        return 2;
    if (classID == ClassIDs::Canvas)
        return 3;
    if (classID == ClassIDs::Animator)
        return 5;
    if (classID == ClassIDs::TerrainData)
        return 6;
    if (classID == ClassIDs::GameObject || Object::IsDerivedFrom(classID, ClassIDs::Component))
        return 4;
    return 1;
}

void ActivationQueue::Add(Object* object)
{
    const ClassID classID = object->GetCachedClassID();
    m_Categories[CategoryOf(classID)].push_back(Entry{object, object->GetInstanceID(), classID});
}

void ActivationQueue::AwakeAllInScriptOrder(int32_t mode)
{
    auto& scripts = m_Categories[kCategoryCount - 1];
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const Entry& a, const Entry& b) { return a.instanceID > b.instanceID; });
    for (auto& category : m_Categories)
    {
        for (size_t i = 0; i < category.size(); ++i)
        {
            if (Object* object = PPtr<Object>::Resolve(category[i].instanceID))
                object->OnAwake(mode);
        }
    }
}

int ActivationQueue::CountEntries() const
{
    int count = 0;
    for (const auto& category : m_Categories)
        count += static_cast<int>(category.size());
    return count;
}
