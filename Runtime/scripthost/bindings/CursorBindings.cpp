// The script-callable function behind the script-side Cursor: setting the
// cursor image.
#include <cstdint>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/textures/Texture2D.h"

namespace {

// The cursor mode is passed on by scripts and not used: the engine keeps the
// image, it does not draw it.
void Cursor_INTERNAL_CALL_SetCursor(ScriptObject* texture, const Vector2f* hotspot, int32_t /*cursorMode*/)
{
    auto* image = static_cast<Texture2D*>(ScriptWrapperToObject(texture, ClassIDs::Texture2D));
    SetCursor(image, hotspot->x, hotspot->y);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Cursor::INTERNAL_CALL_SetCursor", &Cursor_INTERNAL_CALL_SetCursor);
