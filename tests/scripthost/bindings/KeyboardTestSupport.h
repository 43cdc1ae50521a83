#pragma once

// The process's one keyboard controller over a main view, put back after
// each test: the keyboard hidden, the view unset.
#include <gtest/gtest.h>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "scripthost/bindings/BindingTestSupport.h"

class OnScreenKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        KeyboardDelegate::SetMainView(&m_MainView);
    }
    void TearDown() override
    {
        KeyboardHide();
        Turns();
        KeyboardDelegate::SetMainView(nullptr);
    }

    // The platform shows the input on its main queue.
    static void Turns()
    {
        MainApplication().RunTurn();
        MainApplication().RunTurn();
    }

    PlainView m_MainView{{{0, 0}, {320, 480}}};
};
