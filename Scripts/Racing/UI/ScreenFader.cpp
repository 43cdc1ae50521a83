/*
 * Draws a black full-screen image whose alpha depends on the time since Start. Update watches the
 * clock and sets done once fadeDuration has passed; OnGUI draws until then.
 */
#include "Scripts/Racing/UI/ScreenFader.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Time.h"

namespace Racing {

// With startTime 10, time 10.25 gives 0.75, and 11 or later gives 0. fadeDuration has no part in
// this: it sets when drawing ends, not how fast the alpha falls.
float ScreenFader::AlphaAt(float time) const { return std::clamp(1.0f - (time - startTime), 0.0f, 1.0f); }

void ScreenFader::Start() { startTime = OrvaneEngine::Time::get_time(); }

void ScreenFader::Update()
{
    if (done || OrvaneEngine::Time::get_time() - startTime < fadeDuration)
        return;
    // OnGUI returns early once done is set, so the cleared texture is not drawn.
    fadeTexture = nullptr;
    done = true;
}

void ScreenFader::OnGUI()
{
    if (done)
        return;
    using OrvaneEngine::GUI;
    GUI::set_depth(-1);
    GUI::set_color(OrvaneEngine::Color(0.0f, 0.0f, 0.0f, AlphaAt(OrvaneEngine::Time::get_time())));
    GUI::DrawImage(OrvaneEngine::Rect(0.0f, 0.0f, static_cast<float>(OrvaneEngine::Screen::get_width()),
                                      static_cast<float>(OrvaneEngine::Screen::get_height())),
                   fadeTexture);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::ScreenFader, OrvaneEngine::ScriptBehaviour, FIELD(fadeTexture), FIELD(fadeDuration),
                    FIELD(startTime, System::NonSerializedAttribute), FIELD(done, System::NonSerializedAttribute),
                    METHOD(Start), METHOD(Update), METHOD(OnGUI));
