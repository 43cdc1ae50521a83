/*
 * Collects call arguments as an array of pointers with matching kinds. Small values are stored in
 * inline cells and pointed to, other arguments are recorded by pointer, and all adders end in
 * AddPointer, which advances the count.
 */
#include "Runtime/scripthost/ScriptCallArgs.h"

#include <bit>

#include "Runtime/scripthost/ScriptApi.h"

ScriptCallArgs::ScriptCallArgs() : m_Inline{}, m_Pointers{}, m_Kinds{}, m_Count(0) {}

ScriptCallArgs::ScriptCallArgs(const ScriptCallArgs& other) { CopyFrom(other); }

ScriptCallArgs& ScriptCallArgs::operator=(const ScriptCallArgs& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void ScriptCallArgs::CopyFrom(const ScriptCallArgs& other)
{
    m_Count = other.m_Count;
    for (int i = 0; i < kMaxArguments; ++i)
    {
        m_Inline[i] = other.m_Inline[i];
        m_Kinds[i] = other.m_Kinds[i];
        // Relies on bool, int and float being the lowest kinds. Copying an int and an object
        // redirects the first pointer to this object's own cell and shares the second; an
        // unredirected pointer would dangle once the source is gone.
        const bool inlineValue = i < m_Count && m_Kinds[i] <= kFloat;
        m_Pointers[i] = inlineValue ? static_cast<void*>(&m_Inline[i]) : other.m_Pointers[i];
    }
}

void ScriptCallArgs::AddInline(uint32_t bits, Kind kind)
{
    // The cell must be filled at the current count, before AddPointer moves it on.
    m_Inline[m_Count] = bits;
    AddPointer(&m_Inline[m_Count], kind);
}

void ScriptCallArgs::AddPointer(void* pointer, Kind kind)
{
    m_Pointers[m_Count] = pointer;
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ScriptCallArgs::AddBool(bool value) { AddInline(value ? 1u : 0u, kBool); }
void ScriptCallArgs::AddInt(int32_t value) { AddInline(static_cast<uint32_t>(value), kInt); }
// Keeps the bit pattern, not the rounded value: 1.0F is stored as 0x3F800000.
void ScriptCallArgs::AddFloat(float value) { AddInline(std::bit_cast<uint32_t>(value), kFloat); }

void ScriptCallArgs::AddString(const char* text)
{
    AddPointer(ScriptApi::NewStringUtf8(text == nullptr ? "" : text), kString);
}

void ScriptCallArgs::AddObject(ScriptObject* object) { AddPointer(object, kObject); }
void ScriptCallArgs::AddValuePointer(void* data) { AddPointer(data, kValuePointer); }
void ScriptCallArgs::AddArray(ScriptArray* array) { AddPointer(array, kArray); }

void ScriptCallArgs::TrimTo(int count)
{
    // With three arguments, 1 keeps the first; 5 or -1 changes nothing.
    if (count >= 0 && count < m_Count)
        m_Count = count;
}
