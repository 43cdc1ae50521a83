// The script-callable functions behind the script-side canvas classes: rect
// transforms and their utilities, canvas groups, canvases and canvas renderers.
// Each section lists its rows once, at namespace scope.
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

// ---- Rect transforms and rect transform utilities ----

// ---- Canvas groups, canvases and canvas renderers ----
