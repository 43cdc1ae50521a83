/*
 * Builds and logs the two errors of the chain walks, a refused link and a chain that does not end,
 * with the owner as log context. The header's templates decide when to report; the code here reads
 * the object names and keeps the caller's flag for loops.
 */
#include "Scripts/UIToolkit/Internal/PelkReplacementChain.h"

#include <string>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"

namespace Pelk::PelkReplacementChain {

namespace {

std::string NameOf(OrvaneEngine::Object* object) { return ScriptString::ToUtf8(object->get_name()); }

void LogError(const std::string& text, OrvaneEngine::Object* context)
{
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), context);
}

}  // namespace

void ReportRefusedLink(OrvaneEngine::Object* owner, OrvaneEngine::Object* value, const char* kind)
{
    LogError(std::string(kind) + ": \"" + NameOf(value) + "\" leads back to \"" + NameOf(owner) +
                 "\" through its replacements; the replacement is refused",
             owner);
}

void ReportLoop(OrvaneEngine::Object* owner, bool& reported, const char* kind, const char* noun)
{
    if (reported)
        return;
    // Set before logging, so repeated walks of the same bad chain give one message while the
    // caller keeps the flag.
    reported = true;
    LogError(std::string(kind) + ": the replacement chain of \"" + NameOf(owner) + "\" loops or is too long; the " +
                 noun + " answers for itself",
             owner);
}

}  // namespace Pelk::PelkReplacementChain
