// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdint>

#include "BindingTestSupport.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "TemporaryFolder.h"
#include "scene/GameObjectTestSupport.h"

// The platform store of this system accepts every value, so a refusing store
// is put in its place where scripts reach it: the registered set functions are
// replaced before the script side first resolves them. That is why this test
// has a program of its own.

namespace {

using ScriptPrefs = OrvaneEngine::PlayerPrefs;

ScriptString* ScriptStr(const char* text) { return ScriptString::NewUtf8(text); }

int32_t RefuseInt(ScriptString*, int32_t) { return 0; }
int32_t RefuseFloat(ScriptString*, float) { return 0; }
int32_t RefuseString(ScriptString*, ScriptString*) { return 0; }

}  // namespace

TEST(PrefsStoreRefusal, EachSetterRaisesThePreferenceStoreExceptionAndStoresNothing)
{
    TemporaryFolder folder;
    SetDocumentsFolder(CoreString(folder.Path().c_str()));
    StartSceneRuntime();
    ScriptApi::CurrentDomain();
    RegisterScriptCallablesWithModules();
    RegisterScriptCallable("OrvaneEngine.PlayerPrefs::TrySetInt", reinterpret_cast<ScriptCallableFunction>(&RefuseInt));
    RegisterScriptCallable("OrvaneEngine.PlayerPrefs::TrySetFloat",
                           reinterpret_cast<ScriptCallableFunction>(&RefuseFloat));
    RegisterScriptCallable("OrvaneEngine.PlayerPrefs::TrySetSetString",
                           reinterpret_cast<ScriptCallableFunction>(&RefuseString));

    const std::string refused = "OrvaneEngine.PrefsStoreException:Could not store preference value";
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetInt(ScriptStr("laps"), 3); }), refused);
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetFloat(ScriptStr("best"), 61.5f); }), refused);
    EXPECT_EQ(RaisedBy([] { ScriptPrefs::SetString(ScriptStr("driver"), ScriptStr("Ana")); }), refused);
    for (const char* key : {"laps", "best", "driver"})
        EXPECT_FALSE(ScriptPrefs::HasKey(ScriptStr(key))) << key;
    // The Try forms report the refusal without raising.
    EXPECT_EQ(RaisedBy([] { EXPECT_FALSE(ScriptPrefs::TrySetInt(ScriptStr("laps"), 3)); }), "");
}
