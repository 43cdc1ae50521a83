/*
 * Keeps one process-wide pointer, null until the setter stores one, with no lock around it.
 */
#include "Runtime/scripthost/ScriptObjectHandles.h"

namespace {

ScriptObjectHandles* s_ScriptObjectHandles = nullptr;

}  // namespace

ScriptObjectHandles* ScriptObjectHandlesInstance() { return s_ScriptObjectHandles; }

void SetScriptObjectHandles(ScriptObjectHandles* handles) { s_ScriptObjectHandles = handles; }
