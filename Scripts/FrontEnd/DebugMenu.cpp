/*
 * Keeps one of several objects visible and draws the buttons that drive it. Start hides all of
 * them and shows the first, which sets up what ShowNext relies on: the object at current is the
 * one to hide before the next is shown.
 */
#include "Scripts/FrontEnd/DebugMenu.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void DebugMenu::Start()
{
    for (int32_t i = 0; i < Racing::CountOf(objects); ++i)
        Racing::Required((*objects)[static_cast<uintptr_t>(i)])->SetActive(false);
    Racing::Required(Racing::At(objects, 0))->SetActive(true);
    current = 0;
}

void DebugMenu::ShowNext()
{
    Racing::Required(Racing::At(objects, current))->SetActive(false);
    // Wraps after the last: with three objects, current runs 0, 1, 2, 0.
    current = current + 1 >= Racing::CountOf(objects) ? 0 : current + 1;
    Racing::Required(Racing::At(objects, current))->SetActive(true);
}

void DebugMenu::OnGUI()
{
    // Half the button's 200 width is taken off the middle to centre it; on a 1280 by 720 screen it
    // starts at 540, 650 and ends 20 pixels above the bottom.
    const OrvaneEngine::Rect next(static_cast<float>(OrvaneEngine::Screen::get_width() / 2 - 100),
                                  static_cast<float>(OrvaneEngine::Screen::get_height() - 70), 200.0f, 50.0f);
    if (OrvaneEngine::GUI::DrawButton(next, ScriptString::NewUtf8(kNextLabel)))
        ShowNext();
    if (OrvaneEngine::GUI::DrawButton(OrvaneEngine::Rect(100.0f, 70.0f, 200.0f, 50.0f),
                                      ScriptString::NewUtf8(kDebugSceneLabel)))
        SceneTransition::get_Instance()->LoadScene(ScriptString::NewUtf8(kDebugSceneName));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::DebugMenu, OrvaneEngine::ScriptBehaviour, FIELD(objects), FIELD(current), METHOD(Start),
                    METHOD(OnGUI), METHOD(ShowNext));
