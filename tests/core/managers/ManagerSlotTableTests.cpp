/*
 * Checks how a fixed table of manager slots is filled from a serialized file, from code and after
 * a level load, and how it empties again. The main fixture writes one object per global manager
 * class into an in-memory file table, and the tests run the preload, the global load and the reset
 * after a level load on it. Instance ids tell where a manager came from: positive from the file,
 * negative from code. A second fixture registers only a few classes to show what the same loads do
 * with unknown ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "core/managers/ManagerFileTable.h"
#include "core/memory/LogCapture.h"

namespace {

constexpr const char* kMainData = "mainData";

// The full class list is registered; "mainData" holds one object of every
// global manager class (local ids 1 to 17 in slot order) unless left out.
class ManagerSlotTableTest : public testing::Test {
protected:
    // m_Files and m_Log are members, so both exist before this body starts the runtime.
    ManagerSlotTableTest()
    {
        StartObjectRuntime();
        // Has to follow the class registration, because the slot table finds its class ids by
        // registered class name.
        InitializeManagerClassIDs();
    }

    // The local id is slot + 1, so leaving a class out leaves a gap and the other ids stay the
    // same. Entries are appended, so a second call without clearing the files would store every
    // object twice.
    void WriteMainData(std::vector<ClassID> leftOut = {})
    {
        for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
            const ClassID classID = GetManagerSlotTable().GetClassID(slot);
            if (std::find(leftOut.begin(), leftOut.end(), classID) == leftOut.end())
                m_Files.AddObject(kMainData, slot + 1, classID);
        }
    }

    // The cast is unchecked, so classID must name a class derived from GameManager. Nothing here
    // frees the object later.
    static GameManager* CreateManager(ClassID classID)
    {
        return static_cast<GameManager*>(
            Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }

    ManagerFileTable m_Files;
    LogCapture m_Log;
};

TEST_F(ManagerSlotTableTest, ClassIDsComeFromTheRegisteredClassNames)
{
    const std::pair<int, ClassID> expected[] = {
        {kPlayerSettingsSlot, ClassIDs::PlayerSettings}, {kTagManagerSlot, ClassIDs::TagManager},
        {kTimeManagerSlot, ClassIDs::TimeManager},       {kPhysics2DSettingsSlot, ClassIDs::Physics2DSettings},
        {kRenderSettingsSlot, ClassIDs::RenderSettings}, {kNavMeshSettingsSlot, ClassIDs::NavMeshSettings},
    };
    for (const auto& [slot, classID] : expected)
        EXPECT_EQ(GetManagerSlotTable().GetClassID(slot), classID) << slot;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;
}

TEST_F(ManagerSlotTableTest, PreloadFillsTheFiveSettingsSlotsFromTheFile)
{
    WriteMainData();
    // The colour space reads -1 before the preload and 0 once it is done.
    EXPECT_EQ(GetActiveColorSpace(), -1);

    EXPECT_EQ(PreloadSettingsManagers(kMainData), "");
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        const bool preloaded = slot == kPlayerSettingsSlot || slot == kInputManagerSlot ||
                               slot == kBuildSettingsSlot || slot == kGraphicsSettingsSlot ||
                               slot == kQualitySettingsSlot;
        ASSERT_EQ(HasManagerInSlot(slot), preloaded) << slot;
        if (preloaded) {
            EXPECT_EQ(ManagerFromSlot(slot)->GetClassID(), GetManagerSlotTable().GetClassID(slot));
            EXPECT_GT(ManagerFromSlot(slot)->GetInstanceID(), 0);
        }
    }
    EXPECT_EQ(ManagerObjectFromSlot(kInputManagerSlot), ManagerFromSlot(kInputManagerSlot));
    // The preload must give back the main lock and must hold it for every id it registers; the
    // file table counts registrations made at lock depth 0.
    EXPECT_EQ(m_Files.lockDepth, 0);
    EXPECT_EQ(m_Files.unlockedRegistrations, 0);
    EXPECT_EQ(GetActiveColorSpace(), 0);
}

// The message carries two numbers: the slot, and the position i in the preload order. That order
// is slots 0, 1, 10, 6, 11, so a missing GraphicsSettings is reported as #6 with i=3.
TEST_F(ManagerSlotTableTest, PreloadStopsAtTheFirstMissingSettingsManager)
{
    struct Case {
        ClassID missing;
        const char* text;
    };
    const Case cases[] = {
        {ClassIDs::PlayerSettings, "Could..... not preload global game manager #0   i=0"},
        {ClassIDs::InputManager, "Could..... not preload global game manager #1   i=1"},
        {ClassIDs::BuildSettings, "Could..... not preload global game manager #10   i=2"},
        {ClassIDs::GraphicsSettings, "Could..... not preload global game manager #6   i=3"},
        {ClassIDs::QualitySettings, "Could..... not preload global game manager #11   i=4"},
    };
    for (const Case& c : cases) {
        m_Files.files.clear();
        WriteMainData({c.missing});
        EXPECT_EQ(PreloadSettingsManagers(kMainData), c.text);
    }
    // A file that is not open fails like one without PlayerSettings. Slot 0 must then be empty
    // although the later cases above got past it, so a failed preload may not leave an old manager
    // there.
    EXPECT_EQ(PreloadSettingsManagers("notOpen"), "Could..... not preload global game manager #0   i=0");
    EXPECT_FALSE(HasManagerInSlot(kPlayerSettingsSlot));
}

TEST_F(ManagerSlotTableTest, GlobalLoadCreatesAMissingManagerFromCode)
{
    WriteMainData({ClassIDs::TagManager});
    m_Files.AddObject(kMainData, 40, ClassIDs::RenderSettings);  // a level manager: not loaded here
    ASSERT_EQ(PreloadSettingsManagers(kMainData), "");
    // Kept to show below that the global load leaves the preloaded object in its slot.
    GameManager* input = ManagerFromSlot(kInputManagerSlot);

    EXPECT_EQ(LoadGlobalManagers(kMainData), "");

    EXPECT_EQ(LogCapture::Console(), (std::vector<std::string>{"Loading manager failed, creating from code 78\n"}));
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        ASSERT_TRUE(HasManagerInSlot(slot)) << slot;
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;
    EXPECT_EQ(ManagerFromSlot(kInputManagerSlot), input);

    GameManager* tags = ManagerFromSlot(kTagManagerSlot);
    EXPECT_EQ(tags->GetClassID(), ClassIDs::TagManager);
    // A negative id marks an object made by code; objects from the file table get 2, 4, 6 and so
    // on.
    EXPECT_LT(tags->GetInstanceID(), 0);
    EXPECT_STREQ(tags->GetName(), "TagManager");

    // Later ids stay clear of the managers' small ids.
    EXPECT_EQ(m_Files.reserveCalls, 1);
    // The reservation lifts the table's last id to at least 10000, and the next object made by
    // code must land at -10002 or below.
    EXPECT_LE(CreateManager(ClassIDs::RenderSettings)->GetInstanceID(), -10002);
}

TEST_F(ManagerSlotTableTest, GlobalLoadFailsOnTwoTimeManagers)
{
    WriteMainData();
    // A second instance next to the TimeManager that the load reads from mainData.
    GameManager* extra = CreateManager(ClassIDs::TimeManager);

    EXPECT_EQ(LoadGlobalManagers(kMainData), "PlayerLoadGlobalManagers:  Too many instances of TimeManager\n");
    // The ambiguous slot stays empty while another one is still filled, and after a failure the
    // low ids are not reserved.
    EXPECT_FALSE(HasManagerInSlot(kTimeManagerSlot));
    EXPECT_TRUE(HasManagerInSlot(kDelayedCallManagerSlot));
    EXPECT_EQ(m_Files.reserveCalls, 0);

    // With the extra one gone the load succeeds.
    DestroyObjectAndFree(extra);
    // A failed load can be repeated on the same file; the positive id shows that the slot now
    // holds the object from it.
    EXPECT_EQ(LoadGlobalManagers(kMainData), "");
    EXPECT_GT(ManagerFromSlot(kTimeManagerSlot)->GetInstanceID(), 0);
}

TEST_F(ManagerSlotTableTest, LevelLoadReportsDoubledManagersAndCreatesMissingOnes)
{
    WriteMainData();
    ASSERT_EQ(LoadGlobalManagers(kMainData), "");
    GameManager* time = ManagerFromSlot(kTimeManagerSlot);
    GameManager* first = CreateManager(ClassIDs::RenderSettings);
    GameManager* second = CreateManager(ClassIDs::RenderSettings);

    ResetManagerSlotsAfterLoad();

    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Multiple managers are loaded of type: RenderSettings");
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    // The object at the lower address wins, not the one created first, so the expected value is
    // computed from the pointers.
    EXPECT_EQ(ManagerFromSlot(kRenderSettingsSlot), std::min(first, second));
    EXPECT_EQ(ManagerFromSlot(kTimeManagerSlot), time);
    // The reset creates the level managers that have no object yet. Unlike the global load, it
    // prints no message about creating them.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        ASSERT_TRUE(HasManagerInSlot(slot)) << slot;
    EXPECT_STREQ(ManagerFromSlot(kHaloManagerSlot)->GetName(), "HaloManager");
    for (const std::string& print : LogCapture::Console())
        EXPECT_EQ(print.find("creating from code"), std::string::npos) << print;
}

TEST_F(ManagerSlotTableTest, DestroyedManagersEmptyTheirSlots)
{
    WriteMainData();
    ASSERT_EQ(LoadGlobalManagers(kMainData), "");
    ResetManagerSlotsAfterLoad();
    // Ids are kept instead of pointers, which would dangle once the level managers are destroyed.
    std::vector<InstanceID> levelIDs;
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        levelIDs.push_back(ManagerFromSlot(slot)->GetInstanceID());

    DestroyLevelManagers();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(HasManagerInSlot(slot), slot < kGlobalManagerSlotCount) << slot;
    for (InstanceID id : levelIDs)
        EXPECT_EQ(Object::FindInstanceID(id), nullptr);

    // A manager held in two slots leaves both when it is destroyed.
    GameManager* physics = ManagerFromSlot(kPhysicsManagerSlot);
    // Puts a global manager into a level slot as well; clearing only the slot that belongs to its
    // class would leave a dangling pointer here.
    SetManagerSlot(kSceneSettingsSlot, physics);
    DestroyObjectAndFree(physics);
    EXPECT_FALSE(HasManagerInSlot(kPhysicsManagerSlot));
    EXPECT_FALSE(HasManagerInSlot(kSceneSettingsSlot));
    EXPECT_TRUE(HasManagerInSlot(kTimeManagerSlot));
}

// ---- Only a few classes registered ----

template <ClassID kClassID, class Base>
class TestManager final : public Base {
public:
    TestManager(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    // The id comes from the template argument, so each class record below gets a distinct C++ type
    // with its own size and factory.
    ClassID GetClassID() const override { return kClassID; }
};

void DeclareTestPlayerSettings()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::PlayerSettings, ClassIDs::GlobalGameManager, "PlayerSettings",
                           sizeof(TestManager<ClassIDs::PlayerSettings, GlobalGameManager>),
                           &ProduceObject<TestManager<ClassIDs::PlayerSettings, GlobalGameManager>>, false);
}
void DeclareTestTimeManager()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::TimeManager, ClassIDs::GlobalGameManager, "TimeManager",
                           sizeof(TestManager<ClassIDs::TimeManager, GlobalGameManager>),
                           &ProduceObject<TestManager<ClassIDs::TimeManager, GlobalGameManager>>, false);
}
// Registered without a factory: it cannot be created from code.
void DeclareTestAudioManager()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::AudioManager, ClassIDs::GlobalGameManager, "AudioManager",
                           sizeof(GlobalGameManager), &ProduceNothing, true);
}
void DeclareTestRenderSettings()
{
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::RenderSettings, ClassIDs::LevelGameManager, "RenderSettings",
                           sizeof(TestManager<ClassIDs::RenderSettings, LevelGameManager>),
                           &ProduceObject<TestManager<ClassIDs::RenderSettings, LevelGameManager>>, false);
}

class PartialClassListTest : public testing::Test {
protected:
    PartialClassListTest()
    {
        StartObjectRuntime(false);
        // The callbacks have to be set before RegisterAllClasses runs. TimeManager is listed ahead
        // of its base GlobalGameManager, so registration has to cope with a derived class that
        // comes first.
        SetClassCallbacks(ClassIDs::LevelGameManager, &DeclareLevelGameManagerClass, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::TimeManager, &DeclareTestTimeManager, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::GlobalGameManager, &DeclareGlobalGameManagerClass, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::GameManager, &DeclareGameManagerClass, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::AudioManager, &DeclareTestAudioManager, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::RenderSettings, &DeclareTestRenderSettings, nullptr, nullptr, nullptr);
        SetClassCallbacks(ClassIDs::PlayerSettings, &DeclareTestPlayerSettings, nullptr, nullptr, nullptr);
        RegisterAllClasses();
        InitializeManagerClassIDs();
    }

    ManagerFileTable m_Files;
    LogCapture m_Log;
};

TEST_F(PartialClassListTest, UnregisteredClassesKeepTheirSlotsEmptyWithoutMessages)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot) {
        const bool known = slot == kPlayerSettingsSlot || slot == kAudioManagerSlot || slot == kTimeManagerSlot ||
                           slot == kRenderSettingsSlot;
        EXPECT_EQ(GetManagerSlotTable().GetClassID(slot) != kNoClassID, known) << slot;
    }
    // Local id 1 belongs to slot 0 in the other fixture, yet this object ends up in the time
    // manager slot: the class decides, not the local id.
    m_Files.AddObject(kMainData, 1, ClassIDs::TimeManager);

    // The audio manager cannot be made from code, so its slot stays empty and
    // the check names it; the classes that are not registered are not named.
    EXPECT_EQ(LoadGlobalManagers(kMainData), "PlayerLoadGlobalManagers:  Missing AudioManager\n");
    // Both registered global classes that the file lacks print the fallback message, AudioManager
    // included, although its creation then yields nothing.
    EXPECT_EQ(LogCapture::Console(), (std::vector<std::string>{"Loading manager failed, creating from code 129\n",
                                                               "Loading manager failed, creating from code 11\n"}));
    EXPECT_GT(ManagerFromSlot(kTimeManagerSlot)->GetInstanceID(), 0);
    EXPECT_LT(ManagerFromSlot(kPlayerSettingsSlot)->GetInstanceID(), 0);

    // The reset also works after a global load that reported an error. It fills the slot of
    // RenderSettings, the one registered level class, and leaves AudioManager missing without
    // logging it.
    ResetManagerSlotsAfterLoad();
    EXPECT_TRUE(HasManagerInSlot(kRenderSettingsSlot));
    EXPECT_FALSE(HasManagerInSlot(kSceneSettingsSlot));
    EXPECT_FALSE(HasManagerInSlot(kAudioManagerSlot));
    EXPECT_TRUE(LogCapture::Entries().empty());
}

}  // namespace
