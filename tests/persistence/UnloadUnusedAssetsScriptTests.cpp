/*
 * Checks how UnloadUnusedAssets treats an engine object that only a script wrapper refers to. The
 * fixture starts the object runtime, the script domain and the scripting manager, then builds a
 * chain from a static field to a wrapper, from the wrapper's instance id to a material, and from
 * the material to a texture. The two tests run the pass over the same chain and differ only in its
 * argument: with true both engine objects survive, with false both are destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/persistence/UnloadUnusedAssets.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "core/objects/ObjectTestSupport.h"

// A game script that keeps an engine object in a static field.
namespace Racing {
class AssetKeeper : public ScriptObject {
public:
    static OrvaneEngine::Object* kept;
};
OrvaneEngine::Object* AssetKeeper::kept = nullptr;
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::AssetKeeper, System::Object, STATIC_FIELD(kept));

namespace {

class UnloadWithScriptsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The runtime and the script domain have to be up before the manager is created, and the
        // assembly names have to be set before OnAwake runs, because the common classes are read
        // from the manager right afterwards.
        SetMainThreadID();
        StartObjectRuntime();
        ScriptApi::CurrentDomain();
        auto* manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        ConsoleCapture quiet;
        manager->OnAwake(1);
        engineObjectClass = manager->GetCommonClasses().engineObject;
    }
    void TearDown() override
    {
        // The static field outlives the fixture, so it is cleared before the objects go. Otherwise
        // the next test would start with a wrapper that names a destroyed material.
        Racing::AssetKeeper::kept = nullptr;
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    // A material using a texture, whose script wrapper only a game script's
    // static field holds (the engine object itself is not bound to it).
    void MakeMaterialHeldByScript()
    {
        auto* material = static_cast<Material*>(
            Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        auto* texture = static_cast<Texture2D*>(
            Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        material->SetTextureProperty("_MainTex", texture);
        ScriptObject* wrapper = ScriptApi::NewObject(engineObjectClass);
        ASSERT_NE(wrapper, nullptr);
        // The instance id is the wrapper's only link to the material, so the pass has to get from
        // the script heap to the engine object by id.
        ScriptApi::SetWrapperInstanceID(wrapper, material->GetInstanceID());
        Racing::AssetKeeper::kept = static_cast<OrvaneEngine::Object*>(wrapper);
        // The tests look the objects up by id afterwards, since the pointers may dangle once the
        // pass has run.
        materialID = material->GetInstanceID();
        textureID = texture->GetInstanceID();
    }

    ScriptClass* engineObjectClass = nullptr;
    InstanceID materialID = 0;
    InstanceID textureID = 0;
};

}  // namespace

TEST_F(UnloadWithScriptsTest, WhatScriptsHoldSurvivesWithEverythingItUses)
{
    ASSERT_NE(engineObjectClass, nullptr);
    MakeMaterialHeldByScript();

    ConsoleCapture console;
    UnloadUnusedAssets(true);

    EXPECT_NE(Object::FindInstanceID(materialID), nullptr);
    EXPECT_NE(Object::FindInstanceID(textureID), nullptr)
        << "an object reached through the script heap still has its references followed";
}

TEST_F(UnloadWithScriptsTest, WithoutScriptScanningWhatOnlyScriptsHoldIsUnloaded)
{
    ASSERT_NE(engineObjectClass, nullptr);
    MakeMaterialHeldByScript();

    // The static field still holds the wrapper here; with false that does not count as a use.
    ConsoleCapture console;
    UnloadUnusedAssets(false);

    EXPECT_EQ(Object::FindInstanceID(materialID), nullptr);
    EXPECT_EQ(Object::FindInstanceID(textureID), nullptr);
}
