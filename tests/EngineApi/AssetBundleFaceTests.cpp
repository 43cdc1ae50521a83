// orvane-test: engine-api
// The script side of asset bundles over the engine's own rows: loading out of
// a bundle by name and script type, the creation request's bundle and
// compatibility checks, and the load request's object.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/AssetBundleCreateOperation.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Scripts/EngineApi/AssetBundle.h"
#include "Scripts/EngineApi/AssetBundleCreateRequest.h"
#include "Scripts/EngineApi/AssetBundleRequest.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/EngineApi/Transform.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace AssetBundleFaceTests {

ScriptString* Str(const char* text) { return ScriptString::NewUtf8(text); }

// A bundle holding, under "car", a text asset and then a game object, and
// under "wheel" a second text asset.
class AssetBundleFace : public ::testing::Test {
protected:
    // The order of the Store calls matters: "car" gets the text asset first and the game object
    // second, and the case that loads by the base type expects the first of them.
    void SetUp() override
    {
        StartScriptBindings();
        bundle = CreateSceneObject<AssetBundle>(ClassIDs::AssetBundle);
        text = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
        wheel = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
        car = MakeGameObject("Car", false);
        Store("car", text);
        Store("car", car);
        Store("wheel", wheel);
    }

    // Adds an entry without replacing one of the same name, so "car" can stand for two objects.
    void Store(const char* name, Object* object)
    {
        AssetInfo info;
        info.asset = PPtr<Object>(object);
        bundle->m_Container.emplace(CoreString(name), info);
    }

    // Asks for the wrapper on each call. The tests compare the results by address, so the same
    // bundle has to give the same script object each time.
    OrvaneEngine::AssetBundle* Wrapper()
    {
        return static_cast<OrvaneEngine::AssetBundle*>(ObjectToScriptWrapper(bundle));
    }

    AssetBundle* bundle = nullptr;
    TextAsset* text = nullptr;
    TextAsset* wheel = nullptr;
    GameObject* car = nullptr;
};

TEST_F(AssetBundleFace, LoadFindsTheFirstObjectOfTheNameThatIsOfTheScriptType)
{
    struct Case {
        const char* name;
        System::Type* type;
        Object* found;
        const char* why;
    };
    // The type decides among entries of one name. For Transform, neither "car" entry is of the
    // type itself, so the search goes on to the components of the stored game object and returns
    // its transform.
    const Case cases[] = {
        {"car", TypeOf<OrvaneEngine::TextAsset>(), text, "the first entry is of the type"},
        {"car", TypeOf<OrvaneEngine::GameObject>(), car, "a later entry of the type"},
        {"CAR", TypeOf<OrvaneEngine::GameObject>(), car, "letter case of A-Z is ignored"},
        {"car", TypeOf<OrvaneEngine::Transform>(), car->GetTransform(), "a component of a stored game object"},
        {"car", TypeOf<OrvaneEngine::Object>(), text, "a base type takes the first entry"},
        {"wheel", TypeOf<OrvaneEngine::GameObject>(), nullptr, "nothing of the type under the name"},
        {"tyre", TypeOf<OrvaneEngine::TextAsset>(), nullptr, "no such name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrapper()->Load(Str(c.name), c.type), ObjectToScriptWrapper(c.found)) << c.why;
    // A null type raises even though the name exists; it does not stand for any type.
    EXPECT_EQ(RaisedBy([&] { Wrapper()->Load(Str("car"), nullptr); }), "System.NullReferenceException:(null)");
}

TEST_F(AssetBundleFace, TheCreateRequestGivesItsBundleOnceMadeAndCanDropTheChecks)
{
    // The test does not delete the operation, because the request takes over its first reference
    // through m_Ptr. After Finalize the test no longer touches it.
    auto* operation = new AssetBundleCreateOperation();
    auto* request = NewScriptObject<OrvaneEngine::AssetBundleCreateRequest>();
    request->m_Ptr = operation;  // the request holds the operation's first reference
    // Until the operation has a bundle the request answers null and does not raise, so a script
    // can ask early.
    EXPECT_EQ(request->get_assetBundle(), nullptr);
    EXPECT_EQ(operation->GetCompatibilityChecks(), 1);
    operation->SetAssetBundle(bundle);
    EXPECT_EQ(request->get_assetBundle(), Wrapper());
    request->DisableCompatibilityChecks();
    EXPECT_EQ(operation->GetCompatibilityChecks(), 0);
    request->Finalize();
    // Once finalized, the same getter raises instead of giving null, which keeps a request that is
    // over apart from one that is not ready.
    EXPECT_EQ(RaisedBy([&] { request->get_assetBundle(); }), "System.NullReferenceException:GetRef");
}

TEST_F(AssetBundleFace, TheLoadRequestLoadsItsNameAndTypeFromItsBundle)
{
    auto* request = NewScriptObject<OrvaneEngine::AssetBundleRequest>();
    // Differs from the stored "car" in letter case, and the first entry of that name is a text
    // asset, so both the name rule and the type filter are needed to reach the game object.
    request->m_Path = Str("Car");
    request->m_Type = TypeOf<OrvaneEngine::GameObject>();
    EXPECT_EQ(RaisedBy([&] { request->get_loadedObject(); }), "System.NullReferenceException:")
        << "no bundle";
    // The same request works once it has a bundle: the load happens when the object is asked for,
    // and the earlier failure leaves nothing behind.
    request->m_AssetBundle = Wrapper();
    EXPECT_EQ(request->get_loadedObject(), ObjectToScriptWrapper(car));
}

}  // namespace AssetBundleFaceTests
