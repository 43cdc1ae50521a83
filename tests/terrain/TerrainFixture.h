#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/geometry/mesh/MeshSceneTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/shading/ShaderBuildFixture.h"
#include "tests/terrain/TerrainHostStub.h"

// A scene runtime with the engine's own mesh filter on the null device with a shader name map, and makers of
// the shaders, materials, meshes, prefabs and textures the terrain databases
// are fed with; every object left at the end is destroyed.
class TerrainFixture : public ShaderBuildTest {
protected:
    TerrainFixture() { StartMeshSceneRuntime(); }
    ~TerrainFixture() override
    {
        SetManagerSlot(kScriptMapperSlot, nullptr);
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    // A shader built from the text, listed in the name map under name.
    Shader* AddShader(const char* name, const char* text)
    {
        if (mapper == nullptr) {
            mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
            SetManagerSlot(kScriptMapperSlot, mapper);
        }
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        ConsoleCapture quiet;
        shader->SetScriptText(text);
        mapper->AddShader(shader, name);
        return shader;
    }
    // A triangle fan of count vertices spanning x and y of -1 … 1 (a plane
    // in z = 0), with or without normals and colours.
    static Mesh* MakeMesh(int count, bool normals, bool colors)
    {
        Mesh* mesh = CreateMeshObject(4, MemoryLabel::BaseObject);
        std::vector<Vector3f> vertices;
        std::vector<Vector2f> uvs;
        for (int i = 0; i < count; ++i) {
            vertices.emplace_back(i % 2 == 0 ? -1.0f : 1.0f, i < 2 ? -1.0f : 1.0f, 0.0f);
            uvs.emplace_back(i % 2 == 0 ? 0.0f : 1.0f, i < 2 ? 0.0f : 1.0f);
        }
        mesh->SetVertices(vertices.data(), uint32_t(count));
        mesh->SetUV(0, uvs.data(), uint32_t(count));
        if (normals) {
            const std::vector<Vector3f> n(size_t(count), Vector3f(0, 0, -1));
            mesh->SetNormals(n.data(), uint32_t(count));
        }
        if (colors) {
            const std::vector<ColorRGBA32> c(size_t(count), ColorRGBA32(10, 20, 30, 40));
            mesh->SetColors32(c.data(), uint32_t(count));
        }
        std::vector<uint16_t> triangles;
        for (int i = 1; i + 1 < count; ++i)
            triangles.insert(triangles.end(), {0, uint16_t(i), uint16_t(i + 1)});
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        mesh->RecomputeBounds();
        return mesh;
    }
    // A game object with a mesh filter of the mesh and a mesh renderer of the
    // materials.
    static GameObject* MakePrefab(const char* name, Mesh* mesh, const std::vector<Material*>& materials)
    {
        GameObject* go = CreateGameObjectWithTransform(name);
        auto* filter = static_cast<MeshFilter*>(AddComponentByName(*go, "MeshFilter"));
        filter->SetMesh(mesh);
        auto* renderer = static_cast<Renderer*>(AddComponentByName(*go, "MeshRenderer"));
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterialAt(int(i), PPtr<Material>(materials[i]));
        return go;
    }
    // A readable ARGB32 texture of one colour, with mip maps when asked.
    static Texture2D* MakeTexture(int width, int height, ColorRGBA32 color, bool mipMaps = false)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        texture->Reset();
        texture->OnAwake(4);
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::ARGB32, mipMaps ? kTextureOptionMipMaps : 0));
        uint8_t* pixels = texture->GetWritableImageData();
        for (int i = 0; i < texture->GetCompleteImageSize(); i += 4) {
            pixels[i] = color.Alpha();
            pixels[i + 1] = color.Red();
            pixels[i + 2] = color.Green();
            pixels[i + 3] = color.Blue();
        }
        return texture;
    }
    // The texts of the logged entries of the type, in order.
    static std::vector<std::string> Logged(LogType type)
    {
        std::vector<std::string> texts;
        for (const LogCapture::Entry& entry : LogCapture::Entries())
            if (entry.type == type)
                texts.push_back(entry.message);
        return texts;
    }

    TerrainHostStub host;
    ScriptMapper* mapper = nullptr;
};
