/*
 * Logs script exceptions that nothing caught, then passes control to the engine's own handler.
 * RegisterUECatcher has to run first to attach HandleUnhandledException to the current domain.
 * From then on the domain's event leads to PrintException and on to the native call.
 */
#include "Scripts/EngineApi/UnhandledExceptionHandler.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptDomain.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
constexpr const char* kInnerTitle = "Inner Exception: ";

ScriptString* JoinTitleAndText(ScriptString* title, ScriptString* text)
{
    // A null title or text counts as empty, so the other part is still logged.
    std::u16string joined(title != nullptr ? title->View() : std::u16string_view());
    if (text != nullptr)
        joined += text->View();
    return ScriptString::NewUtf16(joined.data(), static_cast<int32_t>(joined.size()));
}

}  // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // Once only, however often the script code is loaded in the process.
    auto* handler = System::UnhandledExceptionEventHandler::New(&HandleUnhandledException);
    ScriptDomain* domain = ScriptApi::CurrentDomain();
    // The handler is a new object each time, but delegates compare by what they call, so this
    // takes off an earlier registration. Without it, a second load would log each exception twice.
    domain->remove_UnhandledException(handler);
    domain->add_UnhandledException(handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(ScriptObject* /*sender*/,
                                                         System::UnhandledExceptionEventArgs* args)
{
    ScriptObject* raised = args != nullptr ? args->get_ExceptionObject() : nullptr;
    // A null or a raised object of another type logs nothing, but the native handler below still
    // runs.
    if (ScriptCasts::IsInstance<System::Exception>(raised))
        PrintException(ScriptString::NewUtf8(kUnhandledTitle), static_cast<System::Exception*>(raised));
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(ScriptString* title, System::Exception* exception)
{
    if (exception == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    // The outermost exception is logged first, then each inner one as a separate error.
    Debug::LogErrorMessage(JoinTitleAndText(title, exception->ToString()));
    // A chain that leads back into itself is printed once round.
    std::vector<System::Exception*> printed{exception};
    for (System::Exception* inner = exception->_innerException; inner != nullptr; inner = inner->_innerException)
    {
        // For A whose inner is B whose inner is A again, this logs A and B, then stops.
        if (std::find(printed.begin(), printed.end(), inner) != printed.end())
            break;
        printed.push_back(inner);
        Debug::LogErrorMessage(JoinTitleAndText(ScriptString::NewUtf8(kInnerTitle), inner->ToString()));
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    static ScriptCallable<void()> call("OrvaneEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    call();
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::UnhandledExceptionHandler, System::Object, METHOD(RegisterUECatcher),
                    METHOD(HandleUnhandledException), METHOD(PrintException), METHOD(NativeUnhandledExceptionHandler));
