/*
 * Messages pass through SafeFormat, then AddPrefix, then the engine's log. AddPrefix itself
 * formats through SafeFormat, and SafeFormat reports a failure through Log, so the three call each
 * other. LogWarningFormat is static and stays outside this path.
 */
#include "Scripts/FrontEnd/PrefixLogger.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"

namespace FrontEnd {

void PrefixLogger::Log(ScriptString* message) { OrvaneEngine::Debug::LogMessage(AddPrefix(message)); }

void PrefixLogger::LogFormat(ScriptString* format, Array<ScriptObject*>* arguments)
{
    Log(SafeFormat(format, arguments));
}

void PrefixLogger::LogErrorFormat(ScriptString* format, Array<ScriptObject*>* arguments)
{
    // When formatting fails, the formatter's message goes to the ordinary log and only the raw
    // format text is logged as an error.
    OrvaneEngine::Debug::LogErrorMessage(AddPrefix(SafeFormat(format, arguments)));
}

ScriptString* PrefixLogger::SafeFormat(ScriptString* format, Array<ScriptObject*>* arguments)
{
    try
    {
        return ScriptFormat::Composite(ScriptFormat::FormatOf(format), arguments);
    }
    catch (const ScriptException& raised)
    {
        // Only format errors are absorbed; any other script exception goes on to the caller.
        if (!ScriptCasts::IsInstance<System::FormatException>(raised.Object()))
            throw;
        // This re-enters SafeFormat through AddPrefix when a prefix is set. The nesting ends there
        // because kPrefixPattern is well formed and gets both its arguments.
        Log(static_cast<System::Exception*>(raised.Object())->get_Message());
        return format;
    }
}

ScriptString* PrefixLogger::AddPrefix(ScriptString* message)
{
    if (prefix == nullptr)
        return message;
    Array<ScriptObject*>* parts = Array<ScriptObject*>::New(2);
    (*parts)[0] = prefix;
    (*parts)[1] = message;
    // Prefix "Net" and message "up" give "[Net] up". The message goes in as an argument, so braces
    // in it are not read as placeholders.
    return SafeFormat(ScriptString::NewUtf8(kPrefixPattern), parts);
}

void PrefixLogger::LogWarningFormat(ScriptString* format, Array<ScriptObject*>* arguments)
{
    OrvaneEngine::Debug::LogWarningMessage(ScriptFormat::Composite(ScriptFormat::FormatOf(format), arguments));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PrefixLogger, System::Object, PRIVATE_FIELD(prefix), METHOD(get_prefix),
                    METHOD(set_prefix), METHOD(Log), METHOD(LogFormat), METHOD(LogErrorFormat), METHOD(SafeFormat),
                    METHOD(AddPrefix), METHOD(LogWarningFormat));
