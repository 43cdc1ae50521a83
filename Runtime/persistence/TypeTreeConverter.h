#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

class TypeTree;

// Rewrites object data stored under one type tree into the layout of another,
// so that a class whose fields changed since the data was written can read it
// with its ordinary positional read.
//
// Built once per pair of trees (the tree a file stores for a type, the tree the
// class declares today); the mapping from stored fields to current fields is
// decided then, and Convert only follows it:
// - fields are matched by name within each struct, then through the field
//   renames registered for the struct's type name (RegisterFieldRename);
// - numeric fields convert between the types a tree can declare (bool, char,
//   the 8- to 64-bit integers, float, double), saturating where a value does
//   not fit, NaN giving 0;
// - arrays convert element by element; subtrees that are equal are copied;
// - stored fields the class no longer declares are skipped;
// - fields the stored data lacks keep their defaults: the bytes of the object
//   as it stands before the read (the defaults argument of Convert), or, inside
//   array elements, where no such bytes exist, zeros (empty arrays and strings).
//
// Stored trees come from files: their data is never trusted. Every read is
// bounded by the stored bytes (zeros past the end, which marks the data
// damaged), array counts are bounded by the bytes left, and the output is
// capped in proportion to the input. Recursion follows the trees, whose depth
// the file reader bounds.
class TypeTreeConverter {
public:
    // Deeper stored trees are refused by the file reader.
    static constexpr int kMaxTreeDepth = 48;

    // The trees are only read while the converter is built.
    TypeTreeConverter(const TypeTree& stored, const TypeTree& current);
    ~TypeTreeConverter();
    TypeTreeConverter(const TypeTreeConverter&) = delete;
    TypeTreeConverter& operator=(const TypeTreeConverter&) = delete;

    // Whether a field of the current tree outside arrays has no stored match:
    // then Convert needs the object's bytes in the current layout as defaults.
    bool NeedsDefaults() const { return m_NeedsDefaults; }

    struct Result {
        // Stored bytes the stored tree accounted for.
        size_t storedConsumed = 0;
        // The stored data ended before its tree did, or the output cap was hit.
        bool damaged = false;
    };
    // Replaces out with stored (size bytes, laid out by the stored tree)
    // rewritten in the current layout. defaults is the object's current data
    // in the current layout (may be null when NeedsDefaults is false).
    Result Convert(const uint8_t* stored, size_t size, const uint8_t* defaults, size_t defaultsSize,
                   LabeledArray<uint8_t>& out) const;

private:
    // A tree flattened for the loops that walk data by it (pre-order; the
    // children of a node are a range of m_Children).
    struct Node {
        uint32_t firstChild = 0;
        uint32_t childCount = 0;
        // Bytes of the node when they never vary and hold no alignment, else -1.
        int32_t fixedSize = -1;
        // The fewest bytes the node can take (array counts are bounded by it).
        uint32_t minSize = 0;
        // Index + 1 into the numeric type table; 0 for other nodes.
        uint8_t numeric = 0;
        bool isArray = false;
        bool alignAfter = false;
    };
    struct Layout {
        Layout();
        uint32_t Add(const TypeTree& tree);
        LabeledArray<Node> nodes;
        LabeledArray<uint32_t> children;
        // The tree nodes the layout came from (only while the plans are built).
        LabeledArray<const TypeTree*> sources;
    };
    enum class Op : uint8_t { Copy, Numeric, Array, Compound };
    struct Plan {
        Op op = Op::Copy;
        bool outOfOrder = false;
        uint32_t stored = 0;
        uint32_t current = 0;
        // Array: the element plan.
        int32_t element = -1;
        // Compound: one field per current child, a range of m_Fields.
        uint32_t firstField = 0;
        uint32_t fieldCount = 0;
    };
    struct Field {
        uint32_t currentNode = 0;
        // Position among the stored struct's children; -1 when missing.
        int32_t storedOrdinal = -1;
        int32_t plan = -1;
    };
    struct Run;
    class LayoutWalk;

    // The plan converting stored node storedIndex into current node
    // currentIndex; -1 when the two cannot convert (the field is then missing).
    int32_t BuildPlan(uint32_t storedIndex, uint32_t currentIndex, bool insideArray);
    void RunPlan(int32_t plan, Run& run, bool withDefaults) const;
    void RunCompound(const Plan& plan, Run& run, bool withDefaults) const;
    void RunArray(const Plan& plan, Run& run) const;

    Layout m_Stored;
    Layout m_Current;
    LabeledArray<Plan> m_Plans;
    LabeledArray<Field> m_Fields;
    int32_t m_RootPlan = -1;
    bool m_NeedsDefaults = false;
};
