#include "Scripts/FrontEnd/ComponentErrors.h"

#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

std::string ComponentErrors::Describe(OrvaneEngine::Object* owner, const std::string& what)
{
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

}  // namespace FrontEnd
