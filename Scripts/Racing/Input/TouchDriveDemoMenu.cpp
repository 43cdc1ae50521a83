/*
 * Draws the demo menu from the screen size refreshed in Start and Update, and starts a loading
 * coroutine when a button is pressed. The loading flag links the two: the press sets it, and OnGUI
 * then covers the menu with the loading picture.
 */
#include "Scripts/Racing/Input/TouchDriveDemoMenu.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

using OrvaneEngine::GUI;
using OrvaneEngine::Rect;

void TouchDriveDemoMenu::Start() { RefreshScreenSize(); }

void TouchDriveDemoMenu::Update() { RefreshScreenSize(); }

void TouchDriveDemoMenu::RefreshScreenSize()
{
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
}

void TouchDriveDemoMenu::OnGUI()
{
    if (Alive(titleTexture))
        GUI::DrawImage(Rect(screenWidth * 0.5f - 150.0f, 50.0f, 300.0f, 196.0f), titleTexture);
    // Button positions are relative to this group. On a 1000 pixel wide screen it starts at x =
    // 100, and the fifth button spans 640 to 790 inside its 800 pixels.
    GUI::OpenGroup(Rect(screenWidth / 5.0f - 100.0f, 300.0f, 800.0f, 160.0f));
    // The order must follow kDemoScenes, since the button's index selects the scene.
    OrvaneEngine::Texture* const buttons[kDemoCount] = {buttonTexture1, buttonTexture2, buttonTexture3,
                                                        buttonTexture4, buttonTexture5};
    for (int32_t k = 0; k < kDemoCount; ++k)
        if (GUI::DrawButton(Rect(160.0f * static_cast<float>(k), 0.0f, 150.0f, 150.0f), buttons[k]))
        {
            loading = true;
            StartCoroutine(LoadDemo(k));
        }
    // Closes the group before the loading picture is drawn, so that the picture uses screen
    // coordinates and is not clipped to the button row.
    GUI::PopClip();
    if (loading && Alive(loadingTexture))
        GUI::DrawImage(Rect(0.0f, 0.0f, screenWidth, screenHeight), loadingTexture);
}

OrvaneEngine::IEnumerator TouchDriveDemoMenu::LoadDemo(int32_t index)
{
    // An index outside the table falls back to the first scene: 7 loads "TouchDriveTilt".
    const char* scene = kDemoScenes[index < 0 || index >= kDemoCount ? 0 : index];
    // The coroutine is suspended on the load operation, so the message below waits for it.
    co_yield OrvaneEngine::Application::LoadLevelAsync(ScriptString::NewUtf8(scene));
    LogMessage(std::string(kLoadedMessage) + scene);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchDriveDemoMenu, OrvaneEngine::ScriptBehaviour, FIELD(titleTexture),
                    FIELD(buttonTexture1), FIELD(buttonTexture2), FIELD(buttonTexture3), FIELD(buttonTexture4),
                    FIELD(buttonTexture5), FIELD(loadingTexture), FIELD(loading, System::NonSerializedAttribute),
                    FIELD(screenWidth, System::NonSerializedAttribute),
                    FIELD(screenHeight, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(OnGUI), METHOD(LoadDemo));
