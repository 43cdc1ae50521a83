#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

namespace OrvaneEngine {
class Component;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The layout components and the child rects of each rect, looked up once
// per layout rebuild. The two passes and the size queries of one rebuild ask
// for the same rects' components and children several times (measure and
// arrange, per axis, the groups' child sizes and opt-out checks); while a
// rebuild runs, the first ask collects the rect's components that implement
// a layout interface, with their class answers, and (when it has any) its
// child rects in child order; later asks read that.
//
// What may change during a rebuild is read live: whether a behaviour is
// enabled and active is asked on every use, and whether a listed child still
// exists is asked before it is used. Adding or removing a layout component
// makes the component ask for a layout (enable and disable do); so do a
// layout group whose children change and a graphic or layout element moved
// to another parent. Any layout request during a rebuild forgets what was
// collected, so later asks collect again. (A rect without layout components
// is a leaf to the passes; one moved unheard is at worst laid out once more
// where it was.) Everything is forgotten when the outermost rebuild ends.
// Ranges already handed out stay readable until then. After warm-up nothing
// allocates. Main thread only.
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

    // What is kept of one rect: its layout components and, when it has
    // any, its children that are rect transforms (else no children).
    struct Node {
        Range components;
        Range children;
        // Some of the components are size sources, arrangers (enabled or
        // not): what a pass asks before it reads the entries.
        bool hasSizeSources = false;
        bool hasArrangers = false;
    };

    // A rebuild runs, so NodeOf and RangeOf may be asked.
    static bool IsActive() { return s_Cache.m_Depth > 0; }
    // The rect's node (rect not null); only while a rebuild runs. A rect
    // not looked up yet is asked whether it exists: a destroyed one has an
    // empty node (kept for none). `collected` tells that the rect was looked
    // up now, so it exists.
    static Node NodeOf(RectTransform* rect, bool& collected);
    static Node NodeOf(RectTransform* rect)
    {
        bool collected;
        return NodeOf(rect, collected);
    }
    // The rect's layout components.
    static Range RangeOf(RectTransform* rect) { return NodeOf(rect).components; }
    static const Entry& At(Range components, uint32_t index) { return s_Cache.m_Entries[components.first + index]; }
    // A listed child: it may have been destroyed since.
    static RectTransform* ChildAt(Range children, uint32_t index)
    {
        return s_Cache.m_Children[children.first + index];
    }
    // Later asks collect again (no effect outside a rebuild).
    static void Forget();

private:
    struct Slot {
        RectTransform* rect = nullptr;
        uint32_t stamp = 0;
        Node node;
    };

    static LayoutComponentCache& Instance() { return s_Cache; }
    static LayoutComponentCache s_Cache;
    Range CollectComponents(RectTransform* rect);
    Range ListChildren(RectTransform* rect);
    Slot& SlotFor(RectTransform* rect);
    void Grow();

    int32_t m_Depth = 0;
    // Slots of an older stamp are empty.
    uint32_t m_Stamp = 1;
    uint32_t m_Used = 0;
    // m_Slots has 2^(64 - m_HashShift) slots (set by the first Grow).
    uint32_t m_HashShift = 64;
    std::vector<Slot> m_Slots;
    std::vector<Entry> m_Entries;
    std::vector<RectTransform*> m_Children;
};

}  // namespace OrvaneEngine::CanvasUI
