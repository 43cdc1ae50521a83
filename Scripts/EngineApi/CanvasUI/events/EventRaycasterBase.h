#pragma once

#include <cstdint>
#include <limits>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"

namespace OrvaneEngine {
class Camera;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class PointerEventInfo;

// A component that turns one pointer position into ray-cast hits for the
// event system. It is registered with EventRaycasterRegistry exactly while
// it is enabled.
//
// Script classes carry no C++ virtual table: a subclass hands its base the
// table of its own operations, which the public members below call.
class EventRaycasterBase : public CanvasBehaviour {
public:
    using HitList = System::Collections::Generic::List<UIRaycastHit>;

    static constexpr int32_t kLowestPriority = std::numeric_limits<int32_t>::min();

    // The overridable operations in slot order; a null entry keeps the
    // base's answer: no hits, no camera, the lowest priorities.
    struct Operations {
        void (*castRay)(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits) = nullptr;
        Camera* (*castCamera)(EventRaycasterBase* self) = nullptr;
        int32_t (*sortOrderPriority)(EventRaycasterBase* self) = nullptr;
        int32_t (*renderOrderPriority)(EventRaycasterBase* self) = nullptr;
    };

    // Appends this raycaster's hits for the pointer to the list.
    void CastRay(PointerEventInfo* pointer, HitList* hits);
    // The camera the raycaster casts through; may be null.
    Camera* get_castCamera();
    [[deprecated("Please use sortOrderPriority and renderOrderPriority")]] int32_t get_legacyPriority() { return 0; }
    // kLowestPriority unless the subclass answers otherwise.
    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();

    // Registers and unregisters.
    void OnEnable();
    void OnDisable();

protected:
    explicit EventRaycasterBase(const Operations& operations) : m_Operations(&operations) {}

private:
    ORVANE_SCRIPT_ACCESS;
    const Operations* m_Operations;
};

}  // namespace OrvaneEngine::CanvasUI
