#include "ScriptRuntime/ScriptClassRegistration.h"

namespace {

// Constant-initialised, so registrations made by any static initialiser find it ready.
constinit const ScriptClassRegistration* s_FirstRegistration = nullptr;

}  // namespace

ScriptClassRegistration::ScriptClassRegistration(Describer describe)
    : m_Describe(describe), m_Next(s_FirstRegistration)
{
    s_FirstRegistration = this;
}

const ScriptClassRegistration* ScriptClassRegistration::First() { return s_FirstRegistration; }
