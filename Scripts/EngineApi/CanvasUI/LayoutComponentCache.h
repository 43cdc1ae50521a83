#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

namespace OrvaneEngine {
class Component;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The layout components and the child rects of each rect, kept from one
// layout rebuild to the next. The two passes and the size queries of a
// rebuild ask for the same rects' components and children several times
// (measure and arrange, per axis, the groups' child sizes and opt-out
// checks), and every rebuild asks again; the first ask collects the rect's
// components that implement a layout interface, with their class answers
// and whether each is in use (not a behaviour, or one active and enabled),
// whether the rect's game object is active in the hierarchy and (when it has
// layout components) its child rects in child order; later asks read that.
//
// What was collected holds while the engine's change counts stand where they
// stood when it was: the hierarchy's (a component added to or removed from
// any game object, any child list changed), the registry's removals (any
// object destroyed) and the activity count (any game object's active state
// or any behaviour's active-and-enabled state changed, a script component
// toggled included). Every ask checks them: when one moved, everything is
// collected again. Any layout request during a rebuild forgets too.
// Ranges already handed out stay readable until the outermost rebuild ends;
// when something was forgotten during it, everything is dropped then. What
// a component reports (its sizes, whether it opts out) is always asked
// live. After warm-up nothing allocates. Main thread only.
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
        // Bit i: entry i (below 64) is in use.
        uint64_t inUse = 0;
        // Some of the components are size sources, arrangers (in use or
        // not): what a pass asks before it reads the entries.
        bool hasSizeSources = false;
        bool hasArrangers = false;
        // The rect's game object is active in the hierarchy (false for a
        // destroyed rect).
        bool activeInHierarchy = false;
    };
    // Entries past the 64th are asked live.
    static constexpr uint32_t kMarkedEntries = 64;

    // A rebuild runs, so NodeOf and RangeOf may be asked.
    static bool IsActive() { return s_Cache.m_Depth > 0; }
    // The rect's node (rect not null); only while a rebuild runs. A rect
    // not looked up yet is asked whether it exists: a destroyed one has an
    // empty node (kept for none). A kept node's rect exists: its destruction
    // moves a count. `collected` tells that the rect was looked up now.
    static Node NodeOf(RectTransform* rect, bool& collected);
    static Node NodeOf(RectTransform* rect)
    {
        bool collected;
        return NodeOf(rect, collected);
    }
    // The rect's layout components.
    static Range RangeOf(RectTransform* rect) { return NodeOf(rect).components; }
    static const Entry& At(Range components, uint32_t index) { return s_Cache.m_Entries[components.first + index]; }
    // The node's entry is not a behaviour, or one active and enabled.
    static bool InUse(const Node& node, uint32_t index)
    {
        return index < kMarkedEntries ? (node.inUse >> index & 1) != 0 : IsInUse(At(node.components, index));
    }
    static bool IsInUse(const Entry& entry);
    // A listed child: it may have been destroyed since (its node, asked
    // anew, then is empty and inactive).
    static RectTransform* ChildAt(Range children, uint32_t index)
    {
        return s_Cache.m_Children[children.first + index];
    }
    // Later asks collect again (no effect outside a rebuild).
    static void Forget();
    // Whether nothing changed since what is kept was collected.
    static bool StillHolds();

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
    // Later asks collect again; outside a rebuild the entries go too.
    void Drop();
    void TakeCounts();

    int32_t m_Depth = 0;
    // A rebuild running forgot what it collected.
    bool m_ForgotDuringRebuild = false;
    // The engine's change counts when what is kept began to be collected.
    uint64_t m_HierarchyChanges = 0;
    uint64_t m_RegistryRemovals = 0;
    uint64_t m_ActivityChanges = 0;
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
