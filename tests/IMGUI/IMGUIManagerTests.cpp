#include "Runtime/IMGUI/IMGUIManager.h"

#include <gtest/gtest.h>

#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"

namespace Racing {

struct HudPanel : OrvaneEngine::ScriptBehaviour {
    void OnGUI() { ScriptLog().push_back("HudPanel"); }
};

struct Speedometer : OrvaneEngine::ScriptBehaviour {
    void Update() {}
};

struct UserAuthorizationDialog : OrvaneEngine::ScriptBehaviour {
    void OnGUI() { ScriptLog().push_back("UserAuthorizationDialog"); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::HudPanel, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));
ORVANE_SCRIPT_CLASS(Racing::Speedometer, OrvaneEngine::ScriptBehaviour, METHOD(Update));
ORVANE_SCRIPT_CLASS(Racing::UserAuthorizationDialog, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI));

namespace {

class IMGUIManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        CreateIMGUIManager();
    }
    void TearDown() override
    {
        GetUserAuthorizationState().pendingMode = 0;
        GetUserAuthorizationDialog();
        DestroyIMGUIManager();
    }

    // The dialog's script asset, so that the dialog game object can be made by name.
    static void RegisterDialogScript()
    {
        ScriptAsset* script = CreateScriptAssetForClass(GameScriptClass("UserAuthorizationDialog"));
        ScriptingManagerInstance().RegisterScriptAsset(PPtr<ScriptAsset>(script));
    }
};

TEST_F(IMGUIManagerTest, BehavioursWithAGUIMethodRegisterWhileEnabled)
{
    GameObject* go = MakeNode("Hud");
    ScriptBehaviour* panel = AddScript(go, "HudPanel");
    AddScript(go, "Speedometer");
    IMGUIManager& gui = *GetIMGUIManager();
    EXPECT_EQ(gui.BehaviourCount(), 1u);
    panel->SetEnabled(false);
    EXPECT_EQ(gui.BehaviourCount(), 0u);
    panel->SetEnabled(true);
    EXPECT_EQ(gui.BehaviourCount(), 1u);
    DestroyObjectChecked(go, false);
    EXPECT_EQ(gui.BehaviourCount(), 0u);
}

TEST_F(IMGUIManagerTest, TheAuthorizationDialogExistsOnlyWhileARequestIsPending)
{
    RegisterDialogScript();
    UserAuthorizationState& state = GetUserAuthorizationState();
    GameObject* leftover = MakeNode("Leftover");
    state.dialog = PPtr<GameObject>(leftover);
    const InstanceID leftoverID = leftover->GetInstanceID();
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::FindInstanceID(leftoverID), nullptr);

    state.pendingMode = 1;
    ScriptBehaviour* dialog = GetUserAuthorizationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetUserAuthorizationDialog(), dialog);
    GameObject& go = dialog->GetGameObject();
    EXPECT_EQ(state.dialog.GetInstanceID(), go.GetInstanceID());
    EXPECT_STREQ(go.GetName(), "");
    EXPECT_EQ(go.GetHideFlags(), 1u);
    ASSERT_EQ(go.GetComponentCount(), 2);
    EXPECT_EQ(ComponentDisplayName(go.GetComponentAtIndex(0)), "Transform");
    EXPECT_EQ(dialog->ScriptClassName(), "UserAuthorizationDialog");

    const InstanceID dialogID = go.GetInstanceID();
    state.pendingMode = 0;
    EXPECT_EQ(GetUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::FindInstanceID(dialogID), nullptr);
}

}  // namespace
