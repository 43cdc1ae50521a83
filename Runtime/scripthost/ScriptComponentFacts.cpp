/*
 * Holds the installed facts pointer in a plain global, with no locking and no ownership.
 */
#include "Runtime/scripthost/ScriptComponentFacts.h"

namespace {

ScriptComponentFacts* s_ScriptComponentFacts = nullptr;

}  // namespace

ScriptComponentFacts* ScriptComponentFactsInstance() { return s_ScriptComponentFacts; }

void SetScriptComponentFacts(ScriptComponentFacts* facts) { s_ScriptComponentFacts = facts; }
