#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/physics/IRaycast.h"

// The physics module's ray-cast service over the main scene's shapes.
//
// BatchIntersect may run on several job threads at once: the scene queries
// and the bounds work run side by side, and only the shapes' own ray tests
// take the service's lock, one test at a time across all threads. The lock is
// a count of holders and waiters with a semaphore the waiters sleep on; when
// the semaphore cannot be made ("Failed to open a semaphore (errno:N)" is
// logged) the lock is a plain mutex instead, never no lock at all.
class PhysXRaycast final : public IRaycast {
public:
    // How the lock's semaphore is made: sem_init's form (tests make it fail).
    using SemaphoreInit = int (*)(sem_t* semaphore, int shared, unsigned value);

    explicit PhysXRaycast(SemaphoreInit makeSemaphore = &sem_init);
    ~PhysXRaycast() override;
    PhysXRaycast(const PhysXRaycast&) = delete;
    PhysXRaycast& operator=(const PhysXRaycast&) = delete;

    int BatchIntersect(const RaycastSegment* segments, int count, BatchedRaycastResult* results, uint32_t layerMask,
                       bool staticOnly) override;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastServiceHit& hit) override;

    // Whether the lock sleeps on its semaphore (false: on the fallback mutex).
    bool HasSemaphore() const { return m_HasSemaphore; }

private:
    void Lock();
    void Unlock();

    std::atomic<int32_t> m_Count{0};
    sem_t m_Semaphore;
    bool m_HasSemaphore;
    std::mutex m_Fallback;
};

// The module's start-up and clean-up of the service: made and registered as
// the process-wide IRaycast, then deleted and unregistered.
void CreateRaycastService();
void DestroyRaycastService();
