/*
 * Registers the neighbouring camera with the FlareManager when the component enters its managers
 * and removes it when the component leaves. Both ways look the camera up afresh through the game
 * object.
 */
#include "Runtime/rendering/FlareLayer.h"

#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/scene/GameObject.h"

namespace {

const Camera* CameraOf(const FlareLayer& layer)
{
    GameObject* go = layer.GetGameObjectPtr();
    return go != nullptr ? static_cast<const Camera*>(go->QueryComponentExact(ClassIDs::Camera)) : nullptr;
}

}  // namespace

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID FlareLayer::GetClassID() const { return ClassIDs::FlareLayer; }

void FlareLayer::AddToManager() { FlareManager::Get().AddCamera(CameraOf(*this)); }

void FlareLayer::RemoveFromManager()
{
    // Does not use Get, which would create a manager just to remove a camera from it.
    if (FlareManager* flares = FlareManager::Existing())
        flares->RemoveCamera(CameraOf(*this));
}

void DeclareFlareLayerClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::FlareLayer, ClassIDs::Behaviour, "FlareLayer", sizeof(FlareLayer),
                           &ProduceObject<FlareLayer>, false, ComponentCallbackTraitsOf<FlareLayer>());
}
