#include "Runtime/persistence/scriptfields/ScriptFieldWritePlan.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldWrite.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

using StepKind = ScriptFieldWriteStepKind;

// ---- Compiling ----

// Whether step, a field held by reference, continues the run of such fields
// of the same kind that run ends.
bool JoinsReferenceRun(const ScriptFieldWriteStep& run, const ScriptFieldWriteStep& step)
{
    constexpr int32_t kSlot = sizeof(void*);
    return (step.kind == StepKind::String || step.kind == StepKind::Reference) && run.kind == step.kind &&
           step.offset == run.offset + run.size * kSlot;
}

// Whether step, one-byte fields only, can be written by run, a copy without
// one-byte fields of its own: the serialized forms follow each other
// wherever the fields lie.
bool JoinsCopy(const ScriptFieldWriteStep& run, const ScriptFieldWriteStep& step)
{
    return run.kind == StepKind::Copy && step.kind == StepKind::Copy && run.bytes == 0 && step.size == 0;
}

// Whether step joins the step before it at its level, which it then changes.
bool JoinStep(ScriptFieldWriteStep& previous, const ScriptFieldWriteStep& step)
{
    if (JoinsReferenceRun(previous, step)) {
        previous.size += step.size;
        return true;
    }
    if (JoinsCopy(previous, step)) {
        previous.bytes = step.bytes;
        previous.byteOffset = step.byteOffset;
        return true;
    }
    return false;
}

// Appends the steps of the count commands from index first, then an End; a
// nested class header's steps are followed by those of its fields. Returns
// the steps appended.
size_t CompileCommands(const ScriptFieldCommandList& list, size_t first, size_t count,
                       LabeledArray<ScriptFieldWriteStep>& steps)
{
    const size_t begin = steps.size();
    size_t previous = SIZE_MAX;  // the last step appended at this level
    for (size_t index = first; index < first + count;) {
        const ScriptFieldCommand& command = list.commands[index];
        const auto children = static_cast<size_t>(command.record.childCount);
        ScriptFieldWriteStep step;
        step.command = static_cast<uint32_t>(index);
        step.offset = command.record.offset;
        if (command.operation == &RunNestedClassCommand) {
            step.kind = ScriptApi::ClassIsValueType(command.record.fieldClass) ? StepKind::NestedValue
                                                                               : StepKind::NestedObject;
            step.klass = command.record.fieldClass;
            const size_t header = steps.size();
            steps.push_back(step);
            const size_t inner = CompileCommands(list, index + 1, children, steps);
            steps[header].size = static_cast<int32_t>(inner);
            if (inner == 2 && steps[header + 1].kind == StepKind::Copy)
                steps[header].kind = steps[header].kind == StepKind::NestedObject ? StepKind::NestedObjectCopy
                                                                                  : StepKind::NestedValueCopy;
            previous = header;
        } else {
            if (!DescribeWriteCommand(command, step))
                step.kind = StepKind::Command;
            if (previous == SIZE_MAX || !JoinStep(steps[previous], step)) {
                previous = steps.size();
                steps.push_back(step);
            }
        }
        index += 1 + children;
    }
    ScriptFieldWriteStep end;
    end.kind = StepKind::End;
    steps.push_back(end);
    return steps.size() - begin;
}

// ---- Running ----

// The steps' fast paths are inlined into the loop, which keeps the stream
// position and the running data in registers; what writes through the
// cursor or the transfer runs out of line, handed the cursor, so that the
// loop's registers stay its own.

struct PlanRun {
    const ScriptFieldCommand* commands;
    BinaryWriteTransfer& transfer;
    CacheWriteCursor& cursor;
    bool fileReferences;  // references as file references (kSerializedFileData)
};

// Where the fields of the running steps lie: a field's address is fields +
// its offset (for an inline value body, 16 bytes before the body).
struct StepData {
    uint8_t* fields;
    ScriptClass* klass;
    bool isObject;
};

// The stream position of a run of steps, held in a register: steps write
// straight into the locked block while their bytes end strictly inside it,
// and hand the position back to the cursor (Store) around everything that
// writes through the cursor, taking it again after (Load). Only inlined
// code is handed a stream.
class StepStream {
public:
    explicit StepStream(CacheWriteCursor& cursor) : m_Cursor(cursor) { Load(); }

    // Whether n bytes written now end strictly inside the locked block (and,
    // HasAlignedRoom, the stream is 4-aligned). The block's start is read
    // from the cursor, which keeps it while the stream holds the position.
    bool HasRoom(size_t n) const { return m_Limit - m_At > static_cast<ptrdiff_t>(n); }
    bool HasAlignedRoom(size_t n) const { return IsAlignedTo4() && HasRoom(n); }
    bool IsAlignedTo4() const { return IsAlignedTo4After(0); }
    bool IsAlignedTo4After(size_t n) const { return (m_At + n - m_Cursor.BlockStart()) % 4 == 0; }
    uint8_t* At() const { return m_At; }
    void Advance(size_t n) { m_At += n; }

    CacheWriteCursor& Store()
    {
        m_Cursor.MoveTo(m_At);
        return m_Cursor;
    }
    void Load()
    {
        m_At = m_Cursor.Current();
        m_Limit = m_Cursor.BlockEnd();
    }

private:
    CacheWriteCursor& m_Cursor;
    uint8_t* m_At = nullptr;
    const uint8_t* m_Limit = nullptr;
};

template <class T>
T* LoadHeldReference(const uint8_t* address)
{
    T* value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

// The first and the last Size of n bytes (Size <= n <= 2 * Size).
template <size_t Size>
void CopyEnds(uint8_t* to, const uint8_t* from, size_t n)
{
    std::memcpy(to, from, Size);
    std::memcpy(to + n - Size, from + n - Size, Size);
}

// Copies n bytes. Up to kInlineBytes without a call: the first and the
// last 4, 8, 16 or 32 bytes (overlapping where n is smaller than twice
// that), longer runs 64 bytes at a time and then the last 64. Each size
// takes at most three compares.
[[gnu::always_inline]] inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t n)
{
    constexpr size_t kInlineBytes = 512;
    if (n <= 16) {
        if (n >= 8) {
            CopyEnds<8>(to, from, n);
        } else if (n >= 4) {
            CopyEnds<4>(to, from, n);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    } else if (n <= 64) {
        if (n > 32)
            CopyEnds<32>(to, from, n);
        else
            CopyEnds<16>(to, from, n);
    } else if (n <= kInlineBytes) {
        for (size_t i = 0; i + 64 < n; i += 64)
            std::memcpy(to + i, from + i, 64);
        std::memcpy(to + n - 64, from + n - 64, 64);
    } else {
        std::memcpy(to, from, n);
    }
}

// ---- Out of line: writing through the cursor or the transfer ----

[[gnu::noinline]] void WriteCopyThroughCursor(CacheWriteCursor& cursor, const ScriptFieldWriteStep& step,
                                              const uint8_t* fields)
{
    if (step.size != 0)
        cursor.Write(fields + step.offset, static_cast<size_t>(step.size));
    if (step.bytes != 0)
        WriteScriptFieldBytes(cursor, fields + step.byteOffset, static_cast<size_t>(step.bytes));
}

[[gnu::noinline]] void WriteReferencesThroughTransfer(BinaryWriteTransfer& transfer, const uint8_t* field,
                                                      size_t count)
{
    for (size_t i = 0; i < count; ++i)
        transfer.WriteReference(
            ScriptApi::WrapperInstanceID(LoadHeldReference<ScriptObject>(field + i * sizeof(void*))));
}

[[gnu::noinline]] void WriteElementsThroughCursor(CacheWriteCursor& cursor, int32_t count, const uint8_t* elements,
                                                  size_t bytes)
{
    cursor.WriteValue(count);
    if (bytes != 0)
        cursor.Write(elements, bytes);
}

// Runs the step's command as running its list would.
[[gnu::noinline]] void RunStepCommand(const PlanRun& run, const ScriptFieldWriteStep& step, const StepData& data)
{
    const ScriptFieldCommand& command = run.commands[step.command];
    CommandCursor cursor;
    cursor.begin = &command;
    cursor.current = &command + 1;
    cursor.end = cursor.current + command.record.childCount;
    cursor.remaining = command.record.childCount;
    ScriptDataContext context;
    context.isObject = data.isObject;
    context.base = data.isObject ? data.fields : data.fields + kScriptObjectHeaderSize;
    context.klass = data.klass;
    context.cursor = &cursor;
    context.transfer = &run.transfer;
    command.operation(command.record, context);
}

// The same for data held member by member, which stays in registers up to
// the call.
[[gnu::noinline]] void RunStepCommandOn(const PlanRun& run, const ScriptFieldWriteStep& step, uint8_t* fields,
                                        ScriptClass* klass, bool isObject)
{
    RunStepCommand(run, step, StepData{fields, klass, isObject});
}

// A new object for a nested class field that holds null, stored in it;
// null when none could be made.
[[gnu::noinline]] ScriptObject* MakeNestedObject(const ScriptFieldWriteStep& header, uint8_t* slot)
{
    ScriptObject* object = NewConstructedScriptObject(header.klass);
    StoreScriptReference(slot, object);
    return object;
}

// ---- Inline: the steps' fast paths ----

// A Copy step: its bytes, then its one-byte fields (each a word, which
// takes a 4-aligned stream).
[[gnu::always_inline]] inline void WriteCopyAt(StepStream& stream, const ScriptFieldWriteStep& step,
                                               const uint8_t* fields)
{
    const auto size = static_cast<size_t>(step.size);
    const auto bytes = static_cast<size_t>(step.bytes);
    if (stream.HasRoom(size + 4 * bytes) && (bytes == 0 || stream.IsAlignedTo4After(size))) {
        CopyBytes(stream.At(), fields + step.offset, size);
        if (bytes != 0)
            PlaceScriptFieldByteWords(stream.At() + size, fields + step.byteOffset, bytes);
        stream.Advance(size + 4 * bytes);
        return;
    }
    WriteCopyThroughCursor(stream.Store(), step, fields);
    stream.Load();
}

// The count strings held from field on, a pointer apart: each its count,
// UTF-8 text and the align's zeros. A placed string keeps the stream
// 4-aligned, so the alignment is looked at only after a string written
// through the cursor.
[[gnu::always_inline]] inline void WriteStringsAt(StepStream& stream, const uint8_t* field, size_t count)
{
    bool aligned = stream.IsAlignedTo4();
    for (size_t i = 0; i < count; ++i) {
        auto* string = LoadHeldReference<ScriptString>(field + i * sizeof(void*));
        const std::u16string_view units = string == nullptr ? std::u16string_view() : string->View();
        // In place when the longest text the units can make fits.
        if (aligned && units.size() <= kScriptFieldDirectUnits &&
            stream.HasRoom(ScriptFieldStringRoom(units.size()))) {
            stream.Advance(PlaceScriptFieldString(stream.At(), units));
            continue;
        }
        WriteScriptFieldString(stream.Store(), string);
        stream.Load();
        aligned = stream.IsAlignedTo4();
    }
}

// The references of the count engine-object wrappers held from field on, a
// pointer apart: each (instance id, 0), or through the transfer (as file
// references, or where the block ends).
[[gnu::always_inline]] inline void WriteReferencesAt(const PlanRun& run, StepStream& stream, const uint8_t* field,
                                                     size_t count)
{
    constexpr size_t kReference = 2 * sizeof(int32_t);
    if (run.fileReferences || !stream.HasRoom(kReference * count)) {
        stream.Store();
        WriteReferencesThroughTransfer(run.transfer, field, count);
        stream.Load();
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const InstanceID id = ScriptApi::WrapperInstanceID(LoadHeldReference<ScriptObject>(field + i * sizeof(void*)));
        const int32_t reference[2] = {id, 0};
        std::memcpy(stream.At() + i * kReference, reference, sizeof(reference));
    }
    stream.Advance(kReference * count);
}

// The array and element count an Array or List step writes (a field holding
// no array, or a List without items: none, count 0); false when the field
// holds what only the step's command handles (an array of another class, no
// List).
[[gnu::always_inline]] inline bool FindPlainElements(const ScriptFieldWriteStep& step, const uint8_t* field,
                                                     ScriptArray*& array, int32_t& count)
{
    array = nullptr;
    count = 0;
    const uint8_t* holder = field;
    if (step.kind == StepKind::List) {
        const auto* list = LoadHeldReference<uint8_t>(field);
        if (list == nullptr)
            return false;
        holder = list + step.listItemsOffset;
    }
    ScriptArray* held = LoadHeldReference<ScriptArray>(holder);
    if (held == nullptr)
        return true;
    if (held->GetClass() != step.klass)
        return false;
    array = held;
    const auto length = static_cast<int32_t>(held->Length());
    count = length < 0 ? 0 : length;
    if (step.kind == StepKind::List && step.listSizeOffset >= 0) {
        // Only the List's used elements: its used count clamped to its items.
        int32_t size = 0;
        std::memcpy(&size, holder - step.listItemsOffset + step.listSizeOffset, sizeof(size));
        count = size < 0 ? 0 : size > count ? count : size;
    }
    return true;
}

// An Array or List step: the count, the elements as they lie, the align of
// small elements; the step's command for what it does not cover.
[[gnu::always_inline]] inline void WriteElementsAt(const PlanRun& run, StepStream& stream,
                                                   const ScriptFieldWriteStep& step, uint8_t* fields,
                                                   ScriptClass* klass, bool isObject)
{
    ScriptArray* array = nullptr;
    int32_t count = 0;
    if (!FindPlainElements(step, fields + step.offset, array, count)) {
        stream.Store();
        RunStepCommandOn(run, step, fields, klass, isObject);
        stream.Load();
        return;
    }
    const size_t bytes = static_cast<size_t>(count) * step.elementSize;
    const uint8_t* elements = array == nullptr ? nullptr : reinterpret_cast<const uint8_t*>(array->Data());
    if (stream.HasRoom(4 + bytes)) {
        std::memcpy(stream.At(), &count, sizeof(count));
        CopyBytes(stream.At() + 4, elements, bytes);
        stream.Advance(4 + bytes);
    } else {
        WriteElementsThroughCursor(stream.Store(), count, elements, bytes);
        stream.Load();
    }
    if (step.alignAfter && !stream.IsAlignedTo4()) {
        stream.Store().AlignTo4();
        stream.Load();
    }
}

// The object of a nested class field, made and stored when the field holds
// null; null when none could be made.
[[gnu::always_inline]] inline uint8_t* NestedObjectOf(const ScriptFieldWriteStep& header, uint8_t* slot)
{
    auto* object = LoadHeldReference<ScriptObject>(slot);
    if (object == nullptr)
        object = MakeNestedObject(header, slot);
    return reinterpret_cast<uint8_t*>(object);
}

// Runs the steps from step to their End on the root data. Nested classes
// are run in the same loop: each header's steps end with an End, after
// which the enclosing steps go on. The data of the running steps is held
// member by member (copies of the whole record would be read back wider
// than they were stored).
void RunSteps(const PlanRun& run, const ScriptFieldWriteStep* step, StepData root)
{
    struct Enclosing {
        uint8_t* fields;
        ScriptClass* klass;
        bool isObject;
    };
    constexpr int kInlineDepth = 16;  // deeper nesting runs in a call of its own
    Enclosing enclosing[kInlineDepth];
    int depth = 0;
    uint8_t* fields = root.fields;
    ScriptClass* klass = root.klass;
    bool isObject = root.isObject;
    StepStream stream(run.cursor);
    for (;; ++step) {
        switch (step->kind) {
        case StepKind::Copy:
            WriteCopyAt(stream, *step, fields);
            break;
        case StepKind::String:
            WriteStringsAt(stream, fields + step->offset, static_cast<size_t>(step->size));
            break;
        case StepKind::Matrix: {
            // Held column by column, written row by row.
            constexpr size_t kBytes = 16 * sizeof(float);
            if (stream.HasRoom(kBytes)) {
                PlaceScriptFieldMatrix(stream.At(), fields + step->offset);
                stream.Advance(kBytes);
            } else {
                WriteScriptFieldMatrix(stream.Store(), fields + step->offset);
                stream.Load();
            }
            break;
        }
        case StepKind::Reference:
            WriteReferencesAt(run, stream, fields + step->offset, static_cast<size_t>(step->size));
            break;
        case StepKind::Array:
        case StepKind::List:
            WriteElementsAt(run, stream, *step, fields, klass, isObject);
            break;
        case StepKind::NestedValue:
        case StepKind::NestedObject: {
            uint8_t* field = fields + step->offset;
            const bool nestedIsObject = step->kind == StepKind::NestedObject;
            uint8_t* nestedFields = nestedIsObject ? NestedObjectOf(*step, field) : field - kScriptObjectHeaderSize;
            const ScriptFieldWriteStep* header = step;
            if (nestedFields == nullptr) {
                step = header + header->size;  // the End
            } else if (depth == kInlineDepth) {
                stream.Store();
                RunSteps(run, header + 1, StepData{nestedFields, header->klass, nestedIsObject});
                stream.Load();
                step = header + header->size;
            } else {
                enclosing[depth++] = Enclosing{fields, klass, isObject};
                fields = nestedFields;
                klass = header->klass;
                isObject = nestedIsObject;
                continue;  // ++step: the first field's step
            }
            break;  // ++step: past the End
        }
        case StepKind::NestedValueCopy:
        case StepKind::NestedObjectCopy: {
            uint8_t* field = fields + step->offset;
            const uint8_t* nestedFields = step->kind == StepKind::NestedObjectCopy ? NestedObjectOf(*step, field)
                                                                                   : field - kScriptObjectHeaderSize;
            if (nestedFields != nullptr)
                WriteCopyAt(stream, step[1], nestedFields);
            step += step->size;  // the End
            break;
        }
        case StepKind::End:
            if (depth == 0) {
                stream.Store();
                return;
            }
            --depth;
            fields = enclosing[depth].fields;
            klass = enclosing[depth].klass;
            isObject = enclosing[depth].isObject;
            break;
        case StepKind::Command:
            stream.Store();
            RunStepCommand(run, *step, StepData{fields, klass, isObject});
            stream.Load();
            break;
        default:
            __builtin_unreachable();  // a compiled plan holds no other kind
        }
    }
}

}  // namespace

void CompileScriptFieldWritePlan(const ScriptFieldCommandList& list, ScriptFieldWritePlan& plan)
{
    plan.list = &list;
    plan.steps.clear();
    CompileCommands(list, 0, list.commands.size(), plan.steps);
}

void RunScriptFieldWritePlan(const ScriptFieldWritePlan& plan, BinaryWriteTransfer& transfer, ScriptObject* object,
                             ScriptClass* klass)
{
    if (object == nullptr) {
        // Without data the commands do what they do on no data.
        ScriptDataContext context;
        context.klass = klass;
        context.transfer = &transfer;
        RunScriptFieldCommands(*plan.list, context);
        return;
    }
    const PlanRun run{plan.list->commands.data(), transfer, transfer.GetCursor(),
                      (transfer.GetOptions() & kSerializedFileData) != 0};
    RunSteps(run, plan.steps.data(), StepData{reinterpret_cast<uint8_t*>(object), klass, true});
}
