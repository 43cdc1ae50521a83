#include "Platform/PhysicsKit/NxControllerManager.h"

#include <algorithm>
#include <new>

#include "Platform/PhysicsKit/NxCapsuleController.h"
#include "Platform/PhysicsKit/NxControllerDesc.h"
#include "Platform/PhysicsKit/NxUserAllocator.h"

NxControllerManager::~NxControllerManager()
{
    purgeControllers();
    m_Allocator.free(m_Controllers);
}

NxController* NxControllerManager::createController(NxScene* scene, const NxControllerDesc& desc)
{
    if (scene == nullptr || desc.getType() != NxControllerCapsule || !desc.isValid())
        return nullptr;
    if (m_Count == m_Capacity) {
        const uint32_t capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
        void* grown = m_Allocator.realloc(m_Controllers, capacity * sizeof(NxController*));
        if (grown == nullptr)
            return nullptr;
        m_Controllers = static_cast<NxController**>(grown);
        m_Capacity = capacity;
    }
    void* memory = m_Allocator.malloc(sizeof(NxCapsuleController));
    if (memory == nullptr)
        return nullptr;
    NxCapsuleController* controller =
        NxCapsuleController::create(*this, *scene, static_cast<const NxCapsuleControllerDesc&>(desc), memory);
    if (controller == nullptr) {
        m_Allocator.free(memory);
        return nullptr;
    }
    m_Controllers[m_Count++] = controller;
    return controller;
}

void NxControllerManager::releaseController(NxController& controller)
{
    NxController** const end = m_Controllers + m_Count;
    NxController** const it = std::find(m_Controllers, end, &controller);
    if (it == end)
        return;
    std::copy(it + 1, end, it);
    --m_Count;
    controller.~NxController();
    m_Allocator.free(&controller);
}

NxController* NxControllerManager::getController(uint32_t index) const
{
    return index < m_Count ? m_Controllers[index] : nullptr;
}

void NxControllerManager::purgeControllers()
{
    while (m_Count > 0)
        releaseController(*m_Controllers[m_Count - 1]);
}

NxController* NxControllerManager::controllerOf(const NxActor& actor) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Controllers[i]->getActor() == &actor)
            return m_Controllers[i];
    return nullptr;
}

NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->malloc(sizeof(NxControllerManager));
    return memory != nullptr ? new (memory) NxControllerManager(*allocator) : nullptr;
}

void NxReleaseControllerManager(NxControllerManager* manager)
{
    if (manager == nullptr)
        return;
    NxUserAllocator& allocator = manager->m_Allocator;
    manager->~NxControllerManager();
    allocator.free(manager);
}
