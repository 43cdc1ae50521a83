/*
 * Sets the main texture's x offset each frame while scrolling is on.
 */
#include "Scripts/Racing/UI/TextureScroller.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

void TextureScroller::Update()
{
    if (!scrolling)
        return;
    // Computed from the game time, not added up: at time 12 and speed 0.5 the offset is 6, and
    // switching scrolling back on jumps to the current time's offset.
    float x = OrvaneEngine::Time::get_time() * scrollSpeed;
    if (reverse)
        x = -x;
    SetOwnMainTextureX(this, x);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TextureScroller, OrvaneEngine::ScriptBehaviour, FIELD(scrolling), FIELD(scrollSpeed),
                    FIELD(reverse), METHOD(Update));
