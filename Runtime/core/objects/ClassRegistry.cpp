/*
 * Keeps the runtime's table of classes: which callbacks each class id has, what is recorded about
 * the class, and which class derives from which. The data sits behind one pointer, s_Tables, plus
 * two static arrays of Object, so CreateClassRegistryTables has to run before callbacks or records
 * are accepted. SetClassCallbacks fills the callback table; RegisterAllClasses then runs the
 * register callbacks, through which classes reach Object::AddClassRecord, and derives the
 * existence bits and derivation matrix from the result. Lookups by id or name read the records and
 * stop finding anything once DestroyClassRegistryTables has run.
 */
#include "Runtime/core/objects/ClassRegistry.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <functional>
#include <map>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

constexpr int kDuplicateClassCallbacksMode = 0x8011;

// The table is indexed by class id, so ids nobody registered leave gaps; a slot with four null
// callbacks counts as such a gap.
struct ClassCallbacks {
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback graphicsInitialize = nullptr;
    ClassCallback cleanup = nullptr;

    bool IsEmpty() const
    {
        return registerClass == nullptr && initialize == nullptr && graphicsInitialize == nullptr &&
               cleanup == nullptr;
    }
};

using RecordMap = std::map<ClassID, ClassRecord, std::less<ClassID>,
                           StaticLabelAllocator<std::pair<const ClassID, ClassRecord>, MemoryLabel::BaseObject>>;
using NameMap = std::map<CoreString, ClassID, std::less<>,
                         StaticLabelAllocator<std::pair<const CoreString, ClassID>, MemoryLabel::BaseObject>>;

// The map owns the records. Its nodes keep their address when others are inserted, which is what
// lets byID, outsideByID and ClassRecord::base hold plain pointers; a container that moves its
// elements would leave them dangling.
struct ClassRegistryTables {
    RecordMap records;
    NameMap names;
    LabeledArray<ClassCallbacks> callbacks{LabelAllocator<ClassCallbacks>(MemoryLabel::BaseObject)};
    std::bitset<kClassIDCount> existence;
    // The records of the ids inside the class-id space, indexed by id (creation
    // looks its class up on every object).
    std::array<const ClassRecord*, kClassIDCount> byID{};
    // The records of the ids outside it, sorted by id: a short array that one
    // binary search reads, where the record tree would cost a miss a level.
    LabeledArray<std::pair<ClassID, const ClassRecord*>> outsideByID{
        LabelAllocator<std::pair<ClassID, const ClassRecord*>>(MemoryLabel::BaseObject)};
};

void IndexClassRecord(ClassRegistryTables& tables, const ClassRecord& record)
{
    const ClassID classID = record.classID;
    if (classID >= 0 && classID < kClassIDCount) {
        tables.byID[classID] = &record;
        return;
    }
    auto& outside = tables.outsideByID;
    const auto at = std::lower_bound(outside.begin(), outside.end(), classID,
                                     [](const auto& entry, ClassID id) { return entry.first < id; });
    // Inserting at the lower bound keeps the array sorted, which the binary search in
    // FindClassRecord relies on.
    if (at != outside.end() && at->first == classID)
        at->second = &record;
    else
        outside.insert(at, {classID, &record});
}

ClassRegistryTables* s_Tables = nullptr;

// The result points into a growable array, so it must not be held across a SetClassCallbacks call,
// which may reallocate it.
ClassCallbacks* FindCallbacks(ClassID classID)
{
    if (s_Tables == nullptr || classID < 0 || static_cast<size_t>(classID) >= s_Tables->callbacks.size())
        return nullptr;
    return &s_Tables->callbacks[classID];
}

// Runs in ascending id order, not base before derived; DeclareBaseClass makes up for that during
// registration. An entry that a callback adds at a lower id than the current one is not reached in
// this pass.
void CallEveryCallback(ClassCallback ClassCallbacks::*which)
{
    if (s_Tables == nullptr)
        return;
    // Index loop: a callback may register further classes and grow the table.
    for (size_t i = 0; i < s_Tables->callbacks.size(); ++i)
        if (ClassCallback callback = s_Tables->callbacks[i].*which)
            callback();
}

// The walk starts at the record itself, so a class counts as derived from itself.
bool ChainContains(const ClassRecord* record, const ClassRecord* base)
{
    for (; record != nullptr; record = record->base)
        if (record == base)
            return true;
    return false;
}

// Both ids must lie in 0 to kClassIDCount - 1. The matrix is one run of bits, a row per derived
// class: bit 70, for example, is bit 6 of word 2 (70 >> 5 = 2, 70 & 31 = 6).
void SetMatrixBit(ClassID derived, ClassID base, bool value)
{
    const uint32_t bit = static_cast<uint32_t>(derived) * kClassIDCount + static_cast<uint32_t>(base);
    const uint32_t mask = 1u << (bit & 31);
    if (value)
        Object::s_DerivationMatrix[bit >> 5] |= mask;
    else
        Object::s_DerivationMatrix[bit >> 5] &= ~mask;
}

void BuildExistenceAndMatrix()
{
    s_Tables->existence.reset();
    std::memset(Object::s_DerivationMatrix, 0, sizeof(Object::s_DerivationMatrix));
    for (const auto& [id, record] : s_Tables->records)
        if (id >= 0 && id < kClassIDCount)
            s_Tables->existence.set(id);
    // Ids outside the class-id space get no row or column, but the chain is followed through their
    // records, so an in-range ancestor above such a base is still found.
    for (const auto& [derivedID, derived] : s_Tables->records)
    {
        if (derivedID < 0 || derivedID >= kClassIDCount)
            continue;
        for (const auto& [baseID, base] : s_Tables->records)
            if (baseID >= 0 && baseID < kClassIDCount)
                SetMatrixBit(derivedID, baseID, ChainContains(&derived, &base));
    }
}

}  // namespace

uint32_t Object::s_DerivationMatrix[Object::kDerivationMatrixWords];
uint8_t Object::s_CallbackTraits[Object::kCallbackTraitsCount];

// Existing tables are kept on a repeated call, yet the matrix is cleared either way and stays
// empty until RegisterAllClasses fills it.
void CreateClassRegistryTables()
{
    if (s_Tables == nullptr)
        s_Tables = ORVANE_NEW(ClassRegistryTables, MemoryLabel::BaseObject)();
    std::memset(Object::s_DerivationMatrix, 0, sizeof(Object::s_DerivationMatrix));
}

// Ends the life of every ClassRecord pointer and class name string handed out earlier.
void DestroyClassRegistryTables()
{
    ORVANE_DELETE(s_Tables, MemoryLabel::BaseObject);
    s_Tables = nullptr;
    std::memset(Object::s_DerivationMatrix, 0, sizeof(Object::s_DerivationMatrix));
    // The classes of a later set-up may record other traits under the same ids.
    std::memset(Object::s_CallbackTraits, 0, sizeof(Object::s_CallbackTraits));
}

void SetClassCallbacks(ClassID classID, ClassCallback registerClass, ClassCallback initialize,
                       ClassCallback graphicsInitialize, ClassCallback cleanup)
{
    if (s_Tables == nullptr || classID < 0)
    {
        ErrorString(PrintfToString("ClassID: %d cannot be registered before the object registry is set up",
                                   classID).c_str());
        return;
    }
    // Grows just far enough for the id: registering id 5 in an empty table makes six slots, with 0
    // to 4 left empty.
    if (static_cast<size_t>(classID) >= s_Tables->callbacks.size())
        s_Tables->callbacks.resize(static_cast<size_t>(classID) + 1);
    ClassCallbacks& entry = s_Tables->callbacks[classID];
    if (!entry.IsEmpty())
        ReportLogEntry(PrintfToString("ClassID: %d is already registered. ClassID's have to be unique", classID).c_str(),
                       0, "", __LINE__, kDuplicateClassCallbacksMode, 0, 0);
    // After a duplicate has been reported, the newer callbacks replace the older ones.
    entry = ClassCallbacks{registerClass, initialize, graphicsInitialize, cleanup};
}

ClassCallback GetClassRegisterCallback(ClassID classID)
{
    const ClassCallbacks* entry = FindCallbacks(classID);
    return entry == nullptr ? nullptr : entry->registerClass;
}

void RegisterAllClasses()
{
    if (s_Tables == nullptr)
        return;
    // Must come before the matrix is built, which reads the finished base chains. A class recorded
    // later has no existence or matrix bits until this function runs again.
    CallEveryCallback(&ClassCallbacks::registerClass);
    BuildExistenceAndMatrix();
}

void CallClassInitCallbacks() { CallEveryCallback(&ClassCallbacks::initialize); }

void CallClassGraphicsInitCallbacks() { CallEveryCallback(&ClassCallbacks::graphicsInitialize); }

void CallClassCleanupCallbacks()
{
    CallEveryCallback(&ClassCallbacks::cleanup);
    // Swapping with an empty temporary releases the storage as well as the entries. The class
    // records stay, so lookups by id and name go on working.
    if (s_Tables != nullptr)
        LabeledArray<ClassCallbacks>(LabelAllocator<ClassCallbacks>(MemoryLabel::BaseObject)).swap(s_Tables->callbacks);
}

// Reads the bits set by RegisterAllClasses, so a class that is recorded but outside the class-id
// space yields false.
bool ClassExists(ClassID classID)
{
    return s_Tables != nullptr && classID >= 0 && classID < kClassIDCount && s_Tables->existence.test(classID);
}

int CountRecordedClasses() { return s_Tables == nullptr ? 0 : static_cast<int>(s_Tables->records.size()); }

Object* ProduceNothing(MemoryLabel, ObjectCreationMode) { return nullptr; }

// Object is the root: it has no base and no factory, and being marked abstract it is left out when
// only concrete classes are collected.
void DeclareObjectClass() { Object::AddClassRecord(ClassIDs::Object, kNoClassID, "Object", sizeof(Object), nullptr, true); }

void Object::AddClassRecord(ClassID classID, ClassID baseClassID, const char* name, int32_t instanceSize,
                            ObjectFactory factory, bool isAbstract, uint8_t callbackTraits)
{
    if (s_Tables == nullptr)
    {
        ErrorString(PrintfToString("Class %s cannot be recorded before the object registry is set up", name).c_str());
        return;
    }
    // The first record for an id wins. A repeat is expected, since a register callback can run
    // early through DeclareBaseClass and again in its own turn.
    auto [it, inserted] = s_Tables->records.try_emplace(classID);
    if (!inserted)
        return;
    ClassRecord& record = it->second;
    // Resolved once, here: if the base is not recorded yet, the link stays null even when the base
    // is recorded later. DeclareBaseClass therefore has to come first.
    record.base = FindClassRecord(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.name = name;
    record.instanceSize = instanceSize;
    record.isAbstract = isAbstract;
    record.callbackTraits = callbackTraits;
    if (classID >= 0 && classID < kClassIDCount)
        s_CallbackTraits[classID] = callbackTraits;
    // emplace keeps an existing entry, so if two classes share a name, the name leads to the one
    // recorded first.
    s_Tables->names.emplace(record.name, classID);
    IndexClassRecord(*s_Tables, record);
}

// Runs the base's register callback ahead of its turn, whatever the order of the ids. A base with
// no callback stays unrecorded.
void Object::DeclareBaseClass(ClassID baseClassID)
{
    if (baseClassID < 0 || FindClassRecord(baseClassID) != nullptr)
        return;
    if (baseClassID == ClassIDs::Object)
        DeclareObjectClass();
    else if (ClassCallback declare = GetClassRegisterCallback(baseClassID))
        declare();
}

const ClassRecord* Object::FindClassRecord(ClassID classID)
{
    if (s_Tables == nullptr)
        return nullptr;
    if (classID >= 0 && classID < kClassIDCount)
        return s_Tables->byID[classID];
    const auto& outside = s_Tables->outsideByID;
    const auto at = std::lower_bound(outside.begin(), outside.end(), classID,
                                     [](const auto& entry, ClassID id) { return entry.first < id; });
    return at != outside.end() && at->first == classID ? at->second : nullptr;
}

// An unknown id gives an empty string, not null. Otherwise the text belongs to the record and
// lasts as long as the tables.
const char* Object::GetClassNameByID(ClassID classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record == nullptr ? "" : record->name.c_str();
}

ClassID Object::FindClassIDByName(const char* name)
{
    if (s_Tables == nullptr || name == nullptr)
        return kNoClassID;
    // The map's transparent comparison allows a search by string_view without building a
    // CoreString.
    NameMap::const_iterator it = s_Tables->names.find(std::string_view(name));
    return it == s_Tables->names.end() ? kNoClassID : it->second;
}

ClassID Object::FindClassIDByName(const CoreString& name) { return FindClassIDByName(name.c_str()); }

// Object is also the answer for Object itself, for unknown ids and for classes without a recorded
// base, so a loop climbing the hierarchy must stop at Object rather than wait for kNoClassID.
ClassID Object::GetSuperClassID(ClassID classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    if (record == nullptr || record->base == nullptr)
        return ClassIDs::Object;
    return record->base->classID;
}

// Appends in ascending id order and does not clear what out already holds.
void Object::CollectDerivedClassIDs(ClassID baseClassID, LabeledArray<ClassID>& out, bool onlyConcrete)
{
    if (s_Tables == nullptr)
        return;
    for (const auto& [id, record] : s_Tables->records)
        if (IsDerivedFrom(id, baseClassID) && !(onlyConcrete && record.isAbstract))
            out.push_back(id);
}
