// orvane-test: engine-api
// Masking: the stencil ids graphics under nested masks draw with, the shared
// stencil copies and their counts, and the mask's own material and hit test.
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "EngineApi/CanvasUI/graphics/CanvasGraphicsTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Mask.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StencilMaterialCache.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Transform.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "shading/ShaderBuildFixture.h"

namespace MaskTests {

using namespace OrvaneEngine::CanvasUI;
using namespace CanvasGraphicsTestSupport;
using ScriptMaterial = OrvaneEngine::Material;

// The UI shader is built on the null device, so that its materials carry the
// stencil and colour-mask properties; shaders are found by name through a
// shader name map, as the shader asset tests find them.
class Masking : public ShaderBuildTest {
protected:
    void SetUp() override
    {
        // Script bindings come first, since the wrappers made further down need them.
        StartScriptBindings(true);
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        // Lookups by shader name go through the mapper in this manager slot, which TearDown
        // empties again.
        SetManagerSlot(kScriptMapperSlot, mapper);
        uiShader = CreateSceneObject<Shader>(ClassIDs::Shader);
        mapper->AddShader(uiShader, "UI/Default");
        uiShader->SetScriptText(UIDefaultShaderText().c_str());
        // When this fails, SetUp ends here and gtest skips the test body, so no test runs with
        // base or root still null.
        ASSERT_TRUE(uiShader->IsSupported());
        base = UiMaterial("ui");
        root = CanvasRoot("canvas");
    }
    void TearDown() override
    {
        // Both globals point at things that belong to one test; persistentManager is a member of
        // the fixture. They are cleared before the fixture is destroyed, or the next user would
        // follow a dangling pointer.
        SetManagerSlot(kScriptMapperSlot, nullptr);
        SetPersistentManagerInstance(nullptr);
    }
    ScriptMaterial* UiMaterial(const char* name)
    {
        ::Material* material = ::Material::NewFromShader(uiShader, 0);
        material->SetName(name);
        return Script<ScriptMaterial>(material);
    }
    // Reads the value from the native material behind the script wrapper. A failed EXPECT does not
    // stop the function, so null is handled as well: it gives -1, which no test here expects as a
    // property value.
    static float Property(ScriptMaterial* material, const char* name)
    {
        ::Material* native = PPtr<::Material>::Resolve(material->GetObjectId());
        EXPECT_NE(native, nullptr);
        return native == nullptr ? -1.0f : native->GetFloatProperty(ShaderPropertyID::FromName(name));
    }
    // An image with the base material on a new rect under parent.
    Image* Graphic(const char* name, RectTransform* parent)
    {
        RectTransform* rect = Rect(name, parent, Vector2f(100, 100));
        auto* image = Add<Image>(rect);
        // Every graphic gets the same base. Pointer comparisons can then tell an unmasked graphic,
        // which returns base itself, from a masked one, which returns a stencil copy.
        image->set_material(base);
        return image;
    }
    // A masking image on a new rect under parent.
    Mask* MaskUnder(const char* name, RectTransform* parent, Image** graphic = nullptr)
    {
        // The mask sits on the same object as the image, whose shape it uses. The optional out
        // parameter hands that image back to tests that look at its material or renderer.
        Image* shape = Graphic(name, parent);
        if (graphic != nullptr)
            *graphic = shape;
        return Add<Mask>(static_cast<RectTransform*>(NativeOf(shape)));
    }
    // Goes from the script component to its transform wrapper, and by object id to the native
    // transform.
    static ::Transform* NativeOf(OrvaneEngine::Component* component)
    {
        return static_cast<::Transform*>(PPtr<::Object>::Resolve(component->get_transform()->GetObjectId()));
    }
    // The cast is unchecked and holds because the graphics in these tests are made on rect
    // transforms.
    static RectTransform* RectOf(OrvaneEngine::Component* component)
    {
        return static_cast<RectTransform*>(NativeOf(component));
    }

    // Owned by the fixture, while the global set in SetUp merely points at it.
    PathNamePersistentManager persistentManager;
    ScriptMapper* mapper = nullptr;
    Shader* uiShader = nullptr;
    ScriptMaterial* base = nullptr;
    RectTransform* root = nullptr;
};

TEST_F(Masking, EachEnabledMaskAboveAddsOneStencilBit)
{
    Image* outerShape = nullptr;
    Image* innerShape = nullptr;
    Mask* outer = MaskUnder("outer", root, &outerShape);
    // The tree is outer with inner and shallow below it, deep below inner, and free beside outer.
    // That gives deep two masks above it, shallow one and free none.
    MaskUnder("inner", RectOf(outer), &innerShape);
    Image* deep = Graphic("deep", RectOf(innerShape));
    Image* shallow = Graphic("shallow", RectOf(outer));
    Image* free = Graphic("free", root);

    // Each mask above sets the next low bit: two masks give 1 + 2 = 3 for deep, and one mask gives
    // 1 for shallow.
    EXPECT_FLOAT_EQ(Property(deep->get_material(), "_Stencil"), 3.0f);
    EXPECT_FLOAT_EQ(Property(deep->get_material(), "_StencilComp"), 3.0f);
    EXPECT_FLOAT_EQ(Property(shallow->get_material(), "_Stencil"), 1.0f);
    // A mask does not count for its own graphic. The inner shape therefore has one mask above it,
    // like shallow, and both get the very same copy.
    EXPECT_EQ(innerShape->get_material(), shallow->get_material());
    // With no mask above, the base comes back itself and no copy is made.
    EXPECT_EQ(free->get_material(), base);
    EXPECT_EQ(outerShape->get_material(), base);
    EXPECT_TRUE(NativeRenderer(RectOf(outerShape))->IsMask());

    // The outer mask off: the inner contents drop to one bit, and the inner
    // mask's own graphic, still under a (disabled) mask, draws its base.
    outer->set_enabled(false);
    EXPECT_FALSE(NativeRenderer(RectOf(outerShape))->IsMask());
    // The depth is counted anew over enabled masks. Only inner is left above deep, so its id falls
    // from 3 to 1, and the inner shape falls from 1 to none.
    EXPECT_FLOAT_EQ(Property(deep->get_material(), "_Stencil"), 1.0f);
    EXPECT_EQ(innerShape->get_material(), base);
    EXPECT_EQ(shallow->get_material(), base);
}

TEST_F(Masking, GraphicsOfOneBaseAtOneDepthShareOneCopyWhileEitherIsEnabled)
{
    Mask* mask = MaskUnder("mask", root);
    Image* first = Graphic("first", RectOf(mask));
    Image* second = Graphic("second", RectOf(mask));
    // Counted before the first material is read, because reading is what creates the copy. The
    // checks use the difference, so entries already listed do not matter.
    const int32_t listedBefore = StencilMaterialCache::EntryCount();
    ScriptMaterial* copy = first->get_material();
    EXPECT_EQ(second->get_material(), copy);
    // One use is held for each of the two graphics, on a single listed entry.
    EXPECT_EQ(StencilMaterialCache::UseCount(copy), 2);
    EXPECT_EQ(StencilMaterialCache::EntryCount(), listedBefore + 1);
    // Reading again holds nothing more.
    first->get_material();
    EXPECT_EQ(StencilMaterialCache::UseCount(copy), 2);

    // A disabled graphic gives back its use. The entry stays listed while the other graphic still
    // holds one.
    first->set_enabled(false);
    EXPECT_EQ(StencilMaterialCache::UseCount(copy), 1);
    second->set_enabled(false);
    // At zero the entry has left the list, so the copy's pointer serves here just as a key to look
    // up, and an unlisted key counts 0.
    EXPECT_EQ(StencilMaterialCache::UseCount(copy), 0);
    EXPECT_EQ(StencilMaterialCache::EntryCount(), listedBefore);
}

TEST_F(Masking, AGraphicThatRefusesMasksDrawsItsBaseMaterial)
{
    Mask* mask = MaskUnder("mask", root);
    Image* image = Graphic("image", RectOf(mask));
    // Each switch must make the graphic work out its material again: first back to the base, then
    // to the copy for one mask, with id 1.
    image->set_acceptsMasks(false);
    EXPECT_EQ(image->get_material(), base);
    image->set_acceptsMasks(true);
    EXPECT_FLOAT_EQ(Property(image->get_material(), "_Stencil"), 1.0f);
}

TEST_F(Masking, ABaseWithoutAStencilPropertyWarnsAndDrawsUnmasked)
{
    Mask* mask = MaskUnder("mask", root);
    Image* image = Graphic("image", RectOf(mask));
    auto* plain = ScriptMaterial::New(nullptr);
    image->set_material(plain);
    // The warning comes when the material is read, so the capture has to be in place before that
    // line.
    ConsoleCapture console;
    // The graphic falls back to the material it was given, so it stays visible but is not cut by
    // the mask.
    EXPECT_EQ(image->get_material(), plain);
    EXPECT_EQ(ConsoleCapture::Count("has no _Stencil property"), 1u);
    // An id of 0 means there is nothing to mask by, and a null base leaves nothing to copy. Both
    // give null and no entry.
    EXPECT_EQ(StencilMaterialCache::Add(base, 0), nullptr);
    EXPECT_EQ(StencilMaterialCache::Add(nullptr, 1), nullptr);
}

TEST_F(Masking, TheMaskShapeWritesAllColourChannelsOrNone)
{
    Image* shape = nullptr;
    Mask* mask = MaskUnder("mask", root, &shape);
    ScriptMaterial* drawn = mask->ModifyMaterial(base);
    EXPECT_NE(drawn, base);
    // 15 is 1 + 2 + 4 + 8, one bit for each of the four colour channels. With 0 the shape writes
    // no colour.
    EXPECT_FLOAT_EQ(Property(drawn, "_ColorMask"), 15.0f);
    mask->set_drawMaskShape(false);
    // Asked again after the setter, because the colour mask belongs to the copy and the earlier
    // copy was made for the old setting.
    drawn = mask->ModifyMaterial(base);
    EXPECT_FLOAT_EQ(Property(drawn, "_ColorMask"), 0.0f);
    // The renderer gets the mask's copy through the graphic.
    EXPECT_EQ(shape->get_renderMaterial(), mask->m_MaskDrawMaterial);
    EXPECT_EQ(mask->ModifyMaterial(nullptr), nullptr);
    mask->set_enabled(false);
    // A disabled mask passes the material through untouched and keeps no copy of its own, which
    // the null field below confirms.
    EXPECT_EQ(mask->ModifyMaterial(base), base);
    EXPECT_EQ(mask->m_MaskDrawMaterial, nullptr);
}

TEST_F(Masking, PointsOutsideTheMaskRectAreRefused)
{
    Mask* mask = MaskUnder("mask", root);
    // The rect is 100 x 100 around the origin, so it reaches from -50 to 50 on both axes: (10,
    // -20) lies inside, and x = 80 lies outside.
    EXPECT_TRUE(mask->AcceptsScreenPoint(OrvaneEngine::Vector2(10.0f, -20.0f), nullptr));
    EXPECT_FALSE(mask->AcceptsScreenPoint(OrvaneEngine::Vector2(80.0f, 0.0f), nullptr));
}

}  // namespace MaskTests
