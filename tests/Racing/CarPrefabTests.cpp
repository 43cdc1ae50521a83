// orvane-test: game-scripts
// The car prefab as the data builder writes it, read back: every setting of
// the wheels, the set-up with its records and the engine survives.
#include <gtest/gtest.h>

#include <string>

#include "Racing/CarTestSupport.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using Racing::CarEngine;
using Racing::CarSetup;
using Racing::CarWheel;

namespace {

// Sends a car through a file and back: WritePrefab builds it with a DataBuilder in the fixture's
// folder, and the test loads that file through a persistent manager of its own and compares the
// fields. The values written differ from the defaults, since a default read back could not show
// that it was stored. A few fields are left untouched on purpose, to show that their defaults come
// through as well. The writer and the checks repeat the same numbers and have to change together.
// This name serves both as the file in the folder and as the path the manager looks up.
const char* const kFile = "car";

class CarPrefabTest : public CarScene {
protected:
    // A script component of the class on the game object, bound so that its
    // fields can be set before writing.
    template <class T>
    T* AddBuiltScript(DataBuilder& builder, GameObject& go, const char* className)
    {
        // Each call makes a script asset of its own, so the four wheels refer to four assets
        // naming the same class. The asset is initialised and rebuilt before SetScript binds it to
        // the component by instance ID; the script object is fetched after that, and callers check
        // it for null.
        auto* script = builder.Create<ScriptAsset>(kFile, ClassIDs::ScriptAsset);
        script->Init(CoreString(), className, "Racing", "GameScripts.dll", false);
        script->Rebuild();
        auto* component = builder.Create<ScriptBehaviour>(kFile, ClassIDs::ScriptBehaviour);
        go.AddComponentInternal(component);
        component->SetScript(script->GetInstanceID(), nullptr);
        return static_cast<T*>(component->GetScriptObject());
    }

    // Writes the car: a body with a rigid body and a box collider, four
    // wheels with models, the set-up and the engine, every setting away from
    // its default.
    void WritePrefab()
    {
        DataBuilder builder(folder.Path());
        GameObject* body = AddGameObject(builder, kFile, "Car");
        body->AddComponentInternal(builder.Create<Rigidbody>(kFile, ClassIDs::Rigidbody));
        body->AddComponentInternal(builder.Create<BoxCollider>(kFile, ClassIDs::BoxCollider));
        auto* setup = AddBuiltScript<CarSetup>(builder, *body, "CarSetup");
        auto* engine = AddBuiltScript<CarEngine>(builder, *body, "CarEngine");
        // A fatal assertion returns from the enclosing function without a value, so this helper
        // has to stay void.
        ASSERT_NE(setup, nullptr);
        ASSERT_NE(engine, nullptr);
        // The array starts with four empty slots, which the loop fills in wheel order; the
        // read-back relies on that order.
        setup->wheels = Array<CarWheel*>::New(4);
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "Wheel " + std::to_string(i);
            GameObject* go = AddGameObject(builder, kFile, name.c_str(), body);
            GameObject* model = AddGameObject(builder, kFile, (name + " model").c_str(), go);
            auto* wheel = AddBuiltScript<CarWheel>(builder, *go, "CarWheel");
            ASSERT_NE(wheel, nullptr);
            wheel->wheelModel = Script<OE::GameObject>(model);
            // Integer division puts wheels 0 and 1 on axle 0, and wheels 2 and 3 on axle 1.
            wheel->axle = i / 2;
            // Gives each wheel its own radius, from 0.31 to 0.34, so that wheels swapped in the
            // file would show.
            wheel->radius = 0.31f + 0.01f * i;
            wheel->discOffset = OE::Vector3(0.1f, 0.2f, 0.3f);
            wheel->showForceLine = true;
            (*wheel->lateralCoefficients)[14] = 7.5f;
            (*wheel->longitudinalCoefficients)[10] = -1.25f;
            (*setup->wheels)[static_cast<uintptr_t>(i)] = wheel;
        }
        // The axle, aero, effects, lights and engine records already exist once the set-up is
        // bound, so their fields are assigned without creating them.
        setup->mass = 1234.5f;
        setup->driveType = 2;
        setup->liveUpdate = true;
        setup->skidmarksHolderName = ScriptString::NewUtf8("Skids");
        setup->axles->handbrakeTorque = 8000;
        setup->axles->showForceLines = true;
        setup->aero->dragCoefficients = OE::Vector3(2, 3, 0.25f);
        setup->effects->cooldownTime = 3.5f;
        setup->lights->tailGlow = 0.4f;
        setup->engineSettings->shiftUpRPM = 6800;
        setup->engineSettings->automatic = false;
        (*setup->engineSettings->gearRatios)[7] = 0.75f;
        engine->engineOrientation = OE::Vector3(0, 0, 1);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }

    // Held by the fixture, not by WritePrefab, because the test reads the file after that function
    // has returned.
    TemporaryFolder folder;
};

}  // namespace

TEST_F(CarPrefabTest, TheWrittenPrefabReadsBackWithEverySetting)
{
    WritePrefab();
    // The instance is global while the new manager lives on this function's stack, so the old
    // pointer is kept here and put back at the end.
    PersistentManager* previous = PersistentManagerInstance();
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    // Maps the short name to the real file, so that the lookups below can go on using kFile.
    manager.RemapPathName(kFile, (folder.Path() + "/" + kFile).c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs(kFile, localIDs);
    GameObject* body = nullptr;
    // Every object in the file is resolved, not just the body, so one that fails to load is
    // reported by its local ID.
    for (int32_t localID : localIDs)
    {
        Object* object = PPtr<Object>::Resolve(manager.InstanceIDForPathAndLocalID(kFile, localID));
        ASSERT_NE(object, nullptr) << localID;
        // The wheels and their models are game objects too, so the name picks out the body. The
        // class is tested first, which makes the cast below valid.
        if (object->GetClassID() == ClassIDs::GameObject && std::string(object->GetName()) == "Car")
            body = static_cast<GameObject*>(object);
    }
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->QueryComponentDerived(ClassIDs::Rigidbody), nullptr);
    EXPECT_NE(body->QueryComponentDerived(ClassIDs::BoxCollider), nullptr);

    OE::GameObject* car = Script<OE::GameObject>(body);
    auto* setup = static_cast<CarSetup*>(car->GetComponent(TypeOf<CarSetup>()));
    auto* engine = static_cast<CarEngine*>(car->GetComponent(TypeOf<CarEngine>()));
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(setup->mass, 1234.5f);
    EXPECT_EQ(setup->driveType, 2);
    EXPECT_TRUE(setup->liveUpdate);
    EXPECT_EQ(ScriptStringToUtf8(setup->skidmarksHolderName), "Skids");
    EXPECT_EQ(setup->axles->handbrakeTorque, 8000.0f);
    EXPECT_TRUE(setup->axles->showForceLines);
    // Not set by WritePrefab: this is the default, stored and read back beside changed fields of
    // the same record.
    EXPECT_EQ(setup->axles->frontBrakeTorque, 2000.0f);
    EXPECT_EQ(setup->aero->dragCoefficients.y, 3.0f);
    EXPECT_EQ(setup->effects->cooldownTime, 3.5f);
    EXPECT_EQ(setup->lights->tailGlow, 0.4f);
    EXPECT_EQ(setup->engineSettings->shiftUpRPM, 6800.0f);
    EXPECT_FALSE(setup->engineSettings->automatic);
    // The count is asserted before the entries are read. Index 7 was changed, while index 0, the
    // reverse gear, keeps its default of -3.5.
    ASSERT_EQ(setup->engineSettings->gearRatios->Count(), 8);
    EXPECT_EQ((*setup->engineSettings->gearRatios)[7], 0.75f);
    EXPECT_EQ((*setup->engineSettings->gearRatios)[0], -3.5f);
    EXPECT_EQ(engine->engineOrientation.z, 1.0f);

    ASSERT_NE(setup->wheels, nullptr);
    ASSERT_EQ(setup->wheels->Count(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        CarWheel* wheel = (*setup->wheels)[static_cast<uintptr_t>(i)];
        ASSERT_NE(wheel, nullptr);
        // The name shows that slot i still refers to the wheel on the right game object, not
        // merely to some wheel.
        EXPECT_EQ(ScriptStringToUtf8(wheel->get_gameObject()->get_name()), "Wheel " + std::to_string(i));
        EXPECT_EQ(wheel->axle, i / 2);
        // Exact equality works because this is the same float expression that WritePrefab used.
        EXPECT_EQ(wheel->radius, 0.31f + 0.01f * i);
        EXPECT_EQ(wheel->discOffset.z, 0.3f);
        EXPECT_TRUE(wheel->showForceLine);
        EXPECT_EQ(wheel->damping, 5000.0f);
        // The changed entry is the last of each array, 14 of 15 and 10 of 11, so a shortened array
        // would be noticed.
        ASSERT_EQ(wheel->lateralCoefficients->Count(), 15);
        EXPECT_EQ((*wheel->lateralCoefficients)[14], 7.5f);
        EXPECT_EQ((*wheel->lateralCoefficients)[0], 1.5f);
        ASSERT_EQ(wheel->longitudinalCoefficients->Count(), 11);
        EXPECT_EQ((*wheel->longitudinalCoefficients)[10], -1.25f);
        ASSERT_NE(wheel->wheelModel, nullptr);
        EXPECT_EQ(ScriptStringToUtf8(wheel->wheelModel->get_name()), "Wheel " + std::to_string(i) + " model");
    }
    SetPersistentManagerInstance(previous);
}
