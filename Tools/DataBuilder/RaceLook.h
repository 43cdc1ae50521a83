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
class Texture2D;
class Transform;

namespace RaceTextures {
struct Image;
}

// What the race looks like: one lit shader of the data ("Orvane/Race Lit",
// Tintscript with GLSL ES 2.0 and 3.0 programs: the material's "_MainTex"
// (white without one) times its "_Color", lit by the main directional light
// and the ambient light, both sides of every face drawn, so flat pieces show
// from either side; on ES 3.0 it takes the sun's shadow and casts one), a
// material per paint, the textures and meshes the race is drawn with, and the
// renderers, light, ambient light and camera set-up that show them.
// Everything is created in one file of the builder.
class RaceLook {
public:
    RaceLook(DataBuilder& builder, std::string fileName);

    // A material of the lit shader in that colour (one per name), its
    // texture times the colour when it has one.
    Material* Paint(const char* name, const ColorRGBA& color, Texture2D* texture = nullptr);
    // A texture of the image, mipmapped and sampled trilinearly, with up to
    // that anisotropy where the device and the quality settings allow it;
    // repeating, or clamped to its edges.
    Texture2D* Texture(const char* name, const RaceTextures::Image& image, bool repeat, int32_t anisotropy = 1);
    // A material for lines and trails: their vertex colours times the colour,
    // unlit (their vertices carry no normals).
    Material* Ribbon(const char* name, const ColorRGBA& color);
    // The same for trails, blended by the vertex colours' alpha over what is
    // drawn before it: after the opaque geometry, writing no depth.
    Material* Trail(const char* name, const ColorRGBA& color);
    // The same for particles: each quad a soft disc of the colour.
    Material* Puff(const char* name, const ColorRGBA& color);
    // A shader of the race's file, stored as the text (the player builds it
    // for its own device when it loads), named fileName.
    class Shader* NewShader(const char* fileName, const std::string& text);
    // A material of the race's file named name, drawn by the shader.
    Material* NewMaterial(const char* name, class Shader* shader);

    // The unit cube around the origin.
    Mesh* Cube();
    // The road: a flat ribbon along the track's centre line, as wide as the
    // space between the walls, a little above the ground; its texture
    // coordinates are the ground's x and z over the asphalt's repeat.
    Mesh* Road();
    // The track's walls: prisms on the pieces' outlines, as tall as the
    // walls, with their top, road and back faces (the neighbouring pieces
    // hide the ends). The texture's u runs along each side's road edge, a
    // whole number of repeats a lap of about kBarrierStripes metres each; v
    // runs up the faces from the foot, the top face at the top.
    Mesh* Barriers();
    // The kerbs: flat strips along both edges of the road in each bend, a
    // little above it, kKerbWidth wide. u runs along each strip, a whole
    // number of repeats of about kKerbRepeat metres; v across it from the
    // road side.
    Mesh* Kerbs();
    // A car's hull: a box kHullSize big around the origin. Its texture's
    // middle (a number) shows on both sides, the back face and the bonnet
    // (the front part of the top, upright seen from behind the car); every
    // other face samples near the texture's corner (its paint).
    Mesh* CarBody();
    // A flat square of side 1 in the xz plane from 0 to 1, its texture
    // repeated `repeats` times along each side.
    Mesh* Square(float repeats);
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

    // The metres of one red and white repeat on the barriers and on the kerbs.
    static constexpr float kBarrierStripes = 4.0f;
    static constexpr float kKerbRepeat = 2.0f;
    static constexpr float kKerbWidth = 1.0f;
    // The hull's size along x, y and z.
    static constexpr float kHullSize[3] = {1.7f, 0.5f, 4.1f};

    // The lit shader's Tintscript text.
    static std::string LitShaderText();
    // The ribbon shader's Tintscript text.
    static std::string RibbonShaderText();
    // The sky shader's Tintscript text.
    static std::string SkyShaderText();
    // The trail shader's Tintscript text.
    static std::string TrailShaderText();
    // The particle puff shader's Tintscript text.
    static std::string PuffShaderText();

private:
    Mesh* NewMesh(const char* name);
    static std::string RibbonShaderText(bool blended);
    // An unlit shader of one pass: the programs with the channels bound,
    // blended over what is drawn before it (after the opaque geometry,
    // writing no depth) or opaque.
    static std::string UnlitShaderText(const char* name, bool blended, const char* channels,
                                       const std::string& programs);
    // A material of the ribbon or trail shader, made in `shader` the first time.
    Material* RibbonMaterial(class Shader*& shader, const std::string& text, const char* fileName, const char* name,
                             const ColorRGBA& color);

    DataBuilder& m_Builder;
    std::string m_File;
    class Shader* m_Shader = nullptr;
    class Shader* m_RibbonShader = nullptr;
    class Shader* m_TrailShader = nullptr;
    class Shader* m_PuffShader = nullptr;
    Mesh* m_Cube = nullptr;
    Mesh* m_Road = nullptr;
    Mesh* m_Barriers = nullptr;
    Mesh* m_Kerbs = nullptr;
    Mesh* m_CarBody = nullptr;
    Mesh* m_Square = nullptr;
    Mesh* m_Wheel = nullptr;
    Mesh* m_Flag = nullptr;
};
