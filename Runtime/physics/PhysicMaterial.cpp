/*
 * Turns friction and bounce fields into a kit material and keeps the two linked. Loaded data
 * changes only the fields, through TransferFields; OnAwake then creates or reloads the kit
 * material and finishes it with ApplyAnisotropy. When the physics manager names this material as
 * its default, OnAwake also copies the result into the scene's material 0. A kit material belongs
 * to one scene, so it must be released before that scene goes, and SetKitMaterial later puts its
 * successor in place.
 */
#include "Runtime/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsManager.h"

namespace {

constexpr int32_t kMaterialTypeVersion = 1;
constexpr int32_t kMaterialMetaFlags = 0x800;
// Below this length the friction direction turns anisotropy off.
constexpr float kMinimumAnisotropyLength = 0.1f;

}  // namespace

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

PhysicMaterial::~PhysicMaterial() { ReleaseKitMaterial(); }

ClassID PhysicMaterial::GetClassID() const { return ClassIDs::PhysicMaterial; }

bool PhysicMaterial::ReleaseMainThreadResources()
{
    ReleaseKitMaterial();
    return true;
}

void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    frictionDirection2 = Vector3f();
    frictionCombine = 0;
    bounceCombine = 0;
    dynamicFriction = 0.4f;
    staticFriction = 0.4f;
    bounciness = 0.0f;
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
}

void PhysicMaterial::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    NxMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    // Only the kit's value is limited: a bounciness of 1.5 reaches it as 1.0, while the field
    // keeps 1.5 and is saved that way.
    desc.restitution = std::clamp(bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = dynamicFriction2;
    desc.staticFrictionV = staticFriction2;
    desc.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    desc.flags = 0;
    desc.frictionCombineMode = frictionCombine;
    desc.restitutionCombineMode = bounceCombine;
    if (m_KitMaterial == nullptr) {
        m_KitMaterial = scene->createMaterial(desc);
        if (m_KitMaterial != nullptr)
            m_KitMaterialIndex = m_KitMaterial->getMaterialIndex();
    } else {
        // Reloading in place keeps the kit index, so shapes that already took the index stay
        // valid.
        m_KitMaterial->loadFromDesc(desc);
    }
    if (m_KitMaterial == nullptr)
        return;
    // Must come before the copy below, which reads the finished kit material back, direction and
    // flag included.
    ApplyAnisotropy();
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    if (manager != nullptr && manager->GetDefaultMaterial().GetInstanceID() == GetInstanceID())
        CopyToDefaultMaterial();
}

void PhysicMaterial::ApplyAnisotropy()
{
    const float length = std::sqrt(frictionDirection2.x * frictionDirection2.x +
                                   frictionDirection2.y * frictionDirection2.y +
                                   frictionDirection2.z * frictionDirection2.z);
    // A usable direction is scaled to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    // Only the anisotropy bit of the flags changes in either branch.
    if (length >= kMinimumAnisotropyLength) {
        m_KitMaterial->setDirOfAnisotropy(
            {frictionDirection2.x / length, frictionDirection2.y / length, frictionDirection2.z / length});
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() | NxMaterialAnisotropic);
    } else {
        m_KitMaterial->setDirOfAnisotropy({0.0f, 0.0f, 0.0f});
        m_KitMaterial->setFlags(m_KitMaterial->getFlags() & ~static_cast<uint32_t>(NxMaterialAnisotropic));
    }
}

void PhysicMaterial::CopyToDefaultMaterial() const
{
    NxScene* scene = GetPhysicsScene();
    if (m_KitMaterial == nullptr || scene == nullptr)
        return;
    // Material 0 receives a snapshot of the values, so a later change to this material needs
    // another call.
    NxMaterialDesc desc;
    m_KitMaterial->saveToDesc(desc);
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return;
    // Goes through the material's own scene, which must still exist. Clearing the pointer
    // afterwards makes a second call, such as the destructor's, do nothing.
    m_KitMaterial->getScene().releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
}

void PhysicMaterial::SetKitMaterial(NxMaterial* material, int32_t index)
{
    // The previous pointer is overwritten without a release; ResetSceneIfEmpty has already
    // released it by then.
    m_KitMaterial = material;
    m_KitMaterialIndex = index;
}

template <class TransferT>
void PhysicMaterial::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kMaterialTypeVersion);
    // The order of these calls is the field order in the data, for writing and reading alike.
    transfer.Transfer(dynamicFriction, "dynamicFriction", kMaterialMetaFlags);
    transfer.Transfer(staticFriction, "staticFriction", kMaterialMetaFlags);
    transfer.Transfer(bounciness, "bounciness", kMaterialMetaFlags);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}

void PhysicMaterial::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void PhysicMaterial::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void PhysicMaterial::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclarePhysicMaterialClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::PhysicMaterial, ClassIDs::NamedObject, "PhysicMaterial", sizeof(PhysicMaterial),
                           &ProduceObject<PhysicMaterial>, false);
}
