/*
 * Sets the mouse cursor image by forwarding to the script host, with the hot spot passed by
 * address.
 */
#include "Scripts/EngineApi/Cursor.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Cursor::SetCursor(Texture2D* texture, Vector2 hotspot, CursorMode mode)
{
    // The pointer refers to this call's own copy of the hot spot, so it is valid only until
    // SetCursor returns.
    INTERNAL_CALL_SetCursor(texture, &hotspot, mode);
}

void Cursor::INTERNAL_CALL_SetCursor(Texture2D* texture, Vector2* hotspot, CursorMode mode)
{
    static ScriptCallable<void(Texture2D*, Vector2*, int32_t)> call(
        "OrvaneEngine.Cursor::INTERNAL_CALL_SetCursor(OrvaneEngine.Texture2D,OrvaneEngine.Vector2&,"
        "OrvaneEngine.CursorMode)");
    call(texture, hotspot, static_cast<int32_t>(mode));
}

}  // namespace OrvaneEngine
