/*
 * Feeds the scene's wind to a tree's mesh renderer just before it is drawn. InitializeTreeClass
 * must run first: it stores the property id and registers the message handler, which casts the
 * receiver to Tree and forwards to OnWillRenderObject. That method samples the wind at the
 * renderer's world bounds, turns it into local space and writes it to the renderer's property
 * block. The id is the only state shared between these steps.
 */
#include "Runtime/terrain/Tree.h"

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

// The id of "_Wind", looked up once by the class's initialise callback.
int32_t g_WindPropertyID = ShaderPropertyID::kNone;

void HandleTreeWillRenderObject(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* tree = dynamic_cast<Tree*>(receiver))
        tree->OnWillRenderObject();
}

}  // namespace

Tree::Tree(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID Tree::GetClassID() const { return ClassIDs::Tree; }

void Tree::OnWillRenderObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    // The query matches the exact class, which is what makes the static_cast valid.
    auto* renderer = gameObject != nullptr
                         ? static_cast<MeshRenderer*>(gameObject->QueryComponentExact(ClassIDs::MeshRenderer))
                         : nullptr;
    if (renderer == nullptr)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    const Vector4f wind = ComputeTotalWindForce(GetWindZoneList(), bounds);
    const Transform* transform = gameObject->GetTransform();
    const Vector3f world(wind.x, wind.y, wind.z);
    // The conjugate of a unit rotation is its inverse, so this takes a world direction to local
    // space; without a transform the world direction is used.
    const Vector3f local =
        transform != nullptr ? RotateVectorByQuat(Conjugate(transform->GetRotation()), world) : world;
    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Clearing first keeps repeated draws from piling up entries. The hash is refreshed last, once
    // the contents are final.
    block.Clear();
    const float value[4] = {local.x, local.y, local.z, wind.w};
    block.AddVector(g_WindPropertyID, value);
    renderer->UpdatePropertyBlockHash();
}

void DeclareTreeClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Tree, ClassIDs::Component, "Tree", sizeof(Tree), &ProduceObject<Tree>, false,
                           ComponentCallbackTraitsOf<Tree>());
}

void InitializeTreeClass()
{
    g_WindPropertyID = ShaderPropertyID::FromName("_Wind");
    RegisterMessageHandler(ClassIDs::Tree, kOnWillRenderObject, &HandleTreeWillRenderObject, kPayloadNone);
}
