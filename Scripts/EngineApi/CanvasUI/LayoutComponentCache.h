#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

namespace OrvaneEngine {
class Component;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The layout components of each rect, looked up once per layout rebuild.
// The two passes and the size queries of one rebuild ask for the same rects'
// components several times (measure and arrange, per axis, the groups'
// child sizes and opt-out checks); while a rebuild runs, the first ask
// collects the rect's components that implement a layout interface, with
// their class answers, and later asks read that.
//
// What may change during a rebuild is read live: whether a behaviour is
// enabled and active is asked on every use. Adding or removing a layout
// component makes the component ask for a layout (enable and disable do),
// and any layout request during a rebuild forgets what was collected, so
// later asks collect again. Everything is forgotten when the outermost
// rebuild ends. Entries already handed out stay readable until then. After
// warm-up nothing allocates. Main thread only.
class LayoutComponentCache {
public:
    struct Entry {
        Component* component;
        LayoutOperations::ClassInfo info;
    };
    // A rect's entries: Of(i) for i below count, in component order.
    struct Range {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    // Marks a rebuild as running while it lives; rebuilds may nest.
    class RebuildScope {
    public:
        RebuildScope();
        ~RebuildScope();
        RebuildScope(const RebuildScope&) = delete;
        RebuildScope& operator=(const RebuildScope&) = delete;
    };

    // A rebuild runs, so RangeOf may be asked.
    static bool IsActive();
    // The rect's layout components (rect not null nor destroyed); only while
    // a rebuild runs.
    static Range RangeOf(RectTransform* rect);
    static const Entry& At(Range range, uint32_t index);
    // Later asks collect again (no effect outside a rebuild).
    static void Forget();

private:
    struct Slot {
        RectTransform* rect = nullptr;
        uint32_t stamp = 0;
        Range range;
    };

    static LayoutComponentCache& Instance() { return s_Cache; }
    static LayoutComponentCache s_Cache;
    Range Collect(RectTransform* rect);
    Slot& SlotFor(RectTransform* rect);
    void Grow();

    int32_t m_Depth = 0;
    // Slots of an older stamp are empty.
    uint32_t m_Stamp = 1;
    uint32_t m_Used = 0;
    std::vector<Slot> m_Slots;
    std::vector<Entry> m_Entries;
};

}  // namespace OrvaneEngine::CanvasUI
