#pragma once

#include <string>
#include <type_traits>

#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// The errors a front-end component raises about its own scene data, each
// message starting with the object as "<name> (<class>)" so the log says
// which object of the scene is wrong.
class ComponentErrors {
public:
    // "<name> (<class>): <what>".
    static std::string Describe(OrvaneEngine::Object* owner, const std::string& what);
    // Raises the "System" exception of that class name with Describe's text.
    [[noreturn]] static void Raise(OrvaneEngine::Object* owner, const char* exceptionName, const std::string& what);

    // The field's object; an unset or destroyed one raises
    // "System"."NullReferenceException" naming the owner and the field.
    template <class T>
    static T* Require(OrvaneEngine::Object* owner, T* field, const char* fieldName)
    {
        bool present = field != nullptr;
        if constexpr (std::is_base_of_v<OrvaneEngine::Object, T>)
            present = OrvaneEngine::Object::op_Implicit(field);
        if (!present)
            RaiseUnset(owner, fieldName);
        return field;
    }

    // The value when every component is a finite number; otherwise raises
    // "System"."ArgumentException" naming the owner and what the value is,
    // so that a not-a-number or an infinity never reaches a transform.
    static float RequireFinite(OrvaneEngine::Object* owner, float value, const char* what);
    static OrvaneEngine::Vector3 RequireFinite(OrvaneEngine::Object* owner, OrvaneEngine::Vector3 value,
                                               const char* what);

private:
    [[noreturn]] static void RaiseUnset(OrvaneEngine::Object* owner, const char* fieldName);
};

}  // namespace FrontEnd
