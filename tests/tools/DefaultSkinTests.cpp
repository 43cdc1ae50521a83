// orvane-test: engine-api
// The default GUI skin as the data builder writes it into the default
// resources and the player loads it back.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "TemporaryFolder.h"
#include "core/memory/LogCapture.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/DefaultSkin.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace DefaultSkinTests {

using OrvaneEngine::GUISkin;

std::string Text(ScriptString* text) { return ScriptString::ToUtf8(text); }

// How the skin is written: as the data builder does, not at all, or with
// its button slot and custom styles missing.
enum class Written { kWhole, kNoSkin, kWithGaps };

// The default resources written into the folder, the builder's objects gone
// afterwards.
void BuildDefaultResources(const std::string& folder, Written written)
{
    // The builder lives only as long as this call, so what the tests read later has to come from
    // the files written by WriteAll. The function returns void because the ASSERT macros leave
    // through a bare return, and that ends this function, not the test that called it.
    DataBuilder builder(folder);
    auto* mapper = builder.Create<ScriptMapper>("mainData", ClassIDs::ScriptMapper);
    ASSERT_NE(mapper, nullptr);
    AddDefaultResources(builder, "mainData", *mapper);
    std::string error;
    // With kNoSkin the other default resources are still written, so the file loads and lacks just
    // the skin.
    if (written != Written::kNoSkin)
        ASSERT_TRUE(AddDefaultSkin(builder, error)) << error;
    if (written == Written::kWithGaps) {
        // The skin is a script object stored under the ScriptBehaviour class. Find gives the
        // native object and ObjectToScriptWrapper its script side, where the fields are. The gaps
        // have to be made between AddDefaultSkin, which creates the skin, and WriteAll, which
        // stores its fields.
        auto* skin = static_cast<GUISkin*>(
            ObjectToScriptWrapper(builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::ScriptBehaviour)));
        ASSERT_NE(skin, nullptr);
        skin->m_Button = nullptr;
        skin->m_CustomStyles = nullptr;
    }
    ASSERT_TRUE(builder.WriteAll(error)) << error;
}

// Each test builds the resources into its own temporary folder and loads them from there. A
// derived fixture that wants other data replaces SetUp and calls Load itself.
class DefaultSkin : public ::testing::Test {
protected:
    void SetUp() override { Load(Written::kWhole); }
    void TearDown() override
    {
        // Both are globals that outlast a test. The current skin would carry over into the next
        // one, and the persistent manager is a member of this fixture, so the global pointer must
        // be cleared before the fixture is destroyed.
        GUISkin::s_CurrentSkin = nullptr;
        SetPersistentManagerInstance(nullptr);
    }

    // The order matters: bindings start first because building the skin works with script
    // wrappers, and the files must exist before the manager is pointed at them. Remapping sends
    // the built-in resource path to the file in the temporary folder.
    void Load(Written written)
    {
        StartScriptBindings();
        BuildDefaultResources(folder.Path(), written);
        SetPersistentManagerInstance(&manager);
        manager.RemapPathName(BuiltinResourceTable::kDefaultResourcesPath,
                              (folder.Path() + "/" + kDefaultResourcesFileName).c_str());
        // The resource table is shared by the whole process, so the first test to get here fills
        // it and later ones reuse it.
        if (!BuiltinResourcesInstance().IsFilled())
            BuiltinResourcesInstance().Fill();
    }
    static GUISkin* LoadedSkin()
    {
        // Being a local static, the callable is built on the first call, which comes after Load
        // has started the bindings.
        static ScriptCallable<ScriptObject*(int32_t)> defaultSkin(
            "OrvaneEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
        return static_cast<GUISkin*>(defaultSkin(0));
    }

    // Members are destroyed in reverse order, so the folder outlives the manager that reads files
    // from it.
    TemporaryFolder folder;
    PathNamePersistentManager manager;
    ConsoleCapture console;
};

TEST_F(DefaultSkin, ThePlayerLoadsTheSkinWithItsTwentyNamedStylesTexturesAndFont)
{
    GUISkin* skin = LoadedSkin();
    ASSERT_NE(skin, nullptr) << ConsoleCapture::Text();
    EXPECT_EQ(Text(skin->get_name()), "GameSkin");
    for (int32_t slot = 0; slot < GUISkin::kSlotCount; ++slot) {
        SCOPED_TRACE(GUISkin::SlotName(slot));
        // SlotMember gives a pointer to member, so the field is read directly and a slot that
        // loaded empty shows up as null.
        OrvaneEngine::GUIStyle* style = skin->*GUISkin::SlotMember(slot);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(Text(style->get_name()), GUISkin::SlotName(slot));
        // Loading enabled the skin, which built its map.
        EXPECT_EQ(skin->LookUpStyle(style->get_name()), style);
    }
    ASSERT_NE(skin->get_customStyles(), nullptr);
    EXPECT_EQ(skin->get_customStyles()->Count(), 0);
    ASSERT_NE(skin->get_settings(), nullptr);
    EXPECT_EQ(skin->get_settings()->m_CursorFlashSpeed, -1.0f);

    ASSERT_NE(skin->get_font(), nullptr);
    EXPECT_EQ(Text(skin->get_font()->get_name()), "Arial.ttf");

    // The script style wraps a native one through m_Ptr; the leading :: picks the native GUIStyle
    // over the script class of the same name.
    const auto& button = *static_cast<::GUIStyle*>(skin->get_button()->m_Ptr);
    const char* textures[] = {"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png"};
    for (int state = 0; state < 3; ++state) {
        // The background is held as a reference, and resolving it proves that the style leads to a
        // texture that can be loaded. States 0, 1 and 2 pair with the names above in that order.
        auto* texture = PPtr<Texture2D>(button.states[state].background).Resolve();
        ASSERT_NE(texture, nullptr) << textures[state];
        EXPECT_STREQ(texture->GetName(), textures[state]);
        EXPECT_EQ(texture->GetDataWidth(), 16);
    }
    EXPECT_EQ(button.alignment, 4);
    // The native accessor and the script call must lead to the same wrapper.
    EXPECT_EQ(skin, ObjectToScriptWrapper(GetDefaultSkin()));
}

TEST_F(DefaultSkin, EveryGUITextureOfTheTableIsInTheFile)
{
    struct Folder {
        const char* prefix;
        int count;
    };
    // Inside this loop, folder is the table row and hides the fixture's TemporaryFolder member.
    for (const Folder& folder : {Folder{"GameSkin/", 26}, Folder{"AuthorizationDialog/", 6}}) {
        int found = 0;
        for (const BuiltinResourceEntry& entry : BuiltinResourcesInstance().GetEntries()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test:
            // "GameSkin/button.png" gives 0 for "GameSkin/", while a name from the other folder
            // gives npos.
            if (std::string(entry.name).rfind(folder.prefix, 0) != 0 || entry.classID != ClassIDs::Texture2D)
                continue;
            SCOPED_TRACE(entry.name);
            auto* texture = static_cast<Texture2D*>(BuiltinResourcesInstance().Get(ClassIDs::Texture2D, entry.name));
            ASSERT_NE(texture, nullptr);
            EXPECT_STREQ(texture->GetName(), entry.name);
            const bool icon = std::string(entry.name) == "AuthorizationDialog/icon.png";
            EXPECT_EQ(texture->GetDataWidth(), icon ? 32 : 16);
            ++found;
        }
        // The count catches missing entries, since a loop that matched nothing would otherwise
        // pass.
        EXPECT_EQ(found, folder.count) << folder.prefix;
    }
}

// Lookups in a skin that is missing from the data or stored with gaps give
// usable styles and log; nothing fails.
class DamagedDefaultSkin : public DefaultSkin {
protected:
    // Left empty so that the whole skin isn't loaded first; each test calls Load with the variant
    // it needs.
    void SetUp() override {}
};

TEST_F(DamagedDefaultSkin, AMissingSkinGivesTheErrorStyleWithAnError)
{
    Load(Written::kNoSkin);
    EXPECT_EQ(GetDefaultSkin(), nullptr);
    // Capture starts after loading, so the single entry expected below comes from the style
    // lookup.
    LogCapture log;
    EXPECT_EQ(GUISkin::StyleFromCurrentSkin(ScriptString::NewUtf8("label")), GUISkin::get_errorStyle());
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
}

TEST_F(DamagedDefaultSkin, ASkinStoredWithGapsFillsThemAndWarnsOfMissingNames)
{
    Load(Written::kWithGaps);
    GUISkin* skin = LoadedSkin();
    ASSERT_NE(skin, nullptr) << ConsoleCapture::Text();
    // StyleFromCurrentSkin searches the current skin, so the loaded one has to be made current
    // first.
    skin->BecomeCurrent();
    LogCapture log;
    // The request is spelled "Button" and the style found is named "button", so the lookup ignores
    // case. The slot was stored as null, yet it yields a style and logs nothing.
    OrvaneEngine::GUIStyle* button = GUISkin::StyleFromCurrentSkin(ScriptString::NewUtf8("Button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, skin->get_button());
    EXPECT_EQ(Text(button->get_name()), "button");
    EXPECT_TRUE(LogCapture::Entries().empty());
    // An unknown name also gives the error style, but logs a warning where a missing skin logs an
    // error.
    EXPECT_EQ(GUISkin::StyleFromCurrentSkin(ScriptString::NewUtf8("lap")), GUISkin::get_errorStyle());
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Warning);
}

}  // namespace DefaultSkinTests
