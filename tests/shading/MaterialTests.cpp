#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/threads/MainThread.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

class MaterialTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadID();
        StartObjectRuntime();
    }
    void TearDown() override
    {
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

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
    material->SetTextureProperty("_MainTex", second);

    EXPECT_EQ(material->GetTextureProperty("_MainTex"), second) << "setting again replaces";
    EXPECT_EQ(material->GetTextureProperty("_BumpMap"), second);
    EXPECT_EQ(material->GetTextureProperty("_Missing"), nullptr);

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
    EXPECT_EQ(recorder.visited, (std::vector<InstanceID>{shader->GetInstanceID(), second->GetInstanceID(),
                                                         second->GetInstanceID()}));
}

TEST_F(MaterialTest, TheDefaultMaterialIsSharedAndMadeAgainOnceDestroyed)
{
    Material* first = Material::GetDefaultDiffuse();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHideFlags(), 13u);
    EXPECT_EQ(Material::GetDefaultDiffuse(), first);

    const InstanceID firstID = first->GetInstanceID();
    DestroyObjectAndFree(first);
    Material* second = Material::GetDefaultDiffuse();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstID);
    EXPECT_EQ(Material::GetDefaultDiffuse(), second);
}
