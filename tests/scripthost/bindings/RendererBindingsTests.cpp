// orvane-test: engine-api
#include <gtest/gtest.h>

#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using ScriptRenderer = OrvaneEngine::Renderer;
using ScriptMaterial = OrvaneEngine::Material;
using MaterialArray = ::Array<ScriptMaterial*>;

// Holds the same renderer from both sides, the native object and its script wrapper. The tests set
// a value through one and check it through the other.
class RendererBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        GameObject* go = MakeGameObject("box", false);
        // The component is created by class name and cast without a check, so the name must denote
        // a Renderer; the assertion stops the test before a null one is wrapped.
        renderer = static_cast<Renderer*>(AddComponentByName(*go, "MeshRenderer"));
        ASSERT_NE(renderer, nullptr);
        script = Script<ScriptRenderer>(renderer);
    }

    static Material* NewMaterial() { return CreateSceneObject<Material>(ClassIDs::Material); }

    // Builds a script array of material wrappers in list order. Elements are references, so the
    // element size is that of a pointer. A null material keeps its place in the array.
    static MaterialArray* ArrayOf(std::initializer_list<Material*> materials)
    {
        ScriptArray* array =
            ScriptApi::NewArray(ScriptClassOf<ScriptMaterial*>(), sizeof(ScriptObject*), intptr_t(materials.size()));
        int i = 0;
        for (Material* material : materials)
            ScriptApi::SetArrayElementObject(array, i++, ObjectToScriptWrapper(material));
        return static_cast<MaterialArray*>(array);
    }

    // Returns the bare wrapper address, so two elements are equal exactly when they are the same
    // script object.
    static void* Element(MaterialArray* array, int i)
    {
        return ScriptApi::GetArrayElementObject(array, i);
    }

    Renderer* renderer = nullptr;
    ScriptRenderer* script = nullptr;
};

TEST_F(RendererBindings, ASingleMaterialGoesToSlotZero)
{
    Material* first = NewMaterial();
    script->set_material(Script<ScriptMaterial>(first));
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), first->GetInstanceID());

    Material* a = NewMaterial();
    Material* b = NewMaterial();
    script->set_sharedMaterials(ArrayOf({a, b, a}));
    // The single setter replaces slot 0 and leaves the others alone: a, b, a becomes first, b, a,
    // and the count stays 3.
    script->set_sharedMaterial(Script<ScriptMaterial>(first));
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), b->GetInstanceID());
    // Comparing wrapper addresses works because a native object gives the same wrapper again.
    EXPECT_EQ(script->get_sharedMaterial(), Script<ScriptMaterial>(first));
}

TEST_F(RendererBindings, MaterialListsAreStoredSharedOrCopiedOnce)
{
    Material* a = NewMaterial();
    Material* b = NewMaterial();
    // The null in the middle is stored as an empty slot with instance ID 0. It is not squeezed
    // out, so b stays at index 2.
    script->set_materials(ArrayOf({a, nullptr, b}));
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), 0);
    MaterialArray* shared = script->get_sharedMaterials();
    ASSERT_EQ(ScriptApi::ArrayLength(shared), 3);
    EXPECT_EQ(Element(shared, 2), Script<ScriptMaterial>(b));

    // The first read makes the renderer's own copies; the second gives them again.
    MaterialArray* copies = script->get_materials();
    MaterialArray* again = script->get_materials();
    // The copy must not be the shared material a. Index 1 is left out of these comparisons because
    // that slot is empty.
    EXPECT_NE(Element(copies, 0), Script<ScriptMaterial>(a));
    EXPECT_EQ(Element(copies, 0), Element(again, 0));
    EXPECT_EQ(Element(copies, 2), Element(again, 2));

    // Null means an empty list to the shared setter, while the copying setter raises for it.
    script->set_sharedMaterials(nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_EQ(script->get_sharedMaterial(), nullptr);
    EXPECT_EQ(RaisedBy([&] { script->set_materials(nullptr); }),
              "System.NullReferenceException:material array is null");
}

TEST_F(RendererBindings, SortingAndProbeSettingsReachTheRenderer)
{
    // The order is kept as a signed 16-bit number, so 40000 wraps to 40000 - 65536 = -25536.
    // Scripts read back the wrapped value.
    script->set_sortingOrder(40000);
    EXPECT_EQ(script->get_sortingOrder(), -25536);
    script->set_sortingOrder(-7);
    EXPECT_EQ(renderer->GetSortingOrder(), -7);
    EXPECT_EQ(script->get_sortingLayerID(), static_cast<int32_t>(renderer->GetSortingLayerID()));
    script->set_useLightProbes(true);
    EXPECT_TRUE(renderer->GetUseLightProbes());
    EXPECT_TRUE(script->get_useLightProbes());
    Transform* anchor = MakeGameObject("anchor", false)->GetTransform();
    script->set_lightProbeAnchor(Script<OrvaneEngine::Transform>(anchor));
    // The native side holds the anchor as a reference, so it is compared by instance ID; the
    // script side is compared by wrapper.
    EXPECT_EQ(renderer->GetLightProbeAnchor().GetInstanceID(), anchor->GetInstanceID());
    EXPECT_EQ(script->get_lightProbeAnchor(), Script<OrvaneEngine::Transform>(anchor));
    EXPECT_FALSE(script->get_isVisible());
}

TEST_F(RendererBindings, BoundsAreTheRenderersOwnWhileItShows)
{
    // Moving the object to x = 5 keeps its real bounds apart from the zero box expected at the
    // end. At the origin both centres would be 0 and the last checks would prove little.
    renderer->GetGameObject().GetTransform()->SetPosition(Vector3f(5, 0, 0));
    AABB own;
    renderer->GetWorldAABB(own);
    ASSERT_EQ(own.m_Center.x, 5.0f);
    const OrvaneEngine::Bounds shown = script->get_bounds();
    EXPECT_EQ(shown.get_center().x, own.m_Center.x);
    EXPECT_EQ(shown.get_extent().y, own.m_Extent.y);
    // A disabled renderer without a mesh filter to stand in: the zero box.
    renderer->SetEnabled(false);
    const OrvaneEngine::Bounds hidden = script->get_bounds();
    EXPECT_EQ(hidden.get_center().x, 0.0f);
    EXPECT_EQ(hidden.get_extent().x, 0.0f);
}

} // namespace
