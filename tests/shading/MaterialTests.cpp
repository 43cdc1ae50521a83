/*
 * Checks materials from creation to serialization: shader binding, property values, keywords,
 * render queue, copying and the stored form. A value set on a material can live in two places, the
 * saved properties that are written to file and the property sheet built from a compiled shader,
 * and many tests compare the two. One fixture runs on the plain object runtime, the other builds
 * real shaders from text and starts the scene runtime. Both destroy the objects left at the end of
 * a test, so the tests do not free what they create.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "tests/core/objects/ObjectTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/shading/ObjectStream.h"
#include "tests/shading/ShaderBuildFixture.h"

namespace {

// Starts the object runtime before each test and destroys the registered objects after it, so that
// no test meets objects of an earlier one.
class MaterialTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadID();
        StartObjectRuntime();
    }
    void TearDown() override
    {
        // The ids are gathered before anything is destroyed, so the loop walks a list of its own
        // while the registered objects disappear.
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    // The cast is unchecked, so T must be the class of classID or one of its bases. The result is
    // null for an abstract class, as the Texture row in the next test shows.
    template <class T>
    static T* Make(ClassID classID)
    {
        return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
};

}  // namespace

TEST_F(MaterialTest, AssetClassesAreRegisteredWithTheirBases)
{
    struct Case {
        ClassID classID;
        const char* name;
        ClassID base;
    };
    const Case cases[] = {
        {ClassIDs::Material, "Material", ClassIDs::NamedObject}, {ClassIDs::Texture, "Texture", ClassIDs::NamedObject},
        {ClassIDs::Texture2D, "Texture2D", ClassIDs::Texture},   {ClassIDs::Mesh, "Mesh", ClassIDs::NamedObject},
        {ClassIDs::Shader, "Shader", ClassIDs::TextAsset},       {ClassIDs::Font, "Font", ClassIDs::NamedObject},
        {ClassIDs::CGProgram, "CGProgram", ClassIDs::TextAsset},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(Object::GetClassNameByID(c.classID), c.name);
        EXPECT_EQ(Object::GetSuperClassID(c.classID), c.base) << c.name;
        // Object as the type argument keeps the cast valid for each row. The Texture row must give
        // null while its derived Texture2D row gives an object, so the failure is tied to the
        // class itself and not to the family.
        Object* object = Make<Object>(c.classID);
        if (c.classID == ClassIDs::Texture)
        {
            EXPECT_EQ(object, nullptr) << "Texture is abstract";
            continue;
        }
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->GetClassID(), c.classID);
    }
}

TEST_F(MaterialTest, EveryTextureGetsItsOwnDeviceTextureID)
{
    auto* a = Make<Texture2D>(ClassIDs::Texture2D);
    auto* b = Make<Texture2D>(ClassIDs::Texture2D);
    EXPECT_NE(a->GetTextureID(), kNoTextureID);
    EXPECT_NE(a->GetTextureID(), b->GetTextureID());
    // Read before the destruction, because b is freed memory afterwards.
    const TextureID destroyedID = b->GetTextureID();
    DestroyObjectAndFree(b);
    EXPECT_NE(Make<Texture2D>(ClassIDs::Texture2D)->GetTextureID(), destroyedID) << "identifiers are not reused";
}

TEST_F(MaterialTest, ANewMaterialTakesTheShadersNameAndTheHideFlags)
{
    auto* shader = Make<Shader>(ClassIDs::Shader);
    // A shader is named by its text, whatever its object name.
    shader->SetName("Glass.shader");
    shader->SetScriptText(R"(Shader "Custom/Glass" { SubShader { Pass { } } })");

    Material* material = Material::NewFromShader(shader, 13);
    ASSERT_NE(material, nullptr);
    EXPECT_LT(material->GetInstanceID(), 0) << "a run-time object";
    EXPECT_STREQ(material->GetName(), "Custom/Glass");
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetHideFlags(), 13u);

    // A null shader is accepted: the material exists, with an empty name and no shader.
    Material* bare = Material::NewFromShader(nullptr, 0);
    EXPECT_STREQ(bare->GetName(), "");
    EXPECT_EQ(bare->GetShader(), nullptr);
}

TEST_F(MaterialTest, TexturePropertiesAreKeptByNameAndVisitedAsReferences)
{
    auto* material = Make<Material>(ClassIDs::Material);
    auto* shader = Make<Shader>(ClassIDs::Shader);
    auto* first = Make<Texture2D>(ClassIDs::Texture2D);
    auto* second = Make<Texture2D>(ClassIDs::Texture2D);
    material->SetShader(shader);
    material->SetTextureProperty("_MainTex", first);
    material->SetTextureProperty("_BumpMap", second);
    // Replaces first under the same name. Were the entry added a second time, the visit at the end
    // of the test would report one more texture.
    material->SetTextureProperty("_MainTex", second);

    EXPECT_EQ(material->GetTextureProperty("_MainTex"), second) << "setting again replaces";
    EXPECT_EQ(material->GetTextureProperty("_BumpMap"), second);
    EXPECT_EQ(material->GetTextureProperty("_Missing"), nullptr);

    // Logs each reference and returns its id unchanged, so the remap leaves the material pointing
    // where it did.
    struct Recorder : GenerateIDFunctor {
        std::vector<InstanceID> visited;
        InstanceID GenerateInstanceID(InstanceID id, int32_t) override
        {
            visited.push_back(id);
            return id;
        }
    } recorder;
    ReferenceRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&recorder);
    material->TransferReferences(remap);
    // The shader comes first, then one visit per texture property. The same texture appears twice
    // because two properties hold it: references are not merged. The replaced first texture is
    // gone.
    EXPECT_EQ(recorder.visited, (std::vector<InstanceID>{shader->GetInstanceID(), second->GetInstanceID(),
                                                         second->GetInstanceID()}));
}

TEST_F(MaterialTest, TheDefaultMaterialIsSharedAndMadeAgainOnceDestroyed)
{
    Material* first = Material::GetDefaultDiffuse();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHideFlags(), 13u);
    EXPECT_EQ(Material::GetDefaultDiffuse(), first);

    // Kept because first is freed on the next line. The later check compares ids and not pointers,
    // since a new material could be allocated at the old address.
    const InstanceID firstID = first->GetInstanceID();
    DestroyObjectAndFree(first);
    Material* second = Material::GetDefaultDiffuse();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstID);
    EXPECT_EQ(Material::GetDefaultDiffuse(), second);
}

namespace {

// Property ids are issued in declaration order: "_Zeta" before "_Alpha", so
// id order and name order differ.
const char* const kLitShader = R"(Shader "Test/Lit" {
    Properties {
        _Zeta ("z", Float) = 1
        _Alpha ("a", Range(0, 1)) = 0.25
        _Color ("c", Color) = (1, 1, 1, 1)
        _Dir ("d", Vector) = (0, 0, 1, 0)
        _Glow ("g", Float) = 0.5
        _MainTex ("t", 2D) = "white" {}
    }
    SubShader { Tags { "Queue" = "Transparent" } Pass { Color [_Color] } }
})";

// The two values these tests pass as the colour space argument of the colour setters and getters
// and of BuildPropertySheet.
constexpr int kGammaSpace = 0;
constexpr int kLinearSpace = 1;

// Materials over shaders built from text on the null device.
class MaterialShaderTest : public ShaderBuildTest {
protected:
    MaterialShaderTest() { StartSceneRuntime(); }
    // Objects are destroyed in this destructor, which runs before that of the base fixture, so the
    // base is still intact while materials and shaders go away.
    ~MaterialShaderTest() override
    {
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    // The object name "Lit" differs on purpose from the name inside the text. Text that does not
    // compile still gives a Shader object, but one whose compiled shader is null.
    static Shader* AddShader(const char* text)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetName("Lit");
        shader->SetScriptText(text);
        return shader;
    }
    // Each call makes its own Shader object, so two materials from here never share one.
    static Material* LitMaterial() { return Material::NewFromShader(AddShader(kLitShader), 0); }
    // Reads the value as the sheet stores it, that is after any colour conversion. The pointers
    // are not checked: the material must have a sheet and the sheet must hold the name as a
    // vector.
    static Vector4f SheetVector(const Material& material, const char* name)
    {
        return *material.GetPropertySheet()->GetVector(ID(name));
    }
};

::testing::AssertionResult ColorsNear(const ColorRGBA& actual, const ColorRGBA& expected)
{
    // The tolerance absorbs rounding in the colour conversion. The test is written as "within
    // tolerance", so a NaN channel fails it, because comparisons with NaN are false.
    const float tolerance = 1e-4f;
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") != (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

ColorRGBA SheetColor(const Vector4f& v) { return ColorRGBA(v.x, v.y, v.z, v.w); }

}  // namespace

TEST_F(MaterialShaderTest, ColoursGoToLinearSpaceOnlyForColourPropertiesInLinearSpace)
{
    Material* material = LitMaterial();
    ASSERT_NE(material->GetPropertySheet(), nullptr);
    const ColorRGBA half(0.5f, 0.5f, 0.5f, 0.5f);
    // The sRGB curve at 0.5 gives ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214041. Alpha stays 0.5.
    const ColorRGBA halfLinear(0.214041f, 0.214041f, 0.214041f, 0.5f);
    struct Case {
        const char* property;
        int colorSpace;
        ColorRGBA set;
        ColorRGBA inSheet;
    };
    // In the last row 5.278032 is 2 ^ 2.4, so a channel above 1 is converted and not clamped,
    // while 0 and 1 map to themselves and alpha 2 passes through.
    const Case cases[] = {
        {"_Color", kLinearSpace, half, halfLinear},
        {"_Color", kGammaSpace, half, half},
        {"_Dir", kLinearSpace, half, half},  // a vector, not a colour
        {"_Color", kLinearSpace, ColorRGBA(2.0f, 0.0f, 1.0f, 2.0f), ColorRGBA(5.278032f, 0.0f, 1.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " in colour space " + std::to_string(c.colorSpace));
        material->SetColorProperty(ID(c.property), c.set, c.colorSpace);
        EXPECT_TRUE(ColorsNear(SheetColor(SheetVector(*material, c.property)), c.inSheet));
        // The getter undoes the conversion when it is given the same colour space, so the caller
        // reads back what was set, although the sheet holds 0.214041 for 0.5.
        EXPECT_TRUE(ColorsNear(material->GetColorProperty(ID(c.property), c.colorSpace), c.set));
        EXPECT_EQ(*material->GetSavedProperties().FindColor(ID(c.property)), c.set) << "saved unconverted";
    }

    // A single component converts whichever it is, alpha included.
    material->SetColorComponent(ID("_Color"), 3, 0.5f, kLinearSpace);
    material->SetColorComponent(ID("_Color"), 0, 0.5f, kLinearSpace);
    // Setting alpha as a single component converts it to 0.214041, whereas setting the whole
    // colour above left alpha as it was. Code that mixes the two setters sees different alpha in
    // the sheet for the same input.
    EXPECT_NEAR(SheetVector(*material, "_Color").w, 0.214041f, 1e-5f);
    EXPECT_NEAR(SheetVector(*material, "_Color").x, 0.214041f, 1e-5f);
    EXPECT_EQ(material->GetSavedProperties().FindColor(ID("_Color"))->a, 0.5f);
}

TEST_F(MaterialShaderTest, SavedColoursReachANewSheetConvertedInLinearSpace)
{
    Material* material = LitMaterial();
    // Written straight into the saved values, past the setter, so the sheet learns of the colours
    // only when it is built again below.
    material->GetSavedProperties().GetColor(ID("_Color")) = ColorRGBA(0.5f, 2.0f, 0.5f, 0.5f);
    material->GetSavedProperties().GetColor(ID("_Dir")) = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    material->BuildPropertySheet(kLinearSpace);
    EXPECT_TRUE(
        ColorsNear(SheetColor(SheetVector(*material, "_Color")), ColorRGBA(0.214041f, 5.278032f, 0.214041f, 0.5f)));
    EXPECT_TRUE(ColorsNear(SheetColor(SheetVector(*material, "_Dir")), ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f)));
    // A rebuild starts from the saved values and not from the old sheet. That is why they must
    // stay unconverted: the gamma build gives back exactly 0.5 and 2.0 after a linear one.
    material->BuildPropertySheet(kGammaSpace);
    EXPECT_TRUE(ColorsNear(SheetColor(SheetVector(*material, "_Color")), ColorRGBA(0.5f, 2.0f, 0.5f, 0.5f)));
}

TEST_F(MaterialShaderTest, FloatsTheShaderDoesNotDeclareStayOutOfTheSavedValues)
{
    Material* material = LitMaterial();
    material->SetFloatProperty(ID("_Glow"), 0.75f);
    // The sheet takes the undeclared float, so it reads back as 2, but no saved entry is made and
    // the value is therefore missing from the written form.
    material->SetFloatProperty(ID("_Undeclared"), 2.0f);
    EXPECT_EQ(material->GetFloatProperty(ID("_Undeclared")), 2.0f);
    EXPECT_EQ(material->GetSavedProperties().FindFloat(ID("_Undeclared")), nullptr);
    EXPECT_EQ(*material->GetSavedProperties().FindFloat(ID("_Glow")), 0.75f);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*material);
    // Names are stored as plain characters, so a text search finds them. Building the string from
    // a range keeps the zero bytes, which would otherwise cut it short.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("_Undeclared"), std::string::npos);
    EXPECT_NE(text.find("_Glow"), std::string::npos);
}

TEST_F(MaterialShaderTest, WithoutACompiledShaderOnlyTheSavedValuesChange)
{
    Shader* broken = AddShader("Shader \"Broken\" { SubShader { Pass { NoSuchCommand } } }");
    ASSERT_EQ(broken->GetCompiledShader(), nullptr);
    Material* material = Material::NewFromShader(broken, 0);
    // Gives _Glow a saved entry up front. Without a sheet the setter updates an entry that exists,
    // here 0.5 to 3, but adds none, which is why _Color is still missing below.
    material->GetSavedProperties().GetFloat(ID("_Glow")) = 0.5f;
    material->SetFloatProperty(ID("_Glow"), 3.0f);
    material->SetColorProperty(ID("_Color"), ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(material->GetPropertySheet(), nullptr);
    EXPECT_EQ(*material->GetSavedProperties().FindFloat(ID("_Glow")), 3.0f);
    // The getters read the sheet. With none they return zero or a default colour, even though 3 is
    // saved for _Glow.
    EXPECT_EQ(material->GetFloatProperty(ID("_Glow")), 0.0f);
    EXPECT_EQ(material->GetColorProperty(ID("_Color")), ColorRGBA());
    EXPECT_EQ(material->GetSavedProperties().FindColor(ID("_Color")), nullptr);
    EXPECT_EQ(material->ApplyPass(0, 0), nullptr);
    EXPECT_EQ(material->PassCount(), 0);
}

TEST_F(MaterialShaderTest, QueueAndKeywords)
{
    Material* material = LitMaterial();
    EXPECT_EQ(material->RenderQueue(), 3000) << "custom -1: the shader's";
    // Zero is a real custom queue and must not be taken for "unset"; that meaning belongs to -1.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(material->RenderQueue(), 0);

    material->EnableKeyword("GLOW_ON");
    material->EnableKeyword("GLOW_ON");
    material->EnableKeyword("RIM_ON");
    // Enabling GLOW_ON twice leaves one entry, and the list keeps the order of enabling. The
    // keyword set is the same information as one bit per keyword index.
    EXPECT_EQ(material->GetShaderKeywords(), (std::vector<CoreString>{"GLOW_ON", "RIM_ON"}));
    EXPECT_EQ(material->GetKeywordSet(), KeywordBit(GetShaderKeywordIndex("GLOW_ON")) |
                                             KeywordBit(GetShaderKeywordIndex("RIM_ON")));
}

TEST_F(MaterialShaderTest, ApplyingAPassRestoresTheGlobalKeywordsOnEveryPath)
{
    Material* lit = LitMaterial();
    Material* shaderless = Material::NewFromShader(nullptr, 0);
    lit->EnableKeyword("GLOW_ON");
    shaderless->EnableKeyword("GLOW_ON");
    // SPOT is enabled on neither material, so a global set that was left merged with or replaced
    // by a material's GLOW_ON would compare unequal.
    const KeywordSet global = KeywordBit(GetShaderKeywordIndex("SPOT"));
    Tintscript::CurrentKeywordSet() = global;

    EXPECT_NE(lit->ApplyPass(0, 0), nullptr);
    EXPECT_EQ(Tintscript::CurrentKeywordSet(), global);
    // The shader has a single pass, so index 7 takes the early way out, which must restore the set
    // as well.
    EXPECT_EQ(lit->ApplyPass(7, 0), nullptr) << "no such pass";
    EXPECT_EQ(Tintscript::CurrentKeywordSet(), global);
    EXPECT_EQ(shaderless->ApplyPass(0, 0), nullptr) << "no shader and no default shader";
    EXPECT_EQ(Tintscript::CurrentKeywordSet(), global);
    EXPECT_FALSE(lit->IsStateCacheStale());
}

// The material keeps the shader it resolved; a destroyed or replaced shader
// must never be drawn with.
TEST_F(MaterialShaderTest, ADestroyedOrReplacedShaderIsNotUsedAgain)
{
    Material* material = LitMaterial();
    Shader* first = material->GetShader();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(material->ApplyPass(0, 0), nullptr);

    // Built from the same text as the first, so the two shaders differ only in identity and a
    // material still holding the old one is noticed.
    Shader* other = AddShader(kLitShader);
    material->SetShader(other);
    EXPECT_EQ(material->GetShader(), other);
    DestroyObjectAndFree(first);
    EXPECT_EQ(material->GetShader(), other) << "another object's destruction leaves it";

    DestroyObjectAndFree(other);
    // The material must drop its resolved pointer when the shader dies. Keeping it would make the
    // next ApplyPass read freed memory; instead it finds no shader and returns null.
    EXPECT_EQ(material->GetShader(), nullptr);
    EXPECT_EQ(material->ApplyPass(0, 0), nullptr) << "no shader and no default shader";
}

TEST_F(MaterialShaderTest, ARenderersCopyIsMadeOnceWithItsOwnSheet)
{
    Material* shared = LitMaterial();
    shared->SetName("Paint");
    shared->EnableKeyword("GLOW_ON");
    shared->SetCustomRenderQueue(2100);
    shared->SetFloatProperty(ID("_Glow"), 0.9f);
    auto* renderer = CreateSceneObject<Renderer>(ClassIDs::MeshRenderer);

    Material* copy = Material::Instantiate(shared, renderer, false);
    ASSERT_NE(copy, shared);
    // A copy already owned by this renderer is returned as it is, so repeated calls neither pile
    // up materials nor extend the name to "Paint (Instance) (Instance)".
    EXPECT_EQ(Material::Instantiate(copy, renderer, false), copy);
    EXPECT_STREQ(copy->GetName(), "Paint (Instance)");
    EXPECT_EQ(copy->GetOwnerRenderer(), renderer->GetInstanceID());
    EXPECT_EQ(copy->GetShader(), shared->GetShader());
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2100);
    EXPECT_EQ(copy->GetKeywordSet(), shared->GetKeywordSet());
    ASSERT_NE(copy->GetPropertySheet(), nullptr);
    EXPECT_NE(copy->GetPropertySheet(), shared->GetPropertySheet());
    // The sheet points back to its material. A copy whose sheet still named the shared material
    // would break that link.
    EXPECT_EQ(copy->GetPropertySheet()->GetOwner(), copy);
    EXPECT_EQ(copy->GetFloatProperty(ID("_Glow")), 0.9f);
    // Changing the copy must not reach the shared material, which other renderers may draw with.
    copy->SetFloatProperty(ID("_Glow"), 0.1f);
    EXPECT_EQ(shared->GetFloatProperty(ID("_Glow")), 0.9f);
}

TEST_F(MaterialShaderTest, CopyingPropertiesLeavesShaderKeywordsAndQueue)
{
    Material* source = LitMaterial();
    source->SetFloatProperty(ID("_Glow"), 0.9f);
    source->SetColorProperty(ID("_Color"), ColorRGBA(1, 0, 0, 1));
    source->EnableKeyword("GLOW_ON");
    source->SetCustomRenderQueue(2100);
    // This shader declares no properties, so the copied _Glow and _Color can only come from the
    // source material.
    Material* target = Material::NewFromShader(AddShader("Shader \"Other\" { SubShader { Pass { } } }"), 0);
    Shader* targetShader = target->GetShader();

    target->CopyPropertiesFrom(*source);
    EXPECT_EQ(target->GetShader(), targetShader);
    EXPECT_TRUE(target->GetShaderKeywords().empty());
    // The target still has -1, no custom queue, and not the 2100 of the source.
    EXPECT_EQ(target->GetCustomRenderQueue(), -1);
    EXPECT_EQ(target->GetFloatProperty(ID("_Glow")), 0.9f);
    EXPECT_EQ(*target->GetSavedProperties().FindColor(ID("_Color")), ColorRGBA(1, 0, 0, 1));
    EXPECT_NE(target->GetPropertySheet(), source->GetPropertySheet());
    // The values are copied into a sheet that belongs to the target; sharing the source's would
    // let later changes cross over.
    EXPECT_EQ(target->GetPropertySheet()->GetOwner(), target);
}

TEST_F(MaterialShaderTest, TheFileFormListsEveryDeclaredPropertyByName)
{
    Shader* shader = AddShader(kLitShader);
    const InstanceID shaderID = shader->GetInstanceID();
    // Read into a material that never built a sheet: a repeated name keeps
    // its first value, a name the shader does not declare stays saved.
    StreamBuilder stream;
    // The order is name, shader, keywords, custom queue, then three maps: textures, floats and
    // colours, each led by its count.
    stream.Str("M").Ref(shaderID).U32(2).Str("RIM_ON").Str("GLOW_ON").I32(2001);
    stream.U32(0);
    stream.U32(3).Str("_Zeta").F32(3).Str("_Unknown").F32(1).Str("_Zeta").F32(9);
    stream.U32(1).Str("_Color").F32(0.5f).F32(0.5f).F32(0.5f).F32(0.5f);
    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    ReadObjectBytes(*material, stream.bytes);
    ASSERT_EQ(material->GetPropertySheet(), nullptr);

    StreamBuilder expected;
    expected.Str("M").Ref(shaderID).U32(2).Str("RIM_ON").Str("GLOW_ON").I32(2001);
    // _MainTex was not in the input, so it is written from the shader's declaration: no texture,
    // scale (1, 1), offset (0, 0).
    expected.U32(1).Str("_MainTex").Ref(0).F32(1).F32(1).F32(0).F32(0);
    // Sorted by name, although _Zeta has the lowest id. _Alpha and _Glow come from the shader's
    // defaults, _Unknown and _Zeta from the input, with 3 kept over the repeated 9. Keywords, by
    // contrast, keep their input order.
    expected.U32(4).Str("_Alpha").F32(0.25f).Str("_Glow").F32(0.5f).Str("_Unknown").F32(1).Str("_Zeta").F32(3);
    // A Vector property such as _Dir is stored in the colour map too.
    expected.U32(2).Str("_Color").F32(0.5f).F32(0.5f).F32(0.5f).F32(0.5f).Str("_Dir").F32(0).F32(0).F32(1).F32(0);
    EXPECT_EQ(WriteObjectBytes(*material), expected.bytes);

    // The completed form must be stable: reading it and writing it again changes no byte.
    Material* loaded = CreateSceneObject<Material>(ClassIDs::Material);
    ReadObjectBytes(*loaded, expected.bytes);
    EXPECT_EQ(WriteObjectBytes(*loaded), expected.bytes);
}

TEST_F(MaterialShaderTest, PassesAskingForSoftVegetationNeedAQualityLevelThatAllowsIt)
{
    Material* material = Material::NewFromShader(AddShader(R"(Shader "V" { SubShader {
        Pass { }
        Pass { Tags { "REQUIREOPTIONS" = "SoftVegetation" } }
    } })"),
                                                 0);
    EXPECT_TRUE(Material::PassUsableAtQuality(0, *material));
    EXPECT_FALSE(Material::PassUsableAtQuality(1, *material)) << "no quality level allows it";
    // The shader has two passes, so index 2 is past the end and counts as unusable.
    EXPECT_FALSE(Material::PassUsableAtQuality(2, *material));

    auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
    SetManagerSlot(kQualitySettingsSlot, quality);
    for (const bool soft : {false, true}) {
        // The list holds one level, so the answer for pass 1 follows this level's flag. Pass 0 has
        // no tag and stays usable with either value.
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].softVegetation = soft;
        quality->SetQualitySettings(levels);
        EXPECT_EQ(Material::PassUsableAtQuality(1, *material), soft);
        EXPECT_TRUE(Material::PassUsableAtQuality(0, *material));
    }
    // The slot outlives the test while the fixture destroys the settings object, so it is emptied
    // first.
    SetManagerSlot(kQualitySettingsSlot, nullptr);
}

namespace {

// The node at a dotted path of child names below the node; null when absent.
const TypeTree* NodeAt(const TypeTree& root, const std::string& path)
{
    const TypeTree* node = &root;
    size_t start = 0;
    // For "a.b" the first round takes "a" and moves start to 2, the second takes "b" and moves it
    // to 4, past the size of 3, which ends the loop. A name that is not found turns node into
    // null, and that ends it too.
    while (node != nullptr && start <= path.size()) {
        // find gives npos for the last name, so the end is clamped to the length of the path.
        const size_t end = std::min(path.find('.', start), path.size());
        const std::string name = path.substr(start, end - start);
        const TypeTree* next = nullptr;
        // There is no break, so of several children with one name the last is taken.
        for (const TypeTree& child : node->m_Children)
            if (name == child.m_Name.c_str())
                next = &child;
        node = next;
        start = end + 1;
    }
    return node;
}

}  // namespace

TEST_F(MaterialTest, TheTypeTreeDeclaresTheSavedPropertiesAsThreeMapsByName)
{
    auto* material = Make<Material>(ClassIDs::Material);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    // The root node is opened by hand, so the material's fields become its children; CloseNode
    // must follow before the tree is read.
    transfer.OpenNode("Base", "Material", nullptr, 0);
    material->TransferTypeTree(transfer);
    transfer.CloseNode();
    EXPECT_EQ(tree.m_Version, 3);

    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.emplace_back(child.m_Name.c_str());
    // The order matters as much as the names: it is the order in which the plain stream above
    // holds the fields.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_Shader", "m_ShaderKeywords", "m_CustomRenderQueue",
                                                "m_SavedProperties"}));
    struct Case {
        const char* path;
        const char* type;
    };
    // A map is an Array node whose data node is a pair, so keys are found under "first" and values
    // under "second".
    const Case cases[] = {
        {"m_Shader", "PPtr<Shader>"},
        {"m_ShaderKeywords.Array.data", "string"},
        {"m_CustomRenderQueue", "int"},
        {"m_SavedProperties", "OrvanePropertySheet"},
        {"m_SavedProperties.m_TexEnvs", "map"},
        {"m_SavedProperties.m_TexEnvs.Array.data.first", "FastPropertyName"},
        {"m_SavedProperties.m_TexEnvs.Array.data.first.name", "string"},
        {"m_SavedProperties.m_TexEnvs.Array.data.second", "OrvaneTexEnv"},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Texture", "PPtr<Texture>"},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale.x", "float"},
        {"m_SavedProperties.m_TexEnvs.Array.data.second.m_Offset.y", "float"},
        {"m_SavedProperties.m_Floats.Array.data.second", "float"},
        {"m_SavedProperties.m_Colors.Array.data.second", "ColorRGBA"},
        {"m_SavedProperties.m_Colors.Array.data.second.a", "float"},
    };
    for (const Case& c : cases) {
        const TypeTree* node = NodeAt(tree, c.path);
        // An absent path must stop the test here, since the next line dereferences the node.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_STREQ(node->m_Type.c_str(), c.type) << c.path;
    }
    EXPECT_EQ(NodeAt(tree, "m_SavedProperties")->m_Version, 2);
    EXPECT_EQ(NodeAt(tree, "m_CustomRenderQueue")->m_ByteSize, 4);
    EXPECT_NE(NodeAt(tree, "m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale")->m_MetaFlag & 0x200000, 0);
}
