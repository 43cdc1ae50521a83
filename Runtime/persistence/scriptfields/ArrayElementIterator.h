#pragma once

#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

// Walks the elements of a script array of serializable classes and runs the
// element class's child commands on each. Value-type elements are reached as
// inline bodies; a null class element is replaced by a new object of the
// element class (default constructor run) stored into the array.
class ArrayElementIterator {
public:
    // parent gives the transfer; subCursor the element class's commands.
    ArrayElementIterator(ScriptArray* array, int count, ScriptClass* elementClass, const CommandCursor& subCursor,
                         const ScriptDataContext& parent);

    int Count() const { return m_Count; }
    // The context of element index, its cursor reset to the first child
    // command. Valid until the next call.
    ScriptDataContext& MoveTo(int index);
    // Runs the child commands on element index.
    void RunElement(int index);
    // Runs the child commands on every element in index order.
    void RunAll();

private:
    ScriptArray* m_Array;
    int m_Count;
    bool m_IsValueType;
    int m_ElementSize;
    ScriptClass* m_ElementClass;
    CommandCursor m_SubCursor;
    ScriptDataContext m_Element;
};
