/*
 * Turns the fields of a script class into flat command lists, one for each transfer key, and runs
 * them on script objects. Building walks from the topmost script parent down, filters the fields,
 * asks the registered kind for an operation and puts a nested class's commands directly behind its
 * header command. Running moves a cursor over the list, and a header operation has to take its
 * children off that cursor. The lists of all keys are built together and installed into the
 * ScriptAssetCache; without one, a temporary list serves a single transfer. Writes run a plan
 * compiled from the write list. Kinds must be registered before lists are built, since a key
 * without a kind yields an empty list.
 */
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldWritePlan.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// The script class itself has depth 0. A class field at depth 7 still gets its contents built at
// depth 8, where further class, array and List fields are refused.
constexpr int kDepthLimit = 8;
constexpr uint16_t kSkippedFieldFlags = 0x10 | 0x20 | 0x80;  // static, init-only, not serialized
// The low four bits hold one access value and not separate flags, so they are masked and compared
// as a whole: 0x0106 & 0xF is 6, which is public.
constexpr uint16_t kFieldAccessBits = 0xF;
constexpr uint16_t kFieldAccessPublic = 6;
constexpr uint32_t kSerializableClassFlag = 0x2000;
// These kinds are the element-type codes of CLI metadata, the same numbering as in
// IsExcludedIntegerKind and ClassifyScriptFieldType. Lists have no constant here and are
// recognised through ScriptApi::ClassIsGenericList.
constexpr int kKindSingleDimensionArray = 29;
constexpr int kKindValueType = 17;
constexpr int kKindClass = 18;
constexpr int kKindBool = 2;

// ---- Registered kinds ----

// The registered kinds, by key; filled by static initialisers.
const ScriptFieldKind** KindSlot(ScriptTransferKey key)
{
    // The table is zeroed before any dynamic initialiser runs, so kinds defined in other source
    // files can register in any order.
    static const ScriptFieldKind* slots[4] = {};
    switch (key)
    {
    case kScriptTransferRead:
        return &slots[0];
    case kScriptTransferWrite:
        return &slots[1];
    case kScriptTransferTypeTree:
        return &slots[2];
    case kScriptTransferRemap:
        return &slots[3];
    default:
        // Registration ignores a key without a slot, and the lookup reports it as having no kind.
        return nullptr;
    }
}

const CommonScriptClasses* CurrentCommonClasses()
{
    // The manager object is tested first because ScriptingManagerInstance gives a reference and so
    // cannot report that there is none.
    if (ScriptingManagerObject() == nullptr)
        return nullptr;
    return &ScriptingManagerInstance().GetCommonClasses();
}

int ClassKind(ScriptClass* klass)
{
    // The 0 for a null class equals none of the kind constants, so the result of a failed class
    // lookup can be passed in directly.
    return klass == nullptr ? 0 : ScriptApi::TypeKind(ScriptApi::ClassType(klass));
}

bool IsExcludedIntegerKind(int kind)
{
    switch (kind)
    {
    case 3:   // char
    case 6:   // short
    case 7:   // ushort
    case 9:   // uint
    case 10:  // long
    case 11:  // ulong
        return true;
    default:
        return false;
    }
}

bool IsSubclassOfEntry(ScriptClass* klass, ScriptClass* entry)
{
    // A class missing from the common table counts as no match, so callers need not test the
    // entries first.
    return klass != nullptr && entry != nullptr && ScriptApi::ClassIsSubclassOf(klass, entry);
}

CoreString QualifiedClassName(ScriptClass* klass)
{
    const char* nameSpace = ScriptApi::ClassNamespace(klass);
    // Class Player in namespace Game gives "Game::Player"; with a null or empty namespace it gives
    // "Player".
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return CoreString(ScriptApi::ClassName(klass));
    return PrintfToString("%s::%s", nameSpace, ScriptApi::ClassName(klass));
}

void ReportDepthLimit(ScriptClass* klass)
{
    const CoreString where = QualifiedClassName(klass);
    const CoreString message = PrintfToString(
        "Serialization depth limit exceeded at '%s'. There may be an object composition cycle in one or more of "
        "your serialized classes.",
        where.c_str());
    ErrorString(message.c_str());
}

void AppendChildren(ScriptFieldCommandList& list, const ScriptFieldCommandList& children)
{
    // children must be another list than the target, because a push can move the target's storage
    // while this loop is reading.
    for (const ScriptFieldCommand& child : children.commands)
        PushScriptFieldCommand(list) = child;
}

void AppendCallbackCommand(ScriptFieldCommandList& list, const CommandBuildContext& context, bool before)
{
    const CommonScriptClasses& classes = *context.commonClasses;
    const ScriptFieldOperation operation =
        before ? context.kind->beforeSerializeOperation : context.kind->afterDeserializeOperation;
    ScriptMethod* interfaceMethod = before ? classes.onBeforeSerialize : classes.onAfterDeserialize;
    if (operation == nullptr || interfaceMethod == nullptr)
        return;
    // The implementation is looked up while the list is built and kept in the record, so running
    // the callback needs no search. A kind without an operation for this callback gets no command.
    ScriptMethod* method = ScriptApi::ClassImplementationOf(context.klass, interfaceMethod);
    if (method == nullptr)
        return;
    ScriptFieldCommand& command = PushScriptFieldCommand(list);
    command.operation = operation;
    command.record.callbackMethod = method;
    command.record.isBeforeSerialize = before;
    command.record.isAfterDeserialize = !before;
}

bool ImplementsCallbackReceiver(ScriptClass* klass, const CommonScriptClasses& classes)
{
    return IsSubclassOfEntry(klass, classes.serializationCallbackReceiver);
}

bool StopsParentWalk(ScriptClass* parent, const CommonScriptClasses& classes)
{
    // Fields declared by these base classes do not become commands; the walk ends before it
    // reaches them. A null parent means there is nothing further up.
    return parent == nullptr || parent == classes.scriptBehaviour || parent == classes.scriptableObject ||
           parent == classes.systemObject;
}

// Builds the fields of a nested class (or array element class) into a fresh list.
void BuildNestedList(const ScriptFieldInfo& fieldInfo, ScriptClass* nestedClass, const CommandBuildContext& context,
                     ScriptFieldCommandList& nested)
{
    // The copy keeps key, kind and root class and changes just the class and the depth. A field
    // found at depth 2 has its contents built at depth 3.
    CommandBuildContext nestedContext = context;
    nestedContext.klass = nestedClass;
    nestedContext.depth = fieldInfo.depth + 1;
    // Passing false for the parent walk lets a nested class that implements the callback interface
    // get callback commands of its own.
    BuildScriptFieldCommands(nestedContext, nested, false);
}

void AppendNestedClassCommand(const ScriptFieldInfo& fieldInfo, ScriptFieldCommandList& list,
                              const CommandBuildContext& context, const ScriptFieldRecord& record)
{
    if (!IsSerializableScriptClass(fieldInfo.fieldClass) || context.kind->nestedClassOperation == nullptr)
        return;
    // The children are built into a separate list first, because the header needs their number and
    // may turn out to be unwanted.
    ScriptFieldCommandList nested;
    nested.depthErrorReported = list.depthErrorReported;
    BuildNestedList(fieldInfo, fieldInfo.fieldClass, context, nested);
    // A class without references leaves no trace in a references-only list. Under other keys an
    // empty class still gets its header, with a childCount of 0.
    if (nested.commands.empty() && IsReferencesOnly(context.key))
        return;
    ScriptFieldCommand& command = PushScriptFieldCommand(list);
    command.operation = context.kind->nestedClassOperation;
    command.record = record;
    // The count covers all levels below the header. Two ints and an inner class of three floats
    // make 6: the two ints, the inner header and its three floats. It has to be set before the
    // children are appended, as a push can move the storage that command refers to.
    command.record.childCount = static_cast<int>(nested.commands.size());
    AppendChildren(list, nested);
    // Handing the flag back keeps later fields of the parent list from reporting the depth limit
    // again.
    list.depthErrorReported = nested.depthErrorReported;
}

void AppendClassArrayCommand(const ScriptFieldInfo& fieldInfo, ScriptFieldCommandList& list,
                             const CommandBuildContext& context, const ScriptFieldRecord& record)
{
    ScriptClass* elementClass = record.elementClass;
    if (!IsSerializableScriptClass(elementClass) || context.kind->nestedClassArrayOperation == nullptr)
        return;
    // Each array of classes starts its own depth report.
    ScriptFieldCommandList nested;
    BuildNestedList(fieldInfo, elementClass, context, nested);
    if (nested.commands.empty() && IsReferencesOnly(context.key))
        return;
    ScriptFieldCommand& command = PushScriptFieldCommand(list);
    // The trampoline is the command's operation, while the class-array operation goes into
    // elementOperation for the trampoline to call with the array it fetched.
    command.operation = context.kind->arrayTrampoline;
    command.record = record;
    command.record.elementOperation = context.kind->nestedClassArrayOperation;
    // Until here the record carries the name of the array or List class; the name of the element
    // class takes its place.
    command.record.typeName = ScriptApi::ClassName(elementClass);
    command.record.elementClassName = command.record.typeName;
    command.record.childCount = static_cast<int>(nested.commands.size());
    AppendChildren(list, nested);
}

void AppendArrayCommand(const ScriptFieldInfo& fieldInfo, ScriptFieldCommandList& list,
                        const CommandBuildContext& context)
{
    ScriptClass* elementClass = ArrayOrListElementClass(fieldInfo.fieldClass);
    // An array of arrays, a List of Lists or a mix of the two ends here without a command.
    if (elementClass == nullptr || IsArrayOrListClass(elementClass) || context.kind->arrayTrampoline == nullptr)
        return;
    ScriptFieldRecord record;
    FillScriptFieldRecord(record, fieldInfo.field);
    // FillScriptFieldRecord set the element members to the field's own class and kind, so they are
    // overwritten before the selector reads them.
    record.elementClass = elementClass;
    record.elementKind = ClassKind(elementClass);
    record.metaFlags = fieldInfo.metaFlags | (record.elementKind == kKindBool ? kScriptBoolFieldMetaFlags : 0);

    bool hasReferences = false;
    const ScriptFieldOperation elementOperation =
        context.kind->selectArrayOperation == nullptr
            ? nullptr
            : context.kind->selectArrayOperation(record, *context.commonClasses, hasReferences);
    if (elementOperation != nullptr)
    {
        // An element type the kind handles but that holds no references is dropped here, and is
        // not tried as a class afterwards.
        if (IsReferencesOnly(context.key) && !hasReferences)
            return;
        ScriptFieldCommand& command = PushScriptFieldCommand(list);
        command.operation = context.kind->arrayTrampoline;
        command.record = record;
        command.record.elementOperation = elementOperation;
        return;
    }
    // The kind has no operation for this element type, so a struct or class is described through
    // its own fields. Elements of another kind get no command.
    if (record.elementKind == kKindValueType || record.elementKind == kKindClass)
        AppendClassArrayCommand(fieldInfo, list, context, record);
}

void RunCursor(CommandCursor& cursor, ScriptDataContext& context)
{
    while (cursor.current != cursor.end)
    {
        const ScriptFieldCommand& command = *cursor.current;
        // The cursor must move on before the call, since a header operation takes its children
        // from the cursor's current position. The loop then continues wherever the operation left
        // the cursor.
        ++cursor.current;
        cursor.remaining = static_cast<int>(cursor.end - cursor.current);
        command.operation(command.record, context);
    }
}

CommandCursor CursorOver(const ScriptFieldCommand* begin, size_t count)
{
    // A cursor is a view into the list's storage and owns nothing, so the list must neither grow
    // nor be destroyed while a cursor over it is in use.
    CommandCursor cursor;
    cursor.begin = begin;
    cursor.current = begin;
    cursor.end = begin + count;
    cursor.remaining = static_cast<int>(count);
    return cursor;
}

void BuildRootList(ScriptClass* klass, ScriptTransferKey key, const CommonScriptClasses& classes,
                   ScriptFieldCommandList& list)
{
    CommandBuildContext context;
    context.klass = klass;
    context.rootClass = klass;
    context.commonClasses = &classes;
    context.depth = 0;
    context.key = key;
    context.kind = FindScriptFieldKind(key);
    BuildScriptFieldCommands(context, list, false);
    // Finishing happens once on the complete list, nested commands included, and not for each
    // nested class.
    if (context.kind != nullptr && context.kind->finishList != nullptr)
        context.kind->finishList(list);
}

ScriptFieldCommandCache* BuildCommandCache(ScriptClass* klass, const CommonScriptClasses& classes,
                                           bool& depthErrorReported)
{
    static constexpr ScriptTransferKey kKeys[] = {kScriptTransferRead, kScriptTransferWrite, kScriptTransferTypeTree,
                                                  kScriptTransferRemap};
    auto* cache = new ScriptFieldCommandCache();
    for (ScriptTransferKey key : kKeys)
    {
        ScriptFieldCommandList built;
        // The flag is passed from key to key, so that a composition cycle reported for the first
        // list is not reported again for the next ones.
        built.depthErrorReported = depthErrorReported;
        BuildRootList(klass, key, classes, built);
        depthErrorReported = built.depthErrorReported;
        ScriptFieldCommandCache::Entry& entry = cache->entries[cache->count++];
        entry.key = key;
        // The built list grew by doubling and may hold spare room; the copy that stays in the
        // cache is reserved at its exact size.
        entry.list.commands.reserve(built.commands.size());
        entry.list.commands.assign(built.commands.begin(), built.commands.end());
        entry.list.depthErrorReported = built.depthErrorReported;
        // The plan is compiled from the cached copy and not from built, because it refers to its
        // list by address and built is gone at the end of this round.
        if (key == kScriptTransferWrite)
            CompileScriptFieldWritePlan(entry.list, cache->writePlan);
    }
    return cache;
}

const ScriptFieldCommandList* FindCacheEntry(const ScriptFieldCommandCache& cache, ScriptTransferKey key)
{
    for (int i = 0; i < cache.count; ++i)
        if (cache.entries[i].key == key)
            return &cache.entries[i].list;
    return nullptr;
}

template <class Transfer>
void TransferWithKey(Transfer& transfer, ScriptTransferKey key, ScriptObject* scriptObject, ScriptClass* scriptClass,
                     ScriptAssetCache* scriptAssetCache)
{
    ScriptDataContext context;
    // The root is an object and not an inline value body, which is what lets its serialization
    // callbacks run.
    context.isObject = true;
    context.base = scriptObject;
    context.klass = scriptClass;
    context.transfer = &transfer;
    bool depthErrorReported = false;
    // A cached list describes the class named by the asset cache. When there is none, the code
    // below builds a list for the scriptClass argument and discards it after this transfer.
    if (const ScriptFieldCommandList* list = GetScriptFieldCommandList(scriptAssetCache, key, depthErrorReported))
    {
        RunScriptFieldCommands(*list, context);
        return;
    }
    const CommonScriptClasses* classes = CurrentCommonClasses();
    if (classes == nullptr || scriptClass == nullptr)
        return;
    ScriptFieldCommandList temporary;
    BuildRootList(scriptClass, key, *classes, temporary);
    RunScriptFieldCommands(temporary, context);
}

}  // namespace

// ---- Registered kinds ----

void RegisterScriptFieldKind(const ScriptFieldKind& kind)
{
    if (const ScriptFieldKind** slot = KindSlot(kind.key))
        *slot = &kind;
}

const ScriptFieldKind* FindScriptFieldKind(ScriptTransferKey key)
{
    const ScriptFieldKind** slot = KindSlot(key);
    // Null stands both for an unknown key and for a slot that nothing has registered in.
    return slot == nullptr ? nullptr : *slot;
}

// ---- Transfers ----

void TransferScriptFields(BinaryReadTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache)
{
    TransferWithKey(transfer, kScriptTransferRead, scriptObject, scriptClass, scriptAssetCache);
}

namespace {

// A write without an installed plan: the plan cached with the list the
// cache makes now, else one compiled for the list at hand.
[[gnu::noinline]] void WriteWithoutInstalledPlan(BinaryWriteTransfer& transfer, ScriptObject* scriptObject,
                                                 ScriptClass* scriptClass, ScriptAssetCache* scriptAssetCache)
{
    bool depthErrorReported = false;
    const ScriptFieldCommandList* list =
        GetScriptFieldCommandList(scriptAssetCache, kScriptTransferWrite, depthErrorReported);
    if (list != nullptr)
    {
        // The call above may just have installed the cache, so it is fetched again here. A list
        // that is not null came out of that cache, so neither pointer needs a test.
        const ScriptFieldWritePlan& cached = scriptAssetCache->GetFieldCommandCache()->writePlan;
        // A plan belongs to the list it was compiled from, so it is used only if the addresses
        // match.
        if (cached.list == list)
        {
            RunScriptFieldWritePlan(cached, transfer, scriptObject, scriptClass);
            return;
        }
    }
    // Declared outside the block below because list, and through it the plan, may point here until
    // the run is over.
    ScriptFieldCommandList temporary;
    if (list == nullptr)
    {
        const CommonScriptClasses* classes = CurrentCommonClasses();
        if (classes == nullptr || scriptClass == nullptr)
            return;
        BuildRootList(scriptClass, kScriptTransferWrite, *classes, temporary);
        list = &temporary;
    }
    ScriptFieldWritePlan plan;
    CompileScriptFieldWritePlan(*list, plan);
    RunScriptFieldWritePlan(plan, transfer, scriptObject, scriptClass);
}

}  // namespace

// Writes run the write plan compiled with the class's cached list; the
// rest is out of line, so that this path saves no registers.
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache)
{
    const ScriptFieldCommandCache* installed =
        scriptAssetCache == nullptr ? nullptr : scriptAssetCache->GetFieldCommandCache();
    // A plan whose list is null does not count as installed and sends the write down the slower
    // path.
    if (installed != nullptr && installed->writePlan.list != nullptr)
    {
        RunScriptFieldWritePlan(installed->writePlan, transfer, scriptObject, scriptClass);
        return;
    }
    WriteWithoutInstalledPlan(transfer, scriptObject, scriptClass, scriptAssetCache);
}

void TransferScriptFields(ReferenceRemapTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache)
{
    TransferWithKey(transfer, kScriptTransferRemap, scriptObject, scriptClass, scriptAssetCache);
}

void TransferScriptFields(TypeTreeTransfer& transfer, ScriptObject* scriptObject, ScriptClass* scriptClass,
                          ScriptAssetCache* scriptAssetCache)
{
    TransferWithKey(transfer, kScriptTransferTypeTree, scriptObject, scriptClass, scriptAssetCache);
}

const ScriptFieldCommandList* GetScriptFieldCommandList(ScriptAssetCache* scriptAssetCache, ScriptTransferKey key,
                                                        bool& depthErrorReported)
{
    if (scriptAssetCache == nullptr)
        return nullptr;
    for (;;)
    {
        // This is the one place that returns a list. A cache installed further down is picked up
        // by the next round in the same way as one found at the start.
        if (const ScriptFieldCommandCache* installed = scriptAssetCache->GetFieldCommandCache())
            return FindCacheEntry(*installed, key);
        const CommonScriptClasses* classes = CurrentCommonClasses();
        ScriptClass* klass = scriptAssetCache->GetScriptClass();
        if (classes == nullptr || klass == nullptr)
            return nullptr;
        ScriptFieldCommandCache* built = BuildCommandCache(klass, *classes, depthErrorReported);
        // If the asset cache does not take the new cache, it still belongs to this function and is
        // deleted here; the next round then looks for an installed one.
        if (!scriptAssetCache->InstallFieldCommandCache(built))
            DestroyScriptFieldCommandCache(built);
    }
}

void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache)
{
    // The lists and the write plan are part of the cache, so pointers obtained from it through
    // GetScriptFieldCommandList are invalid after this.
    delete cache;
}

// ---- Building lists ----

void BuildScriptFieldCommands(const CommandBuildContext& buildContext, ScriptFieldCommandList& list,
                              bool isParentWalk)
{
    if (buildContext.kind == nullptr || buildContext.klass == nullptr)
        return;
    const CommonScriptClasses& classes = *buildContext.commonClasses;
    ScriptClass* klass = buildContext.klass;
    // The interface test covers inherited implementations, and the method is looked up on the most
    // derived class. Adding callbacks on parent levels as well would therefore call them twice.
    const bool withCallbacks = !isParentWalk && ImplementsCallbackReceiver(klass, classes);
    if (withCallbacks)
        AppendCallbackCommand(list, buildContext, true);

    ScriptClass* parent = ScriptApi::ClassParent(klass);
    if (!StopsParentWalk(parent, classes))
    {
        // The depth stays the same, since inheriting is not nesting. For a parent with field a and
        // a class with field b the order is before callback, a, b, after callback.
        CommandBuildContext parentContext = buildContext;
        parentContext.klass = parent;
        BuildScriptFieldCommands(parentContext, list, true);
    }

    std::vector<ScriptField*> fields;
    ScriptApi::ClassFields(klass, fields);
    for (ScriptField* field : fields)
    {
        ScriptFieldInfo info;
        info.field = field;
        info.fieldType = ScriptApi::FieldType(field);
        info.fieldClass = ScriptApi::TypeToClass(info.fieldType);
        info.typeKind = ScriptApi::TypeKind(info.fieldType);
        info.attributeFlags = ScriptApi::FieldFlags(field);
        info.name = ScriptApi::FieldName(field);
        info.key = buildContext.key;
        // ShouldSerializeScriptField sets the real flags before AppendFieldCommand reads them, so
        // the two calls below must keep their order.
        info.metaFlags = 0;
        info.depth = buildContext.depth;
        info.commonClasses = &classes;
        if (ShouldSerializeScriptField(list, klass, buildContext.depth, info, classes))
            AppendFieldCommand(info, list, buildContext);
    }

    if (withCallbacks)
        AppendCallbackCommand(list, buildContext, false);
}

void AppendFieldCommand(const ScriptFieldInfo& fieldInfo, ScriptFieldCommandList& list,
                        const CommandBuildContext& buildContext)
{
    // Arrays and Lists are split off first, because a List is itself a class and could otherwise
    // be taken for a nested class.
    if (IsArrayOrListClass(fieldInfo.fieldClass))
    {
        AppendArrayCommand(fieldInfo, list, buildContext);
        return;
    }
    ScriptFieldRecord record;
    FillScriptFieldRecord(record, fieldInfo.field);
    // A bool field carries extra flags on top of the common ones; arrays of bool get the same from
    // AppendArrayCommand.
    record.metaFlags = fieldInfo.metaFlags | (record.typeKind == kKindBool ? kScriptBoolFieldMetaFlags : 0);

    bool hasReferences = false;
    const ScriptFieldOperation operation =
        buildContext.kind->selectOperation == nullptr
            ? nullptr
            : buildContext.kind->selectOperation(record, *buildContext.commonClasses, hasReferences);
    if (operation != nullptr)
    {
        if (IsReferencesOnly(buildContext.key) && !hasReferences)
            return;
        ScriptFieldCommand& command = PushScriptFieldCommand(list);
        command.operation = operation;
        command.record = record;
        return;
    }
    // Reached when the kind offers no operation of its own. A struct or class is then described
    // through its fields; a field of another kind is left out.
    if (record.typeKind == kKindValueType || record.typeKind == kKindClass)
        AppendNestedClassCommand(fieldInfo, list, buildContext, record);
}

bool ShouldSerializeScriptField(ScriptFieldCommandList& list, ScriptClass* klass, int depth, ScriptFieldInfo& fieldInfo,
                                const CommonScriptClasses& commonClasses)
{
    fieldInfo.metaFlags = kScriptFieldMetaFlags;
    if ((fieldInfo.attributeFlags & kSkippedFieldFlags) != 0)
        return false;

    const int kind = fieldInfo.typeKind;
    if (IsExcludedIntegerKind(kind))
        return false;
    // An array whose element class cannot be found gets kind 0 from ClassKind and so passes this
    // test.
    if (kind == kKindSingleDimensionArray && IsExcludedIntegerKind(ClassKind(ArrayOrListElementClass(fieldInfo.fieldClass))))
        return false;

    if (kind == kKindClass)
    {
        if (IsSubclassOfEntry(fieldInfo.fieldClass, commonClasses.multicastDelegate))
            return false;
        // A plain class holding a field of its own type would nest into itself without end.
        // Engine-object classes may do so, because such a field is a reference and its contents
        // are not nested. Longer cycles, such as two classes that hold each other, run into the
        // depth limit below.
        if (fieldInfo.fieldClass == klass && !IsSubclassOfEntry(klass, commonClasses.engineObject))
            return false;
    }

    // Structs are not tested, as a struct cannot contain itself: a cycle has to pass through a
    // class, an array or a List, and those are stopped here.
    if (depth >= kDepthLimit && (kind == kKindClass || IsArrayOrListClass(fieldInfo.fieldClass)))
    {
        if (!list.depthErrorReported)
        {
            // The class named is the one declaring the refused field, which need not be the
            // script's own class.
            ReportDepthLimit(klass);
            list.depthErrorReported = true;
        }
        return false;
    }

    if (fieldInfo.name != nullptr && std::strchr(fieldInfo.name, '.') != nullptr)
        return false;
    if ((fieldInfo.attributeFlags & kFieldAccessBits) == kFieldAccessPublic)
        return true;
    // klass is the class that declares the field, so in the parent walk each level is tested for
    // this attribute separately. It admits all non-public fields of that class, while the field
    // attribute below admits a single one.
    if (commonClasses.serializePrivateVariables != nullptr &&
        ScriptApi::ClassHasAttribute(klass, commonClasses.serializePrivateVariables))
        return true;
    return commonClasses.serializeField != nullptr &&
           ScriptApi::FieldHasAttribute(fieldInfo.field, commonClasses.serializeField);
}

bool IsSerializableScriptClass(ScriptClass* klass)
{
    // Abstract classes and interfaces are refused because a null field of the type would have to
    // be filled with a new instance.
    if (klass == nullptr || (ScriptApi::ClassFlags(klass) & kSerializableClassFlag) == 0 ||
        ScriptApi::ClassIsAbstract(klass) || ScriptApi::ClassIsInterface(klass))
        return false;
    ScriptImage* image = ScriptApi::ClassImage(klass);
    // Core library classes can carry the serializable flag too, so they are ruled out by their
    // image.
    if (image == nullptr || image == ScriptApi::CorlibImage() || ScriptingManagerObject() == nullptr)
        return false;
    // The flag alone is not enough: the class must also come from one of the assemblies the
    // scripting manager lists.
    for (ScriptImage* known : ScriptingManagerInstance().GetAssemblyImages())
        if (known == image)
            return true;
    return false;
}

bool IsArrayOrListClass(ScriptClass* klass)
{
    if (klass == nullptr)
        return false;
    return ClassKind(klass) == kKindSingleDimensionArray || ScriptApi::ClassIsGenericList(klass);
}

ScriptClass* ArrayOrListElementClass(ScriptClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (ClassKind(klass) == kKindSingleDimensionArray)
        return ScriptApi::TypeClassOrElementClass(ScriptApi::ClassType(klass));
    // A List's element type is taken from its backing array. For a List of int the items field is
    // an int array, whose element class is int.
    ScriptField* items = ScriptApi::GenericListItemsField(klass);
    if (items == nullptr)
        return nullptr;
    ScriptClass* itemsClass = ScriptApi::TypeToClass(ScriptApi::FieldType(items));
    if (ClassKind(itemsClass) != kKindSingleDimensionArray)
        return nullptr;
    return ScriptApi::TypeClassOrElementClass(ScriptApi::ClassType(itemsClass));
}

ScriptFieldCommand& PushScriptFieldCommand(ScriptFieldCommandList& list)
{
    LabeledArray<ScriptFieldCommand>& commands = list.commands;
    // The capacity goes 0, 1, 2, 4, 8, so five commands end up in room for eight. The returned
    // reference is good until the next push, which may move the commands.
    if (commands.size() == commands.capacity())
        commands.reserve(commands.capacity() == 0 ? 1 : commands.capacity() * 2);
    return commands.emplace_back();
}

void FillScriptFieldRecord(ScriptFieldRecord& record, ScriptField* field)
{
    ScriptType* type = ScriptApi::FieldType(field);
    record.field = field;
    record.fieldName = ScriptApi::FieldName(field);
    record.fieldClass = ScriptApi::TypeToClass(type);
    record.typeKind = ScriptApi::TypeKind(type);
    record.offset = ScriptApi::FieldOffset(field);
    // The empty text spares readers of typeName a null test when the type has no class.
    record.typeName = record.fieldClass == nullptr ? "" : ScriptApi::ClassName(record.fieldClass);
    // For a single field the element members repeat the field's own type.
    // ReportUnsupportedEnumField relies on this, as it takes the enum's name from elementClass for
    // single fields and arrays alike.
    record.elementClass = record.fieldClass;
    record.elementKind = record.typeKind;
}

// ---- Running lists ----

void RunScriptFieldCommands(const ScriptFieldCommandList& list, ScriptDataContext& dataContext)
{
    CommandCursor cursor = CursorOver(list.commands.data(), list.commands.size());
    // The cursor is a local object, so the old pointer is put back before returning; otherwise the
    // context would keep pointing at a dead one.
    CommandCursor* saved = dataContext.cursor;
    dataContext.cursor = &cursor;
    RunCursor(cursor, dataContext);
    dataContext.cursor = saved;
}

CommandCursor TakeChildCommands(const ScriptFieldRecord& record, ScriptDataContext& dataContext)
{
    CommandCursor& running = *dataContext.cursor;
    // On entry the running cursor is already past the header. With the header at index 2 and a
    // childCount of 3, the children are commands 3 to 5 and the outer run resumes at 6. Each
    // header must do this exactly once, whether or not it runs the children.
    const CommandCursor children = CursorOver(running.current, static_cast<size_t>(record.childCount));
    running.current = children.end;
    running.remaining = static_cast<int>(running.end - running.current);
    return children;
}

void RunSubCommands(CommandCursor& subCursor, ScriptDataContext& subContext)
{
    // Rewinding lets the same cursor serve several runs, such as one for each element of an array.
    subCursor.current = subCursor.begin;
    subCursor.remaining = static_cast<int>(subCursor.end - subCursor.begin);
    CommandCursor* saved = subContext.cursor;
    subContext.cursor = &subCursor;
    RunCursor(subCursor, subContext);
    subContext.cursor = saved;
}

ScriptObject* NewConstructedScriptObject(ScriptClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptObject* object = ScriptApi::NewObject(klass);
    // The result is null for a null class or when no object could be created; the constructor is
    // skipped then, and callers have to test for it.
    if (object != nullptr)
        ScriptApi::RunDefaultConstructorLogged(object);
    return object;
}

ScriptDataContext LocateNestedData(const ScriptDataContext& dataContext, const ScriptFieldRecord& record)
{
    ScriptDataContext nested;
    nested.klass = record.fieldClass;
    nested.transfer = dataContext.transfer;
    uint8_t* address = ScriptFieldAddress(record, dataContext);
    if (ScriptApi::ClassIsValueType(record.fieldClass))
    {
        // A struct lies inside its owner, so its base is the field's address itself. With isObject
        // false, RunSerializationCallback passes over it.
        nested.isObject = false;
        nested.base = address;
        return nested;
    }
    nested.isObject = true;
    // With no field to store into, the new object is reachable through the returned context alone.
    if (address == nullptr)
    {
        nested.base = NewConstructedScriptObject(record.fieldClass);
        return nested;
    }
    auto** slot = reinterpret_cast<ScriptObject**>(address);
    // The new object goes into the field at once, so the data that the child commands work on is
    // what the owner holds afterwards. The base stays null if creation fails.
    if (*slot == nullptr)
        *slot = NewConstructedScriptObject(record.fieldClass);
    nested.base = *slot;
    return nested;
}

void RunNestedClassCommand(const ScriptFieldRecord& record, ScriptDataContext& dataContext)
{
    // The children leave the outer cursor before the null test, so a failed creation does not make
    // the outer run execute them on the wrong object.
    CommandCursor children = TakeChildCommands(record, dataContext);
    ScriptDataContext nested = LocateNestedData(dataContext, record);
    if (nested.base == nullptr)
        return;
    RunSubCommands(children, nested);
}

void RunSerializationCallback(const ScriptFieldRecord& record, ScriptDataContext& dataContext)
{
    // Only objects receive callbacks; an inline value body has no object to call.
    if (!dataContext.isObject || dataContext.base == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(record.callbackMethod);
    // For a nested class the context is the nested one, so the call goes to the nested object and
    // not to its owner.
    invocation.target = static_cast<ScriptObject*>(dataContext.base);
    invocation.Invoke();
}

// ---- Field types ----

ScriptFieldValueType ClassifyScriptFieldType(ScriptClass* klass, int typeKind, const CommonScriptClasses& classes)
{
    using T = ScriptFieldValueType;
    // The basic types are settled by kind alone, so klass may be null for them.
    switch (typeKind)
    {
    case 2: return T::Bool;
    case 3: return T::Char;
    case 4: return T::SByte;
    case 5: return T::Byte;
    case 6: return T::Int16;
    case 7: return T::UInt16;
    case 8: return T::Int32;
    case 9: return T::UInt32;
    case 10: return T::Int64;
    case 11: return T::UInt64;
    case 12: return T::Float;
    case 13: return T::Double;
    case 14: return T::String;
    default: break;
    }
    if (klass == nullptr)
        return T::None;
    // klass is not null from here on, so a common class that is missing, and hence null in the
    // table, cannot match by accident.
    const std::pair<ScriptClass*, T> structs[] = {
        {classes.vector3, T::Vector3},       {classes.vector2, T::Vector2}, {classes.vector4, T::Vector4},
        {classes.rect, T::Rect},             {classes.quaternion, T::Quaternion},
        {classes.matrix4x4, T::Matrix4x4},   {classes.bounds, T::Bounds},   {classes.color, T::Color},
        {classes.color32, T::Color32},       {classes.layerMask, T::LayerMask}};
    for (const auto& [entry, type] : structs)
        if (entry == klass)
            return type;
    if (ScriptApi::ClassIsEnum(klass))
    {
        // An enum leaves the function here in each case: with int (8) or byte (5) underneath it is
        // supported, with anything else it is marked unsupported.
        switch (ScriptApi::TypeKind(ScriptApi::EnumUnderlyingType(klass)))
        {
        case 8: return T::EnumInt;
        case 5: return T::EnumByte;
        default: return T::UnsupportedEnum;
        }
    }
    const std::pair<ScriptClass*, T> special[] = {{classes.animationCurve, T::AnimationCurve},
                                                  {classes.gradient, T::Gradient},
                                                  {classes.rectOffset, T::RectOffset},
                                                  {classes.guiStyle, T::GUIStyle}};
    for (const auto& [entry, type] : special)
        if (entry == klass)
            return type;
    // This is a subclass test and not a match of one exact class, so it also catches script
    // classes derived from the engine object.
    if (typeKind == kKindClass && IsSubclassOfEntry(klass, classes.engineObject))
        return T::ObjectReference;
    // None does not mean the field is dropped; the builder may still serialize the type as a
    // nested class.
    return T::None;
}

bool ScriptFieldTypeHasReferences(ScriptFieldValueType type)
{
    return type == ScriptFieldValueType::GUIStyle || type == ScriptFieldValueType::ObjectReference;
}

void ReportUnsupportedEnumField(const ScriptFieldRecord& record)
{
    char* enumName = ScriptApi::TypeName(ScriptApi::ClassType(record.elementClass));
    ScriptClass* declaring = ScriptApi::FieldParentClass(record.field);
    const CoreString message = PrintfToString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                              enumName == nullptr ? "" : enumName, record.fieldName,
                                              declaring == nullptr ? "" : ScriptApi::ClassName(declaring));
    // The type name is a buffer this function has to free, which must wait until the message has
    // been formatted. Freeing null does nothing.
    std::free(enumName);
    ErrorString(message.c_str());
}

ScriptFieldValueType ClassifyFieldForSelection(ScriptClass* klass, int typeKind, const ScriptFieldRecord& record,
                                               const CommonScriptClasses& classes, bool& hasReferences)
{
    const ScriptFieldValueType type = ClassifyScriptFieldType(klass, typeKind, classes);
    hasReferences = ScriptFieldTypeHasReferences(type);
    // The report is made while a list is being built, so objects that share a cached list do not
    // repeat it on every transfer.
    if (type == ScriptFieldValueType::UnsupportedEnum)
        ReportUnsupportedEnumField(record);
    return type;
}
