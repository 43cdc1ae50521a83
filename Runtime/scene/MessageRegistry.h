#pragma once

#include <array>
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
namespace message_registry_detail {

// Concrete component classes with ids of 64 or more, given bits of their own.
inline constexpr ClassID kHighComponentClasses[] = {
    ClassIDs::MeshCollider,      ClassIDs::BoxCollider,        ClassIDs::EdgeCollider2D,
    ClassIDs::ConstantForce,     ClassIDs::AudioListener,      ClassIDs::AudioSource,
    ClassIDs::Animator,          ClassIDs::TrailRenderer,      ClassIDs::TextMesh,
    ClassIDs::Light,             ClassIDs::Animation,          ClassIDs::ScriptBehaviour,
    ClassIDs::Projector,         ClassIDs::LineRenderer,       ClassIDs::Halo,
    ClassIDs::LensFlare,         ClassIDs::FlareLayer,         ClassIDs::GUILayer,
    ClassIDs::SphereCollider,    ClassIDs::CapsuleCollider,    ClassIDs::SkinnedMeshRenderer,
    ClassIDs::FixedJoint,        ClassIDs::CharacterController, ClassIDs::CharacterJoint,
    ClassIDs::SpringJoint,       ClassIDs::WheelCollider,      ClassIDs::ConfigurableJoint,
    ClassIDs::TerrainCollider,   ClassIDs::WindZone,           ClassIDs::Cloth,
    ClassIDs::NavMeshAgent,      ClassIDs::ParticleSystem,     ClassIDs::ParticleSystemRenderer,
    ClassIDs::LODGroup,          ClassIDs::SpriteRenderer,     ClassIDs::CanvasRenderer,
    ClassIDs::Canvas,            ClassIDs::RectTransform,      ClassIDs::MeshParticleEmitter,
};
// Concrete component classes with ids below 64 (their bits are taken).
inline constexpr ClassID kLowComponentClasses[] = {
    ClassIDs::Transform,        ClassIDs::ParticleAnimator,  ClassIDs::EllipsoidParticleEmitter,
    ClassIDs::Camera,           ClassIDs::MeshRenderer,      ClassIDs::ParticleRenderer,
    ClassIDs::MeshFilter,       ClassIDs::Skybox,            ClassIDs::Rigidbody2D,
    ClassIDs::Rigidbody,        ClassIDs::CircleCollider2D,  ClassIDs::HingeJoint,
    ClassIDs::PolygonCollider2D, ClassIDs::BoxCollider2D,
};

inline constexpr uint32_t kClassSetTableSize = 256;

consteval std::array<uint8_t, kClassSetTableSize> MakeClassSetBits()
{
    std::array<uint8_t, kClassSetTableSize> bits{};
    bool taken[64] = {};
    for (uint32_t id = 0; id < kClassSetTableSize; ++id)
        bits[id] = static_cast<uint8_t>(id & 63);
    for (ClassID low : kLowComponentClasses)
        taken[low] = true;
    uint32_t next = 0;
    for (ClassID high : kHighComponentClasses) {
        while (next < 64 && taken[next])
            ++next;
        if (next == 64)
            break;
        bits[static_cast<uint32_t>(high)] = static_cast<uint8_t>(next);
        taken[next] = true;
    }
    return bits;
}

inline constexpr std::array<uint8_t, kClassSetTableSize> kClassSetBits = MakeClassSetBits();

}  // namespace message_registry_detail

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
        const bool had = (m_Support[bit >> 6] & flag) != 0;
        if (had == handles)
            return;
        m_Support[bit >> 6] = handles ? (m_Support[bit >> 6] | flag) : (m_Support[bit >> 6] & ~flag);
        CountSupport(classID, messageIndex, handles ? 1 : -1);
    }

    // A class's bit in a 64-bit class set. Ids below 64 are their own bits,
    // the engine's other component classes take the bits that no component
    // class below 64 uses, and every other id shares the bit of its low six
    // bits: a set may answer "maybe" for a class it does not hold, never "no"
    // for one it holds, and the components found together on game objects
    // (transforms, renderers, colliders, bodies, scripts, ...) never share.
    static uint64_t ClassSetBit(ClassID classID) { return uint64_t{1} << ClassSetIndex(classID); }
    static uint32_t ClassSetIndex(ClassID classID)
    {
        const uint32_t id = static_cast<uint32_t>(classID);
        return id < kClassSetTableSize ? kClassSetBits[id] : (id & 63);
    }
    // The set of the classes whose support bit for the message is raised now
    // (0 for indices outside the table). No component of a game object whose
    // own class set shares no bit with it handles the message.
    uint64_t SupportingClassSet(int32_t messageIndex) const
    {
        return static_cast<uint32_t>(messageIndex) < static_cast<uint32_t>(m_MessageCount)
                   ? m_SupportingClasses[messageIndex]
                   : 0;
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
    static constexpr uint32_t kClassSetTableSize = message_registry_detail::kClassSetTableSize;
    static constexpr const std::array<uint8_t, kClassSetTableSize>& kClassSetBits =
        message_registry_detail::kClassSetBits;

    // Keeps SupportingClassSet up to date when a support bit is raised (+1)
    // or cleared (-1).
    void CountSupport(ClassID classID, int32_t messageIndex, int delta)
    {
        const uint32_t index = ClassSetIndex(classID);
        uint16_t& count = m_SupportCounts[static_cast<size_t>(messageIndex) * 64 + index];
        count = static_cast<uint16_t>(count + delta);
        const uint64_t bit = uint64_t{1} << index;
        m_SupportingClasses[messageIndex] = count == 0 ? (m_SupportingClasses[messageIndex] & ~bit)
                                                       : (m_SupportingClasses[messageIndex] | bit);
    }

    LabeledArray<InternalMessageInfo> m_Messages;
    LabeledArray<MessageHandlerTable> m_Tables;
    LabeledArray<uint64_t> m_Support;
    // Per message, the class set of its supporting classes, and how many
    // supporting classes each of the set's 64 bits stands for (message * 64 + bit).
    LabeledArray<uint64_t> m_SupportingClasses;
    LabeledArray<uint16_t> m_SupportCounts;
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
