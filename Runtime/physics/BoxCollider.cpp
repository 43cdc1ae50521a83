#include "Runtime/physics/BoxCollider.h"

#include "Runtime/core/math/AABB.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID BoxCollider::GetClassID() const
{
    return ClassIDs::BoxCollider;
}

void BoxCollider::BuildShape(Rigidbody*) { ReleaseShape(); }

bool BoxCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void BoxCollider::OnTransformChanged(int32_t mask) { OnTransformChangedBase(mask); }

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f();
}

void BoxCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const Renderer* renderer = dynamic_cast<const Renderer*>(gameObject->QueryComponentDerived(ClassIDs::Renderer));
    AABB bounds;
    if (renderer == nullptr || !renderer->GetLocalBounds(bounds))
        return;
    m_Center = bounds.m_Center;
    m_Size = Vector3f(bounds.m_Extent.x * 2.0f, bounds.m_Extent.y * 2.0f, bounds.m_Extent.z * 2.0f);
}

void DeclareBoxColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::BoxCollider, ClassIDs::Collider, "BoxCollider", sizeof(BoxCollider),
                           &ProduceObject<BoxCollider>, false);
}
