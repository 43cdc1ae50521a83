#pragma once

#include <concepts>
#include <cstring>
#include <type_traits>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

// Change-detecting stores for the properties of UI widgets: a widget stores
// a new value, and does the work that follows a change, only when the value
// really differs from the one it holds. Each answers whether it stored.
class PropertyUpdate {
public:
    // Nothing is stored when both are null, or when `current` is not null
    // and equals `value` by its own equality (an engine object's: two dead
    // objects are equal, so a destroyed `current` equals null).
    template <class T>
    static bool SetReference(T*& current, T* value);
    // Nothing is stored when `current` equals `value` by the value type's own
    // equality: exact for numbers (NaN equals NaN), the underlying number for
    // enumerations, the boxed Equals for records that have one.
    template <class T>
    static bool SetValue(T& current, T value);

    // The tests the two stores make.
    template <class T>
    static bool ReferencesEqual(T* current, T* value);
    template <class T>
    static bool ValuesEqual(const T& current, const T& value);
};

template <class T>
bool PropertyUpdate::ReferencesEqual(T* current, T* value)
{
    if (current == nullptr)
        return value == nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
        return current->Equals(value);
    else if constexpr (requires { current->Equals(static_cast<ScriptObject*>(value)); })
        return current->Equals(static_cast<ScriptObject*>(value));
    else
        return current == value;
}

template <class T>
bool PropertyUpdate::ValuesEqual(const T& current, const T& value)
{
    if constexpr (std::is_floating_point_v<T>)
        return current == value || (current != current && value != value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<std::underlying_type_t<T>>(current) == static_cast<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_arithmetic_v<T>)
        return current == value;
    else if constexpr (requires(ScriptObject* boxed) { current.Equals(boxed); })
        return current.Equals(ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value));
    else
        return std::memcmp(&current, &value, sizeof(T)) == 0;
}

template <class T>
bool PropertyUpdate::SetReference(T*& current, T* value)
{
    if (ReferencesEqual(current, value))
        return false;
    current = value;
    return true;
}

template <class T>
bool PropertyUpdate::SetValue(T& current, T value)
{
    if (ValuesEqual(current, value))
        return false;
    current = value;
    return true;
}

}  // namespace OrvaneEngine
