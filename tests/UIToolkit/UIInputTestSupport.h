#pragma once

// What the input field's tests share: the on-screen keyboard over a main
// view and the field's process-wide state put back after each test.

#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "TemporaryFolder.h"

namespace UIInputTestSupport {

// The platform shows the keyboard on its main queue.
inline void KeyboardTurns()
{
    MainApplication().RunTurn();
    MainApplication().RunTurn();
}

// The keyboard over a view of its own and the preferences in a fresh folder
// while a test runs; afterwards nothing selected or edited, the keyboard
// hidden, no preference left.
class FieldWorld {
public:
    void Begin()
    {
        SetDocumentsFolder(CoreString(prefsFolder.Path().c_str()));
        KeyboardDelegate::SetMainView(&keyboardView);
    }
    void End()
    {
        Pelk::UICamera::SetSelectedObject(nullptr);
        KeyboardHide();
        KeyboardTurns();
        KeyboardDelegate::SetMainView(nullptr);
        Pelk::UIInput::focused = nullptr;
        Pelk::UIInput::submitting = nullptr;
        Pelk::UIInput::keyboard = nullptr;
        Pelk::UIInput::waitingForKeyboard = false;
        Pelk::UIInput::drawOffset = 0;
        OrvaneEngine::PlayerPrefs::DeleteAll();
    }

private:
    TemporaryFolder prefsFolder;
    PlainView keyboardView{{{0, 0}, {320, 480}}};
};

}  // namespace UIInputTestSupport
