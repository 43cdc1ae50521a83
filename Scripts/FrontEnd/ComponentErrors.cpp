/*
 * Turns bad scene data into script exceptions that name the object at fault. Each check adds its
 * reason, Raise puts the owner in front through Describe, and the Racing helper does the raising,
 * so a check that returns has passed its value.
 */
#include "Scripts/FrontEnd/ComponentErrors.h"

#include <cmath>

#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

std::string ComponentErrors::Describe(OrvaneEngine::Object* owner, const std::string& what)
{
    // A missing owner must not cause a second error while the first is reported; the text then
    // reads "null: target is not set".
    const std::string object = OrvaneEngine::Object::op_Implicit(owner) ? Racing::Utf8(owner->ToString()) : "null";
    return object + ": " + what;
}

void ComponentErrors::Raise(OrvaneEngine::Object* owner, const char* exceptionName, const std::string& what)
{
    Racing::RaiseScriptError(exceptionName, Describe(owner, what));
}

void ComponentErrors::RaiseUnset(OrvaneEngine::Object* owner, const char* fieldName)
{
    Raise(owner, "NullReferenceException", std::string(fieldName) + " is not set");
}

float ComponentErrors::RequireFinite(OrvaneEngine::Object* owner, float value, const char* what)
{
    if (!std::isfinite(value))
        Raise(owner, "ArgumentException", std::string(what) + " is not a finite number");
    return value;
}

OrvaneEngine::Vector3 ComponentErrors::RequireFinite(OrvaneEngine::Object* owner, OrvaneEngine::Vector3 value,
                                                     const char* what)
{
    // One bad component rejects the whole vector.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        Raise(owner, "ArgumentException", std::string(what) + " is not a finite number");
    return value;
}

}  // namespace FrontEnd
