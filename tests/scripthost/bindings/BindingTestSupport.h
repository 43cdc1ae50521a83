#pragma once

// Helpers shared by the binding tests.

#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"

// "Namespace.Class:message" of what the call raised; "" when nothing was.
template <class Call>
std::string RaisedBy(Call&& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        ScriptClass* klass = ScriptApi::ObjectClass(error.Object());
        return std::string(ScriptApi::ClassNamespace(klass)) + "." + ScriptApi::ClassName(klass) + ":" +
               ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message);
    }
    return "";
}
