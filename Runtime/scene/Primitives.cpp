/*
 * Builds a ready-made game object from a constant table: the type picks a row, and the row gives
 * the name, collider class, built-in mesh and collider treatment. CreatePrimitive creates the
 * object with its components, then runs three helpers that look those components up again by
 * class. The mesh goes in before the collider step, because a collider that is reset there fits
 * itself to that mesh. A script entry point at the end wraps the result for scripts.
 */
#include "Runtime/scene/Primitives.h"

#include <cstdint>
#include <iterator>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"

namespace {

// How a primitive's collider is fitted once its mesh is set.
enum class ColliderSetup {
    // The collider keeps its defaults.
    None,
    // A capsule of height 2.
    CapsuleHeight,
    // Reset and awakened again, which fits it to the mesh just assigned.
    ResetAndAwake,
};

struct PrimitiveRow {
    const char* name;
    const char* colliderClass;
    const char* builtinMesh;
    ColliderSetup setup;
};

// Indexed directly by the PrimitiveType value, so the row order must follow that enum: type 3
// reads the fourth row, Cube.
constexpr PrimitiveRow kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", ColliderSetup::None},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", ColliderSetup::CapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", ColliderSetup::CapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", ColliderSetup::ResetAndAwake},
    {"Plane", "MeshCollider", "New-Plane.fbx", ColliderSetup::ResetAndAwake},
    {"Quad", "MeshCollider", "Quad.fbx", ColliderSetup::ResetAndAwake},
};

constexpr float kPrimitiveCapsuleHeight = 2.0f;

void AssignBuiltinMesh(GameObject& gameObject, const char* meshName)
{
    Object* mesh = BuiltinResourcesInstance().Get(ClassIDs::Mesh, meshName);
    // Instance id 0 stands for no mesh, so a failed lookup clears the reference instead of
    // stopping the creation.
    if (auto* filter = dynamic_cast<MeshFilter*>(gameObject.QueryComponentDerived(ClassIDs::MeshFilter)))
        filter->SetMeshReference(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

void SetUpCollider(GameObject& gameObject, ColliderSetup setup)
{
    Component* collider = gameObject.QueryComponentDerived(ClassIDs::Collider);
    if (collider == nullptr)
        return;
    switch (setup) {
    case ColliderSetup::None:
        break;
    case ColliderSetup::CapsuleHeight:
        // Without a physics interface the capsule keeps the height it was created with, and the
        // primitive is still completed.
        if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider))
            if (IPhysics* physics = PhysicsInterface())
                physics->SetCapsuleColliderHeight(*capsule, kPrimitiveCapsuleHeight);
        break;
    case ColliderSetup::ResetAndAwake:
        collider->Reset();
        collider->ScriptReset();
        collider->OnAwake(0);
        break;
    }
}

void AssignDefaultMaterial(GameObject& gameObject)
{
    auto* renderer = dynamic_cast<Renderer*>(gameObject.QueryComponentDerived(ClassIDs::Renderer));
    if (renderer == nullptr)
        return;
    Material* material = Material::GetDefaultDiffuse();
    // Slot 0 must exist before a material can be put into it, and a renderer that already has
    // slots keeps their count.
    if (renderer->GetMaterialCount() == 0)
        renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(material));
}

}  // namespace

GameObject* CreatePrimitive(int type)
{
    // The type comes straight from scripts as a plain integer, so both ends are checked before it
    // indexes the table; 6 and -1 both give null.
    if (type < 0 || type >= static_cast<int>(std::size(kPrimitives)))
        return nullptr;
    const PrimitiveRow& row = kPrimitives[type];
    GameObject* gameObject = CreateGameObject(row.name, {"MeshFilter", row.colliderClass, "MeshRenderer"});
    if (gameObject == nullptr)
        return nullptr;
    AssignBuiltinMesh(*gameObject, row.builtinMesh);
    SetUpCollider(*gameObject, row.setup);
    AssignDefaultMaterial(*gameObject);
    return gameObject;
}

namespace {

ScriptObject* GameObject_CreatePrimitive(int32_t type)
{
    return ObjectToScriptWrapper(CreatePrimitive(type));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.GameObject::CreatePrimitive", &GameObject_CreatePrimitive);
