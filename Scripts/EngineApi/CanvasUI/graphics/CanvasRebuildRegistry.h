#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/ICanvasRebuildable.h"
#include "Scripts/EngineApi/CanvasUI/graphics/IndexedUniqueList.h"

namespace OrvaneEngine::CanvasUI {

// Brings every queued canvas element up to date once per frame, when the
// engine announces that canvases are about to render: layout stages first,
// parents before children, then the graphic stages. Created on first use,
// subscribed to the canvases' will-render event for the rest of the process.
// Main thread only; queues hold references and own nothing.
class CanvasRebuildRegistry {
public:
    using Queue = IndexedUniqueList<ICanvasRebuildable*>;

    static CanvasRebuildRegistry& Instance();

    // Accepted at any time, also during the layout stages.
    static void RegisterForLayoutRebuild(ICanvasRebuildable* element);
    // Refused with a logged error during the graphic stages.
    static void RegisterForGraphicRebuild(ICanvasRebuildable* element);
    // Layout queue first, then graphic queue; a queue whose stages are
    // running is left alone, with a logged error.
    static void UnregisterForRebuild(ICanvasRebuildable* element);
    static bool InLayoutRebuild();
    static bool InGraphicRebuild();

    // The will-render handler: runs all five stages.
    void RunRebuildPasses();

    // Read access for tests and tools.
    const Queue& LayoutQueue() const { return m_LayoutQueue; }
    const Queue& GraphicQueue() const { return m_GraphicQueue; }

    CanvasRebuildRegistry(const CanvasRebuildRegistry&) = delete;
    CanvasRebuildRegistry& operator=(const CanvasRebuildRegistry&) = delete;

private:
    CanvasRebuildRegistry();
    void RunStages(Queue& queue, CanvasRebuildStage first, CanvasRebuildStage last);

    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    Queue m_LayoutQueue;
    Queue m_GraphicQueue;
};

}  // namespace OrvaneEngine::CanvasUI
