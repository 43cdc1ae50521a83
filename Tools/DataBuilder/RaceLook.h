#pragma once

#include <string>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"

class Camera;
class DataBuilder;
class GameObject;
class Material;
class Mesh;
class Transform;

// What the race looks like: one lit shader of the data ("Orvane/Race Lit",
// Tintscript with GLSL ES 2.0 and 3.0 programs: the material's "_Color" lit
// by the main directional light and the ambient light, both sides of every
// face drawn, so flat pieces show from either side; on ES 3.0 it takes the
// sun's shadow and casts one), a material per paint,
// the meshes the race is drawn with, and the renderers, light, ambient light
// and camera set-up that show them. Everything is created in one file of the
// builder.
class RaceLook {
public:
    RaceLook(DataBuilder& builder, std::string fileName);

    // A material of the lit shader in that colour (one per name).
    Material* Paint(const char* name, const ColorRGBA& color);
    // A material for lines and trails: their vertex colours times the colour,
    // unlit (their vertices carry no normals).
    Material* Ribbon(const char* name, const ColorRGBA& color);
    // The same for trails, blended by the vertex colours' alpha over what is
    // drawn before it: after the opaque geometry, writing no depth.
    Material* Trail(const char* name, const ColorRGBA& color);

    // The unit cube around the origin.
    Mesh* Cube();
    // The road: a flat ribbon along the track's centre line, as wide as the
    // space between the walls, a little above the ground.
    Mesh* Road();
    // Every other piece of the track's walls (the first, third, ... when
    // `stripe` is 0, the others when it is 1): prisms on the pieces'
    // outlines, as tall as the walls, with their top, road and back faces
    // (the neighbouring pieces hide the ends).
    Mesh* Barriers(int stripe);
    // A flat square of side 1 in the xz plane from 0 to 1.
    Mesh* Square();
    // A wheel: a cylinder of diameter 1 and width 1 around the x axis.
    Mesh* Wheel();
    // A flag: a 1 x 1 grid in the xy plane from (0, 0), skinned to two bones
    // that split it at x = 0.5 (bind poses: bone 0 at the origin, bone 1 at
    // (0, 0.5, 0) of the mesh).
    Mesh* Flag();

    // What a model does with the sun's shadow: the standing pieces (cars,
    // barriers, the flag) cast it, the flat pieces on the ground receive it.
    // Nothing does both: a standing piece spares its pixels the shadow map's
    // lookup, and the ground has nothing to cast.
    enum class Shadow { Casts, Receives };
    // A mesh filter showing the mesh and a mesh renderer drawing it with the material.
    void AddModel(GameObject& gameObject, Mesh& mesh, Material& material, Shadow shadow = Shadow::Casts);
    // A skinned mesh renderer drawing the mesh with the material, deformed by the bones.
    void AddSkinnedModel(GameObject& gameObject, Mesh& mesh, Material& material,
                         const std::vector<Transform*>& bones);
    // A directional light, slightly warm, from above and to one side, that
    // casts hard shadows.
    void AddSun(GameObject& gameObject);
    // The quality level "Race", made current after the default ones: one
    // pixel light, the sun's hard shadows (one cascade, close fit, 40 m)
    // unless `shadows` is false, 4x multisampling unless `antiAliasing` is.
    void SetQuality(bool shadows, bool antiAliasing);
    // The sky: a skybox material of the render settings, from a pale horizon
    // to a deep blue zenith, with the sun's disc in the direction towards it.
    void AddSky(const Vector3f& towardsSun);
    // Clears to the sky (to sky blue where there is none) and sees 600 m far.
    static void SetUpCamera(Camera& camera);
    // The level's ambient light (the render settings of the file).
    void SetAmbient(const ColorRGBA& color);

    // The lit shader's Tintscript text.
    static std::string LitShaderText();
    // The ribbon shader's Tintscript text.
    static std::string RibbonShaderText();
    // The sky shader's Tintscript text.
    static std::string SkyShaderText();
    // The trail shader's Tintscript text.
    static std::string TrailShaderText();

private:
    Mesh* NewMesh(const char* name);
    static std::string RibbonShaderText(bool blended);
    // A material of the ribbon or trail shader, made in `shader` the first time.
    Material* RibbonMaterial(class Shader*& shader, const std::string& text, const char* fileName, const char* name,
                             const ColorRGBA& color);

    DataBuilder& m_Builder;
    std::string m_File;
    class Shader* m_Shader = nullptr;
    class Shader* m_RibbonShader = nullptr;
    class Shader* m_TrailShader = nullptr;
    Mesh* m_Cube = nullptr;
    Mesh* m_Road = nullptr;
    Mesh* m_Barriers[2] = {nullptr, nullptr};
    Mesh* m_Square = nullptr;
    Mesh* m_Wheel = nullptr;
    Mesh* m_Flag = nullptr;
};
