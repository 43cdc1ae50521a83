/*
 * Writes data folders with the builder and loads them back through a fresh
 * PathNamePersistentManager, to show that objects, names and the references between them survive.
 * Three tests use the complete demo data from BuildDemoData; the other two assemble a small file
 * of their own with DataBuilder. In each, file names are mapped to the written paths and the
 * manager is installed globally before anything is resolved. The manager and any graphics device
 * are locals of the test, so the globals that point to them are cleared at the end.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/text/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/tintscript/ParserShader.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/SparseTexture.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageLayout.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/EffectShaderAssets.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "Tools/DataBuilder/ProceduralBuilder.h"
#include "Tools/DataBuilder/TextureBuilder.h"
#include "core/objects/ObjectTestSupport.h"
#include "devices/RecordingGfxDevice.h"

namespace {

// Goes through mainData twice: first by class ID alone, to count managers and collect local IDs
// without loading anything here, then by resolving those IDs into objects once the global managers
// are in place.
TEST(DataBuilderTest, DemoDataHoldsTheGlobalManagersAndLevelZeroAndLoadsBack)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildDemoData(folder.Path(), error)) << error;

    // Read back through a fresh persistent manager, as the player does.
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("mainData", (folder.Path() + "/mainData").c_str());
    ASSERT_NE(manager.GetObjectFile("mainData"), nullptr);
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs("mainData", localIDs);
    int managers = 0;
    std::vector<int32_t> gameObjectLocalIDs;
    std::vector<int32_t> systemLocalIDs;
    for (int32_t localID : localIDs) {
        const ClassID classID = manager.ClassIDAtPath("mainData", localID);
        // Managers are recognised by their base class, so the count does not depend on which
        // concrete managers the demo contains.
        managers += Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager) ? 1 : 0;
        if (classID == ClassIDs::GameObject)
            gameObjectLocalIDs.push_back(localID);
        if (classID == ClassIDs::ParticleSystem)
            systemLocalIDs.push_back(localID);
    }
    // The demo script's game object, a looping particle system and the
    // system its dying particles burst into.
    ASSERT_EQ(gameObjectLocalIDs.size(), 3u);
    EXPECT_GT(managers, 0);
    // The settings managers are preloaded before the rest are loaded, and the slots are examined
    // after both calls.
    EXPECT_EQ(PreloadSettingsManagers("mainData"), "");
    EXPECT_EQ(LoadGlobalManagers("mainData"), "");
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        // Slots with a negative class ID are passed over. Every other slot must hold a manager by
        // now, and the slot number is printed for one that does not.
        if (GetManagerSlotTable().GetClassID(slot) >= 0) {
            EXPECT_NE(ManagerFromSlot(slot), nullptr) << slot;
        }
    }
    std::set<std::string> names;
    ParticleSystem* sparks = nullptr;
    ParticleSystem* embers = nullptr;
    for (int32_t localID : gameObjectLocalIDs) {
        auto* go = PPtr<GameObject>::Resolve(manager.InstanceIDForPathAndLocalID("mainData", localID));
        ASSERT_NE(go, nullptr);
        names.insert(go->GetName());
    }
    // A system whose game object is not called Sparks is taken to be the embers. That is enough
    // because the name set checked below admits just one other particle system name, and both
    // pointers must end up set.
    for (int32_t localID : systemLocalIDs) {
        auto* system = PPtr<ParticleSystem>::Resolve(manager.InstanceIDForPathAndLocalID("mainData", localID));
        ASSERT_NE(system, nullptr);
        (std::string(system->GetGameObject().GetName()) == "Sparks" ? sparks : embers) = system;
    }
    EXPECT_EQ(names, (std::set<std::string>{"Demo", "Sparks", "Embers"}));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(embers, nullptr);
    // Compares pointers, not names: the reference stored in the sub-emitter module must lead to
    // the same object that was resolved by its local ID.
    EXPECT_EQ(sparks->GetSubModule().subEmitterDeath.Resolve(), embers);
    SetPersistentManagerInstance(nullptr);
}

// Looks up the built-in resources by the two routes the runtime offers, the script mapper with a
// shader's declared name and the resource table with a class ID and file name. Comparing the
// resulting pointers shows that both routes lead to one object and not to two copies.
TEST(DataBuilderTest, TheDefaultResourcesHoldTheInternalShadersTheNameMapLists)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildDemoData(folder.Path(), error)) << error;

    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("mainData", (folder.Path() + "/mainData").c_str());
    // The built-in resources are in a file of their own, so it needs a mapping beside the one for
    // mainData.
    manager.RemapPathName(BuiltinResourceTable::kDefaultResourcesPath,
                          (folder.Path() + "/" + kDefaultResourcesFileName).c_str());
    // The null device is current from here until the end of the test, so shaders can be loaded and
    // asked whether they are supported without a real renderer.
    GfxDeviceNull device(GfxRenderer::None);
    SetCurrentGfxDevice(&device);
    // The table is filled before the managers are loaded and before the first lookup of a default
    // shader or a built-in resource.
    BuiltinResourcesInstance().Fill();
    ASSERT_NE(manager.GetObjectFile("mainData"), nullptr);
    ASSERT_EQ(LoadGlobalManagers("mainData"), "");

    Shader* errorShader = Shader::GetDefault();
    ASSERT_NE(errorShader, nullptr);
    EXPECT_STREQ(errorShader->GetName(), "Hidden/InternalErrorShader");
    EXPECT_TRUE(errorShader->IsBaked());
    const Tintscript::CompiledShader* errorForm = Shader::GetDefaultCompiledShader();
    ASSERT_NE(errorForm, nullptr);
    // The default compiled form must be the one owned by the error shader, not a second
    // compilation of it.
    EXPECT_EQ(errorForm, errorShader->GetCompiledShader());
    ASSERT_EQ(errorForm->GetSubShaderCount(), 1);
    ASSERT_EQ(errorForm->GetSubShader(0).GetPassCount(), 1);
    // The single pass must carry a vertex program after loading; the pass count alone would not
    // show that the program survived.
    EXPECT_NE(errorForm->GetSubShader(0).GetPass(0)->state.GetProgram(Tintscript::kProgramVertex), nullptr);

    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->IsSupported());
    const Tintscript::CompiledShader& clearForm = *clear->GetCompiledShader();
    // Passes are counted in the active sub-shader, the one chosen for the current device, since a
    // shader may have more than one.
    EXPECT_EQ(clearForm.GetSubShader(clear->GetActiveSubShaderIndex()).GetPassCount(), 8);

    ScriptMapper* mapper = CurrentScriptMapper();
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->FindShader("Hidden/InternalErrorShader"), errorShader);
    EXPECT_EQ(mapper->FindShader("Hidden/InternalClear"), clear);
    // 13 is binary 1101, so three flag bits must be set. The mask lets the shader carry further
    // flags, whereas the materials checked below must have exactly this value.
    EXPECT_EQ(errorShader->GetHideFlags() & 13u, 13u) << "built-in objects";
    // The full-screen copy's shader: one supported pass.
    Shader* blitCopy = mapper->FindShader("Hidden/BlitCopy");
    ASSERT_NE(blitCopy, nullptr);
    EXPECT_TRUE(blitCopy->IsSupported());
    EXPECT_EQ(blitCopy->GetCompiledShader()->GetSubShader(blitCopy->GetActiveSubShaderIndex()).GetPassCount(), 1);
    EXPECT_EQ(BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-BlitCopy.shader"), blitCopy);

    // The sprite renderer's default material and its shader.
    SpriteRenderer::LoadDefaultMaterial();
    Material* spriteMaterial = SpriteRenderer::GetDefaultMaterial().Resolve();
    ASSERT_NE(spriteMaterial, nullptr);
    Shader* spriteShader = spriteMaterial->GetShader();
    ASSERT_NE(spriteShader, nullptr);
    EXPECT_STREQ(spriteShader->GetName(), "Sprites/Default");
    EXPECT_TRUE(spriteShader->IsSupported());
    EXPECT_EQ(mapper->FindShader("Sprites/Default"), spriteShader);
    EXPECT_EQ(BuiltinResourcesInstance().Get(ClassIDs::Shader, "Sprites-Default.shader"), spriteShader);

    // The halo and flare materials come from the shaders listed by name.
    Material* haloMaterial = GetHaloMaterial();
    ASSERT_NE(haloMaterial, nullptr);
    // The material is reached through its own getter and the shader through the resource table, so
    // equal pointers show that the getter used the built-in shader.
    EXPECT_EQ(haloMaterial->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-Halo.shader"));
    EXPECT_EQ(haloMaterial->GetHideFlags(), 13u);
    Material* flareMaterial = FlareManager::Get().GetMaterial();
    ASSERT_NE(flareMaterial, nullptr);
    EXPECT_EQ(flareMaterial->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-Flare.shader"));
    EXPECT_TRUE(flareMaterial->GetShader()->IsSupported());
    // Screen-space textures draw with the built-in GUI texture shader.
    Material* guiMaterial = GetGUITextureMaterial();
    ASSERT_NE(guiMaterial, nullptr);
    EXPECT_EQ(guiMaterial->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-GUITexture.shader"));
    EXPECT_EQ(mapper->FindShader("Hidden/Internal-GUITexture"), guiMaterial->GetShader());
    EXPECT_TRUE(guiMaterial->GetShader()->IsSupported());
    EXPECT_EQ(guiMaterial->GetHideFlags(), 13u);
    // The immediate-mode GUI's materials come from its three shaders.
    const struct {
        Material* (*get)();
        const char* declared;
        const char* resource;
    } guiShaders[] = {{GetGUIClipMaterial, "Hidden/Internal-GUITextureClip", "Internal-GUITextureClip.shader"},
                      {GetGUIClipTextMaterial, "Hidden/Internal-GUITextureClipText",
                       "Internal-GUITextureClipText.shader"},
                      {GetGUIBlitMaterial, "Hidden/Internal-GUITextureBlit", "Internal-GUITextureBlit.shader"}};
    for (const auto& row : guiShaders) {
        Material* material = row.get();
        ASSERT_NE(material, nullptr) << row.resource;
        EXPECT_EQ(material->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, row.resource));
        EXPECT_EQ(mapper->FindShader(row.declared), material->GetShader());
        EXPECT_TRUE(material->GetShader()->IsSupported()) << row.resource;
    }
    // Canvas elements draw with the two UI shaders, found by name; masks and
    // the canvas depth test drive their stencil, colour mask and depth test.
    const struct {
        Material* (*get)();
        const char* declared;
        const char* resource;
        const char* materialName;
    } canvasShaders[] = {{Canvas::GetDefaultCanvasMaterial, "UI/Default", "UI/UI-Default.shader", "Default UI Material"},
                         {Canvas::GetDefaultCanvasTextMaterial, "UI/Default Font", "UI/UI-DefaultFont.shader",
                          "Default Text Material"}};
    for (const auto& row : canvasShaders) {
        Material* material = row.get();
        ASSERT_NE(material, nullptr) << row.resource;
        // A second call of the getter must return the same pointer, so callers share one material.
        EXPECT_EQ(material, row.get()) << "made once";
        EXPECT_STREQ(material->GetName(), row.materialName);
        EXPECT_EQ(material->GetHideFlags(), 13u);
        EXPECT_EQ(material->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, row.resource));
        EXPECT_EQ(mapper->FindShader(row.declared), material->GetShader());
        EXPECT_TRUE(material->GetShader()->IsSupported()) << row.resource;
        // Five stencil properties and the colour mask. They are checked on the material one by
        // one, so a failure names the shader and the property that is absent.
        for (const char* property : {"_Stencil", "_StencilComp", "_StencilOp", "_StencilReadMask", "_StencilWriteMask",
                                     "_ColorMask"})
            EXPECT_TRUE(material->HasProperty(ShaderPropertyID::FromName(property))) << row.resource << " " << property;
    }

    // The light pre-pass's hidden shaders by name and its light shapes.
    const std::pair<const char*, const char*> prePassShaders[] = {
        {"Hidden/Internal-PrePassLighting", "Internal-PrePassLighting.shader"},
        {"Hidden/Internal-PrePassCollectShadows", "Internal-PrePassCollectShadows.shader"},
        {"Hidden/Internal-CombineDepthNormals", "Internal-CombineDepthNormals.shader"}};
    // These shaders are checked for presence and identity, but not for support on the current
    // device.
    for (const auto& [declared, resource] : prePassShaders) {
        Shader* shader = mapper->FindShader(declared);
        ASSERT_NE(shader, nullptr) << declared;
        EXPECT_EQ(BuiltinResourcesInstance().Get(ClassIDs::Shader, resource), shader) << declared;
    }
    for (const char* shape : {"icosphere.fbx", "icosahedron.fbx", "pyramid.fbx"}) {
        // The cast is unchecked and relies on the class ID passed to Get, which must match the
        // type cast to.
        auto* mesh = static_cast<Mesh*>(BuiltinResourcesInstance().Get(ClassIDs::Mesh, shape));
        ASSERT_NE(mesh, nullptr) << shape;
        // Asks for more than four vertices, so an empty mesh or a bare quad under one of these
        // names would fail.
        EXPECT_GT(mesh->GetVertexCount(), 4u) << shape;
    }

    // The interface toolkit's shaders, found by name.
    for (const PelkShaderText& entry : PelkShaderSet()) {
        Shader* shader = mapper->FindShader(entry.name.c_str());
        ASSERT_NE(shader, nullptr) << entry.name;
        EXPECT_TRUE(shader->IsSupported()) << entry.name;
    }

    // The camera effects' shaders, found by the names their texts declare,
    // each name once.
    std::set<std::string> effectNames;
    for (const EffectShaderAsset& entry : EffectShaderAssets()) {
        SCOPED_TRACE(entry.name);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(entry.name.rfind("Orvane/Effects/", 0), 0u);
        // The insertion reports false when the name is already in the set, which is how a repeated
        // entry is found.
        EXPECT_TRUE(effectNames.insert(entry.name).second) << "listed twice";
        Shader* shader = mapper->FindShader(entry.name.c_str());
        ASSERT_NE(shader, nullptr);
        EXPECT_STREQ(shader->GetName(), entry.name.c_str());
        EXPECT_TRUE(shader->IsSupported());
    }

    // The built-in dynamic font, its material over the font shader and its glyph texture.
    auto* font = static_cast<Font*>(BuiltinResourcesInstance().Get(ClassIDs::Font, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 16);
    // Asserted rather than expected, because calling back() on an empty list is undefined.
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ(font->GetFontNames().back(), "DejaVu Sans");
    // A size above 100000 bytes shows that the font file itself is embedded, not merely a list of
    // font names.
    EXPECT_GT(font->GetFontData().size(), 100000u);
    Material* fontMaterial = font->GetMaterial();
    ASSERT_NE(fontMaterial, nullptr);
    EXPECT_EQ(fontMaterial, BuiltinResourcesInstance().Get(ClassIDs::Material, "Arial.ttf"));
    EXPECT_EQ(fontMaterial->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, "Font.shader"));
    EXPECT_TRUE(fontMaterial->GetShader()->IsSupported());
    EXPECT_EQ(font->GetTexture(), BuiltinResourcesInstance().Get(ClassIDs::Texture2D, "Arial.ttf"));
    // The material samples the glyph texture: set when the data was built, it must survive loading.
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(fontMaterial->GetTextureProperty("_MainTex"), font->GetTexture());
    // Both the device and the manager are destroyed when the test returns, so neither may stay
    // installed.
    SetCurrentGfxDevice(nullptr);
    SetPersistentManagerInstance(nullptr);
}

TEST(DataBuilderTest, TheDemoTextureLoadsBackAndIsUploaded)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(BuildDemoData(folder.Path(), error)) << error;

    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("mainData", (folder.Path() + "/mainData").c_str());
    // The device has to exist before the texture is resolved, because the upload it records takes
    // place during loading.
    RecordingGfxDevice device;
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs("mainData", localIDs);
    Texture2D* texture = nullptr;
    for (int32_t localID : localIDs) {
        if (manager.ClassIDAtPath("mainData", localID) == ClassIDs::Texture2D)
            texture = PPtr<Texture2D>::Resolve(manager.InstanceIDForPathAndLocalID("mainData", localID));
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Checker");
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 64);
    EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::RGBA32);
    EXPECT_TRUE(texture->HasMipMap());
    // Loading uploaded the whole chain and, the texture not being readable,
    // dropped the pixels.
    ASSERT_EQ(device.uploads.size(), 1u);
    const RecordingGfxDevice::TextureUpload& upload = device.uploads[0];
    EXPECT_EQ(upload.width, 64);
    EXPECT_EQ(upload.height, 64);
    // The full chain runs from 64x64 down to 1x1, which is 4096 + 1024 + 256 + 64 + 16 + 4 + 1 =
    // 5461 pixels, or 21844 bytes at four bytes a pixel.
    ASSERT_EQ(upload.bytes.size(), size_t(FullMipChainByteSize(64, 64, TextureFormat::RGBA32)));
    // Samples 10 rows and 13 columns, 130 pixels of the largest level, which comes first in the
    // upload. For x = 5 and y = 7 the pixel starts at (7 * 64 + 5) * 4 = 1812. The expected colour
    // comes from CheckerPixel, so the test follows the pattern the tool defines.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) {
            unsigned char expected[4];
            CheckerPixel(x, y, expected);
            EXPECT_EQ(std::memcmp(upload.bytes.data() + (y * 64 + x) * 4, expected, 4), 0) << x << "," << y;
        }
    EXPECT_EQ(texture->GetImageData(), nullptr);
    SetPersistentManagerInstance(nullptr);
}

// Puts one texture of each of five kinds into a single file and reads them back by local ID. The
// sizes are chosen unequal where that helps: 16 by 8 for the flat texture and a depth of 2 against
// a side of 4 for the volume, so swapped dimensions would be noticed.
TEST(DataBuilderTest, EveryTextureKindIsWrittenAndReadBack)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    {
        DataBuilder builder(folder.Path());
        ASSERT_NE(AddCheckerTexture(builder, "textures", "Flat", 16, 8), nullptr);
        ASSERT_TRUE(builder.Create<Cubemap>("textures", ClassIDs::Cubemap)->InitTexture(8, 8, TextureFormat::RGBA32));
        ASSERT_TRUE(builder.Create<Texture3D>("textures", ClassIDs::Texture3D)
                        ->InitTexture(4, 4, 2, TextureFormat::RGBA32, false));
        // Created with no set-up at all, so the later check is just that such an object can be
        // written and resolved.
        ASSERT_NE(builder.Create<SparseTexture>("textures", ClassIDs::SparseTexture), nullptr);
        builder.Create<RenderTexture>("textures", ClassIDs::RenderTexture)->SetWidth(32);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("textures", (folder.Path() + "/textures").c_str());
    // Local IDs follow the order of creation above, starting at 1: flat texture, cubemap, volume,
    // sparse texture, render texture. Inserting a texture in the middle of the builder block
    // shifts the numbers used below.
    auto at = [&](int32_t localID) { return manager.InstanceIDForPathAndLocalID("textures", localID); };
    const auto* flat = PPtr<Texture2D>::Resolve(at(1));
    const auto* cube = PPtr<Cubemap>::Resolve(at(2));
    const auto* volume = PPtr<Texture3D>::Resolve(at(3));
    const auto* target = PPtr<RenderTexture>::Resolve(at(5));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(PPtr<SparseTexture>::Resolve(at(4)), nullptr);
    EXPECT_EQ(flat->GetDataWidth(), 16);
    EXPECT_EQ(flat->GetDataHeight(), 8);
    EXPECT_EQ(cube->GetDataWidth(), 8);
    // One image for each face of the cube.
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(volume->GetDepth(), 2);
    EXPECT_EQ(target->GetWidth(), 32);
    SetPersistentManagerInstance(nullptr);
}

// Follows a package through the whole cycle: the graph is packed into the archive, the archive is
// written and loaded, and its raw bytes are parsed back into graphs.
TEST(DataBuilderTest, ASubstanceArchiveCarriesThePackageItsGraphsWriteTo)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    ProceduralPackageGraph graph;
    graph.prototypeName = "bricks";
    // The output's first value is its id, 7, which is the one looked for after parsing.
    graph.outputs = {ProceduralPackageOutput{7, 0, 0, 4, 4}};
    {
        DataBuilder builder(folder.Path());
        ASSERT_NE(AddSubstanceArchive(builder, "procedural", "Bricks", {graph}), nullptr);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("procedural", (folder.Path() + "/procedural").c_str());
    const auto* archive =
        PPtr<SubstanceArchive>::Resolve(manager.InstanceIDForPathAndLocalID("procedural", 1));
    ASSERT_NE(archive, nullptr);
    EXPECT_STREQ(archive->GetName(), "Bricks");
    std::vector<ProceduralPackageGraph> read;
    // Parses the bytes held by the loaded archive, so a package that was truncated or altered on
    // the way would fail here or in the comparisons that follow.
    ASSERT_TRUE(ReadProceduralPackage(archive->GetPackageData(), archive->GetPackageSize(), read));
    // The graph count is asserted first because the next checks index into the list.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].prototypeName, "bricks");
    EXPECT_EQ(read[0].outputs[0].id, 7u);
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
