/*
 * Checks the quality manager from its six default levels, through serialization and clamping, to
 * the settings it pushes into textures, LOD and the screen. The fixture builds a new runtime,
 * documents folder and manager for each test, with Good (index 3) as the current level. Tests
 * usually replace the level list, then call CheckConsistency, OnAwake, ApplySettings or
 * SetCurrentIndex and read the result back from the manager or from global state. That global
 * state (preferences, the pending resolution request, the LOD manager) outlives a single call, so
 * loops over cases reset what they depend on first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "tests/ConsoleCapture.h"
#include "tests/TemporaryFolder.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes NewQualityBytes() { return Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)}; }

// The screen manager's pending request, which it keeps for its subclasses.
struct PendingRequest : ScreenManager {
    // Naming the members through PendingRequest satisfies protected access, yet the pointers have
    // the type of a ScreenManager member, so they work on the real screen manager without a cast.
    // The order is width, height, fullscreen, refresh rate.
    static std::vector<int> Of(const ScreenManager& screen)
    {
        return {screen.*(&PendingRequest::m_RequestedWidth), screen.*(&PendingRequest::m_RequestedHeight),
                screen.*(&PendingRequest::m_RequestedFullscreen), screen.*(&PendingRequest::m_RequestedRefreshRate)};
    }
};

// A part that is -1 has not been requested; four of them mean that no request is pending.
const std::vector<int> kNoRequest = {-1, -1, -1, -1};

// A started object runtime, preferences in a fresh documents folder, a screen
// manager, and quality settings with the six default levels in slot 11.
class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the rest so that preferences written by the tests land in the temporary
        // folder.
        SetDocumentsFolder(CoreString(m_Documents.Path().c_str()));
        StartObjectRuntime();
        CreateScreenManager();
        settings = static_cast<QualitySettings*>(Object::CreateByClassID(ClassIDs::QualitySettings, 0,
                                                                         MemoryLabel::BaseObject,
                                                                         ObjectCreationMode::Register));
        ASSERT_NE(settings, nullptr);
        // A newly created manager has an empty level list; Reset fills in the six defaults and
        // makes index 3 current.
        settings->Reset();
        SetManagerSlot(kQualitySettingsSlot, settings);
    }
    void TearDown() override
    {
        // Only one test creates the LOD manager, but releasing it here keeps it from reaching a
        // later test that requires there to be none.
        ReleaseLODGroupManager();
        ReleaseScreenManager();
    }

    // Builds a list with the allocator the manager's list type needs; an empty initializer gives
    // the empty list some tests start from.
    QualitySettings::QualitySettingList Levels(std::initializer_list<QualitySetting> levels)
    {
        QualitySettings::QualitySettingList list{LabelAllocator<QualitySetting>(MemoryLabel::TempAlloc)};
        list.assign(levels.begin(), levels.end());
        return list;
    }

    TemporaryFolder m_Documents;
    QualitySettings* settings = nullptr;
};

// Writes one line per node: a space per depth, then name, type, the low 12 bits of the flags in
// decimal, and the version. A node at depth 1 gives " m_CurrentQuality int 2048 v1".
std::string FlattenQualityTree(const TypeTree& node, int depth = 0)
{
    std::string out = std::string(depth, ' ') + node.m_Name.c_str() + " " + node.m_Type.c_str() + " " +
                      std::to_string(node.m_MetaFlag & 0xFFF) + " v" + std::to_string(node.m_Version) + "\n";
    // Parents come before their children and siblings keep their order, so a run of several lines
    // in the text also proves the stored order.
    for (const TypeTree& child : node.m_Children)
        out += FlattenQualityTree(child, depth + 1);
    return out;
}

}  // namespace

TEST_F(QualitySettingsTest, ResetGivesTheSixDefaultLevelsWithGoodCurrent)
{
    struct Row {
        const char* name;
        int32_t pixelLights, shadows, shadowResolution, cascades;
        float distance;
        int32_t blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool softParticles, softVegetation;
        float lodBias;
        int32_t budget;
    };
    // shadowProjection and maximumLODLevel have no column because they are 1 and 0 in all six
    // levels.
    const Row rows[] = {
        {"Fastest", 0, 0, 0, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
    // An ASSERT, since the loop indexes the levels by row and must not run past a shorter list.
    ASSERT_EQ(settings->GetQualitySettings().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const QualitySetting& level = settings->GetQualitySettings()[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(level.name, row.name);
        EXPECT_EQ(level.pixelLightCount, row.pixelLights);
        EXPECT_EQ(level.shadows, row.shadows);
        EXPECT_EQ(level.shadowResolution, row.shadowResolution);
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowCascades, row.cascades);
        EXPECT_EQ(level.shadowDistance, row.distance);
        EXPECT_EQ(level.blendWeights, row.blendWeights);
        EXPECT_EQ(level.textureQuality, row.textureQuality);
        EXPECT_EQ(level.anisotropicTextures, row.aniso);
        EXPECT_EQ(level.antiAliasing, row.antiAliasing);
        EXPECT_EQ(level.vSyncCount, row.vSync);
        EXPECT_EQ(level.softParticles, row.softParticles);
        EXPECT_EQ(level.softVegetation, row.softVegetation);
        EXPECT_EQ(level.lodBias, row.lodBias);
        EXPECT_EQ(level.maximumLODLevel, 0);
        EXPECT_EQ(level.particleRaycastBudget, row.budget);
    }
}

// The 444 bytes are 4 for the current index, 4 for the count, 6 x 60 for the fields after the
// names, 72 for the names and 4 for the stripped LOD level. A name takes a 4-byte length plus its
// characters padded to a multiple of 4: Fastest 12, Fast 8, Simple 12, Good 8, Beautiful 16,
// Fantastic 16.
TEST_F(QualitySettingsTest, TheResetManagerSerializesTo444BytesAndReadsBack)
{
    Bytes bytes = NewQualityBytes();
    WriteObjectToBytes(*settings, bytes, 0);
    EXPECT_EQ(bytes.size(), 444u);

    // The copy is not reset, so it starts without levels and whatever it holds later came from the
    // bytes.
    QualitySettings* copy = static_cast<QualitySettings*>(
        Object::CreateByClassID(ClassIDs::QualitySettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_TRUE(copy->GetQualitySettings().empty());
    // Has to exist before the read, so that anything the read logs is caught; the text must stay
    // empty.
    ConsoleCapture console;
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(ConsoleCapture::Text(), "");
    EXPECT_EQ(copy->GetCurrentIndex(), 3);
    ASSERT_EQ(copy->GetQualitySettings().size(), 6u);
    const QualitySetting& fantastic = copy->GetQualitySettings()[5];
    EXPECT_EQ(fantastic.name, "Fantastic");
    EXPECT_EQ(fantastic.vSyncCount, 1);
    EXPECT_TRUE(fantastic.softVegetation);
    EXPECT_EQ(fantastic.lodBias, 2.0f);
    EXPECT_EQ(fantastic.particleRaycastBudget, 4096);

    // Writing the copy again and comparing the bytes also covers the stored fields that are not
    // checked one by one above.
    Bytes again = NewQualityBytes();
    WriteObjectToBytes(*copy, again, 0);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The copy was never put into a manager slot, so the test that created it destroys it.
    DestroyObjectAndFree(copy);
}

TEST_F(QualitySettingsTest, StoresVSyncAfterTheTwoBools)
{
    // The three-letter name forces a byte of padding, and distinct values in softParticles and
    // vSyncCount show which field lies where.
    QualitySetting level;
    level.name = "Odd";
    level.softParticles = true;
    level.vSyncCount = 2;
    level.lodBias = 0.5f;
    settings->SetQualitySettings(Levels({level}));
    Bytes bytes = NewQualityBytes();
    WriteObjectToBytes(*settings, bytes, 0);
    // current (4), count (4), name (4 + 3 + 1 padding), 10 numbers (40), two bools + padding (4), vSync ...
    ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 60u + 4u);
    // This is offset 56: softParticles is there, softVegetation at 57, two padding bytes follow,
    // and vSyncCount starts at 60, its low byte first.
    const size_t bools = 4 + 4 + 8 + 40;
    EXPECT_EQ(bytes[bools], 1);
    EXPECT_EQ(bytes[bools + 1], 0);
    EXPECT_EQ(bytes[bools + 4], 2);
}

TEST_F(QualitySettingsTest, DeclaresVersionsFlagsAndStoredOrderToTheTypeTree)
{
    TypeTree tree;
    BuildTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.m_Type, "QualitySettings");
    EXPECT_EQ(tree.m_Version, 5);
    const std::string flat = FlattenQualityTree(tree);
    EXPECT_NE(flat.find(" m_CurrentQuality int 2048 v1\n m_QualitySettings vector 2048 v1\n"), std::string::npos) << flat;
    // The data node is at depth 3 and its fields at depth 4, as one more node lies between the
    // vector and its element.
    const std::string record =
        "   data QualitySetting 2048 v2\n"
        "    name string 2048 v1\n";
    EXPECT_NE(flat.find(record), std::string::npos) << flat;
    // Must match the very end of the text, which fixes m_StrippedMaximumLODLevel as the last
    // field. The size is tested first because the subtraction would wrap around for a shorter text
    // and compare would throw.
    const std::string tail =
        "    antiAliasing int 2048 v1\n"
        "    softParticles bool 2048 v1\n"
        "    softVegetation bool 2049 v1\n"
        "    vSyncCount int 2048 v1\n"
        "    lodBias float 2048 v1\n"
        "    maximumLODLevel int 2048 v1\n"
        "    particleRaycastBudget int 2048 v1\n"
        " m_StrippedMaximumLODLevel int 0 v1\n";
    EXPECT_TRUE(flat.size() >= tail.size() && flat.compare(flat.size() - tail.size(), tail.size(), tail) == 0) << flat;
}

TEST_F(QualitySettingsTest, ConsistencyClampsEveryLevelIntoItsValidValues)
{
    struct Case {
        int32_t in;
        int32_t antiAliasing;
        int32_t cascadesAndBlendWeights;
    };
    // Values are rounded down to an allowed step: antiAliasing to 0, 2, 4 or 8, cascades and blend
    // weights to 1, 2 or 4. So 3 becomes 2 in all three fields, 7 becomes 4, and 8 stays 8 for
    // antiAliasing but becomes 4 for the others.
    const Case cases[] = {{-5, 0, 1}, {0, 0, 1}, {1, 0, 1}, {2, 2, 2}, {3, 2, 2}, {4, 4, 4},
                          {6, 4, 4}, {7, 4, 4}, {8, 8, 4}, {9, 8, 4}, {16, 8, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        QualitySetting level;
        level.antiAliasing = c.in;
        level.shadowCascades = c.in;
        level.blendWeights = c.in;
        settings->SetQualitySettings(Levels({level}));
        settings->CheckConsistency();
        const QualitySetting& clamped = settings->GetQualitySettings()[0];
        EXPECT_EQ(clamped.antiAliasing, c.antiAliasing);
        EXPECT_EQ(clamped.shadowCascades, c.cascadesAndBlendWeights);
        EXPECT_EQ(clamped.blendWeights, c.cascadesAndBlendWeights);
    }

    // One level lies below the valid ranges and one above them, so a single pass shows both
    // limits, for example textureQuality -1 to 0 and 11 to 10. particleRaycastBudget is not
    // clamped: -7 and 1 << 20 come back unchanged. A lodBias of 0 is valid and stays.
    QualitySetting low;
    low.pixelLightCount = -3;
    low.shadows = -1;
    low.shadowResolution = -1;
    low.shadowProjection = -1;
    low.shadowDistance = -10.0f;
    low.textureQuality = -1;
    low.anisotropicTextures = -1;
    low.vSyncCount = -1;
    low.lodBias = -0.5f;
    low.maximumLODLevel = -1;
    low.particleRaycastBudget = -7;
    QualitySetting high;
    high.shadows = 5;
    high.shadowResolution = 9;
    high.shadowProjection = 2;
    high.textureQuality = 11;
    high.anisotropicTextures = 4;
    high.vSyncCount = 3;
    high.lodBias = 0.0f;
    high.maximumLODLevel = 9;
    high.particleRaycastBudget = 1 << 20;
    // The one-level lists above have already pulled the current index down to 0. Reset puts it
    // back to 3, so the last check sees it clamped to 1, the end of the two-level list.
    settings->Reset();
    settings->SetQualitySettings(Levels({low, high}));
    settings->CheckConsistency();
    const QualitySetting& a = settings->GetQualitySettings()[0];
    const QualitySetting& b = settings->GetQualitySettings()[1];
    EXPECT_EQ(std::vector<int32_t>({a.pixelLightCount, a.shadows, a.shadowResolution, a.shadowProjection,
                                    a.textureQuality, a.anisotropicTextures, a.vSyncCount, a.maximumLODLevel,
                                    a.particleRaycastBudget}),
              std::vector<int32_t>({0, 0, 0, 0, 0, 0, 0, 0, -7}));
    EXPECT_EQ(a.shadowDistance, 0.0f);
    EXPECT_EQ(a.lodBias, 0.0f);
    EXPECT_EQ(std::vector<int32_t>({b.shadows, b.shadowResolution, b.shadowProjection, b.textureQuality,
                                    b.anisotropicTextures, b.vSyncCount, b.maximumLODLevel, b.particleRaycastBudget}),
              std::vector<int32_t>({2, 3, 1, 10, 3, 2, 7, 1 << 20}));
    EXPECT_EQ(b.lodBias, 0.0f);
    // The current index (3 after the reset) is clamped into the two levels.
    EXPECT_EQ(settings->GetCurrentIndex(), 1);
}

// The index follows the list: it was 3 after the fixture's reset and becomes 0, the only valid
// index of the one-level list.
TEST_F(QualitySettingsTest, AnEmptyLevelListBecomesTheSingleGoodLevel)
{
    settings->SetQualitySettings(Levels({}));
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetQualitySettings().size(), 1u);
    EXPECT_EQ(settings->GetQualitySettings()[0].name, "Good");
    EXPECT_EQ(settings->GetQualitySettings()[0].particleRaycastBudget, 256);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, EveryReaderOfTheCurrentLevelSurvivesAnEmptyList)
{
    using Operation = void (*)(QualitySettings&);
    // Each entry is a different way in, getters included, and none may index the empty list. The
    // expected distance of 40 is that of the Good level put in its place.
    const Operation operations[] = {
        [](QualitySettings& s) { s.OnAwake(0); },
        [](QualitySettings& s) { s.ApplySettings(-1, true); },
        [](QualitySettings& s) { s.ApplySettings(3, true); },
        [](QualitySettings& s) { s.SetCurrentIndex(2, true); },
        [](QualitySettings& s) { s.SetShadowDistance(5.0f); },
        [](QualitySettings& s) { EXPECT_EQ(s.GetShadowDistance(), 40.0f); },
        [](QualitySettings& s) { EXPECT_EQ(s.GetCurrent().name, "Good"); },
    };
    for (Operation operation : operations)
    {
        // The list is emptied again for each operation because the one before has already filled
        // it.
        settings->SetQualitySettings(Levels({}));
        operation(*settings);
        ASSERT_EQ(settings->GetQualitySettings().size(), 1u);
        EXPECT_EQ(settings->GetQualitySettings()[0].name, "Good");
        EXPECT_EQ(settings->GetCurrentIndex(), 0);
    }
}

TEST_F(QualitySettingsTest, TheStoredPreferenceOverridesTheLevelAtAwakeClampedIntoTheList)
{
    struct Case {
        bool stored;
        int32_t preference;
        int32_t current;
    };
    // With six levels a stored 9 becomes 5 and -4 becomes 0. The last case stores nothing, so its
    // preference is unused and the 3 from Reset stays.
    const Case cases[] = {{true, 9, 5}, {true, -4, 0}, {true, 1, 1}, {false, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preference);
        settings->Reset();
        // Removes the value of the previous case; otherwise the case without a preference would
        // find an old one.
        PlayerPrefs::DeleteAll();
        if (c.stored)
            PlayerPrefs::TrySetInt("OrvaneGraphicsQuality", c.preference);
        settings->OnAwake(0);
        EXPECT_EQ(settings->GetCurrentIndex(), c.current);
    }
}

TEST_F(QualitySettingsTest, SettingTheIndexClampsItAndRemembersItInThePreferences)
{
    settings->SetCurrentIndex(-1, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    // What is stored is the clamped index, not the one passed in: -1 is kept as 0 and 99 as 5. The
    // default of -100 is no possible index, so a missing entry cannot pass for a stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("OrvaneGraphicsQuality", -100), 0);
    settings->SetCurrentIndex(99, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("OrvaneGraphicsQuality", -100), 5);
    EXPECT_EQ(settings->GetCurrent().name, "Fantastic");
}

TEST_F(QualitySettingsTest, ChangingAntiAliasingOrVSyncRequestsTheResolutionAgainOnlyWhenExpensiveChangesApply)
{
    struct Case {
        int32_t from;
        int32_t to;
        bool expensive;
        bool requested;
    };
    // A request needs both the expensive flag and a difference in antiAliasing or vSync. Beautiful
    // and Fantastic share 2 and 1, so switching between them requests nothing, and neither does
    // applying the same level again.
    const Case cases[] = {
        {3, 4, true, true},    // Good -> Beautiful: antiAliasing 0 -> 2
        {3, 4, false, false},
        {4, 5, true, false},   // Beautiful -> Fantastic: same antiAliasing and vSync
        {4, 5, false, false},
        {2, 3, true, true},    // Simple -> Good: vSync 0 -> 1
        {3, 3, true, false},
    };
    ScreenManager& screen = ScreenManagerInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.expensive ? " expensive" : ""));
        settings->SetCurrentIndex(c.from, false);
        // Clears a request left by the previous case, so what is read below comes from the change
        // to c.to alone.
        screen.HandlePendingResolutionRequest();
        settings->SetCurrentIndex(c.to, c.expensive);
        EXPECT_EQ(PendingRequest::Of(screen) != kNoRequest, c.requested);
    }
}

TEST_F(QualitySettingsTest, TheResolutionRequestKeepsPendingPartsAndFillsTheRestFromTheScreen)
{
    ScreenManager& screen = ScreenManagerInstance();
    const ScreenManager::Resolution current = screen.GetCurrentResolution();
    settings->SetCurrentIndex(3, false);

    // Good to Beautiful changes antiAliasing from 0 to 2. No part was pending, so all four are
    // filled from the current screen.
    settings->SetCurrentIndex(4, true);
    EXPECT_EQ(PendingRequest::Of(screen),
              (std::vector<int>{current.width, current.height, screen.GetIsFullscreen() ? 1 : 0, current.refreshRate}));

    // Width and fullscreen are set and the two -1 parts left open. Going back to level 3 changes
    // antiAliasing again: the 800 and the 1 are kept, while height and refresh rate come from the
    // screen.
    screen.RequestResolution(800, -1, 1, -1);
    settings->SetCurrentIndex(3, true);
    EXPECT_EQ(PendingRequest::Of(screen), (std::vector<int>{800, current.height, 1, current.refreshRate}));
}

TEST_F(QualitySettingsTest, APreviousIndexOutsideTheListComparesWithNothing)
{
    ScreenManager& screen = ScreenManagerInstance();
    settings->SetCurrentIndex(4, false);
    // 6 is the first index past the six levels and -1 the last one before them. Such a previous
    // index gives no level to compare with, so nothing is requested even though expensive changes
    // are allowed.
    for (int32_t previous : {-1, 6, 1000, -1000})
    {
        SCOPED_TRACE(previous);
        settings->ApplySettings(previous, true);
        EXPECT_EQ(PendingRequest::Of(screen), kNoRequest);
    }
}

TEST_F(QualitySettingsTest, ApplyingPushesTextureAndLODSettings)
{
    // The fixture creates no LOD manager, so the pushed bias and maximum could not be read without
    // this.
    CreateLODGroupManager();
    LODGroupManager& lod = *GetLODGroupManagerPtr();
    struct Case {
        int32_t level;
        int32_t stripped;
        int32_t maximumLODLevel;
        AnisoLimits limits;
        int32_t masterTextureLimit;
        float lodBias;
        int32_t lodMaximum;
    };
    // anisotropicTextures selects the limits: 0 gives 1 to 1, 1 gives 1 to 16 and 2 gives 9 to 16.
    // textureQuality is passed on as the master texture limit. The LOD maximum is the larger of
    // the stripped level and the level's own: 2 and 1 give 2, 0 and 3 give 3.
    const Case cases[] = {
        {0, 0, 0, {1, 1}, 1, 0.3f, 0},     // Fastest: anisotropy off, half-size textures
        {4, 0, 0, {9, 16}, 0, 1.5f, 0},    // Beautiful: anisotropy forced on
        {2, 2, 1, {1, 16}, 0, 0.7f, 2},    // Simple: per texture; the stripped level wins
        {2, 0, 3, {1, 16}, 0, 0.7f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        settings->Reset();
        // Starts from new defaults in each case, so a maximumLODLevel set for one case does not
        // carry over to the next.
        QualitySettings::QualitySettingList levels = QualitySettings::MakeDefaultLevels();
        levels[static_cast<size_t>(c.level)].maximumLODLevel = c.maximumLODLevel;
        settings->SetQualitySettings(levels);
        settings->SetStrippedMaximumLODLevel(c.stripped);
        // Comes last because this call does the pushing; the level list and the stripped level
        // must be in place by then.
        settings->SetCurrentIndex(c.level, false);
        EXPECT_EQ(GetAnisoLimits().minimum, c.limits.minimum);
        EXPECT_EQ(GetAnisoLimits().maximum, c.limits.maximum);
        EXPECT_EQ(GetMasterTextureLimit(), c.masterTextureLimit);
        EXPECT_EQ(lod.GetLODBias(), c.lodBias);
        EXPECT_EQ(lod.GetMaximumLODLevel(), c.lodMaximum);
    }
}

TEST_F(QualitySettingsTest, ApplyingWithoutALODManagerPushesTheTextureSettingsOnly)
{
    // Holds only because TearDown releases the manager another test may have created in this
    // process.
    ASSERT_EQ(GetLODGroupManagerPtr(), nullptr);
    settings->SetCurrentIndex(0, false);
    EXPECT_EQ(GetAnisotropicFilteringMode(), 0);
    EXPECT_EQ(GetMasterTextureLimit(), 1);
}

TEST_F(QualitySettingsTest, ShadowDistanceChangesOnlyTheCurrentLevelAndNeverGoesNegative)
{
    settings->SetShadowDistance(-5.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    settings->SetShadowDistance(55.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 55.0f);
    // A separate list of defaults to compare with; index 3 is skipped below because it is the
    // current level, the one that was changed.
    const QualitySettings::QualitySettingList defaults = QualitySettings::MakeDefaultLevels();
    for (size_t i = 0; i < defaults.size(); ++i)
    {
        if (i != 3)
        {
            EXPECT_EQ(settings->GetQualitySettings()[i].shadowDistance, defaults[i].shadowDistance) << i;
        }
    }
}

TEST_F(QualitySettingsTest, IsFoundThroughManagerSlotEleven)
{
    EXPECT_EQ(QualitySettingsIfLoaded(), settings);
    EXPECT_EQ(&QualitySettingsInstance(), settings);
    // Only the slot is cleared. The lookup then gives null although the object still exists, so it
    // reads the slot on each call and keeps no pointer of its own.
    SetManagerSlot(kQualitySettingsSlot, nullptr);
    EXPECT_EQ(QualitySettingsIfLoaded(), nullptr);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::QualitySettings), "QualitySettings");
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::QualitySettings, ClassIDs::GlobalGameManager));
}
