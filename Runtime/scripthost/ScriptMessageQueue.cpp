#include "Runtime/scripthost/ScriptMessageQueue.h"

#include <cstring>
#include <mutex>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/scene/ActiveGameObjectList.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptMessageSending.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

const char* OrEmpty(const char* text)
{
    return text == nullptr ? "" : text;
}

}  // namespace

ScriptMessageQueue::ScriptMessageQueue() : m_Entries(LabelAllocator<Entry>(MemoryLabel::ScriptManager)) {}

void ScriptMessageQueue::Append(const char* objectName, const char* methodName, const char* text)
{
    text = OrEmpty(text);
    Entry entry{CoreString(OrEmpty(objectName)), CoreString(OrEmpty(methodName)),
                CoreString(text, std::strlen(text))};
    std::lock_guard<RecursiveMutex> lock(m_Lock);
    m_Entries.push_back(std::move(entry));
}

void ScriptMessageQueue::DeliverAll()
{
    std::lock_guard<RecursiveMutex> lock(m_Lock);
    // A receiver that dispatches again would clear the entries under the pass
    // in progress; that pass delivers them anyway.
    if (m_Delivering)
        return;
    m_Delivering = true;
    // Receivers may append (same thread): the count is read again every step.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        Deliver(m_Entries[i]);
    m_Found.clear();
    m_Entries.clear();
    m_Delivering = false;
}

void ScriptMessageQueue::Deliver(const Entry& entry)
{
    GameObject* gameObject = FindReceiver(entry.objectName);
    if (gameObject == nullptr) {
        ConsolePrint("SendMessage: object %s not found!\n", entry.objectName.c_str());
        return;
    }
    ScriptObject* argument = ScriptApi::NewStringUtf8Len(entry.text.data(), static_cast<int>(entry.text.size()));
    if (!SendMessageToGameObject(*gameObject, entry.methodName.c_str(), argument))
        ConsolePrint("SendMessage: object %s does not have receiver for function %s!\n", entry.objectName.c_str(),
                     entry.methodName.c_str());
}

GameObject* ScriptMessageQueue::FindReceiver(const CoreString& objectName)
{
    auto lookUp = [&objectName]() -> GameObject* {
        Transform* transform = FindTransformByAbsolutePath(objectName.c_str());
        return transform == nullptr ? nullptr : transform->GetGameObjectPtr();
    };
    // A path also depends on parents and children, which the version does not follow.
    if (std::memchr(objectName.data(), '/', objectName.size()) != nullptr)
        return lookUp();
    if (m_FoundVersion != ActiveGameObjectNamesVersion())
    {
        m_Found.clear();
        m_FoundVersion = ActiveGameObjectNamesVersion();
    }
    auto [found, isNew] = m_Found.try_emplace(std::string_view(objectName.data(), objectName.size()), nullptr);
    // A game object that lost its transform is passed over by the lookup.
    if (isNew || (found->second != nullptr && found->second->GetTransform() == nullptr))
        found->second = lookUp();
    return found->second;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessageQueueInstance().Append(objectName, methodName, text);
}

ScriptMessageQueue& ScriptMessageQueueInstance()
{
    // Made once, under the language's guard for local statics; never destroyed,
    // so threads still queueing at exit find it.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void DispatchQueuedScriptMessages(ScriptMessageQueue& queue)
{
    queue.DeliverAll();
}
