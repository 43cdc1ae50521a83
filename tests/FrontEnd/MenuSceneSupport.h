#pragma once

// A menu scene for the front end's screen tests: the toolkit's event camera,
// a UI manager with its loading overlay and three screens, a fresh record in
// the save data, and a documents folder of the test's own.

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace MenuSceneSupport {

namespace OE = OrvaneEngine;

class MenuScene : public PelkTestScene::Scene {
protected:
    explicit MenuScene(const std::string& documentsName) : documents(documentsName) {}

    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        FrontEnd::SaveDataHolder::get_Instance()->data = FrontEnd::SaveData::New();
        save = FrontEnd::ProgressStore::GetSaveData();
        OE::GameObject* eye = Root("Eye");
        eye->AddComponent<OE::Camera>();
        events = static_cast<Pelk::UICamera*>(eye->AddComponent(TypeOf<Pelk::UICamera>()));
        events->set_enabled(true);
        OE::GameObject* holder = Root("UI");
        RaceTests::Add<FrontEnd::MarkerBehaviour>(holder);
        manager = RaceTests::Add<FrontEnd::GameUIManager>(holder);
        auto* overlay = RaceTests::Add<FrontEnd::LoadingOverlay>(Root("Overlay"));
        overlay->backdrop = Root("Backdrop");
        overlay->contentPanel = Root("Content");
        manager->loadingOverlay = overlay;
        manager->coinsShortPanel = Root("Coins Short");
        manager->screens = Array<OE::GameObject*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
            (*manager->screens)[i] = Root(("Screen " + std::to_string(i)).c_str());
        manager->Start();
    }

    Pelk::UILabel* Label(const char* name, OE::GameObject* parent)
    {
        return RaceTests::Add<Pelk::UILabel>(RaceTests::NewObject(name, parent));
    }
    static std::string TextOf(Pelk::UILabel* label)
    {
        ScriptString* text = label->get_text();
        return text == nullptr ? std::string() : ScriptString::ToUtf8(text);
    }
    // The panels on the UI manager's stack, bottom first.
    std::vector<OE::GameObject*> Stack()
    {
        std::vector<OE::GameObject*> stack;
        for (int32_t i = 0; i < manager->panelStack->get_Count(); ++i)
            stack.push_back((*manager->panelStack)[i]);
        return stack;
    }
    // Sends the message as the engine does (a script error is logged); what
    // reached the console stays in ConsoleCapture::Text().
    static void SendCaptured(OE::GameObject* go, const char* message)
    {
        ConsoleCapture console;
        go->SendMessage(RaceTests::Text(message));
    }

    FrontEndTestSupport::TemporaryDocuments documents;
    FrontEnd::SaveData* save = nullptr;
    Pelk::UICamera* events = nullptr;
    FrontEnd::GameUIManager* manager = nullptr;
};

}  // namespace MenuSceneSupport
