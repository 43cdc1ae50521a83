#pragma once

#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ReferenceRemapTransfer;
class ScriptAssetCache;
class TypeTreeTransfer;

// Serialization of the fields of script objects. For each script class and
// transfer kind a flat command list is built once (one command per serialized
// field, base-class fields first, nested classes inline behind their owning
// command) and kept in the class's ScriptAssetCache; a transfer runs the list
// against the object and the transfer visitor.
//
// The machinery here is common to every kind: the field rules, the build
// skeleton (callbacks, parent walk, arrays, nested classes, arrays of
// classes), the cache, and running lists. A transfer kind plugs in by
// defining one ScriptFieldKind in its own .cpp and registering it from a
// static initialiser:
//
//   namespace {
//   ScriptFieldOperation SelectReadOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
//                                            bool& hasReferences);
//   ...
//   constexpr ScriptFieldKind kReadKind{kScriptTransferRead, &SelectReadOperation, &SelectReadArrayOperation,
//                                       &ReadArrayTrampoline, &ReadNestedClassArray, &RunNestedClassCommand,
//                                       nullptr /* OnBeforeSerialize not run */, &RunSerializationCallback};
//   const ScriptFieldKindRegistration s_ReadKind(kReadKind);
//   }  // namespace
//
// Selectors may use ClassifyScriptFieldType, which tests the type in the
// order every kind follows, and must log ReportUnsupportedEnumField for an
// UnsupportedEnum. A kind that is not registered builds empty lists.
// Operations that own children take them with TakeChildCommands and run them
// with RunSubCommands (nested classes) or an ArrayElementIterator (arrays of
// classes). The single-field operations of AnimationCurve, Gradient,
// RectOffset and GUIStyle for read, write and remap are in
// ScriptNativeWrapperTypes.h; the type-tree kind is ScriptFieldTypeTree.cpp.
struct ScriptFieldKind {
    // Gives the operation of a single field (or of one array element), or null
    // for none; sets hasReferences when the field can hold engine-object
    // references.
    using Selector = ScriptFieldOperation (*)(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                              bool& hasReferences);

    ScriptTransferKey key;
    Selector selectOperation;
    Selector selectArrayOperation;    // for the element type of arrays and Lists
    ScriptFieldOperation arrayTrampoline;           // the operation of every array or List command
    ScriptFieldOperation nestedClassArrayOperation; // elementOperation of arrays of classes
    ScriptFieldOperation nestedClassOperation;      // header of a nested class field
    // The callback commands' operations; null: the kind gets no such command.
    ScriptFieldOperation beforeSerializeOperation;
    ScriptFieldOperation afterDeserializeOperation;
    // Rewrites a finished root list into an equivalent one that runs faster;
    // null: the list stays as built.
    void (*finishList)(ScriptFieldCommandList& list) = nullptr;
};

// Registers a kind (the object must outlive the program); a later
// registration of the same key replaces the earlier one.
void RegisterScriptFieldKind(const ScriptFieldKind& kind);
// The registered kind of a key, or null.
const ScriptFieldKind* FindScriptFieldKind(ScriptTransferKey key);

struct ScriptFieldKindRegistration {
    explicit ScriptFieldKindRegistration(const ScriptFieldKind& kind) { RegisterScriptFieldKind(kind); }
};

// ---- Transfers ----

// Transfers the serialized fields of a script object after its component's
// own fields. With a ScriptAssetCache the class's cached list is used (built
// on first use); without one a temporary list is built and freed.
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache);
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache);
void TransferScriptFields(ReferenceRemapTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache);
// scriptObject may be null: the layout of the class is declared.
void TransferScriptFields(TypeTreeTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache);

// The list of the key, building and installing the class's whole cache first
// when the ScriptAssetCache has none. Null for a null ScriptAssetCache and
// for a key not in the cache. depthErrorReported receives the value the
// build left (unchanged when the cache existed).
const ScriptFieldCommandList* GetScriptFieldCommandList(ScriptAssetCache* scriptAssetCache, ScriptTransferKey key,
                                                        bool& depthErrorReported);

// Frees a cache and the lists it owns (used by ScriptAssetCache).
void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache);

// ---- Building lists ----

// Appends the commands of buildContext.klass (and its bases) to the list.
void BuildScriptFieldCommands(const CommandBuildContext& buildContext, ScriptFieldCommandList& list,
                              bool isParentWalk);
// The common per-field skeleton: arrays and Lists, the kind's selector, then
// nested classes.
void AppendFieldCommand(const ScriptFieldInfo& fieldInfo, ScriptFieldCommandList& list,
                        const CommandBuildContext& buildContext);
// The field rules; sets fieldInfo.metaFlags to 0x800 first. Logs the depth
// error once per list (list.depthErrorReported).
bool ShouldSerializeScriptField(ScriptFieldCommandList& list, ScriptClass* klass, int depth, ScriptFieldInfo& fieldInfo,
                                const CommonScriptClasses& commonClasses);
// Whether a class may be embedded as a nested serializable class.
bool IsSerializableScriptClass(ScriptClass* klass);
// A single-dimension array class or the core library's generic List.
bool IsArrayOrListClass(ScriptClass* klass);
// The element class of an array or List class; null for other classes.
ScriptClass* ArrayOrListElementClass(ScriptClass* klass);
// A new command at the end of the list (capacity starts at 1 and doubles).
ScriptFieldCommand& PushScriptFieldCommand(ScriptFieldCommandList& list);
// Field handle, name, type class, type kind, offset and type name; the element
// class and kind repeat the field's own.
void FillScriptFieldRecord(ScriptFieldRecord& record, ScriptField* field);

// ---- Running lists ----

// Runs a list from its first command; the context's cursor is set to the
// list's own for the run and restored after.
void RunScriptFieldCommands(const ScriptFieldCommandList& list, ScriptDataContext& dataContext);
// Takes the childCount commands behind the running command as a sub-cursor
// and advances the running cursor past them.
CommandCursor TakeChildCommands(const ScriptFieldRecord& record, ScriptDataContext& dataContext);
// Runs the commands of a sub-cursor (from its begin) on a context.
void RunSubCommands(CommandCursor& subCursor, ScriptDataContext& subContext);
// The data of a nested class field: the inline body of a value-type field, or
// the object of a class field (a new constructed object stored into the field
// when it holds null). Without data (a layout-only context) a class field
// gets a new object and a value-type field no data. The result carries the
// running transfer; its cursor is null.
ScriptDataContext LocateNestedData(const ScriptDataContext& dataContext, const ScriptFieldRecord& record);
// A new object of the class with its default constructor run (an exception
// is logged); null when the object cannot be made.
ScriptObject* NewConstructedScriptObject(ScriptClass* klass);

// Operations several kinds share:
// the nested class header that locates the data and runs its child commands;
void RunNestedClassCommand(const ScriptFieldRecord& record, ScriptDataContext& dataContext);
// a serialization callback, invoked without arguments on the running object.
void RunSerializationCallback(const ScriptFieldRecord& record, ScriptDataContext& dataContext);

// ---- Field types ----

// The serialized type of a field or array element, tested in the order all
// kinds follow: the primitive kinds, the engine's value structs, enums, the
// special classes, then engine-object references.
enum class ScriptFieldValueType {
    None,
    Bool,
    SByte,
    Byte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Rect,
    Quaternion,
    Matrix4x4,
    Bounds,
    Color,
    Color32,
    LayerMask,
    EnumInt,
    EnumByte,
    UnsupportedEnum,
    AnimationCurve,
    Gradient,
    RectOffset,
    GUIStyle,
    ObjectReference,
};

ScriptFieldValueType ClassifyScriptFieldType(ScriptClass* klass, int typeKind, const CommonScriptClasses& classes);
// Whether fields of the type can hold engine-object references (GUIStyle and
// object references).
bool ScriptFieldTypeHasReferences(ScriptFieldValueType type);
// Logs "Unsupported enum type ..." for the record's field.
void ReportUnsupportedEnumField(const ScriptFieldRecord& record);
// The common first step of a kind's selectors: classifies the type, sets
// hasReferences and reports an enumeration over an unsupported type (which
// classifies as UnsupportedEnum).
ScriptFieldValueType ClassifyFieldForSelection(ScriptClass* klass, int typeKind, const ScriptFieldRecord& record,
                                               const CommonScriptClasses& classes, bool& hasReferences);
