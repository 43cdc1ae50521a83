#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scene/InternalMessageId.h"

class Object;
struct MessagePayload;

// A handler of internal messages: (receiver, message index, payload).
using MessageHandler = void (*)(Object* receiver, int32_t messageIndex, MessagePayload& payload);
// Whether a generic handler would act on the message for this receiver.
using MessagePredicate = bool (*)(Object* receiver, int32_t messageIndex);

// The handlers of one class, indexed by message index.
struct MessageHandlerTable {
    LabeledArray<MessageHandler> handlers{LabelAllocator<MessageHandler>(MemoryLabel::BaseObject)};
    // The payload kind each handler was registered with (0 accepts any kind).
    LabeledArray<int32_t> parameterTypes{LabelAllocator<int32_t>(MemoryLabel::BaseObject)};
    MessageHandler genericHandler = nullptr;
    MessagePredicate predicate = nullptr;

    MessageHandler HandlerAt(int32_t index) const
    {
        return index >= 0 && index < static_cast<int32_t>(handlers.size()) ? handlers[index] : nullptr;
    }
};

// Which class handles which internal message, and with which function. Built
// at start-up (CreateMessageRegistry, the classes' RegisterMessageHandler calls,
// BuildMessageRegistry); queries and dispatch work once it is built.
class MessageRegistry {
public:
    MessageRegistry();

    // The support bit of (class, message index).
    bool ClassHandles(ClassID classID, int32_t messageIndex) const
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(m_ClassCount) ||
            static_cast<uint32_t>(messageIndex) >= static_cast<uint32_t>(m_MessageCount))
            return false;
        const uint64_t bit = static_cast<uint64_t>(classID) + static_cast<uint64_t>(messageIndex) * m_ClassCount;
        return (m_Support[bit >> 6] >> (bit & 63)) & 1u;
    }
    // Raises or clears the support bit of (class, message index): a cleared bit
    // keeps the message from the class's components until it is raised again.
    // Pairs outside the table are ignored.
    void SetClassHandles(ClassID classID, int32_t messageIndex, bool handles)
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(m_ClassCount) ||
            static_cast<uint32_t>(messageIndex) >= static_cast<uint32_t>(m_MessageCount))
            return;
        const uint64_t bit = static_cast<uint64_t>(classID) + static_cast<uint64_t>(messageIndex) * m_ClassCount;
        const uint64_t flag = uint64_t{1} << (bit & 63);
        m_Support[bit >> 6] = handles ? (m_Support[bit >> 6] | flag) : (m_Support[bit >> 6] & ~flag);
    }
    // The class's handler at the index, or its generic handler; null when none.
    MessageHandler FindHandler(ClassID classID, int32_t messageIndex) const;
    const MessageHandlerTable* GetTable(ClassID classID) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    int32_t GetClassCount() const { return m_ClassCount; }
    InternalMessageInfo GetMessage(int32_t index) const { return m_Messages[index]; }
    const char* GetMessageName(int32_t index) const { return m_Messages[index].name; }
    int32_t GetMessageParameterType(int32_t index) const { return m_Messages[index].parameterType; }
    // -1 for names that are not registered.
    int32_t FindMessageIndex(const char* name) const;

    // Start-up steps (see the free functions below).
    void BuildMessageList();
    void Complete(LabeledArray<MessageHandlerTable>& tables);

private:
    LabeledArray<InternalMessageInfo> m_Messages;
    LabeledArray<MessageHandlerTable> m_Tables;
    LabeledArray<uint64_t> m_Support;
    int32_t m_MessageCount = 0;
    int32_t m_ClassCount = 0;
};

// The process-wide registry; null before CreateMessageRegistry and after
// DestroyMessageRegistry.
MessageRegistry* MessageRegistryInstance();

// Creates the registry and assigns the message indices (after the classes are
// registered, before the class initialise callbacks).
void CreateMessageRegistry();
// Stores the handler of classID for the message (until the registry is built).
void RegisterMessageHandler(ClassID classID, const InternalMessageId& message, MessageHandler handler,
                            int32_t parameterType);
// Stores the generic handler and its predicate of classID.
void RegisterGenericMessageHandler(ClassID classID, MessageHandler handler, MessagePredicate predicate);
// Inherits handlers from base classes, checks parameter types and fills the
// support bits. Registration has no effect afterwards.
void BuildMessageRegistry();
void DestroyMessageRegistry();

// Calls the object's class handler when its class handles the message.
void SendInternalMessageToObject(Object* object, const InternalMessageId& message, MessagePayload& payload);
// Sends the message to every game object active in hierarchy, by ascending
// instance id; game objects destroyed or deactivated meanwhile are skipped.
void BroadcastToActiveGameObjects(const InternalMessageId& message, MessagePayload& payload);
