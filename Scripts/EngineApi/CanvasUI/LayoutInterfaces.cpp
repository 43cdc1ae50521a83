/*
 * Routes layout calls on a component to native functions or, failing that, to its script methods.
 * Registrations fill one list of tables per interface, and each one empties the class cache. An
 * interface method asks InfoFor for the class's info, which is resolved on first sight by walking
 * up the base classes and then kept. If the info holds a table, the call goes through its function
 * pointer; otherwise CallScript invokes the script method and unboxes the result. The script
 * interfaces declared at the end must use the same method names as those calls.
 */
#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/InterfaceOperation.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The registered tables of one interface.
template <class Operations>
class OperationTables {
public:
    void Register(LayoutOperations::ClassGetter klass, const Operations& operations)
    {
        // Growing the vector may move the tables already in it, which leaves pointers from earlier
        // Resolve calls dangling. That is why each Registration clears the class cache after
        // adding.
        m_Registered.push_back({klass, operations});
    }

    // The nearest class up the chain with a table of its own.
    const Operations* Resolve(ScriptClass* klass) const
    {
        // The class chain is the outer loop, so the nearest class wins whatever the registration
        // order. A subclass of LayoutElement without a table finds nothing on the first step and
        // LayoutElement's table on the second. If one class registered twice, the earlier table
        // would be used.
        for (ScriptClass* current = klass; current != nullptr; current = current->Parent())
            for (const Entry& entry : m_Registered)
                if (entry.klass() == current)
                    return &entry.operations;
        return nullptr;
    }

private:
    struct Entry {
        // Kept as a getter and called only in Resolve, so that registering does not need the
        // script class to exist yet.
        LayoutOperations::ClassGetter klass;
        Operations operations;
    };

    // Registration happens before use (during static initialisation).
    std::vector<Entry> m_Registered;
};

OperationTables<LayoutSizeSourceOperations>& SizeSources()
{
    // A function-local static is built on first call, so registrations in other source files work
    // whatever order their static initialisers run in.
    static OperationTables<LayoutSizeSourceOperations> tables;
    return tables;
}

OperationTables<LayoutArrangerOperations>& Arrangers()
{
    static OperationTables<LayoutArrangerOperations> tables;
    return tables;
}

OperationTables<LayoutOptOutOperations>& OptOuts()
{
    static OperationTables<LayoutOptOutOperations> tables;
    return tables;
}

// The classes looked up so far: an open-addressed table by address, filled
// as classes are first seen and emptied when a table is registered. Should
// it ever fill up, further classes are resolved on every lookup.
class ClassInfoCache {
public:
    // The reference points into the cache: a later registration resets the slot, and an overflow
    // result is overwritten by the next one. Copy the info to keep it longer, as
    // LayoutComponentCache does in its entries.
    const LayoutOperations::ClassInfo& For(ScriptClass* klass)
    {
        size_t slot = SlotOf(klass);
        for (size_t probe = 0; probe < kMaxProbes; ++probe, slot = (slot + 1) % kSlots)
        {
            LayoutOperations::ClassInfo& entry = m_Slots[slot];
            // A null class matches the first empty slot here and gets its default info: no tables
            // and all flags false.
            if (entry.klass == klass)
                return entry;
            // Entries are never removed one by one, so an empty slot proves that the class has not
            // been stored further along the probe path.
            if (entry.klass == nullptr)
            {
                if (klass == nullptr)
                    return entry;
                entry = Resolve(klass);
                return entry;
            }
        }
        // Reached when 16 slots in a row hold other classes, which can happen before the whole
        // table is full.
        m_Overflow = Resolve(klass);
        return m_Overflow;
    }
    void Clear() { m_Slots.fill(LayoutOperations::ClassInfo{}); }

private:
    static constexpr size_t kSlots = 1024;
    static constexpr size_t kMaxProbes = 16;
    static size_t SlotOf(ScriptClass* klass)
    {
        const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass));
        // Shifting by 54 keeps the top 10 bits, giving 0 to 1023, which matches kSlots. A larger
        // kSlots needs a smaller shift, or no class would start its probe beyond slot 1023.
        return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 54) % kSlots;
    }
    // Tables and flags are found independently. A script class that implements ILayoutSizeSource
    // with no registered base gets isSizeSource true and a null sizeSource, which sends its calls
    // to the script methods.
    static LayoutOperations::ClassInfo Resolve(ScriptClass* klass)
    {
        LayoutOperations::ClassInfo info;
        info.klass = klass;
        info.sizeSource = SizeSources().Resolve(klass);
        info.arranger = Arrangers().Resolve(klass);
        info.optOut = OptOuts().Resolve(klass);
        info.isBehaviour = klass->IsSubclassOf(ScriptClassOf<Behaviour*>());
        info.isSizeSource = klass->IsSubclassOf(ScriptClassOf<ILayoutSizeSource*>());
        info.isArranger = klass->IsSubclassOf(ScriptClassOf<ILayoutArranger*>());
        info.isChildArranger = klass->IsSubclassOf(ScriptClassOf<IChildArranger*>());
        info.isSelfSizer = klass->IsSubclassOf(ScriptClassOf<ISelfSizer*>());
        info.isOptOut = klass->IsSubclassOf(ScriptClassOf<ILayoutOptOut*>());
        return info;
    }

    std::array<LayoutOperations::ClassInfo, kSlots> m_Slots{};
    LayoutOperations::ClassInfo m_Overflow;
};

ClassInfoCache& ClassInfos()
{
    static ClassInfoCache cache;
    return cache;
}

// The script-method route for classes without a table.
template <class Value>
Value CallScript(InterfaceOperation& operation, ScriptClass* declaringInterface, ScriptObject* self)
{
    // The operations take no arguments, hence the null. A null result reads as zero or false;
    // otherwise the boxed value must have exactly the type Value, because the cast does not
    // convert.
    ScriptObject* result = operation.Call(declaringInterface, self, nullptr);
    if constexpr (std::is_void_v<Value>)
        return;
    else
        return result == nullptr ? Value{} : *static_cast<Value*>(ScriptRuntime::Unbox(result));
}

}  // namespace

LayoutOperations::Registration::Registration(ClassGetter klass, const LayoutSizeSourceOperations& sizeSource)
{
    SizeSources().Register(klass, sizeSource);
    // Needed even for classes already looked up: the new table may be nearer to them than the one
    // they resolved to.
    ClassInfos().Clear();
}

LayoutOperations::Registration::Registration(ClassGetter klass, const LayoutArrangerOperations& arranger)
{
    Arrangers().Register(klass, arranger);
    ClassInfos().Clear();
}

LayoutOperations::Registration::Registration(ClassGetter klass, const LayoutOptOutOperations& optOut)
{
    OptOuts().Register(klass, optOut);
    ClassInfos().Clear();
}

const LayoutOperations::ClassInfo& LayoutOperations::InfoFor(ScriptClass* klass) { return ClassInfos().For(klass); }

// Each operation: the native table when the class has one, else the script
// method of the operation's name.
#define LAYOUT_SIZE_SOURCE_OPERATION(Value, Name, Slot)                                          \
    Value ILayoutSizeSource::Name()                                                              \
    {                                                                                            \
        if (const LayoutSizeSourceOperations* ops = LayoutOperations::SizeSourceFor(GetClass())) \
            return ops->Slot(this);                                                              \
        static InterfaceOperation operation(#Name, 0);                                           \
        return CallScript<Value>(operation, ScriptClassOf<ILayoutSizeSource*>(), this);          \
    }

// The second argument is both the C++ method and the script method name, the third the table
// field. Table functions are called without a null check, so a registered table must fill every
// field, as SizeSourceOf does.
LAYOUT_SIZE_SOURCE_OPERATION(void, MeasureWidth, measureWidth)
LAYOUT_SIZE_SOURCE_OPERATION(void, MeasureHeight, measureHeight)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_smallestWidth, smallestWidth)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_desiredWidth, desiredWidth)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_stretchWidth, stretchWidth)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_smallestHeight, smallestHeight)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_desiredHeight, desiredHeight)
LAYOUT_SIZE_SOURCE_OPERATION(float, get_stretchHeight, stretchHeight)
LAYOUT_SIZE_SOURCE_OPERATION(int32_t, get_sizePriority, sizePriority)

#undef LAYOUT_SIZE_SOURCE_OPERATION

void ILayoutArranger::ArrangeWidth()
{
    if (const LayoutArrangerOperations* ops = LayoutOperations::ArrangerFor(GetClass()))
        return ops->arrangeWidth(this);
    static InterfaceOperation operation("ArrangeWidth", 0);
    CallScript<void>(operation, ScriptClassOf<ILayoutArranger*>(), this);
}

void ILayoutArranger::ArrangeHeight()
{
    if (const LayoutArrangerOperations* ops = LayoutOperations::ArrangerFor(GetClass()))
        return ops->arrangeHeight(this);
    static InterfaceOperation operation("ArrangeHeight", 0);
    CallScript<void>(operation, ScriptClassOf<ILayoutArranger*>(), this);
}

bool ILayoutOptOut::get_optOut()
{
    if (const LayoutOptOutOperations* ops = LayoutOperations::OptOutFor(GetClass()))
        return ops->optOut(this);
    static InterfaceOperation operation("get_optOut", 0);
    // With no table and a null script result this is false, so the object stays in its parent
    // group's layout.
    return CallScript<bool>(operation, ScriptClassOf<ILayoutOptOut*>(), this);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ILayoutSizeSource, ABSTRACT_METHOD(MeasureWidth, void()),
                        ABSTRACT_METHOD(MeasureHeight, void()), ABSTRACT_METHOD(get_smallestWidth, float()),
                        ABSTRACT_METHOD(get_desiredWidth, float()), ABSTRACT_METHOD(get_stretchWidth, float()),
                        ABSTRACT_METHOD(get_smallestHeight, float()), ABSTRACT_METHOD(get_desiredHeight, float()),
                        ABSTRACT_METHOD(get_stretchHeight, float()), ABSTRACT_METHOD(get_sizePriority, int32_t()));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ILayoutArranger, ABSTRACT_METHOD(ArrangeWidth, void()),
                        ABSTRACT_METHOD(ArrangeHeight, void()));
// The two markers declare no methods of their own. Their arrange calls are looked up on
// ILayoutArranger, the interface that ArrangeWidth and ArrangeHeight pass to CallScript.
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IChildArranger, IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutArranger));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelfSizer, IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutArranger));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ILayoutOptOut, ABSTRACT_METHOD(get_optOut, bool()));
