/*
 * Polls readiness at each update and acts only when it differs from the button's active state, so
 * the table is laid out on a change and not every frame.
 */
#include "Scripts/FrontEnd/RewardedVideoButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/RewardedVideo.h"

namespace FrontEnd {

RewardedVideoButton::RewardedVideoButton() : texts(Array<ScriptString*>::New(4))
{
    for (uintptr_t i = 0; i < 4; ++i)
        (*texts)[i] = ScriptString::NewUtf8(kTexts[i]);
}

void RewardedVideoButton::Update()
{
    const bool ready = RewardedVideo::IsReady();
    if (Required(button)->get_activeSelf() == ready)
        return;
    button->SetActive(ready);
    // Follows SetActive so that the button's new state is in place for the layout.
    Required(layout)->Reposition();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RewardedVideoButton, OrvaneEngine::ScriptBehaviour, FIELD(texts), FIELD(button),
                    FIELD(layout), METHOD(Update));
