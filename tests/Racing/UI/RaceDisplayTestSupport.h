#pragma once

// The race displays' GUI passes, read back: each image the GUI draws in a
// repaint event is recorded with the texture and the screen rectangle it
// covers (group offsets and the GUI matrix applied), and the windows the
// pass declares are read from the GUI state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIClip.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace RaceDisplayTests {

using namespace RaceTests;

struct DrawnImage {
    OE::Texture* texture;
    OE::Rect rect;
};

inline std::vector<DrawnImage>& Drawn()
{
    static std::vector<DrawnImage> drawn;
    return drawn;
}

// Stands in for the engine's texture drawing: the corners of the rectangle
// taken to the screen as the GUI would take them.
inline void RecordDrawTexture(const OE::InternalDrawTextureArguments* arguments)
{
    const OE::Rect& r = arguments->screenRect;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (OE::Vector2 corner : {OE::Vector2(r.x, r.y), OE::Vector2(r.x + r.width, r.y),
                               OE::Vector2(r.x, r.y + r.height), OE::Vector2(r.x + r.width, r.y + r.height)})
    {
        const OE::Vector2 at = OE::GUIClip::Unclip_Vector2(corner);
        minX = std::min(minX, at.x);
        minY = std::min(minY, at.y);
        maxX = std::max(maxX, at.x);
        maxY = std::max(maxY, at.y);
    }
    auto round = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    Drawn().push_back({arguments->texture,
                       OE::Rect(round(minX), round(minY), round(maxX - minX), round(maxY - minY))});
}

inline std::string Describe(const OE::Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// The script bindings, the screen manager and a GUI call of one owner whose
// events are repaints; the drawn images are recorded.
class RaceDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        RegisterScriptCallable("OrvaneEngine.Graphics::DrawTexture",
                               reinterpret_cast<ScriptCallableFunction>(&RecordDrawTexture));
        CreateScreenManager();
        CreateGUIState();
        GetGUIState().StartGUICall(m_Owner);
        // The skin a pass begins on in the player.
        OE::GUISkin* skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
        OE::GUI::s_Skin = skin;
        OE::GUISkin::s_CurrentSkin = skin;
        Drawn().clear();
    }
    void TearDown() override
    {
        if (m_Framed)
            GetGUIState().clipState.EndFrame(*GetGUIState().currentEvent);
        OE::Event::s_Current = nullptr;
        OE::GUI::s_Skin = nullptr;
        OE::GUISkin::s_CurrentSkin = nullptr;
        GetGUIState().EndGUICall();
        // The windows the passes declared: the player's GUI manager owns them.
        ORVANE_DELETE(GetGUIState().windows, MemoryLabel::Default);
        GetGUIState().windows = nullptr;
        DestroyGUIState();
        ReleaseScreenManager();
    }

    // A fresh repaint event for one pass; the images recorded so far are
    // dropped.
    void BeginRepaint()
    {
        if (m_Framed)
            GetGUIState().clipState.EndFrame(*GetGUIState().currentEvent);
        OE::Event* event = NewScriptObject<OE::Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(GUIInputEvent::kRepaint));
        OE::Event::set_current(event);
        GetGUIState().clipState.BeginFrame(*GetGUIState().currentEvent);
        m_Framed = true;
        m_Owner.ResetForGUICall();
        GetGUIState().guiNesting = 1;
        Drawn().clear();
    }

    // The rectangles the texture was drawn at, in drawing order.
    static std::vector<OE::Rect> RectsOf(OE::Texture* texture)
    {
        std::vector<OE::Rect> rects;
        for (const DrawnImage& image : Drawn())
            if (image.texture == texture)
                rects.push_back(image.rect);
        return rects;
    }

    static float ScreenWidth() { return static_cast<float>(OE::Screen::get_width()); }
    static float ScreenHeight() { return static_cast<float>(OE::Screen::get_height()); }
    static OE::Texture2D* Image(int32_t width, int32_t height) { return OE::Texture2D::New(width, height); }

    OwnerGUIState m_Owner;
    bool m_Framed = false;
};

}  // namespace RaceDisplayTests

namespace OrvaneEngine {
inline void PrintTo(const Rect& r, std::ostream* out) { *out << RaceDisplayTests::Describe(r); }
}  // namespace OrvaneEngine
