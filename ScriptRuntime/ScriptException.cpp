#include "ScriptRuntime/ScriptException.h"

#include "ScriptRuntime/ScriptRuntime.h"

ScriptException::ScriptException(ScriptObject* exception)
    : m_Exception(exception), m_Handle(ScriptRuntime::Get().Handles().NewStrong(exception))
{
}

ScriptException::ScriptException(const ScriptException& other) : ScriptException(other.m_Exception) {}

ScriptException::~ScriptException() { ScriptRuntime::Get().Handles().Free(m_Handle); }

void RaiseScriptException(ScriptObject* exception)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (exception == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException", "");
    throw ScriptException(exception);
}
