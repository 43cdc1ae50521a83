// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/AdSupport.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "Scripts/EngineApi/Cursor.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/LightmapSettings.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/EngineApi/RenderSettings.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/iPhone.h"
#include "TemporaryFolder.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Screen;
using ScriptQuality = OrvaneEngine::QualitySettings;

// Script bindings over a screen manager of this platform, preferences in a
// fresh documents folder and the six default quality levels.
class DeviceBindings : public ::testing::Test {
protected:
    // The documents folder is redirected first, so the later steps already work with the temporary
    // one. The quality settings are reset before they enter the slot, where the script calls look
    // for them.
    void SetUp() override
    {
        SetDocumentsFolder(CoreString(documents.Path().c_str()));
        StartScriptBindings();
        CreateScreenManager();
        quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        quality->Reset();
        SetManagerSlot(kQualitySettingsSlot, quality);
    }
    // The slot is global, so it is emptied to keep these quality settings from being found by a
    // later test.
    void TearDown() override
    {
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        ReleaseScreenManager();
    }

    // A new folder for each test, since the fixture is built anew; preferences written by one test
    // are not seen by the next.
    TemporaryFolder documents;
    QualitySettings* quality = nullptr;
};

}  // namespace

TEST_F(DeviceBindings, QualityStepsStayWithinTheLevelsAndAreAppliedEachTime)
{
    ScreenManager& screen = ScreenManagerInstance();
    // The default levels with two edits. Level 4 gets an anti-aliasing of 4 and level 5 gets 0, so
    // the step between them needs the expensive change.
    QualitySettings::QualitySettingList levels = QualitySettings::MakeDefaultLevels();
    levels[4].antiAliasing = 4;
    levels[5].antiAliasing = 0;
    quality->SetQualitySettings(levels);
    // The starting point for the steps below: one to level 4, and one more to the top level, 5.
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 3);

    // Without an argument the expensive changes (a new resolution for another
    // anti-aliasing) are left out.
    ScriptQuality::IncreaseLevel();
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 4);
    // A width of -1 means that no resolution has been requested.
    EXPECT_EQ(screen.GetRequestedResolution().width, -1);
    ScriptQuality::IncreaseLevel(true);
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 5);
    // The same kind of step, but with the expensive changes allowed, so the new anti-aliasing
    // leads to a resolution request.
    EXPECT_NE(screen.GetRequestedResolution().width, -1);

    // At the top the level stays, yet it is remembered and applied again.
    PlayerPrefs::DeleteAll();
    // With the preference deleted and the texture limit set to something level 5 does not use,
    // both can only be right afterwards if the level was stored and applied again.
    SetMasterTextureLimit(2, false);
    ScriptQuality::IncreaseLevel();
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1), 5);
    EXPECT_EQ(GetMasterTextureLimit(), 0);

    ScriptQuality::DecreaseLevel();
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 4);
    // Goes straight to the lowest level, so the next decrease has nowhere to go.
    quality->SetCurrentIndex(0, false);
    PlayerPrefs::DeleteAll();
    // Level 0 uses a limit of 1, so starting from 0 shows that the level was applied again
    // although its index did not change.
    SetMasterTextureLimit(0, false);
    ScriptQuality::DecreaseLevel();
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kPreferenceKey, -1), 0);
    EXPECT_EQ(GetMasterTextureLimit(), 1) << "Fastest halves the textures";
}

// A negative distance is stored as 0 and a positive one as given. The colour space is a separate,
// fixed expectation.
TEST_F(DeviceBindings, ShadowDistanceChangesTheCurrentLevelOnlyAndTheColourSpaceIsGamma)
{
    const QualitySettings::QualitySettingList defaults = QualitySettings::MakeDefaultLevels();
    ScriptQuality::set_shadowDistance(-5.0f);
    EXPECT_EQ(quality->GetShadowDistance(), 0.0f);
    ScriptQuality::set_shadowDistance(80.0f);
    EXPECT_EQ(quality->GetShadowDistance(), 80.0f);
    // The current level is skipped because it was just changed; the others must still match a
    // fresh set of defaults.
    for (size_t i = 0; i < defaults.size(); ++i) {
        if (static_cast<int32_t>(i) != quality->GetCurrentIndex()) {
            EXPECT_EQ(quality->GetQualitySettings()[i].shadowDistance, defaults[i].shadowDistance) << i;
        }
    }

    EXPECT_EQ(ScriptQuality::get_activeColorSpace(), OrvaneEngine::ColorSpace::Gamma);
}

// The script calls find the settings through the manager slot, so an empty slot must make them
// harmless rather than fail. The getter then falls back to 0.
TEST_F(DeviceBindings, WithoutQualitySettingsTheLevelReadsZeroAndNothingChanges)
{
    SetManagerSlot(kQualitySettingsSlot, nullptr);
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 0);
    ScriptQuality::IncreaseLevel(true);
    ScriptQuality::DecreaseLevel();
    ScriptQuality::set_shadowDistance(12.0f);
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 0);
    // Read from the object itself, which is no longer in the slot: it still has the index it was
    // reset to, so neither step reached it.
    EXPECT_EQ(quality->GetCurrentIndex(), 3);
}

TEST_F(DeviceBindings, TheScreenReportsItsSurfaceAt60HertzAndControlsTheIdleTimer)
{
    // Changes the model in a copy of the current profile and keeps the rest. The model has to be
    // in place before the dpi is read, as the expected 326 belongs to it.
    DeviceProfile profile = GetDeviceProfile();
    profile.model = "iPhone7,2";
    SetDeviceProfile(profile);
    HeadlessScreen& device = GetHeadlessScreen();
    // The player reports the new surface size here; the resolution, width and height read below
    // all have to follow it.
    PlayerApi::SurfaceSizeChanged(1136, 640, ScreenManager::kLandscapeLeft);
    const OrvaneEngine::Resolution current = Screen::get_currentResolution();
    EXPECT_EQ(current.width, 1136);
    EXPECT_EQ(current.height, 640);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_EQ(Screen::get_width(), 1136);
    EXPECT_EQ(Screen::get_height(), 640);
    EXPECT_EQ(Screen::get_dpi(), 326.0f);

    // -1 keeps the screen awake by turning the idle timer off, and -2 hands control back to the
    // system.
    Screen::set_sleepTimeout(-1);
    EXPECT_TRUE(device.IsIdleTimerDisabled());
    Screen::set_sleepTimeout(-2);
    EXPECT_FALSE(device.IsIdleTimerDisabled());
    // Turns the timer off again first, so that the change made by the 30 can be seen. A positive
    // timeout lets the device sleep just as -2 does.
    Screen::set_sleepTimeout(-1);
    Screen::set_sleepTimeout(30);
    EXPECT_FALSE(device.IsIdleTimerDisabled());
}

// The order of the steps matters: the missing advertising identifier has to be read first, because
// once one has been returned it is kept.
TEST_F(DeviceBindings, DeviceIdentifiersComeFromThePlayerBridges)
{
    EXPECT_EQ(OrvaneEngine::iPhone::get_generation(), 0);
    const std::string vendor = ScriptStringToUtf8(OrvaneEngine::iPhone::get_vendorIdentifier());
    EXPECT_EQ(vendor, PlayerApi::VendorIdentifier().c_str());
    // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(vendor.size(), 36u);
    EXPECT_EQ(ScriptStringToUtf8(OrvaneEngine::iPhone::get_vendorIdentifier()), vendor) << "kept for the process";
    EXPECT_EQ(OrvaneEngine::iPhone::get_advertisingIdentifier(), nullptr) << "no ad support on this host";
    // The second argument allows tracking, which is why the limited flag below must read false.
    InstallAdSupportStandIn("00000000-0000-4000-8000-0000000000AD", true);
    ScriptString* advertising = OrvaneEngine::iPhone::get_advertisingIdentifier();
    ASSERT_NE(advertising, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(advertising), "00000000-0000-4000-8000-0000000000AD");
    EXPECT_FALSE(IsAdvertisingTrackingLimited());
    // With ad support gone again, the identifier below can only come from the value kept earlier.
    RemoveAdSupportStandIn();
    EXPECT_EQ(ScriptStringToUtf8(OrvaneEngine::iPhone::get_advertisingIdentifier()),
              "00000000-0000-4000-8000-0000000000AD")
        << "the last identifier is kept";
}

// The cursor state refers to its texture by instance ID, so the script wrapper is compared through
// the native texture's ID.
TEST_F(DeviceBindings, TheCursorTakesTheTextureAndHotSpotAndNullRestoresTheDefault)
{
    auto* arrow = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    auto* texture = Script<OrvaneEngine::Texture2D>(arrow);
    ASSERT_NE(texture, nullptr);
    OrvaneEngine::Cursor::SetCursor(texture, OrvaneEngine::Vector2{4.0f, 7.5f}, OrvaneEngine::CursorMode::ForceSoftware);
    const CursorEntry& current = GetCursorState().GetCurrent();
    EXPECT_EQ(current.texture, arrow->GetInstanceID());
    EXPECT_EQ(current.hotspotX, 4.0f);
    EXPECT_EQ(current.hotspotY, 7.5f);

    // With a null texture the hot spot passed along is not used; the default cursor brings its
    // own.
    OrvaneEngine::Cursor::SetCursor(nullptr, OrvaneEngine::Vector2{1.0f, 1.0f}, OrvaneEngine::CursorMode::Auto);
    EXPECT_EQ(GetCursorState().GetCurrent().texture, GetCursorState().GetDefault().texture);
    EXPECT_EQ(GetCursorState().GetCurrent().hotspotX, GetCursorState().GetDefault().hotspotX);
}

TEST_F(DeviceBindings, GizmosCanBeCalledAndDoNothing)
{
    // Capturing starts before the first call, so that even a single logged line would fail the
    // test. The null icon name must stay silent as well.
    ConsoleCapture console;
    using OrvaneEngine::Gizmos;
    Gizmos::set_color(OrvaneEngine::Color(1, 0, 0, 1));
    Gizmos::DrawLine(OrvaneEngine::Vector3(0, 0, 0), OrvaneEngine::Vector3(1, 1, 1));
    Gizmos::DrawWireSphere(OrvaneEngine::Vector3(0, 0, 0), 2.0f);
    Gizmos::DrawIcon(OrvaneEngine::Vector3(0, 1, 0), ScriptApi::NewStringUtf8("flag.png"));
    Gizmos::DrawIcon(OrvaneEngine::Vector3(0, 1, 0), nullptr, false);
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(DeviceBindings, ScriptLightmapsReplaceTheScenesAndANullEntryKeepsThem)
{
    auto* settings = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    SetManagerSlot(kLightmapSettingsSlot, settings);
    auto* far = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    auto* near = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    auto* gone = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    // The wrapper must be made while the texture still exists. It then outlives the native object
    // and plays the part of a reference that a script has kept too long.
    auto* goneWrapper = Script<OrvaneEngine::Texture2D>(gone);
    DestroyObjectAndFree(gone);
    using OrvaneEngine::LightmapData;
    // Builds a script-side entry whose far texture becomes the native lightmap and whose near
    // texture becomes the indirect one.
    auto entry = [](OrvaneEngine::Texture2D* lightmap, OrvaneEngine::Texture2D* indirect) {
        auto* data = static_cast<LightmapData*>(ScriptApi::NewObject(ScriptClassOf<LightmapData*>()));
        data->set_lightmapFar(lightmap);
        data->set_lightmapNear(indirect);
        return data;
    };
    auto* entries = Array<LightmapData*>::New(3);
    (*entries)[0] = entry(Script<OrvaneEngine::Texture2D>(far), Script<OrvaneEngine::Texture2D>(near));
    (*entries)[1] = entry(goneWrapper, nullptr);  // a destroyed texture stores 0
    (*entries)[2] = entry(nullptr, nullptr);
    OrvaneEngine::LightmapSettings::set_lightmaps(entries);
    ASSERT_EQ(settings->GetLightmaps().size(), 3u);
    EXPECT_EQ(settings->GetLightmaps()[0].m_Lightmap.GetInstanceID(), far->GetInstanceID());
    // Far and near are different textures, so an exchange of the two would be noticed.
    EXPECT_EQ(settings->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), near->GetInstanceID());
    EXPECT_EQ(settings->GetLightmaps()[1].m_Lightmap.GetInstanceID(), 0);

    (*entries)[2] = nullptr;
    // The message names the index of the null element. The two valid entries before it must not be
    // applied on their own.
    EXPECT_EQ(RaisedBy([&] { OrvaneEngine::LightmapSettings::set_lightmaps(entries); }),
              "System.NullReferenceException:Element 2 is null");
    EXPECT_EQ(settings->GetLightmaps().size(), 3u) << "the previous lightmaps stay";

    // A null array is allowed, unlike a null element, and removes the lightmaps.
    OrvaneEngine::LightmapSettings::set_lightmaps(nullptr);
    EXPECT_TRUE(settings->GetLightmaps().empty());
    SetManagerSlot(kLightmapSettingsSlot, nullptr);
}

TEST_F(DeviceBindings, ScriptAmbientLightReachesTheScenesRenderSettings)
{
    // Three different channel values that a float holds exactly, so the comparisons below need no
    // tolerance.
    const OrvaneEngine::Color ambient(0.25f, 0.5f, 0.75f, 1.0f);
    OrvaneEngine::RenderSettings::set_ambientLight(ambient);  // no scene loaded: nothing to change

    auto* settings = CreateSceneObject<RenderSettings>(ClassIDs::RenderSettings);
    settings->Reset();
    SetManagerSlot(kRenderSettingsSlot, settings);
    // The same call as before, now with settings in the slot, so the colour has somewhere to go.
    OrvaneEngine::RenderSettings::set_ambientLight(ambient);
    const ColorRGBA stored = settings->GetAmbientLight();
    EXPECT_EQ(stored.r, 0.25f);
    EXPECT_EQ(stored.g, 0.5f);
    EXPECT_EQ(stored.b, 0.75f);
    SetManagerSlot(kRenderSettingsSlot, nullptr);
}
