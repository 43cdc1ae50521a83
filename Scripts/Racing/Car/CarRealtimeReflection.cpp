/*
 * Renders the car's surroundings into a cube map and hands that map to the materials of the car's
 * renderer. Start and LateUpdate differ only in the face mask they pass to UpdateCubemap, which
 * builds whatever is missing, refreshes the camera and then renders. The camera and the cube map
 * are made on first need and kept between frames, while OnDisable gives up the cube map alone.
 */
#include "Scripts/Racing/Car/CarRealtimeReflection.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Skybox.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

// Hidden, and neither saved nor unloaded with the scene.
constexpr int32_t kHideAndDontSave = 13;
constexpr int32_t kDepthBits = 16;
constexpr int32_t kFaceCount = 6;

}  // namespace

void CarRealtimeReflection::Start() { UpdateCubemap(kAllFaces); }

void CarRealtimeReflection::LateUpdate()
{
    if (get_enabled())
        UpdateCubemap(FaceMaskOfFrame(OrvaneEngine::Time::get_frameCount()));
}

void CarRealtimeReflection::OnDisable()
{
    // The texture's hide flags keep it from being unloaded with the scene, so it has to be
    // destroyed explicitly here.
    if (Exists(cubemap))
        DestroyImmediate(cubemap);
    cubemap = nullptr;
}

int32_t CarRealtimeReflection::FaceMaskOfFrame(int32_t frameCount) const
{
    // In frame 8 the remainder is 2, so the mask is 1 << 2 = 4 and face 2 alone is drawn; any six
    // successive frames cover the whole cube.
    return oneFacePerFrame ? 1 << (frameCount % kFaceCount) : kAllFaces;
}

void CarRealtimeReflection::UpdateCubemap(int32_t faceMask)
{
    if (!Exists(reflectionCamera))
        MakeCamera();
    // Repeated before every render, so a changed clip distance, layer mask, sky or anchor position
    // shows in the next image.
    SetUpCamera();
    if (!Exists(cubemap))
        MakeCubemap();
    reflectionCamera->RenderToCubemap(cubemap, faceMask);
}

void CarRealtimeReflection::MakeCamera()
{
    OrvaneEngine::GameObject* go = OrvaneEngine::GameObject::New(ScriptString::NewUtf8(kCameraObjectName));
    go->set_hideFlags(kHideAndDontSave);
    reflectionCamera = go->AddComponent<OrvaneEngine::Camera>();
}

void CarRealtimeReflection::SetUpCamera()
{
    OrvaneEngine::Camera* camera = reflectionCamera;
    camera->set_farClipPlane(farClip);
    // It renders only when asked to.
    camera->set_enabled(false);
    camera->set_cullingMask(cullingMask.value);
    OrvaneEngine::Transform* place = camera->get_transform();
    // The parent is set before the local position is copied below: the anchor's local position
    // means the same place only under the same parent.
    if (Exists(anchor))
        place->set_parent(anchor->get_transform()->get_parent());
    if (Exists(skyboxMaterial))
    {
        auto* sky = camera->GetComponent<OrvaneEngine::Skybox>();
        // Added once and then found again by GetComponent on later updates, so the camera does not
        // collect skyboxes.
        if (!Exists(sky))
            sky = camera->get_gameObject()->AddComponent<OrvaneEngine::Skybox>();
        sky->set_material(skyboxMaterial);
    }
    if (Exists(anchor))
        place->set_localPosition(anchor->get_transform()->get_localPosition());
}

void CarRealtimeReflection::MakeCubemap()
{
    auto* texture = OrvaneEngine::RenderTexture::New(cubemapSize, cubemapSize, kDepthBits);
    texture->set_isPowerOfTwo(true);
    texture->set_isCubemap(true);
    texture->set_hideFlags(kHideAndDontSave);
    cubemap = texture;
    Array<OrvaneEngine::Material*>* materials =
        Required(GetComponent<OrvaneEngine::Renderer>())->get_sharedMaterials();
    ScriptString* property = ScriptString::NewUtf8(kReflectionProperty);
    // Empty material slots and materials without the property are passed over.
    for (int32_t i = 0; i < materials->Count(); ++i)
        if (OrvaneEngine::Material* material = (*materials)[static_cast<uintptr_t>(i)];
            Exists(material) && material->HasProperty(property))
            material->SetTexture(property, texture);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarRealtimeReflection, OrvaneEngine::ScriptBehaviour, FIELD(cubemapSize),
                    FIELD(oneFacePerFrame), FIELD(anchor), FIELD(cullingMask), FIELD(farClip), FIELD(skyboxMaterial),
                    FIELD(reflectionCamera, System::NonSerializedAttribute),
                    FIELD(cubemap, System::NonSerializedAttribute), METHOD(Start), METHOD(LateUpdate),
                    METHOD(OnDisable), METHOD(UpdateCubemap), METHOD(FaceMaskOfFrame));
