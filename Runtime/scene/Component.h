#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/TaggedPPtr.h"

class GameObject;
class InternalMessageId;
struct MessagePayload;

// Why a component is being deactivated.
enum DeactivationMode : int32_t {
    kNormalDeactivate = 0,
    kWillDestroySingleComponent = 2,
    kWillDestroyGameObject = 3,
};

// Base of everything attached to a game object (ClassID 2). A component belongs
// to at most one game object and refers back to it; it is detached (null game
// object) until it is attached and again after it is removed.
class Component : public EditorExtension {
public:
    Component(MemoryLabel label, ObjectCreationMode mode);

    // ---- Object operations ----

    // Resolves the game object reference.
    void OnAwake(int32_t mode) override;
    // The back-link check: a component whose game object does not list it is
    // attached to it again.
    void CheckConsistency() override;
    // The back-link check itself: when the game object does not list this
    // component, reports it and attaches the component, awakened and
    // announced as an added component, or (awaken off) only linked, for
    // objects that are awakened afterwards anyway.
    void AttachToUnlistingGameObject(bool awaken);
    // The game object's name; the class name when detached.
    const char* GetName() const override;
    // Renames the game object; nothing when detached.
    void SetName(const char* name) override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Component operations (in this order; Behaviour continues after them) ----

    // Internal-message bits this component wants its game object to know about; 0 here.
    virtual uint32_t GetMessageMask();
    // Told the game object's new message mask after it changed; nothing here.
    virtual void OnMessageMaskChanged(uint32_t mask);
    // The component is about to be destroyed, alone or with its game object.
    virtual void WillDestroyGameObject();
    // The game object stops being active in hierarchy, or this component of an
    // active game object is about to be destroyed (see DeactivationMode).
    virtual void Deactivate(int32_t mode);

    // ---- Game object ----

    // The owning game object (resolved on first use); null when detached.
    GameObject* GetGameObjectPtr() const
    {
        return m_GameObject.IsResolved() ? m_GameObject.GetResolvedOrNull() : ResolveGameObject();
    }
    // Precondition: attached.
    GameObject& GetGameObject() const { return *GetGameObjectPtr(); }
    InstanceID GetGameObjectInstanceID() const;
    bool IsAttached() const { return !m_GameObject.IsNull(); }
    // The game object when its link is already resolved, else null (never
    // resolves; for walks that fetch ahead).
    const GameObject* GetResolvedGameObjectOrNull() const { return m_GameObject.GetResolvedOrNull(); }
    // Sets the back link only; the game object's list is not touched.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject.SetObject(gameObject); }
    void SetGameObjectInstanceIDInternal(InstanceID id) { m_GameObject.SetInstanceID(id); }

    // Sends the message to the owning game object; nothing when detached.
    void SendInternalMessage(const InternalMessageId& message, MessagePayload& payload);

private:
    GameObject* ResolveGameObject() const;

    // The owning game object as "m_GameObject"; left out under kSkipHierarchyLinks.
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    mutable TaggedPPtr<GameObject> m_GameObject;
};

// The callback traits (Object::AddClassRecord) of component classes: which
// of the component callbacks a class leaves as Component's own, which do
// nothing, so that walks over many components may leave them out. A class
// recorded without traits has every callback made.
enum ComponentCallbackTraits : uint8_t {
    kKeepsComponentWillDestroyGameObject = 1u << 0,
};

// The traits of component class T, read off its declarations: a callback is
// Component's own when no class from Component down to T declares it again
// (its member pointer then still names Component's). The class must answer
// its own class id, the id its traits are recorded under.
template <class T>
constexpr uint8_t ComponentCallbackTraitsOf()
{
    static_assert(std::is_base_of_v<Component, T>);
    uint8_t traits = 0;
    if constexpr (std::is_same_v<decltype(&T::WillDestroyGameObject), void (Component::*)()>)
        traits |= kKeepsComponentWillDestroyGameObject;
    return traits;
}

// Register callback: ("Component", 2, base EditorExtension, concrete).
void DeclareComponentClass();
