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

// Appends the steps of the count commands from index first; a nested class
// header's steps are followed by those of its fields. Returns the steps
// appended.
size_t CompileCommands(const ScriptFieldCommandList& list, size_t first, size_t count,
                       LabeledArray<ScriptFieldWriteStep>& steps)
{
    size_t appended = 0;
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
            appended += 1 + inner;
            previous = header;
        } else {
            if (!DescribeWriteCommand(command, step))
                step.kind = StepKind::Command;
            if (previous != SIZE_MAX && JoinsReferenceRun(steps[previous], step)) {
                ++steps[previous].size;
            } else {
                previous = steps.size();
                steps.push_back(step);
                ++appended;
            }
        }
        index += 1 + children;
    }
    return appended;
}

// ---- Running ----

// Where the fields of the running steps lie: a field's address is fields +
// its offset (for an inline value body, 16 bytes before the body). Plain,
// so that the run's stack of them costs nothing until used.
struct StepData {
    uint8_t* fields;
    bool isObject;
    ScriptClass* klass;
};

struct PlanRun {
    const ScriptFieldCommand* commands;
    BinaryWriteTransfer& transfer;
    CacheWriteCursor& cursor;
    bool fileReferences;  // references as file references (kSerializedFileData)
};

// The stream position of a run of steps, held in a register: steps write
// straight into the locked block while their bytes end strictly inside it,
// and hand the position back to the cursor (Store) around everything that
// writes through the cursor, taking it again after (Load).
class StepStream {
public:
    explicit StepStream(CacheWriteCursor& cursor) : m_Cursor(cursor) { Load(); }

    // The place of n bytes written now, or null when they do not end
    // strictly inside the locked block (or, AlignedRoom, the stream is not
    // 4-aligned).
    uint8_t* Room(size_t n) const { return m_Limit - m_At > static_cast<ptrdiff_t>(n) ? m_At : nullptr; }
    uint8_t* AlignedRoom(size_t n) const { return IsAlignedTo4() ? Room(n) : nullptr; }
    void Advance(size_t n) { m_At += n; }
    bool IsAlignedTo4() const { return (m_At - m_BlockStart) % 4 == 0; }

    CacheWriteCursor& Store()
    {
        m_Cursor.MoveTo(m_At);
        return m_Cursor;
    }
    void Load()
    {
        m_At = m_Cursor.Current();
        m_BlockStart = m_Cursor.BlockStart();
        m_Limit = m_Cursor.BlockEnd();
    }

private:
    CacheWriteCursor& m_Cursor;
    uint8_t* m_At = nullptr;
    const uint8_t* m_BlockStart = nullptr;
    const uint8_t* m_Limit = nullptr;
};

template <class T>
T* LoadHeldReference(const uint8_t* address)
{
    T* value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

// Copies a run of fields; the short runs of single fields without a call.
void CopyFieldBytes(uint8_t* place, const uint8_t* field, size_t size)
{
    if (size >= 8 && size <= 16) {
        std::memcpy(place, field, 8);
        std::memcpy(place + size - 8, field + size - 8, 8);
    } else if (size == 4) {
        std::memcpy(place, field, 4);
    } else {
        std::memcpy(place, field, size);
    }
}

// The string a field holds: its count, UTF-8 text and the align's zeros.
inline void WriteStringAt(StepStream& stream, const uint8_t* field)
{
    auto* string = LoadHeldReference<ScriptString>(field);
    const std::u16string_view units = string == nullptr ? std::u16string_view() : string->View();
    // In place when the longest text the units can make fits.
    uint8_t* place =
        units.size() <= kScriptFieldDirectUnits ? stream.AlignedRoom(ScriptFieldStringRoom(units.size())) : nullptr;
    if (place == nullptr) {
        WriteScriptFieldString(stream.Store(), string);
        stream.Load();
        return;
    }
    stream.Advance(PlaceScriptFieldString(place, units));
}

// The reference of the engine-object wrapper a field holds.
inline void WriteReferenceAt(const PlanRun& run, StepStream& stream, const uint8_t* field)
{
    const InstanceID id = ScriptApi::WrapperInstanceID(LoadHeldReference<ScriptObject>(field));
    uint8_t* place = run.fileReferences ? nullptr : stream.Room(8);
    if (place == nullptr) {
        stream.Store();
        run.transfer.WriteReference(id);
        stream.Load();
        return;
    }
    const int32_t reference[2] = {id, 0};  // (instance id, 0)
    std::memcpy(place, reference, sizeof(reference));
    stream.Advance(sizeof(reference));
}

// Runs the step's command as running its list would.
void RunStepCommand(const PlanRun& run, const ScriptFieldWriteStep& step, const StepData& data)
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

// The array and element count an Array or List step writes (a field holding
// no array, or a List without items: none, count 0); false when the field
// holds what only the step's command handles (an array of another class, no
// List).
bool FindPlainElements(const ScriptFieldWriteStep& step, const uint8_t* field, ScriptArray*& array, int32_t& count)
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

// The object of a nested class field, made and stored when the field holds
// null; null when none could be made.
ScriptObject* NestedObjectOf(const ScriptFieldWriteStep& header, uint8_t* slot)
{
    auto* object = LoadHeldReference<ScriptObject>(slot);
    if (object == nullptr) {
        object = NewConstructedScriptObject(header.klass);
        StoreScriptReference(slot, object);
    }
    return object;
}

// Runs the steps from step to end on the root data. Nested classes are run
// in the same loop: each header's steps end where the enclosing steps go on.
// The data of the running steps is held member by member (copies of the
// whole record would be read back wider than they were stored).
void RunSteps(const PlanRun& run, const ScriptFieldWriteStep* step, const ScriptFieldWriteStep* end,
              StepData root)
{
    struct Enclosing {
        const ScriptFieldWriteStep* end;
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
        while (step == end) {
            if (depth == 0) {
                stream.Store();
                return;
            }
            --depth;
            end = enclosing[depth].end;
            fields = enclosing[depth].fields;
            klass = enclosing[depth].klass;
            isObject = enclosing[depth].isObject;
        }
        uint8_t* field = fields + step->offset;
        switch (step->kind) {
        case StepKind::Copy: {
            const auto size = static_cast<size_t>(step->size);
            if (uint8_t* place = stream.Room(size)) {
                CopyFieldBytes(place, field, size);
                stream.Advance(size);
            } else {
                stream.Store().Write(field, size);
                stream.Load();
            }
            break;
        }
        case StepKind::Bytes: {
            const auto count = static_cast<size_t>(step->size);
            if (uint8_t* place = stream.AlignedRoom(4 * count)) {
                PlaceScriptFieldByteWords(place, field, count);
                stream.Advance(4 * count);
            } else {
                WriteScriptFieldBytes(stream.Store(), field, count);
                stream.Load();
            }
            break;
        }
        case StepKind::Matrix: {
            // Held column by column, written row by row.
            constexpr size_t kFloat = sizeof(float);
            if (uint8_t* place = stream.Room(16 * kFloat)) {
                PlaceScriptFieldMatrix(place, field);
                stream.Advance(16 * kFloat);
            } else {
                WriteScriptFieldMatrix(stream.Store(), field);
                stream.Load();
            }
            break;
        }
        case StepKind::String:
            for (int32_t i = 0; i < step->size; ++i)
                WriteStringAt(stream, field + i * sizeof(void*));
            break;
        case StepKind::Reference:
            for (int32_t i = 0; i < step->size; ++i)
                WriteReferenceAt(run, stream, field + i * sizeof(void*));
            break;
        case StepKind::Array:
        case StepKind::List: {
            ScriptArray* array = nullptr;
            int32_t count = 0;
            if (!FindPlainElements(*step, field, array, count)) {
                stream.Store();
                RunStepCommand(run, *step, StepData{fields, isObject, klass});
                stream.Load();
                break;
            }
            // The count, the elements as they lie, the align of small elements.
            const size_t bytes = static_cast<size_t>(count) * step->elementSize;
            if (uint8_t* place = stream.Room(4 + bytes)) {
                std::memcpy(place, &count, sizeof(count));
                if (bytes != 0)
                    std::memcpy(place + 4, array->Data(), bytes);
                stream.Advance(4 + bytes);
            } else {
                CacheWriteCursor& cursor = stream.Store();
                cursor.WriteValue(count);
                if (bytes != 0)
                    cursor.Write(array->Data(), bytes);
                stream.Load();
            }
            if (step->alignAfter && !stream.IsAlignedTo4()) {
                stream.Store().AlignTo4();
                stream.Load();
            }
            break;
        }
        case StepKind::NestedValue:
        case StepKind::NestedObject: {
            const bool nestedIsObject = step->kind == StepKind::NestedObject;
            uint8_t* nestedFields = nestedIsObject ? reinterpret_cast<uint8_t*>(NestedObjectOf(*step, field))
                                                   : field - kScriptObjectHeaderSize;
            const ScriptFieldWriteStep* nestedEnd = step + 1 + step->size;
            if (nestedFields == nullptr) {
                step = nestedEnd - 1;
            } else if (depth == kInlineDepth) {
                stream.Store();
                RunSteps(run, step + 1, nestedEnd, StepData{nestedFields, nestedIsObject, step->klass});
                stream.Load();
                step = nestedEnd - 1;
            } else {
                enclosing[depth++] = Enclosing{end, fields, klass, isObject};
                end = nestedEnd;
                fields = nestedFields;
                klass = step->klass;
                isObject = nestedIsObject;
            }
            break;
        }
        case StepKind::Command:
            stream.Store();
            RunStepCommand(run, *step, StepData{fields, isObject, klass});
            stream.Load();
            break;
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
    const StepData root{reinterpret_cast<uint8_t*>(object), true, klass};
    RunSteps(run, plan.steps.data(), plan.steps.data() + plan.steps.size(), root);
}
