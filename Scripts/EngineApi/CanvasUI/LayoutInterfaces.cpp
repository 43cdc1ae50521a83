#include "Scripts/EngineApi/CanvasUI/LayoutInterfaces.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/events/InterfaceOperation.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The registered tables of one interface and what each class resolved to.
template <class Operations>
class OperationTables {
public:
    void Register(LayoutOperations::ClassGetter klass, const Operations& operations)
    {
        m_Registered.push_back({klass, operations});
        m_Resolved.clear();
        m_LastClass = nullptr;
        m_LastOperations = nullptr;
    }

    const Operations* For(ScriptClass* klass)
    {
        if (klass == m_LastClass)
            return m_LastOperations;
        const Operations* found = nullptr;
        bool known = false;
        for (const auto& [resolvedClass, operations] : m_Resolved)
            if (resolvedClass == klass)
            {
                found = operations;
                known = true;
                break;
            }
        if (!known)
        {
            found = Resolve(klass);
            m_Resolved.emplace_back(klass, found);
        }
        m_LastClass = klass;
        m_LastOperations = found;
        return found;
    }

private:
    struct Entry {
        LayoutOperations::ClassGetter klass;
        Operations operations;
    };

    // The nearest class up the chain with a table of its own.
    const Operations* Resolve(ScriptClass* klass) const
    {
        for (ScriptClass* current = klass; current != nullptr; current = current->Parent())
            for (const Entry& entry : m_Registered)
                if (entry.klass() == current)
                    return &entry.operations;
        return nullptr;
    }

    // Registration happens before use; the entries then stay put.
    std::vector<Entry> m_Registered;
    std::vector<std::pair<ScriptClass*, const Operations*>> m_Resolved;
    ScriptClass* m_LastClass = nullptr;
    const Operations* m_LastOperations = nullptr;
};

OperationTables<LayoutSizeSourceOperations>& SizeSources()
{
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

// The script-method route for classes without a table.
template <class Value>
Value CallScript(InterfaceOperation& operation, ScriptClass* declaringInterface, ScriptObject* self)
{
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
}

LayoutOperations::Registration::Registration(ClassGetter klass, const LayoutArrangerOperations& arranger)
{
    Arrangers().Register(klass, arranger);
}

LayoutOperations::Registration::Registration(ClassGetter klass, const LayoutOptOutOperations& optOut)
{
    OptOuts().Register(klass, optOut);
}

const LayoutSizeSourceOperations* LayoutOperations::SizeSourceFor(ScriptClass* klass)
{
    return SizeSources().For(klass);
}

const LayoutArrangerOperations* LayoutOperations::ArrangerFor(ScriptClass* klass)
{
    return Arrangers().For(klass);
}

const LayoutOptOutOperations* LayoutOperations::OptOutFor(ScriptClass* klass)
{
    return OptOuts().For(klass);
}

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
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IChildArranger, IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutArranger));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelfSizer, IMPLEMENTS(OrvaneEngine::CanvasUI::ILayoutArranger));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ILayoutOptOut, ABSTRACT_METHOD(get_optOut, bool()));
