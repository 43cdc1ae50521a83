/*
 * Builds the warning text for a refused removal and logs it; the array work itself is in the
 * header's templates.
 */
#include "Scripts/FrontEnd/ArrayHelper.h"

#include <string>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Debug.h"

namespace FrontEnd {

void ArrayHelper::WarnBadIndex(int32_t index)
{
    const std::string text = std::string(kBadIndexWarning) + std::to_string(index);
    OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()));
}

}  // namespace FrontEnd
