#include "Runtime/persistence/scriptfields/ScriptFieldWritePlan.h"

#include <cstring>

#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldWrite.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptArray.h"

namespace {

using StepKind = ScriptFieldWriteStepKind;

// ---- Compiling ----

// Appends the steps of the count commands from index first; a nested class
// header's steps are followed by those of its fields. Returns the steps
// appended.
size_t CompileCommands(const ScriptFieldCommandList& list, size_t first, size_t count,
                       LabeledArray<ScriptFieldWriteStep>& steps)
{
    size_t appended = 0;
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
        } else {
            if (!DescribeWriteCommand(command, step))
                step.kind = StepKind::Command;
            steps.push_back(step);
            ++appended;
        }
        index += 1 + children;
    }
    return appended;
}

// ---- Running ----

// Where the fields of the running steps lie: a field's address is fields +
// its offset (for an inline value body, 16 bytes before the body).
struct StepData {
    uint8_t* fields = nullptr;
    bool isObject = true;
    ScriptClass* klass = nullptr;
};

struct PlanRun {
    const ScriptFieldCommand* commands;
    BinaryWriteTransfer& transfer;
    CacheWriteCursor& cursor;
};

template <class T>
T* LoadHeldReference(const uint8_t* address)
{
    T* value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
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

// The count and the elements of an array whose class the step knows (null:
// the count 0), then the align of small elements.
void WriteArrayElements(CacheWriteCursor& cursor, const ScriptFieldWriteStep& step, ScriptArray* array, int32_t count)
{
    if (count < 0 || array == nullptr)
        count = 0;
    cursor.WriteValue(count);
    if (count > 0)
        cursor.Write(array->Data(), static_cast<size_t>(count) * step.elementSize);
    if (step.alignAfter)
        cursor.AlignTo4();
}

void WriteArrayStep(const PlanRun& run, const ScriptFieldWriteStep& step, const StepData& data)
{
    auto* array = LoadHeldReference<ScriptArray>(data.fields + step.offset);
    if (array != nullptr && array->GetClass() != step.klass) {
        RunStepCommand(run, step, data);
        return;
    }
    WriteArrayElements(run.cursor, step, array, array == nullptr ? 0 : static_cast<int32_t>(array->Length()));
}

// Only the List's used elements, its used count clamped to its items.
void WriteListStep(const PlanRun& run, const ScriptFieldWriteStep& step, const StepData& data)
{
    const auto* list = LoadHeldReference<uint8_t>(data.fields + step.offset);
    if (list == nullptr) {
        RunStepCommand(run, step, data);
        return;
    }
    auto* items = LoadHeldReference<ScriptArray>(list + step.listItemsOffset);
    if (items == nullptr) {
        WriteArrayElements(run.cursor, step, nullptr, 0);
        return;
    }
    if (items->GetClass() != step.klass) {
        RunStepCommand(run, step, data);
        return;
    }
    const auto length = static_cast<int32_t>(items->Length());
    int32_t size = length;
    if (step.listSizeOffset >= 0) {
        std::memcpy(&size, list + step.listSizeOffset, sizeof(size));
        size = size < 0 ? 0 : size > length ? length : size;
    }
    WriteArrayElements(run.cursor, step, items, size);
}

void RunSteps(const PlanRun& run, const ScriptFieldWriteStep* step, const ScriptFieldWriteStep* end,
              const StepData& data);

// The object of a nested class field, made and stored when the field holds
// null; its fields are the size steps behind the header.
void RunNestedObject(const PlanRun& run, const ScriptFieldWriteStep& header, const StepData& data)
{
    uint8_t* slot = data.fields + header.offset;
    auto* object = LoadHeldReference<ScriptObject>(slot);
    if (object == nullptr) {
        object = NewConstructedScriptObject(header.klass);
        StoreScriptReference(slot, object);
        if (object == nullptr)
            return;
    }
    const StepData nested{reinterpret_cast<uint8_t*>(object), true, header.klass};
    RunSteps(run, &header + 1, &header + 1 + header.size, nested);
}

void RunSteps(const PlanRun& run, const ScriptFieldWriteStep* step, const ScriptFieldWriteStep* end,
              const StepData& data)
{
    CacheWriteCursor& cursor = run.cursor;
    for (; step != end; ++step) {
        const uint8_t* field = data.fields + step->offset;
        switch (step->kind) {
        case StepKind::Copy:
            cursor.Write(field, static_cast<size_t>(step->size));
            break;
        case StepKind::Bytes:
            WriteScriptFieldBytes(cursor, field, static_cast<size_t>(step->size));
            break;
        case StepKind::Matrix:
            WriteScriptFieldMatrix(cursor, field);
            break;
        case StepKind::String:
            WriteScriptFieldString(cursor, LoadHeldReference<ScriptString>(field));
            break;
        case StepKind::Reference:
            run.transfer.WriteReference(ScriptApi::WrapperInstanceID(LoadHeldReference<ScriptObject>(field)));
            break;
        case StepKind::Array:
            WriteArrayStep(run, *step, data);
            break;
        case StepKind::List:
            WriteListStep(run, *step, data);
            break;
        case StepKind::NestedValue: {
            const StepData body{data.fields + step->offset - kScriptObjectHeaderSize, false, step->klass};
            RunSteps(run, step + 1, step + 1 + step->size, body);
            step += step->size;
            break;
        }
        case StepKind::NestedObject:
            RunNestedObject(run, *step, data);
            step += step->size;
            break;
        case StepKind::Command:
            RunStepCommand(run, *step, data);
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
    const PlanRun run{plan.list->commands.data(), transfer, transfer.GetCursor()};
    const StepData root{reinterpret_cast<uint8_t*>(object), true, klass};
    RunSteps(run, plan.steps.data(), plan.steps.data() + plan.steps.size(), root);
}
