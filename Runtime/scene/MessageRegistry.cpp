/*
 * Builds the tables that map a class and a message to a handler, and sends messages through them.
 * CreateMessageRegistry numbers the declared messages, the Register functions then fill working
 * tables, and BuildMessageRegistry adds inherited handlers, works out which class supports which
 * message and closes registration. Sending asks for that support first and looks up the handler
 * second. The stages share s_State and must run in this order, because a handler is stored under
 * its message's index.
 */
#include "Runtime/scene/MessageRegistry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessagePayload.h"

namespace {

// Orders by text rather than by address, so separate declarations of one name meet under the same
// key.
struct ByteLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The tables collected between CreateMessageRegistry and BuildMessageRegistry.
struct RegistryState {
    MessageRegistry* registry = nullptr;
    LabeledArray<MessageHandlerTable>* workingTables = nullptr;
    int32_t highestComponentClassID = -1;
};

RegistryState s_State;

int32_t HighestComponentClassID()
{
    // A negative value means not computed yet; the class list is then collected once and the
    // result kept until the state is reset.
    if (s_State.highestComponentClassID < 0)
    {
        LabeledArray<ClassID> derived{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
        Object::CollectDerivedClassIDs(ClassIDs::Component, derived, false);
        int32_t highest = 0;
        for (ClassID id : derived)
            highest = std::max(highest, id);
        s_State.highestComponentClassID = highest;
    }
    return s_State.highestComponentClassID;
}

// The working table of classID, or null once the registry is built.
MessageHandlerTable* WorkingTable(ClassID classID)
{
    if (s_State.workingTables == nullptr || classID < 0)
        return nullptr;
    // Sized for the highest component class at once, so registering component after component does
    // not regrow the array. With a highest id of 200, registering class 114 makes 201 tables.
    // Growth can move the tables, so a returned pointer must not be kept across another call.
    const size_t wanted = static_cast<size_t>(std::max(classID, HighestComponentClassID())) + 1;
    if (s_State.workingTables->size() < wanted)
        s_State.workingTables->resize(wanted);
    return &(*s_State.workingTables)[classID];
}

// Walks from the nearest base outwards and fills only empty slots, so the closest override wins.
// The order in which classes are processed does not matter: a base that has already inherited
// holds what the rest of the walk would supply.
void InheritFromBases(ClassID classID, LabeledArray<MessageHandlerTable>& tables)
{
    MessageHandlerTable& table = tables[classID];
    for (ClassID base = Object::GetSuperClassID(classID); base > 0; base = Object::GetSuperClassID(base))
    {
        if (base >= static_cast<ClassID>(tables.size()))
            continue;
        const MessageHandlerTable& baseTable = tables[base];
        // A handler array reaches only as far as the highest index registered for its class, so a
        // base's array may be longer. The added slots start null and are filled below.
        if (table.handlers.size() < baseTable.handlers.size())
        {
            table.handlers.resize(baseTable.handlers.size(), nullptr);
            table.parameterTypes.resize(baseTable.handlers.size(), 0);
        }
        for (size_t i = 0; i < baseTable.handlers.size(); ++i)
        {
            if (table.handlers[i] == nullptr && baseTable.handlers[i] != nullptr)
            {
                // The parameter type travels with its handler, since Complete checks the two
                // together for the derived class as well.
                table.handlers[i] = baseTable.handlers[i];
                table.parameterTypes[i] = baseTable.parameterTypes[i];
            }
        }
        if (table.genericHandler == nullptr)
            table.genericHandler = baseTable.genericHandler;
    }
}

}  // namespace

MessageRegistry::MessageRegistry()
    : m_Messages(LabelAllocator<InternalMessageInfo>(MemoryLabel::BaseObject)),
      m_Tables(LabelAllocator<MessageHandlerTable>(MemoryLabel::BaseObject)),
      m_Support(LabelAllocator<uint64_t>(MemoryLabel::BaseObject)),
      m_SupportingClasses(LabelAllocator<uint64_t>(MemoryLabel::BaseObject)),
      m_SupportCounts(LabelAllocator<uint16_t>(MemoryLabel::BaseObject))
{
}


// The specific handler comes before the generic one. Neither the message's options nor its
// parameter type is looked at here, so a non-null result does not mean that the class supports the
// message; SendInternalMessageToObject asks ClassHandles first.
MessageHandler MessageRegistry::FindHandler(ClassID classID, int32_t messageIndex) const
{
    const MessageHandlerTable* table = GetTable(classID);
    if (table == nullptr)
        return nullptr;
    MessageHandler handler = table->HandlerAt(messageIndex);
    return handler != nullptr ? handler : table->genericHandler;
}

const MessageHandlerTable* MessageRegistry::GetTable(ClassID classID) const
{
    if (classID < 0 || classID >= static_cast<ClassID>(m_Tables.size()))
        return nullptr;
    return &m_Tables[classID];
}

int32_t MessageRegistry::FindMessageIndex(const char* name) const
{
    for (const InternalMessageInfo& info : m_Messages)
        if (std::strcmp(info.name, name) == 0)
            return info.index;
    return -1;
}

// Indices follow the byte order of the names, so they do not depend on the order in which static
// objects were constructed. Declaring "Start" before "Awake" still gives Awake 0 and Start 1.
void MessageRegistry::BuildMessageList()
{
    const char* kConflict = "There are conflicting definitions of the message: %s. The parameter of one message has "
                            "to be the same across all definitions of that message.";
    std::map<const char*, const InternalMessageId*, ByteLess> byName;
    for (InternalMessageId* m = InternalMessageId::FirstDeclaration(); m != nullptr; m = m->NextDeclaration())
    {
        if (m->options & kMessageNotRegistered)
            continue;
        // emplace keeps an existing entry, so the first declaration of a name supplies the
        // registered values. Later ones are compared with it, and a conflict is reported without
        // stopping the build.
        auto [it, inserted] = byName.emplace(m->name, m);
        if (inserted)
            continue;
        const InternalMessageId& first = *it->second;
        if (first.parameterType != m->parameterType)
            ErrorString(PrintfToString(kConflict, m->name).c_str());
        if (first.scriptParameterTypeName != m->scriptParameterTypeName)
            ErrorString(PrintfToString(kConflict, m->name).c_str());
        if (first.options != m->options)
            ErrorString((CoreString("There are conflicting options of the message: ") + m->name).c_str());
    }
    std::map<const char*, int32_t, ByteLess> indexByName;
    m_Messages.clear();
    for (const auto& [name, declaration] : byName)
    {
        InternalMessageInfo info{declaration->name, declaration->scriptParameterTypeName,
                                 static_cast<int32_t>(m_Messages.size()), declaration->parameterType,
                                 declaration->options};
        indexByName.emplace(name, info.index);
        m_Messages.push_back(info);
    }
    m_MessageCount = static_cast<int32_t>(m_Messages.size());
    // Declarations that share a name receive the same index, so any of them can be used to
    // register or send. One marked kMessageNotRegistered gets -1 even when another of its name is
    // registered.
    for (InternalMessageId* m = InternalMessageId::FirstDeclaration(); m != nullptr; m = m->NextDeclaration())
    {
        auto it = indexByName.find(m->name);
        m->index = (m->options & kMessageNotRegistered) || it == indexByName.end() ? -1 : it->second;
    }
}

// Inheritance has to finish before the support bits are computed, because these are read from the
// completed tables.
void MessageRegistry::Complete(LabeledArray<MessageHandlerTable>& tables)
{
    LabeledArray<ClassID> classes{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(ClassIDs::Object, classes, false);
    ClassID highest = 0;
    for (ClassID id : classes)
        highest = std::max(highest, id);
    // Class ids index the tables directly, so the count is the highest id plus one, and unused ids
    // in between keep empty tables.
    m_ClassCount = highest + 1;
    if (tables.size() < static_cast<size_t>(m_ClassCount))
        tables.resize(m_ClassCount);
    for (ClassID id : classes)
        InheritFromBases(id, tables);
    m_Tables = tables;
    // One bit for each pair of message and class, rounded up to whole words: 3 messages and 50
    // classes need 150 bits, hence 3 words.
    const uint64_t bits = static_cast<uint64_t>(m_MessageCount) * static_cast<uint64_t>(m_ClassCount);
    m_Support.assign((bits + 63) / 64, 0);
    m_SupportingClasses.assign(static_cast<size_t>(m_MessageCount), 0);
    m_SupportCounts.assign(static_cast<size_t>(m_MessageCount) * 64, 0);
    for (ClassID c = 0; c < m_ClassCount; ++c)
    {
        const MessageHandlerTable& table = m_Tables[c];
        for (int32_t m = 0; m < m_MessageCount; ++m)
        {
            const InternalMessageInfo& message = m_Messages[m];
            bool supported = false;
            // A specific handler decides alone: if its type is refused, the generic handler is not
            // considered in its place. A generic handler counts only for messages that carry
            // kMessageToScripts.
            if (table.HandlerAt(m) != nullptr)
            {
                const int32_t declared = table.parameterTypes[m];
                supported = true;
                // A declared type of 0 (kPayloadNone) goes with any message. Otherwise the types
                // must be equal: a handler declared with kPayloadInt for a kPayloadFloat message
                // is reported and its bit stays clear, though the handler remains in the table.
                if (declared != 0 && declared != message.parameterType)
                {
                    ErrorString(PrintfToString("The message: %s in the class with classID: %d uses a parameter type "
                                               "that is different from the message's parameter type: %d != %d.",
                                               message.name, c, declared, message.parameterType)
                                    .c_str());
                    supported = false;
                }
            }
            else if (table.genericHandler != nullptr && (message.options & kMessageToScripts))
                supported = true;
            if (supported)
            {
                // Each message owns a run of m_ClassCount bits. With 50 classes, class 5 and
                // message 2 give bit 105, which is bit 41 of word 1.
                const uint64_t bit = static_cast<uint64_t>(c) + static_cast<uint64_t>(m) * m_ClassCount;
                m_Support[bit >> 6] |= uint64_t{1} << (bit & 63);
                CountSupport(c, m, 1);
            }
        }
    }
}

// Null before creation and after destruction. Between creation and building, the registry has its
// messages but no tables, so FindHandler returns null.
MessageRegistry* MessageRegistryInstance() { return s_State.registry; }

// Must run before handlers are registered: it assigns the message indices and creates the working
// tables, and a registration lacking either is dropped silently.
void CreateMessageRegistry()
{
    DestroyMessageRegistry();
    s_State.registry = ORVANE_NEW(MessageRegistry, MemoryLabel::NewDelete)();
    s_State.workingTables = ORVANE_NEW(LabeledArray<MessageHandlerTable>, MemoryLabel::NewDelete)(
        LabelAllocator<MessageHandlerTable>(MemoryLabel::BaseObject));
    s_State.highestComponentClassID = -1;
    s_State.registry->BuildMessageList();
}

// Registering the same class and message again replaces the earlier handler.
void RegisterMessageHandler(ClassID classID, const InternalMessageId& message, MessageHandler handler,
                            int32_t parameterType)
{
    if (message.index < 0)
        return;
    MessageHandlerTable* table = WorkingTable(classID);
    if (table == nullptr)
        return;
    // Both arrays grow together because one index addresses both; index 7 needs 8 slots.
    const size_t wanted = static_cast<size_t>(message.index) + 1;
    if (table->handlers.size() < wanted)
    {
        table->handlers.resize(wanted, nullptr);
        table->parameterTypes.resize(wanted, 0);
    }
    table->handlers[message.index] = handler;
    table->parameterTypes[message.index] = parameterType;
}

void RegisterGenericMessageHandler(ClassID classID, MessageHandler handler, MessagePredicate predicate)
{
    MessageHandlerTable* table = WorkingTable(classID);
    if (table == nullptr)
        return;
    table->genericHandler = handler;
    table->predicate = predicate;
}

void BuildMessageRegistry()
{
    if (s_State.registry == nullptr || s_State.workingTables == nullptr)
        return;
    s_State.registry->Complete(*s_State.workingTables);
    // Complete has copied the tables by now. Clearing the pointer makes later registrations, and a
    // second build, do nothing.
    ORVANE_DELETE(s_State.workingTables, MemoryLabel::NewDelete);
    s_State.workingTables = nullptr;
}

// Can be called at any stage, since either pointer may be null. Resetting the state also discards
// the cached highest class id.
void DestroyMessageRegistry()
{
    if (s_State.workingTables != nullptr)
        ORVANE_DELETE(s_State.workingTables, MemoryLabel::NewDelete);
    if (s_State.registry != nullptr)
        ORVANE_DELETE(s_State.registry, MemoryLabel::NewDelete);
    s_State = RegistryState{};
}

void SendInternalMessageToObject(Object* object, const InternalMessageId& message, MessagePayload& payload)
{
    const MessageRegistry* registry = MessageRegistryInstance();
    if (object == nullptr || registry == nullptr)
        return;
    const ClassID classID = object->GetClassID();
    if (!registry->ClassHandles(classID, message.index))
        return;
    if (MessageHandler handler = registry->FindHandler(classID, message.index))
        handler(object, message.index, payload);
}

// Works from a snapshot of ids, because a handler may destroy or deactivate game objects that are
// still to come. Each id is looked up and tested again just before sending, so if the handler for
// id 10 destroys id 12, the latter is skipped. Objects activated during the broadcast are not
// added. The set yields ascending ids, and every receiver is handed the same payload object.
void BroadcastToActiveGameObjects(const InternalMessageId& message, MessagePayload& payload)
{
    LabeledArray<Object*> all{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::GameObject, &all, false);
    std::set<InstanceID> active;
    for (Object* object : all)
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            active.insert(object->GetInstanceID());
    for (InstanceID id : active)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindInstanceID(id));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendInternalMessage(message, payload);
    }
}
