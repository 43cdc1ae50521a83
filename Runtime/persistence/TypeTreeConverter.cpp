/*
 * Turns bytes serialized under one type tree into bytes laid out by another. Construction flattens
 * both trees into index-linked nodes with precomputed sizes, then pairs them from the root down
 * into plans: copy, numeric cast, array or struct. Convert replays the plans over the stored bytes
 * with one cursor for the input, one for an optional block of default data in the current layout,
 * and an output that keeps its own alignment. Damage and output overflow are noted in the Run that
 * the steps share, and reach the caller as one flag.
 */
#include "Runtime/persistence/TypeTreeConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"

namespace {

// Bool exists just as a declared kind: LoadNumeric turns it into Unsigned, so a loaded value is
// Signed, Unsigned or Float.
enum class NumericKind : uint8_t { Bool, Signed, Unsigned, Float };

struct NumericType {
    const char* name;
    uint8_t width;
    NumericKind kind;
};

// The primitive type names a tree declares, with their width in the data.
constexpr NumericType kNumericTypes[] = {
    {"bool", 1, NumericKind::Bool},       {"char", 1, NumericKind::Signed},
    {"UInt8", 1, NumericKind::Unsigned},  {"SInt8", 1, NumericKind::Signed},
    {"SInt16", 2, NumericKind::Signed},   {"UInt16", 2, NumericKind::Unsigned},
    {"int", 4, NumericKind::Signed},      {"unsigned int", 4, NumericKind::Unsigned},
    {"UInt32", 4, NumericKind::Unsigned}, {"float", 4, NumericKind::Float},
    {"SInt64", 8, NumericKind::Signed},   {"UInt64", 8, NumericKind::Unsigned},
    {"double", 8, NumericKind::Float},
};

// Index + 1 of a leaf's numeric type; 0 when the leaf is not one.
uint8_t NumericIndexOf(const TypeTree& leaf)
{
    // Name and width must both match: an "int" declared with 8 bytes is no number here and is
    // handled as raw bytes. The added 1 leaves 0 free to mean none; RunPlan subtracts it again.
    for (size_t i = 0; i < std::size(kNumericTypes); ++i)
        if (leaf.m_Type == kNumericTypes[i].name && leaf.m_ByteSize == kNumericTypes[i].width)
            return static_cast<uint8_t>(i + 1);
    return 0;
}

// Caps the minimum sizes at 2^30, so that a 32-bit count times a minimum size stays below 2^62 in
// ReadCount.
constexpr uint32_t kMaxMinSize = 1u << 30;

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return a > kMaxMinSize - b ? kMaxMinSize : a + b; }

// One numeric value as read, in the widest type of its kind.
struct NumericValue {
    NumericKind kind = NumericKind::Signed;
    int64_t s = 0;
    uint64_t u = 0;
    double f = 0.0;
};

NumericValue LoadNumeric(const uint8_t* bytes, const NumericType& type)
{
    NumericValue value;
    value.kind = type.kind;
    switch (type.kind) {
    case NumericKind::Bool:
        // Any nonzero byte becomes 1, so a stored 7 converts to the number 1.
        value.kind = NumericKind::Unsigned;
        value.u = bytes[0] != 0 ? 1 : 0;
        break;
    case NumericKind::Unsigned: {
        uint64_t raw = 0;
        std::memcpy(&raw, bytes, type.width);
        value.u = raw;
        break;
    }
    case NumericKind::Signed: {
        uint64_t raw = 0;
        std::memcpy(&raw, bytes, type.width);
        // Moves the value's sign bit up to bit 63 and shifts it back arithmetically. For an SInt8
        // of 0xFF the shift is 56, and 255 becomes -1.
        const unsigned shift = 64u - 8u * type.width;
        value.s = static_cast<int64_t>(raw << shift) >> shift;
        break;
    }
    case NumericKind::Float:
        if (type.width == 4) {
            float narrow = 0.0f;
            std::memcpy(&narrow, bytes, 4);
            value.f = narrow;
        } else {
            std::memcpy(&value.f, bytes, 8);
        }
        break;
    }
    return value;
}

double AsDouble(const NumericValue& value)
{
    switch (value.kind) {
    case NumericKind::Signed: return static_cast<double>(value.s);
    case NumericKind::Float: return value.f;
    default: return static_cast<double>(value.u);
    }
}

int64_t AsSigned(const NumericValue& value, int64_t min, int64_t max)
{
    switch (value.kind) {
    case NumericKind::Signed: return value.s < min ? min : value.s > max ? max : value.s;
    case NumericKind::Float:
        // NaN has no integer value and casting an out-of-range double is undefined, so both are
        // dealt with before the cast. For 64 bits max rounds up to 2^63 as a double, and >=
        // catches that value too. The cast drops the fraction: -3.9 gives -3.
        if (std::isnan(value.f))
            return 0;
        if (value.f <= static_cast<double>(min))
            return min;
        if (value.f >= static_cast<double>(max))
            return max;
        return static_cast<int64_t>(value.f);
    default: return value.u > static_cast<uint64_t>(max) ? max : static_cast<int64_t>(value.u);
    }
}

uint64_t AsUnsigned(const NumericValue& value, uint64_t max)
{
    switch (value.kind) {
    case NumericKind::Signed:
        return value.s < 0 ? 0 : static_cast<uint64_t>(value.s) > max ? max : static_cast<uint64_t>(value.s);
    case NumericKind::Float:
        if (std::isnan(value.f) || value.f <= 0.0)
            return 0;
        if (value.f >= static_cast<double>(max))
            return max;
        return static_cast<uint64_t>(value.f);
    default: return value.u > max ? max : value.u;
    }
}

// Writes value as type into out (type.width bytes, little-endian).
void StoreNumeric(const NumericValue& value, const NumericType& type, uint8_t* out)
{
    const unsigned bits = 8u * type.width;
    switch (type.kind) {
    case NumericKind::Bool: {
        // Tested in the value's own kind, so 0.5 gives true although a cast to an integer would
        // give 0.
        const bool set = value.kind == NumericKind::Float ? value.f != 0.0
                         : value.kind == NumericKind::Signed ? value.s != 0
                                                             : value.u != 0;
        out[0] = set ? 1 : 0;
        break;
    }
    case NumericKind::Signed: {
        // Width 8 is separate because (1 << 63) - 1 would overflow int64_t. For 2 bytes max is
        // 32767, so a stored 40000 is written as 32767.
        const int64_t max = bits == 64 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (bits - 1)) - 1;
        const int64_t result = AsSigned(value, -max - 1, max);
        std::memcpy(out, &result, type.width);
        break;
    }
    case NumericKind::Unsigned: {
        const uint64_t max = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
        const uint64_t result = AsUnsigned(value, max);
        std::memcpy(out, &result, type.width);
        break;
    }
    case NumericKind::Float: {
        const double wide = AsDouble(value);
        if (type.width == 8) {
            std::memcpy(out, &wide, 8);
        } else {
            constexpr double kFloatMax = std::numeric_limits<float>::max();
            const float narrow = std::isnan(wide)     ? std::numeric_limits<float>::quiet_NaN()
                                 : wide > kFloatMax  ? std::numeric_limits<float>::infinity()
                                 : wide < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                                     : static_cast<float>(wide);
            std::memcpy(out, &narrow, 4);
        }
        break;
    }
    }
}

// The first child of node named name; its position, or -1.
int32_t FindChildNamed(const TypeTree& node, const char* name)
{
    int32_t ordinal = 0;
    for (const TypeTree& child : node.m_Children) {
        if (child.m_Name == name)
            return ordinal;
        ++ordinal;
    }
    return -1;
}

// The stored child that holds current field name of a struct of type
// typeName: the one of that name, else one under a name the field had before.
int32_t FindStoredField(const TypeTree& stored, const char* typeName, const char* name)
{
    // The current name wins even when an old name is stored as well; old names are tried in the
    // registry's order and the first one present is taken.
    const int32_t same = FindChildNamed(stored, name);
    if (same >= 0)
        return same;
    const FieldRenameRegistry* registry = GetFieldRenameRegistry();
    if (registry == nullptr)
        return -1;
    if (const FieldRenameRegistry::OldNameSet* oldNames = registry->FindOldNames(typeName, name)) {
        for (const char* oldName : *oldNames) {
            const int32_t renamed = FindChildNamed(stored, oldName);
            if (renamed >= 0)
                return renamed;
        }
    }
    return -1;
}

}  // namespace

// ---- Layout ----

TypeTreeConverter::Layout::Layout()
    : nodes(LabelAllocator<Node>(MemoryLabel::TypeTree)),
      children(LabelAllocator<uint32_t>(MemoryLabel::TypeTree)),
      sources(LabelAllocator<const TypeTree*>(MemoryLabel::TypeTree))
{
}

uint32_t TypeTreeConverter::Layout::Add(const TypeTree& tree)
{
    // The node's place is taken before the recursion, so nodes are in pre-order, the root is 0 and
    // sources stays parallel to nodes.
    const auto index = static_cast<uint32_t>(nodes.size());
    nodes.emplace_back();
    sources.push_back(&tree);
    const auto first = static_cast<uint32_t>(children.size());
    const auto count = static_cast<uint32_t>(tree.m_Children.size());
    // Sets aside one contiguous run for this node's children before their own children are added
    // behind it, so child i is found at children[firstChild + i].
    children.resize(first + count);
    uint32_t at = first;
    // The right side of an assignment is evaluated first, so children is indexed after Add has
    // returned and possibly moved the array.
    for (const TypeTree& child : tree.m_Children)
        children[at++] = Add(child);

    Node node;
    node.firstChild = first;
    node.childCount = count;
    node.alignAfter = (tree.m_MetaFlag & kMetaAlignAfter) != 0;
    if (count == 0) {
        // Leaves: numbers in their width; any other leaf is as many raw bytes
        // as it declares.
        node.numeric = NumericIndexOf(tree);
        node.fixedSize = tree.m_ByteSize < 0 ? 0 : tree.m_ByteSize;
        node.minSize = static_cast<uint32_t>(node.fixedSize) > kMaxMinSize ? kMaxMinSize
                                                                           : static_cast<uint32_t>(node.fixedSize);
    } else if (tree.m_IsArray != 0 && count == 2) {
        node.isArray = true;
        // Just the 4-byte count is certain to be present. fixedSize keeps its default here, which
        // has to be negative because the walks test it before isArray.
        node.minSize = 4;
    } else {
        int64_t fixed = 0;
        uint32_t minSize = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const Node& child = nodes[children[first + i]];
            // A child followed by padding has no fixed extent, since the padding depends on where
            // it lies. An aligned 1-byte child after a 4-byte one gives minSize 5 and fixedSize
            // -1. Once negative, fixed stays so.
            minSize = SaturatingAdd(minSize, child.minSize);
            if (fixed < 0 || child.fixedSize < 0 || child.alignAfter)
                fixed = -1;
            else
                fixed += child.fixedSize;
        }
        node.minSize = minSize;
        node.fixedSize = fixed > INT32_MAX ? -1 : static_cast<int32_t>(fixed);
    }
    nodes[index] = node;
    return index;
}

// ---- Building the plans ----

TypeTreeConverter::TypeTreeConverter(const TypeTree& stored, const TypeTree& current)
    : m_Plans(LabelAllocator<Plan>(MemoryLabel::TypeTree)), m_Fields(LabelAllocator<Field>(MemoryLabel::TypeTree))
{
    m_Stored.Add(stored);
    m_Current.Add(current);
    m_RootPlan = BuildPlan(0, 0, false);
    // Nothing of the stored root can be taken over, so the whole output comes from the defaults.
    if (m_RootPlan < 0)
        m_NeedsDefaults = true;
    // The sources point into the caller's trees and serve just BuildPlan; Convert works from the
    // nodes alone.
    m_Stored.sources.clear();
    m_Stored.sources.shrink_to_fit();
    m_Current.sources.clear();
    m_Current.sources.shrink_to_fit();
}

TypeTreeConverter::~TypeTreeConverter() = default;

// Pairs a stored node with a current one and returns the index of its plan, or -1 when they have
// no common shape, for example a number against a struct. Child plans are pushed before their
// parent. insideArray stays true for everything below an array element.
int32_t TypeTreeConverter::BuildPlan(uint32_t storedIndex, uint32_t currentIndex, bool insideArray)
{
    const TypeTree& storedTree = *m_Stored.sources[storedIndex];
    const TypeTree& currentTree = *m_Current.sources[currentIndex];
    const Node stored = m_Stored.nodes[storedIndex];
    const Node current = m_Current.nodes[currentIndex];
    Plan plan;
    plan.stored = storedIndex;
    plan.current = currentIndex;
    // Names count in this test, so a string that was renamed but is otherwise unchanged does not
    // match as a whole: it becomes a Compound whose Array child is copied.
    if (TypeTreeEqual(storedTree, currentTree)) {
        plan.op = Op::Copy;
    } else if (stored.numeric != 0 && current.numeric != 0) {
        plan.op = Op::Numeric;
    } else if (stored.isArray && current.isArray) {
        plan.op = Op::Array;
        plan.element = BuildPlan(m_Stored.children[stored.firstChild + 1], m_Current.children[current.firstChild + 1],
                                 true);
        if (plan.element < 0)
            return -1;
    } else if (!stored.isArray && !current.isArray && stored.childCount > 0 && current.childCount > 0) {
        plan.op = Op::Compound;
        // Collected aside because the recursion appends to m_Fields too, and a plan's fields must
        // be contiguous there.
        LabeledArray<Field> fields{LabelAllocator<Field>(MemoryLabel::TempAlloc)};
        fields.reserve(current.childCount);
        int32_t nextOrdinal = 0;
        for (uint32_t i = 0; i < current.childCount; ++i) {
            Field field;
            field.currentNode = m_Current.children[current.firstChild + i];
            const TypeTree& child = *m_Current.sources[field.currentNode];
            const int32_t ordinal = FindStoredField(storedTree, currentTree.m_Type.c_str(), child.m_Name.c_str());
            if (ordinal >= 0)
                field.plan = BuildPlan(m_Stored.children[stored.firstChild + static_cast<uint32_t>(ordinal)],
                                       field.currentNode, insideArray);
            if (field.plan >= 0) {
                field.storedOrdinal = ordinal;
                // Stored a, b read as b, a: b has ordinal 1 and moves nextOrdinal to 2, then a's
                // ordinal 0 is below it. Two fields taken from the same stored child also land
                // here.
                if (ordinal < nextOrdinal)
                    plan.outOfOrder = true;
                nextOrdinal = ordinal + 1;
            } else if (!insideArray) {
                // Array elements have no counterpart in the defaults, so fields missing inside
                // them are zeroed and ask for none.
                m_NeedsDefaults = true;
            }
            fields.push_back(field);
        }
        plan.firstField = static_cast<uint32_t>(m_Fields.size());
        plan.fieldCount = static_cast<uint32_t>(fields.size());
        m_Fields.insert(m_Fields.end(), fields.begin(), fields.end());
    } else {
        return -1;
    }
    m_Plans.push_back(plan);
    return static_cast<int32_t>(m_Plans.size() - 1);
}

// ---- Running them ----

// One conversion: the stored data, the defaults, the output.
struct TypeTreeConverter::Run {
    struct Stream {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

    Stream in;
    Stream defaults;
    // The output: its first outputSize bytes (the vector is kept larger, so
    // that appending is a copy).
    LabeledArray<uint8_t>* out = nullptr;
    size_t outputSize = 0;
    size_t outputCap = 0;
    bool damaged = false;
    bool overflowed = false;
    // Start positions of the stored fields of the structs being converted
    // whose fields are not in stored order.
    LabeledArray<size_t> starts{LabelAllocator<size_t>(MemoryLabel::TempAlloc)};

    // The next size bytes of stream, or null (the stream then ends, damaged).
    const uint8_t* Take(Stream& stream, size_t size)
    {
        // position is at most stream.size, so this subtraction cannot wrap, as adding size to
        // position could. LayoutWalk::Copy hands the null on to Append, which writes zeros, so
        // fixed-size output keeps its length when the input is cut short.
        if (size > stream.size - stream.position) {
            stream.position = stream.size;
            damaged = true;
            return nullptr;
        }
        const uint8_t* bytes = stream.data + stream.position;
        stream.position += size;
        return bytes;
    }
    static void Align(Stream& stream)
    {
        // Position 5 goes to 8. Padding cut off by the end of the data is not damage, so the
        // position just stops at the end.
        const size_t aligned = (stream.position + 3) & ~size_t{3};
        stream.position = aligned < stream.size ? aligned : stream.size;
    }
    // Appends size bytes (zeros when bytes is null); nothing past the cap.
    void Append(const uint8_t* bytes, size_t size)
    {
        if (overflowed || size > outputCap - outputSize) {
            overflowed = true;
            damaged = true;
            return;
        }
        if (size > out->size() - outputSize)
            out->resize(std::max(out->size() * 2, outputSize + size));
        if (bytes != nullptr)
            std::memcpy(out->data() + outputSize, bytes, size);
        else
            std::memset(out->data() + outputSize, 0, size);
        outputSize += size;
    }
    void PadOutput() { Append(nullptr, ((outputSize + 3) & ~size_t{3}) - outputSize); }
    // An array's element count; 0 (damaged) when that many elements of at
    // least minSize bytes cannot fit in what remains.
    uint32_t ReadCount(Stream& stream, uint32_t minElementSize)
    {
        const uint8_t* bytes = Take(stream, 4);
        if (bytes == nullptr)
            return 0;
        uint32_t count = 0;
        std::memcpy(&count, bytes, 4);
        // A count of 1000 with elements of at least 4 bytes needs 4000 bytes and is refused when
        // 100 remain. Elements of no size count as 1 byte, which keeps the loops over them bounded
        // by the data.
        const uint64_t needed = static_cast<uint64_t>(count) * (minElementSize == 0 ? 1 : minElementSize);
        if (needed > stream.size - stream.position) {
            damaged = true;
            return 0;
        }
        return count;
    }
};

// The walks that need only one layout: skipping a node, copying it as it is,
// writing its zero form. Each includes the alignment after the node.
class TypeTreeConverter::LayoutWalk {
public:
    using Stream = Run::Stream;

    LayoutWalk(const Layout& layout, Run& run) : m_Layout(layout), m_Run(run) {}

    void Skip(uint32_t index, Stream& stream)
    {
        const Node& node = m_Layout.nodes[index];
        if (node.fixedSize >= 0) {
            m_Run.Take(stream, static_cast<size_t>(node.fixedSize));
        } else if (node.isArray) {
            const uint32_t elementIndex = m_Layout.children[node.firstChild + 1];
            const Node& element = m_Layout.nodes[elementIndex];
            const uint32_t count = m_Run.ReadCount(stream, element.minSize);
            if (element.fixedSize >= 0 && !element.alignAfter) {
                m_Run.Take(stream, static_cast<size_t>(count) * static_cast<size_t>(element.fixedSize));
            } else {
                for (uint32_t i = 0; i < count && !m_Run.damaged; ++i)
                    Skip(elementIndex, stream);
            }
        } else {
            for (uint32_t i = 0; i < node.childCount; ++i)
                Skip(m_Layout.children[node.firstChild + i], stream);
        }
        if (node.alignAfter)
            Run::Align(stream);
    }

    void Copy(uint32_t index, Stream& stream)
    {
        const Node& node = m_Layout.nodes[index];
        if (node.fixedSize >= 0) {
            const size_t size = static_cast<size_t>(node.fixedSize);
            m_Run.Append(m_Run.Take(stream, size), size);
        } else if ((stream.position & 3) == (m_Run.outputSize & 3)) {
            // In the same phase of alignment the bytes, padding included, are
            // the same in both layouts.
            const size_t start = stream.position;
            // Skip serves to measure the extent and has already passed the padding, hence the
            // return before the alignment below.
            Skip(index, stream);
            m_Run.Append(stream.data + start, stream.position - start);
            return;
        } else if (node.isArray) {
            const uint32_t elementIndex = m_Layout.children[node.firstChild + 1];
            // In different phases the padding has to be made anew. A 3-byte string at position 4
            // ends at 11 and takes 1 byte of padding; written at 6 it ends at 13 and takes 3.
            const uint32_t count = m_Run.ReadCount(stream, m_Layout.nodes[elementIndex].minSize);
            m_Run.Append(reinterpret_cast<const uint8_t*>(&count), 4);
            // The count is already written, so the loop goes on after damage in the input, with
            // zeros for what is missing; an overflowed output ends it early.
            for (uint32_t i = 0; i < count && !m_Run.overflowed; ++i)
                Copy(elementIndex, stream);
        } else {
            for (uint32_t i = 0; i < node.childCount; ++i)
                Copy(m_Layout.children[node.firstChild + i], stream);
        }
        if (node.alignAfter) {
            Run::Align(stream);
            m_Run.PadOutput();
        }
    }

    void WriteZero(uint32_t index)
    {
        const Node& node = m_Layout.nodes[index];
        if (node.fixedSize >= 0) {
            m_Run.Append(nullptr, static_cast<size_t>(node.fixedSize));
        } else if (node.isArray) {
            // A count of 0, which makes the array, and a string built on one, empty.
            m_Run.Append(nullptr, 4);
        } else {
            for (uint32_t i = 0; i < node.childCount; ++i)
                WriteZero(m_Layout.children[node.firstChild + i]);
        }
        if (node.alignAfter)
            m_Run.PadOutput();
    }

private:
    const Layout& m_Layout;
    Run& m_Run;
};

// Replaces the contents of out. storedConsumed tells how far the stored data was read and stays 0
// when the root has no plan. A null defaults pointer is allowed: fields that need defaults then
// become zeros.
TypeTreeConverter::Result TypeTreeConverter::Convert(const uint8_t* stored, size_t size, const uint8_t* defaults,
                                                     size_t defaultsSize, LabeledArray<uint8_t>& out) const
{
    Run run;
    run.in = {stored, size, 0};
    run.defaults = {defaults, defaults == nullptr ? 0 : defaultsSize, 0};
    run.out = &out;
    // Conversion can widen data (numbers, fields added to array elements),
    // never without bound.
    run.outputCap = size * 64 + run.defaults.size + 65536;
    // Makes the vector's present capacity usable at once; outputSize, not size(), marks the end of
    // the output until the final resize.
    out.resize(std::max(out.capacity(), size + run.defaults.size + 64));
    const bool withDefaults = m_NeedsDefaults && defaults != nullptr;
    if (m_RootPlan >= 0) {
        RunPlan(m_RootPlan, run, withDefaults);
    } else {
        LayoutWalk walk(m_Current, run);
        if (withDefaults)
            walk.Copy(0, run.defaults);
        else
            walk.WriteZero(0);
    }
    out.resize(run.outputSize);
    Result result;
    result.storedConsumed = run.in.position;
    result.damaged = run.damaged;
    return result;
}

void TypeTreeConverter::RunPlan(int32_t planIndex, Run& run, bool withDefaults) const
{
    const Plan& plan = m_Plans[static_cast<size_t>(planIndex)];
    const Node& stored = m_Stored.nodes[plan.stored];
    const Node& current = m_Current.nodes[plan.current];
    switch (plan.op) {
    case Op::Copy:
        // Copy and Skip include the alignment after the node, so this case returns instead of
        // reaching the steps below.
        LayoutWalk(m_Stored, run).Copy(plan.stored, run.in);
        if (withDefaults)
            LayoutWalk(m_Current, run).Skip(plan.current, run.defaults);
        return;
    case Op::Numeric: {
        const NumericType& from = kNumericTypes[stored.numeric - 1];
        const NumericType& to = kNumericTypes[current.numeric - 1];
        uint8_t converted[8] = {};
        if (const uint8_t* bytes = run.Take(run.in, from.width))
            StoreNumeric(LoadNumeric(bytes, from), to, converted);
        run.Append(converted, to.width);
        break;
    }
    case Op::Array:
        RunArray(plan, run);
        break;
    case Op::Compound:
        RunCompound(plan, run, withDefaults);
        // The fields have moved the defaults cursor one by one; just the padding after the struct
        // is left.
        if (withDefaults && current.alignAfter)
            Run::Align(run.defaults);
        break;
    }
    if (stored.alignAfter)
        Run::Align(run.in);
    if (current.alignAfter)
        run.PadOutput();
    // With defaults in use, each plan must leave their cursor behind its own node, or the next
    // missing field would copy bytes of the wrong one.
    if (withDefaults && plan.op != Op::Compound)
        LayoutWalk(m_Current, run).Skip(plan.current, run.defaults);
}

void TypeTreeConverter::RunArray(const Plan& plan, Run& run) const
{
    const Node& stored = m_Stored.nodes[plan.stored];
    const uint32_t storedElement = m_Stored.children[stored.firstChild + 1];
    const Node& element = m_Stored.nodes[storedElement];
    const uint32_t count = run.ReadCount(run.in, element.minSize);
    run.Append(reinterpret_cast<const uint8_t*>(&count), 4);
    const Plan& elementPlan = m_Plans[static_cast<size_t>(plan.element)];
    if (elementPlan.op == Op::Copy && element.fixedSize >= 0 && !element.alignAfter) {
        const size_t size = static_cast<size_t>(count) * static_cast<size_t>(element.fixedSize);
        run.Append(run.Take(run.in, size), size);
        return;
    }
    // Elements run without defaults, since a default array's elements do not correspond to the
    // stored ones; RunPlan skips the default array as a whole.
    for (uint32_t i = 0; i < count && !run.overflowed; ++i)
        RunPlan(plan.element, run, false);
}

void TypeTreeConverter::RunCompound(const Plan& plan, Run& run, bool withDefaults) const
{
    const Node& stored = m_Stored.nodes[plan.stored];
    LayoutWalk storedWalk(m_Stored, run);
    LayoutWalk currentWalk(m_Current, run);
    // starts is shared by nested structs like a stack: each uses the part from base on and cuts it
    // off when done. Nested calls may move the storage, so it is addressed by index.
    const size_t base = run.starts.size();
    if (plan.outOfOrder)
        run.starts.resize(base + stored.childCount, 0);
    const auto skipStoredUpTo = [&](uint32_t& next, uint32_t end) {
        // Passes stored fields that no earlier current field has taken up, noting their starts in
        // case a later one asks for them.
        for (; next < end; ++next) {
            if (plan.outOfOrder)
                run.starts[base + next] = run.in.position;
            storedWalk.Skip(m_Stored.children[stored.firstChild + next], run.in);
        }
    };
    uint32_t next = 0;
    for (uint32_t i = 0; i < plan.fieldCount; ++i) {
        const Field& field = m_Fields[plan.firstField + i];
        if (field.plan < 0) {
            if (withDefaults)
                currentWalk.Copy(field.currentNode, run.defaults);
            else
                currentWalk.WriteZero(field.currentNode);
            continue;
        }
        const auto ordinal = static_cast<uint32_t>(field.storedOrdinal);
        // Stored a, b, c read as c, a: the skip notes the starts of a and b, c is read and next
        // becomes 3, then a has ordinal 0 and takes the other branch.
        if (ordinal >= next) {
            skipStoredUpTo(next, ordinal);
            // Needed when a later field is taken from this same stored child.
            if (plan.outOfOrder)
                run.starts[base + ordinal] = run.in.position;
            RunPlan(field.plan, run, withDefaults);
            next = ordinal + 1;
        } else {
            // A field stored before one already read: back to where it starts.
            const size_t frontier = run.in.position;
            run.in.position = run.starts[base + ordinal];
            RunPlan(field.plan, run, withDefaults);
            run.in.position = frontier;
        }
    }
    // Trailing stored fields without a reader are passed too, so the input stands at the struct's
    // end for the next element or field.
    skipStoredUpTo(next, stored.childCount);
    run.starts.resize(base);
}
