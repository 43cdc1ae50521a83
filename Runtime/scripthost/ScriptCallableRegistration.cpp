#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Constant-initialised, so nodes may be appended from any static initialiser.
constinit ScriptCallableRegistration* s_First = nullptr;
constinit ScriptCallableRegistration** s_Tail = &s_First;

}  // namespace

ScriptCallableRegistration::ScriptCallableRegistration(RegisterFunction registerFunction)
    : m_Register(registerFunction)
{
    *s_Tail = this;
    s_Tail = &m_Next;
}

void ScriptCallableRegistration::RunAll()
{
    for (ScriptCallableRegistration* node = s_First; node != nullptr; node = node->m_Next)
        node->m_Register();
}
