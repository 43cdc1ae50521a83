#pragma once

#include <cstdint>

class NxActor;
class NxController;
class NxScene;
class NxUserAllocator;
struct NxControllerDesc;

// Creates, keeps and releases character controllers. The manager, its list
// and its controllers live in memory of the allocator it was made over; the
// controllers' actors belong to their scenes. Main thread only.
class NxControllerManager {
public:
    // A capsule controller in the scene with its actor, or null for another
    // type, an invalid descriptor or an actor the scene refuses.
    NxController* createController(NxScene* scene, const NxControllerDesc& desc);
    // Releases the controller and its actor.
    void releaseController(NxController& controller);
    uint32_t getNbControllers() const { return m_Count; }
    NxController* getController(uint32_t index) const;
    // Releases every controller.
    void purgeControllers();
    // Nothing to catch up on: moves take effect at once.
    void updateControllers() {}
    NxUserAllocator& getAllocator() const { return m_Allocator; }

    // Inside the kit: the controller whose actor this is, or null.
    NxController* controllerOf(const NxActor& actor) const;

private:
    friend NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
    friend void NxReleaseControllerManager(NxControllerManager* manager);
    explicit NxControllerManager(NxUserAllocator& allocator) : m_Allocator(allocator) {}
    ~NxControllerManager();

    NxUserAllocator& m_Allocator;
    NxController** m_Controllers = nullptr;  // grown with the allocator's realloc
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
};

// A manager over the allocator (which must outlive it); null without one.
NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
// Releases the manager with every controller it still holds.
void NxReleaseControllerManager(NxControllerManager* manager);
