#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace FrontEnd {

// A mirror image for flat reflective surfaces (wet roads, water, showroom
// floors): every frame, after the updates, it picks the visible candidate
// surface nearest to the main camera, renders the scene mirrored in that
// surface's plane from a hidden camera into a render texture, and hands the
// texture to its materials under textureProperty. The hidden camera's
// oblique projection has the surface plane as its near plane, so nothing
// below the surface reaches the reflection. Only the objects whose shader
// carries the kReplacementTag tag are drawn, with the replacement shader's
// subshader of the same tag value.
//
// The hidden camera and its render texture (half the main camera's pixels,
// three quarters with highQuality) are made once and kept; the object is
// found again by name when the component is made anew. No allocation per
// frame. A camera without pixels is skipped for the frame. Disabling puts
// the materials' own textures back.
//
// A surface entry that is unset or has no renderer switches the component
// off with one "System"."NullReferenceException" naming the object. Main
// thread only.
class SurfaceReflection : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;

    // The materials' texture property the reflection goes to by default.
    static constexpr const char* kTextureProperty = "_ReflectionTex";
    // The replacement tag of the reflection render, also the middle of the
    // hidden camera's object name (<this object> + tag + <camera's object>).
    static constexpr const char* kReplacementTag = "Reflection";
    // Logged at plain level, followed by the hidden camera's object name,
    // when the camera is made.
    static constexpr const char* kCameraCreatedText = "SurfaceReflection: reflection camera ";
    // The render texture's formats: the preferred one and the default.
    static constexpr int32_t kPreferredFormat = 4;
    static constexpr int32_t kDefaultFormat = 7;

    Array<OrvaneEngine::Transform*>* surfaces = nullptr;
    OrvaneEngine::LayerMask reflectionMask;
    Array<OrvaneEngine::Material*>* materials = nullptr;
    OrvaneEngine::Transform* currentSurface = nullptr;
    OrvaneEngine::Shader* replacementShader = nullptr;
    bool highQuality = false;
    OrvaneEngine::Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    ScriptString* textureProperty = ScriptString::NewUtf8(kTextureProperty);
    float clipPlaneOffset = 0.07f;
    OrvaneEngine::Vector3 oldPosition;
    OrvaneEngine::Camera* reflectionCamera = nullptr;
    // The cameras rendered for since the last clear (once a frame).
    List<OrvaneEngine::Camera*>* helperCameras = nullptr;
    Array<OrvaneEngine::Texture*>* savedTextures = nullptr;

    void Start();
    void UpdateNearestSurface();
    void RestoreTextures();
    void SurfaceBeingRendered(OrvaneEngine::Transform* surface, OrvaneEngine::Camera* cam);
    void UseHighQuality() { highQuality = true; }

    // ---- Engine messages ----
    void LateUpdate() { UpdateNearestSurface(); }
    void OnDisable() { RestoreTextures(); }

    // ---- The mirror's mathematics ----
    // The reflection about the plane (n, d): I - 2nn^T, translation -2dn.
    static OrvaneEngine::Matrix4x4 CalculateReflectionMatrix(OrvaneEngine::Vector4 plane);
    // The projection with its near plane replaced by the camera-space clip
    // plane (oblique near-plane clipping).
    static OrvaneEngine::Matrix4x4 CalculateObliqueMatrix(OrvaneEngine::Matrix4x4 projection,
                                                          OrvaneEngine::Vector4 clipPlane);
    // 1 above 0, -1 below, 0 for 0.
    static float Sign(float a);
    // The plane through pos (moved clipPlaneOffset along normal) in the
    // camera's space, its normal turned to sideSign.
    OrvaneEngine::Vector4 CameraSpacePlane(OrvaneEngine::Camera* camera, OrvaneEngine::Vector3 pos,
                                           OrvaneEngine::Vector3 normal, float sideSign);

    // ---- Steps of a render ----
    void RenderHelpCameras(OrvaneEngine::Camera* cam);
    OrvaneEngine::Camera* CreateReflectionCameraFor(OrvaneEngine::Camera* cam);
    void SetStandardCameraParameter(OrvaneEngine::Camera* camera);
    OrvaneEngine::RenderTexture* CreateTextureFor(OrvaneEngine::Camera* cam);
    void RenderReflectionFor(OrvaneEngine::Camera* cam, OrvaneEngine::Camera* reflectCam);
    static void SaneCameraSettings(OrvaneEngine::Camera* camera);

private:
    ORVANE_SCRIPT_ACCESS;

    static constexpr int32_t kClearToColour = 2;
    static constexpr int32_t kForwardPath = 1;
    static constexpr int32_t kDepthBits = 24;
    static constexpr int32_t kDontSave = 4;

    static bool Live(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

    // The texture's share of the camera's pixels.
    float TextureScale() const { return highQuality ? 0.75f : 0.5f; }
    // The surface at index i; an unset one or one without renderer switches
    // the component off and raises.
    OrvaneEngine::Transform* SurfaceAt(int32_t i);
    // Every material's texture property set to the texture.
    void SetMaterialTextures(OrvaneEngine::Texture* texture);

    // The replacement tag as a script string, made on first use.
    ScriptString* tagText = nullptr;
};

}  // namespace FrontEnd
