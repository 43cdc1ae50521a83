/*
 * Checks the manager classes from two sides: the registered class records of the abstract bases,
 * and live objects of concrete managers created by class ID. Both need the object runtime to be
 * started, which the fixture does before each test body.
 */
#include <gtest/gtest.h>

#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

class GameManagerTest : public testing::Test {
protected:
    GameManagerTest() { StartObjectRuntime(); }
};

TEST_F(GameManagerTest, ManagerBasesAreAbstractAndDeriveFromGameManager)
{
    struct Case {
        ClassID classID;
        const char* name;
        ClassID base;
    };
    const Case cases[] = {
        {ClassIDs::GameManager, "GameManager", ClassIDs::Object},
        {ClassIDs::LevelGameManager, "LevelGameManager", ClassIDs::GameManager},
        {ClassIDs::GlobalGameManager, "GlobalGameManager", ClassIDs::GameManager},
    };
    for (const Case& c : cases) {
        const ClassRecord* record = Object::FindClassRecord(c.classID);
        // ASSERT rather than EXPECT, as the record is dereferenced right below.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->name, c.name);
        EXPECT_TRUE(record->isAbstract) << c.name;
        EXPECT_EQ(Object::GetSuperClassID(c.classID), c.base) << c.name;
        // An abstract class must yield null here, so code that creates objects by ID has to check
        // the result.
        EXPECT_EQ(Object::CreateByClassID(c.classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register),
                  nullptr);
    }
}

// Every manager class, built or not yet, is a GameManager object of the right
// base, named after its class.
TEST_F(GameManagerTest, ManagersAreNamedAfterTheirClass)
{
    struct Case {
        ClassID classID;
        const char* name;
        // True expects a LevelGameManager, false a GlobalGameManager.
        bool level;
    };
    const Case cases[] = {
        {ClassIDs::TimeManager, "TimeManager", false},
        {ClassIDs::PlayerSettings, "PlayerSettings", false},
        {ClassIDs::RenderSettings, "RenderSettings", true},
        {ClassIDs::NavMeshSettings, "NavMeshSettings", true},
    };
    for (const Case& c : cases) {
        Object* object = Object::CreateByClassID(c.classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_STREQ(object->GetName(), c.name);
        // The cast tests the object's real C++ type, which the class records alone would not
        // prove.
        if (c.level)
            EXPECT_NE(dynamic_cast<LevelGameManager*>(object), nullptr) << c.name;
        else
            EXPECT_NE(dynamic_cast<GlobalGameManager*>(object), nullptr) << c.name;
        // Each object was registered on creation, so it is destroyed before the next round instead
        // of staying behind for later tests.
        DestroyObjectAndFree(object);
    }
}

}  // namespace
