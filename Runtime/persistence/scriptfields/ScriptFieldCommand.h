#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "ScriptRuntime/ScriptObject.h"

class ScriptArray;
class ScriptClass;
class ScriptField;
class ScriptMethod;
class ScriptObject;
class ScriptType;
struct CommonScriptClasses;
struct ScriptArrayValue;  // the array object and its count (ScriptArrayView.h)
struct ScriptFieldKind;   // a transfer kind's plug-ins (ScriptFieldSerializer.h)

// The records shared by the script-field command machinery: which transfer a
// command list is for, the commands themselves, the per-class cache of lists,
// and the contexts used while lists are built and run.

// A transfer kind: the low byte is the transfer code, the high byte the
// references-only flag (a field that cannot hold an engine-object reference
// gets no command).
using ScriptTransferKey = uint16_t;
constexpr ScriptTransferKey kScriptTransferRead = 1;
constexpr ScriptTransferKey kScriptTransferWrite = 3;
constexpr ScriptTransferKey kScriptTransferTypeTree = 6;
constexpr ScriptTransferKey kScriptTransferRemap = 7 | (1 << 8);

constexpr uint8_t ScriptTransferCode(ScriptTransferKey key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr bool IsReferencesOnly(ScriptTransferKey key) { return ((key >> 8) & 0xFF) == 1; }

// kScriptObjectHeaderSize: the header of every script object; field offsets count it.

// Meta flags of script field nodes.
constexpr int32_t kScriptFieldMetaFlags = 0x800;
constexpr int32_t kScriptBoolFieldMetaFlags = 0x100;

struct ScriptFieldRecord;
struct ScriptDataContext;

// What a command does when it runs: one operation per field type and kind.
using ScriptFieldOperation = void (*)(const ScriptFieldRecord& record, ScriptDataContext& context);

// The data each command carries. Plain, fixed size, copied by value.
struct ScriptFieldRecord {
    ScriptField* field = nullptr;
    const char* fieldName = nullptr;  // owned by the runtime
    const char* typeName = nullptr;   // class name of the field's type
    ScriptClass* fieldClass = nullptr;
    int typeKind = 0;
    // Offset within the containing object, counting the 16-byte object header.
    int offset = 0;
    // Meta flags of the field's type-tree node: 0x800, plus 0x100 for bool.
    int metaFlags = 0;
    // Arrays and Lists: the element's class and kind; single fields repeat
    // the field class and kind.
    ScriptClass* elementClass = nullptr;
    int elementKind = 0;
    const char* elementClassName = nullptr;  // arrays of classes only
    // The per-element operation an array trampoline runs.
    ScriptFieldOperation elementOperation = nullptr;
    // Number of child commands stored right behind this one.
    int childCount = 0;
    // Runs of fields written together: the bytes the run covers from offset.
    int byteCount = 0;
    // List fields of a finished write list: where the List object keeps its
    // items array and its used count (-1: none found when the list was made).
    int listItemsOffset = -1;
    int listSizeOffset = -1;
    // Serialization callbacks.
    ScriptMethod* callbackMethod = nullptr;
    bool isBeforeSerialize = false;
    bool isAfterDeserialize = false;
};

struct ScriptFieldCommand {
    ScriptFieldOperation operation = nullptr;
    ScriptFieldRecord record;
};

// The flat command list of one class and kind. Nested lists are stored inline
// behind their owning command.
struct ScriptFieldCommandList {
    ScriptFieldCommandList() : commands(LabelAllocator<ScriptFieldCommand>(MemoryLabel::DynamicArray)) {}

    LabeledArray<ScriptFieldCommand> commands;
    bool depthErrorReported = false;
};

// What one step of a write plan does (ScriptFieldWritePlan.h).
enum class ScriptFieldWriteStepKind : uint8_t {
    Copy,          // size bytes at offset, as they lie, then the bytes one-byte fields at byteOffset, each
                   // followed by an align
    String,        // the size strings referenced from offset on, a pointer apart
    Matrix,        // a Matrix4x4 at offset, held by columns, written by rows
    Reference,     // the size engine-object wrappers referenced from offset on, a pointer apart
    Array,         // the array referenced at offset: its count, then its elements as they lie
    List,          // the same for the items and used count of the List referenced at offset
    NestedValue,   // the value-type body at offset; its fields are the next size steps, the last an End
    NestedObject,  // the object referenced at offset (made when null); the same steps follow
    // The same for a nested class whose fields are one Copy: run by this
    // step, which then goes on behind the End.
    NestedValueCopy,
    NestedObjectCopy,
    End,           // the end of the root's or a nested class's steps
    Command,       // the step's command, run through its operation
};

// One step of a write plan: a flat record read by one loop. Every step but
// an End keeps the index of the command it stands for; a step meets a case
// it does not cover (an array of another class than it knows, a field
// holding no List) by running that command.
struct ScriptFieldWriteStep {
    ScriptFieldWriteStepKind kind = ScriptFieldWriteStepKind::Command;
    bool alignAfter = false;  // Array, List: elements of 1 or 2 bytes
    uint16_t elementSize = 0; // Array, List
    // Offset of the field in its object, counting the object header.
    int32_t offset = 0;
    // Copy: the bytes copied; String, Reference: the fields; NestedValue,
    // NestedObject: the steps that follow.
    int32_t size = 0;
    // Copy: the one-byte fields written after the copied bytes, and where
    // they lie (counting the object header).
    int32_t bytes = 0;
    int32_t byteOffset = 0;
    uint32_t command = 0;
    // List: where the List keeps its items array and its used count (-1: none).
    int32_t listItemsOffset = -1;
    int32_t listSizeOffset = -1;
    // Array, List: the array class whose elements the step copies;
    // NestedObject: the class of the object made for a null field.
    ScriptClass* klass = nullptr;
};

// A finished write list compiled into steps; list is the list the steps'
// command indices refer to.
struct ScriptFieldWritePlan {
    ScriptFieldWritePlan() : steps(LabelAllocator<ScriptFieldWriteStep>(MemoryLabel::DynamicArray)) {}

    const ScriptFieldCommandList* list = nullptr;
    LabeledArray<ScriptFieldWriteStep> steps;
};

// The lists of one script class, one per kind in use, and the plan compiled
// from its write list; owned by the class's ScriptAssetCache once installed
// there, immutable from then on.
struct ScriptFieldCommandCache {
    static constexpr int kSlotCount = 7;
    struct Entry {
        ScriptTransferKey key = 0;
        ScriptFieldCommandList list;
    };

    int count = 0;
    Entry entries[kSlotCount];
    ScriptFieldWritePlan writePlan;
};

// The build-time description of one field.
struct ScriptFieldInfo {
    ScriptField* field = nullptr;
    ScriptClass* fieldClass = nullptr;
    ScriptType* fieldType = nullptr;
    int typeKind = 0;
    uint16_t attributeFlags = 0;
    const char* name = nullptr;
    ScriptTransferKey key = 0;
    int metaFlags = 0;
    int depth = 0;
    const CommonScriptClasses* commonClasses = nullptr;
};

// What a list build walks.
struct CommandBuildContext {
    ScriptClass* klass = nullptr;      // the class being walked
    ScriptClass* rootClass = nullptr;
    const CommonScriptClasses* commonClasses = nullptr;
    int depth = 0;
    ScriptTransferKey key = 0;
    const ScriptFieldKind* kind = nullptr;  // the plug-ins of the key's kind
};

// Position within the running list.
struct CommandCursor {
    const ScriptFieldCommand* begin = nullptr;
    const ScriptFieldCommand* current = nullptr;
    const ScriptFieldCommand* end = nullptr;
    int remaining = 0;
};

// Where the data of the running list lies.
struct ScriptDataContext {
    // True when base points at a script object (with header); false for a
    // value-type body held inline (no header: 16 is subtracted from offsets).
    bool isObject = true;
    // The object or inline body; null when only a layout is wanted.
    void* base = nullptr;
    ScriptClass* klass = nullptr;
    CommandCursor* cursor = nullptr;
    // The transfer visitor of the running kind (BinaryReadTransfer,
    // BinaryWriteTransfer, ReferenceRemapTransfer or TypeTreeTransfer).
    void* transfer = nullptr;
    // Set by an array trampoline for its element operation.
    ScriptArrayValue* arrayValue = nullptr;
};

// Address of the field a record describes within the running context's data;
// null when the context has no data.
inline uint8_t* ScriptFieldAddress(const ScriptFieldRecord& record, const ScriptDataContext& context)
{
    if (context.base == nullptr)
        return nullptr;
    const int offset = context.isObject ? record.offset : record.offset - kScriptObjectHeaderSize;
    return static_cast<uint8_t*>(context.base) + offset;
}
