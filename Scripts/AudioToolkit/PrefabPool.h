#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace AudioToolkit {

// The instances of one template: in use or parked (deactivated under an
// inactive parking object named kParkingPrefix + the template's name).
// Made by PoolController, one per template game object.
class PrefabPool : public System::Object {
public:
    static constexpr const char* kParkingPrefix = "Pool: ";

    // Every instance the pool made and still has, parked or in use; created
    // on first use.
    System::Collections::Generic::List<PoolableObject*>* instances = nullptr;
    // The template's PoolableObject.
    PoolableObject* templateObject = nullptr;
    // Created on first use.
    OrvaneEngine::Transform* parkingParent = nullptr;

    static PrefabPool* New(PoolableObject* templateObject);

    // A parked instance made available at the pose (the template's own
    // position and rotation for a null one), or a new instance while the
    // pool holds fewer than the template's poolLimit; else null.
    OrvaneEngine::GameObject* Take(const OrvaneEngine::Vector3* position, const OrvaneEngine::Quaternion* rotation);
    // Makes one instance and parks it.
    void PreloadOne();
    // Parks every instance in use; their number.
    int32_t ReturnAll();
    // The instances, parked ones when asked.
    Array<PoolableObject*>* ListAll(bool includeParked);
    void Remove(PoolableObject* poolable);
    int32_t Count();
    OrvaneEngine::Transform* GetParkingParent();

    // Parks the instance (true) or makes it available for use (false).
    void SetAvailable(PoolableObject* poolable, bool available);

private:
    // Drops instances destroyed without the pool hearing of it.
    void ForgetLost();
    PoolableObject* CreateInstance(const OrvaneEngine::Vector3* position, const OrvaneEngine::Quaternion* rotation);
    void Deactivate(OrvaneEngine::GameObject* go, PoolableObject* settings, bool switchOff);
    void Activate(OrvaneEngine::GameObject* go, PoolableObject* settings);
};

}  // namespace AudioToolkit
