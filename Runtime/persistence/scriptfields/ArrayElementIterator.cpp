/*
 * Steps one reused context over a script array's elements: MoveTo rewinds the child cursor and
 * points the context's base at the element, and RunElement then runs the child commands on it.
 */
#include "Runtime/persistence/scriptfields/ArrayElementIterator.h"

#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"

ArrayElementIterator::ArrayElementIterator(ScriptArray* array, int count, ScriptClass* elementClass,
                                           const CommandCursor& subCursor, const ScriptDataContext& parent)
    : m_Array(array),
      m_Count(array == nullptr || count < 0 ? 0 : count),
      m_IsValueType(ScriptApi::ClassIsValueType(elementClass)),
      m_ElementSize(ScriptApi::ClassArrayElementSize(elementClass)),
      m_ElementClass(elementClass),
      m_SubCursor(subCursor)
{
    // Tells the commands how to read base: the object itself for reference elements, an address
    // inside the array for value types. It must agree with the branch in MoveTo.
    m_Element.isObject = !m_IsValueType;
    m_Element.klass = elementClass;
    m_Element.transfer = parent.transfer;
}

ScriptDataContext& ArrayElementIterator::MoveTo(int index)
{
    // All elements share this cursor, so it is rewound for each; with 5 child commands, remaining
    // becomes 5 again.
    m_SubCursor.current = m_SubCursor.begin;
    m_SubCursor.remaining = static_cast<int>(m_SubCursor.end - m_SubCursor.begin);
    m_Element.cursor = &m_SubCursor;
    if (m_IsValueType)
    {
        m_Element.base = ScriptApi::ArrayElementAddress(m_Array, index, m_ElementSize);
        return m_Element;
    }
    auto* element = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(m_Array, index));
    if (element == nullptr)
    {
        element = NewConstructedScriptObject(m_ElementClass);
        // Stored before its commands run, so the array already refers to the new object.
        ScriptApi::SetArrayElementObject(m_Array, index, element);
    }
    m_Element.base = element;
    return m_Element;
}

void ArrayElementIterator::RunElement(int index)
{
    ScriptDataContext& element = MoveTo(index);
    RunSubCommands(m_SubCursor, element);
}

void ArrayElementIterator::RunAll()
{
    for (int i = 0; i < m_Count; ++i)
        RunElement(i);
}
