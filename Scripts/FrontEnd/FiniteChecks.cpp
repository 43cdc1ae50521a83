/*
 * Completes the message with the name of the offending value and leaves the raising, with the
 * owner, to ComponentErrors.
 */
#include "Scripts/FrontEnd/FiniteChecks.h"

#include <string>

#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void FiniteChecks::RaiseNotFinite(OrvaneEngine::Object* owner, const char* what)
{
    ComponentErrors::Raise(owner, "ArgumentException", std::string(what) + " is not a finite number");
}

}  // namespace FrontEnd
