#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildStage.h"

namespace OrvaneEngine {
class Object;
class Transform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// What the canvas rebuild registry queues. Script classes carry no C++
// virtual table, so an element inherits this small base next to its script
// base and hands it the table of its operations:
//
//   class Meter : public CanvasBehaviour, public ICanvasRebuildable {
//       Meter() : ICanvasRebuildable(kRebuildOperations, this) {}
//       ...
//   };
//
// The engine object, when the element is one, is given so the registry can
// skip the element once that object died.
class ICanvasRebuildable {
public:
    struct Operations {
        // Does the work of one stage; an element ignores stages it has no
        // work in.
        void (*rebuild)(ICanvasRebuildable* self, CanvasRebuildStage stage) = nullptr;
        // For ordering and as the context of error reports; may be null.
        Transform* (*getTransform)(ICanvasRebuildable* self) = nullptr;
        // True once the element's engine object was destroyed.
        bool (*isDestroyed)(ICanvasRebuildable* self) = nullptr;
    };

    void Rebuild(CanvasRebuildStage stage) { m_RebuildOperations->rebuild(this, stage); }
    Transform* GetTransform() { return m_RebuildOperations->getTransform(this); }
    bool IsDestroyed() { return m_RebuildOperations->isDestroyed(this); }
    // The engine object this element is, or null when it is none.
    Object* EngineObject() const { return m_EngineObject; }

protected:
    ICanvasRebuildable(const Operations& operations, Object* engineObject)
        : m_RebuildOperations(&operations), m_EngineObject(engineObject)
    {
    }
    ~ICanvasRebuildable() = default;

private:
    const Operations* m_RebuildOperations;
    Object* m_EngineObject;
};

}  // namespace OrvaneEngine::CanvasUI
