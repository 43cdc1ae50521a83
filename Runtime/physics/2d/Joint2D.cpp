/*
 * Keeps one Box2D joint in step with a component's serialized fields. Waking, joining the managers
 * and explicit rebuilds all go through Recreate, which destroys the old joint and calls the
 * subclass's Create; that fills its definition and returns to CreateJointFromDefinition for the
 * shared part. m_Joint is the state all of these paths share: null means there is nothing to
 * destroy. The world is looked up at each use, because it may be gone before the component is.
 */
#include "Runtime/physics/2d/Joint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/2d/Physics2DModule.h"
#include "Runtime/scene/GameObject.h"

namespace {

// Wake modes that rebuild the joint: the default one and those with this bit.
constexpr int32_t kWakeFromCodeBit = 4;

// The body of the Rigidbody2D, created when it has none.
b2Body* CreatedBodyOf(Rigidbody2D& rigidbody)
{
    // The body is requested before each use, so a joint can be built before its Rigidbody2D has
    // made one. The result can still be null, which CreateJointFromDefinition checks.
    rigidbody.CreateBody();
    return rigidbody.GetBody();
}

}  // namespace

Joint2D* Joint2DOf(const b2Joint* joint)
{
    // CreateJointFromDefinition stores the component's address here; a joint whose user data was
    // left at zero yields null.
    return reinterpret_cast<Joint2D*>(const_cast<b2Joint*>(joint)->GetUserData().pointer);
}

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Joint2D::~Joint2D()
{
    // Joints outlive their world only when the module has stopped.
    if (m_Joint != nullptr && GetPhysics2DWorld() != nullptr)
        GetPhysics2DWorld()->DestroyJoint(m_Joint);
}

ClassID Joint2D::GetClassID() const { return ClassIDs::Joint2D; }

void Joint2D::Reset()
{
    Behaviour::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

template <class TransferT>
void Joint2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.AlignTo4();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

void Joint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Joint2D::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Joint2D::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // Only the object reference matters for remapping, so the bool and its padding are not
    // visited.
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

void Joint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- life cycle ------------------------------------------------------------------------

void Joint2D::OnAwake(int32_t mode)
{
    // This must be read before the base call, which may run AddToManager and thus Recreate. For a
    // component joining during a mode 0 wake it is false here and true afterwards, so the second
    // build is skipped; one already added is rebuilt, as its fields may have changed.
    const bool wasAdded = IsAddedToManager();
    Behaviour::OnAwake(mode);
    // Joining the managers just built the joint from the same fields.
    const bool builtJustNow = !wasAdded && IsAddedToManager();
    if ((mode == 0 || (mode & kWakeFromCodeBit) != 0) && !builtJustNow)
        Recreate(false);
}

void Joint2D::Deactivate(int32_t mode)
{
    // Destroying comes first, while it is still known whether saved angles should go. The later
    // Destroy(false) from RemoveFromManager then finds no joint, and so saves no angle again.
    Destroy(mode == kWillDestroySingleComponent || mode == kWillDestroyGameObject);
    Behaviour::Deactivate(mode);
}

void Joint2D::AddToManager() { Recreate(false); }

void Joint2D::RemoveFromManager() { Destroy(false); }

bool Joint2D::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Joint2D::Destroy(bool /*forget*/)
{
    if (m_Joint == nullptr)
        return;
    // Without a world there is no joint left to free, but the pointer is still cleared so that
    // nothing reads it afterwards.
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::Recreate(bool forget)
{
    // Destroy runs even when the joint is not to be rebuilt, so calling this on a disabled
    // component simply removes its joint.
    Destroy(forget);
    if (IsGameObjectActive() && GetEnabled())
        Create();
}

// ---- the bodies ------------------------------------------------------------------------

b2Body* Joint2D::GetOwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* own = gameObject != nullptr
                    ? static_cast<Rigidbody2D*>(gameObject->QueryComponentExact(ClassIDs::Rigidbody2D))
                    : nullptr;
    return own != nullptr ? CreatedBodyOf(*own) : nullptr;
}

b2Body* Joint2D::GetConnectedBody() const
{
    if (Rigidbody2D* connected = m_ConnectedRigidBody.Resolve())
        return CreatedBodyOf(*connected);
    // An unset reference and one that no longer resolves are treated alike: the joint is then
    // pinned to the world.
    return GetPhysics2DGroundBody();
}

void Joint2D::WarnRefused(const CoreString& message) const
{
    ReportLogEntry(message.c_str(), 0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0);
}

void Joint2D::CreateJointFromDefinition(b2JointDef& definition)
{
    // The old joint must already be gone, as Recreate ensures, because m_Joint is overwritten
    // below. The activity test also proves that a game object exists before GetGameObject is used.
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || !IsGameObjectActive())
        return;
    // Checked apart from the body lookup so that a missing component is reported, while a body
    // that merely could not be created ends the build silently.
    if (GetGameObject().QueryComponentExact(ClassIDs::Rigidbody2D) == nullptr) {
        WarnRefused(PrintfToString("Cannot create 2D joint on '%s' as it has no Rigidbody2D.\n",
                                   GetGameObject().GetName()));
        return;
    }
    b2Body* own = GetOwnBody();
    b2Body* connected = GetConnectedBody();
    if (own == nullptr || connected == nullptr)
        return;
    // Box2D requires two different bodies. This happens when the connected Rigidbody2D is the one
    // on the joint's own game object.
    if (own == connected) {
        WarnRefused(PrintfToString("Cannot create 2D joint on '%s' as it connects to itself.\n",
                                   GetGameObject().GetName()));
        return;
    }
    // The subclass has filled in only its own settings; these shared fields must be set before
    // CreateJoint, which copies them out of the definition.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.bodyA = own;
    definition.bodyB = connected;
    definition.collideConnected = m_CollideConnected;
    m_Joint = world->CreateJoint(&definition);
    if (m_Joint == nullptr)
        return;
    // Creating a joint does not wake its bodies, and sleeping ones would not respond to the new
    // constraint.
    own->SetAwake(true);
    connected->SetAwake(true);
}

void DeclareJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Joint2D, ClassIDs::Behaviour, "Joint2D", sizeof(Joint2D), &ProduceNothing, true);
}
