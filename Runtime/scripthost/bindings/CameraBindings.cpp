// The script-callable functions behind the script-side Camera: its
// projection and target properties, its matrices, conversions between world,
// viewport and screen space, the main camera and the list of all cameras,
// rendering on demand, layer cull distances and copying settings.
#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/RenderTexture.h"

// Gives scripts access to a Camera's properties, matrices, space conversions and rendering, and to
// the set of all cameras. Instance functions resolve the wrapper through SelfCamera, and most then
// forward one call. Rects, matrices and colours pass through pointers to script-owned values,
// while converted points and rays are returned by value. Other objects handed in, such as
// textures, shaders or a camera to copy from, are looked up without the check, so null is possible
// and each function decides what it means. Listing all cameras goes through the current registry,
// which may be absent.
template <>
struct ScriptBindingClassID<Camera> {
    static constexpr ClassID value = ClassIDs::Camera;
};

namespace {

// The result is dereferenced without a null test, so the checked lookup is what protects the
// instance functions below.
Camera& SelfCamera(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Camera>(self); }

// May give null. set_targetTexture passes that on, while Internal_RenderToCubemapRT treats it as
// an error.
RenderTexture* RenderTextureOf(ScriptObject* wrapper)
{
    return static_cast<RenderTexture*>(ScriptWrapperToObject(wrapper, ClassIDs::RenderTexture));
}

// Booleans cross to the script side as int32_t, and this keeps them to exactly 0 or 1.
int32_t Bool(bool value) { return value ? 1 : 0; }

// ---- Projection ----

float Camera_get_fieldOfView(ScriptObject* self) { return SelfCamera(self).GetFieldOfView(); }
void Camera_set_fieldOfView(ScriptObject* self, float value) { SelfCamera(self).SetFieldOfView(value); }
float Camera_get_nearClipPlane(ScriptObject* self) { return SelfCamera(self).GetNear(); }
// Values go on as given; nothing here checks that the near plane lies in front of the far plane.
void Camera_set_nearClipPlane(ScriptObject* self, float value) { SelfCamera(self).SetNear(value); }
float Camera_get_farClipPlane(ScriptObject* self) { return SelfCamera(self).GetFar(); }
void Camera_set_farClipPlane(ScriptObject* self, float value) { SelfCamera(self).SetFar(value); }
float Camera_get_orthographicSize(ScriptObject* self) { return SelfCamera(self).GetOrthographicSize(); }
void Camera_set_orthographicSize(ScriptObject* self, float value) { SelfCamera(self).SetOrthographicSize(value); }
int32_t Camera_get_orthographic(ScriptObject* self) { return Bool(SelfCamera(self).GetOrthographic()); }
void Camera_set_orthographic(ScriptObject* self, int32_t value) { SelfCamera(self).SetOrthographic(value != 0); }
float Camera_get_aspect(ScriptObject* self) { return SelfCamera(self).GetAspect(); }
int32_t Camera_get_hdr(ScriptObject* self) { return Bool(SelfCamera(self).UsesHDR()); }
// The path is a plain integer on the script side and is not checked against the known paths here.
void Camera_set_renderingPath(ScriptObject* self, int32_t value) { SelfCamera(self).SetRenderingPath(value); }

// ---- Ordering, masks and clearing ----

float Camera_get_depth(ScriptObject* self) { return SelfCamera(self).GetDepth(); }
void Camera_set_depth(ScriptObject* self, float value) { SelfCamera(self).SetDepth(value); }
// The camera's mask is unsigned and the script's integer signed, but the cast keeps the bits: a
// mask with all 32 bits set reads as -1 in the script.
int32_t Camera_get_cullingMask(ScriptObject* self) { return static_cast<int32_t>(SelfCamera(self).GetCullingMask()); }
// The reverse cast restores the same bits, so -1 from a script selects all 32 layers. The event
// mask is converted in the same way.
void Camera_set_cullingMask(ScriptObject* self, int32_t value) { SelfCamera(self).SetCullingMask(static_cast<uint32_t>(value)); }
int32_t Camera_get_eventMask(ScriptObject* self) { return static_cast<int32_t>(SelfCamera(self).GetEventMask()); }
void Camera_set_eventMask(ScriptObject* self, int32_t value) { SelfCamera(self).SetEventMask(static_cast<uint32_t>(value)); }
int32_t Camera_get_clearFlags(ScriptObject* self) { return SelfCamera(self).GetClearFlags(); }
void Camera_set_clearFlags(ScriptObject* self, int32_t value) { SelfCamera(self).SetClearFlags(value); }
void Camera_INTERNAL_set_backgroundColor(ScriptObject* self, const ColorRGBA* value)
{
    // The colour is read through the pointer with no null test, so the script side has to pass the
    // address of a real value.
    SelfCamera(self).SetBackgroundColor(*value);
}
int32_t Camera_get_transparencySortMode(ScriptObject* self) { return SelfCamera(self).GetTransparencySortMode(); }
void Camera_set_transparencySortMode(ScriptObject* self, int32_t value) { SelfCamera(self).SetTransparencySortMode(value); }
int32_t Camera_get_depthTextureMode(ScriptObject* self) { return SelfCamera(self).GetDepthTextureMode(); }
void Camera_set_depthTextureMode(ScriptObject* self, int32_t value) { SelfCamera(self).SetDepthTextureMode(value); }

void Camera_set_layerCullDistances(ScriptObject* self, ScriptArray* distances)
{
    Camera& camera = SelfCamera(self);
    // The raise must not return, because the array's length is read right after it. The camera was
    // resolved first, so a bad camera is reported ahead of a bad array.
    if (distances == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
    // The length must match exactly because the setter gets a bare pointer and cannot know how
    // many floats follow: 31 or 33 elements both raise. The message spells the number out, so it
    // has to change along with kLayerCount.
    if (ScriptApi::ArrayLength(distances) != Camera::kLayerCount)
        ScriptApi::RaiseOrvaneException("%s", " Array needs to contain exactly 32 floats for layerCullDistances.");
    // The address of element 0 stands for the whole array, whose floats lie one after another.
    camera.SetLayerCullDistances(static_cast<const float*>(ScriptApi::ArrayElementAddress(distances, 0, sizeof(float))));
}

void Camera_set_layerCullSpherical(ScriptObject* self, int32_t value) { SelfCamera(self).SetLayerCullSpherical(value != 0); }

// ---- Target ----

void Camera_INTERNAL_get_rect(ScriptObject* self, Rectf* value) { *value = SelfCamera(self).GetNormalizedViewportRect(); }
// This rect is in normalized viewport units; the pixel rect has only a getter here, as it is
// computed.
void Camera_INTERNAL_set_rect(ScriptObject* self, const Rectf* value) { SelfCamera(self).SetNormalizedViewportRect(*value); }
void Camera_INTERNAL_get_pixelRect(ScriptObject* self, Rectf* value) { *value = SelfCamera(self).ComputePixelRect(); }
// Width and height each compute the whole pixel rect again, so a script that needs both does less
// work by reading pixelRect once.
float Camera_get_pixelWidth(ScriptObject* self) { return SelfCamera(self).ComputePixelRect().width; }
float Camera_get_pixelHeight(ScriptObject* self) { return SelfCamera(self).ComputePixelRect().height; }
ScriptObject* Camera_get_targetTexture(ScriptObject* self) { return ObjectToScriptWrapper(SelfCamera(self).GetTargetTexture()); }
void Camera_set_targetTexture(ScriptObject* self, ScriptObject* texture)
{
    Camera& camera = SelfCamera(self);
    // A null texture is not rejected here; it reaches SetTargetTexture as null.
    camera.SetTargetTexture(RenderTextureOf(texture));
}

// ---- Matrices ----

void Camera_INTERNAL_get_worldToCameraMatrix(ScriptObject* self, Matrix4x4f* value)
{
    *value = SelfCamera(self).ViewMatrix();
}
void Camera_INTERNAL_set_worldToCameraMatrix(ScriptObject* self, const Matrix4x4f* value)
{
    // The matrix is taken as given, with no check here that it can be inverted.
    SelfCamera(self).SetWorldToCameraMatrix(*value);
}
void Camera_INTERNAL_get_projectionMatrix(ScriptObject* self, Matrix4x4f* value)
{
    *value = SelfCamera(self).ProjectionMatrix();
}
void Camera_INTERNAL_set_projectionMatrix(ScriptObject* self, const Matrix4x4f* value)
{
    // Nothing here compares the matrix with the field of view or the clip planes, which have their
    // own setters.
    SelfCamera(self).SetProjectionMatrix(*value);
}

// ---- Conversions ----

Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptObject* self, const Vector3f* p)
{
    // The point is only read through its pointer; the result is a new value, so the script's input
    // stays unchanged. The other conversions work in the same way.
    return SelfCamera(self).WorldToScreenPoint(*p);
}
Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptObject* self, const Vector3f* p)
{
    return SelfCamera(self).WorldToViewportPoint(*p);
}
Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptObject* self, const Vector3f* p)
{
    return SelfCamera(self).ViewportToWorldPoint(*p);
}
Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptObject* self, const Vector3f* p)
{
    return SelfCamera(self).ScreenToWorldPoint(*p);
}
Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptObject* self, const Vector3f* p)
{
    return SelfCamera(self).ScreenToViewportPoint(*p);
}
// The ray comes back by value, so the layout of Camera::Ray must agree with the script's ray type.
Camera::Ray Camera_INTERNAL_CALL_ScreenPointToRay(ScriptObject* self, const Vector3f* p)
{
    return SelfCamera(self).ScreenPointToRay(*p);
}

// ---- All cameras ----

ScriptObject* Camera_get_main() { return ObjectToScriptWrapper(FindMainCamera()); }

int32_t Camera_get_allCamerasCount()
{
    // There may be no current registry; that counts as zero cameras and not as an error.
    const CameraRegistry* registry = CurrentCameraRegistry();
    return registry != nullptr ? registry->GetAllCameraCount() : 0;
}

// Writes the cameras of one list from `start` on and clears the elements
// after them; returns the index after the last camera written.
int WriteCameraList(ScriptArray* cameras, int length, const CameraRegistry* registry, CameraRegistry::CameraList list,
                    int start)
{
    // With 5 slots, 2 on-screen cameras and 1 off-screen one, the first pass fills 0 and 1, clears
    // 2 to 4 and returns 2. The second pass starts at 2, fills it, clears 3 and 4 and returns 3.
    int index = start;
    const int count = registry != nullptr ? registry->GetCameraCount(list) : 0;
    // Stops at the end of the list or of the array, whichever comes first, so no write goes past
    // the array whatever the caller checked.
    for (int i = 0; i < count && index < length; ++i, ++index)
        ScriptApi::SetArrayElementObject(cameras, index, ObjectToScriptWrapper(registry->GetCameraAt(list, i)));
    // Clearing the tail removes cameras left from an earlier use of the same array. Slots cleared
    // by the first pass may be filled again by the second.
    for (int rest = index; rest < length; ++rest)
        ScriptApi::SetArrayElementObject(cameras, rest, nullptr);
    // This index is both where the next list begins and, since the first list starts at 0, the
    // number of cameras written so far.
    return index;
}

// clang-format off
constexpr const char* kCamerasArrayTooSmall = "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.";
// clang-format on

int32_t Camera_GetAllCameras(ScriptArray* cameras)
{
    // Has to come before the length is read from the array.
    if (cameras == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
    const int length = ScriptApi::ArrayLength(cameras);
    // A larger array is fine and a smaller one raises: for 3 cameras, length 2 fails while 3 or 5
    // pass. The test runs before any write, so a rejected array keeps its contents.
    if (length < Camera_get_allCamerasCount())
        ScriptApi::RaiseArgumentException("%s", kCamerasArrayTooSmall);
    // The on-screen cameras first, then those drawing into textures.
    const CameraRegistry* registry = CurrentCameraRegistry();
    // This pass also clears all slots after its own cameras, so it must run first; run second from
    // index 0, it would wipe the off-screen entries.
    const int afterOnscreen = WriteCameraList(cameras, length, registry, CameraRegistry::kOnscreen, 0);
    // Starting at afterOnscreen leaves the first list in place, and the returned index is the
    // total number written.
    return WriteCameraList(cameras, length, registry, CameraRegistry::kOffscreen, afterOnscreen);
}

// ---- Rendering and copying ----

void Camera_RenderWithShader(ScriptObject* self, ScriptObject* shader, ScriptString* replacementTag)
{
    Camera& camera = SelfCamera(self);
    // The tag is kept in a local because the render call gets a raw pointer into it; the string
    // has to live until that call returns.
    const std::string tag = ScriptStringToUtf8(replacementTag);
    constexpr int kStandaloneRenderWithReplacement = 2;
    // The shader lookup may give null, which is passed on to StandaloneRender without a test here.
    camera.StandaloneRender(kStandaloneRenderWithReplacement, ScriptWrapperToObject<Shader>(shader), tag.c_str());
}

int32_t Camera_Internal_RenderToCubemapRT(ScriptObject* self, ScriptObject* cubemap, int32_t faceMask)
{
    Camera& camera = SelfCamera(self);
    // The target is looked up as a RenderTexture; whether it is set up as a cubemap is not tested
    // at this point.
    Object* texture = RenderTextureOf(cubemap);
    // A missing target is logged and reported as 0; nothing is raised, so the script has to look
    // at the return value.
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return 0;
    }
    // The face mask is passed on as given, and the camera's own success flag becomes the 0 or 1
    // result.
    return Bool(camera.RenderToCubemap(texture, faceMask));
}

void Camera_CopyFrom(ScriptObject* self, ScriptObject* other)
{
    Camera& camera = SelfCamera(self);
    const Camera* source = ScriptWrapperToObject<Camera>(other);
    // A missing source is logged and the call ends, leaving this camera's settings as they were.
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    camera.CopyFrom(*source);
}

}  // namespace

// Each line pairs a script-side name with one function; the two are written out separately, so a
// wrong pairing of functions would still compile.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_fieldOfView", &Camera_get_fieldOfView);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_fieldOfView", &Camera_set_fieldOfView);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_nearClipPlane", &Camera_get_nearClipPlane);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_nearClipPlane", &Camera_set_nearClipPlane);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_farClipPlane", &Camera_get_farClipPlane);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_farClipPlane", &Camera_set_farClipPlane);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_renderingPath", &Camera_set_renderingPath);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_hdr", &Camera_get_hdr);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_orthographicSize", &Camera_get_orthographicSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_orthographicSize", &Camera_set_orthographicSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_orthographic", &Camera_get_orthographic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_orthographic", &Camera_set_orthographic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_transparencySortMode", &Camera_get_transparencySortMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_transparencySortMode", &Camera_set_transparencySortMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_depth", &Camera_get_depth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_depth", &Camera_set_depth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_aspect", &Camera_get_aspect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_cullingMask", &Camera_get_cullingMask);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_cullingMask", &Camera_set_cullingMask);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_eventMask", &Camera_get_eventMask);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_eventMask", &Camera_set_eventMask);
// The INTERNAL_ names belong to functions that exchange structs through pointers, so their
// parameters must remain pointers on both sides.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_set_backgroundColor", &Camera_INTERNAL_set_backgroundColor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_get_rect", &Camera_INTERNAL_get_rect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_set_rect", &Camera_INTERNAL_set_rect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_get_pixelRect", &Camera_INTERNAL_get_pixelRect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_targetTexture", &Camera_get_targetTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_targetTexture", &Camera_set_targetTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_pixelWidth", &Camera_get_pixelWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_pixelHeight", &Camera_get_pixelHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_get_worldToCameraMatrix", &Camera_INTERNAL_get_worldToCameraMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_set_worldToCameraMatrix", &Camera_INTERNAL_set_worldToCameraMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_get_projectionMatrix", &Camera_INTERNAL_get_projectionMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_set_projectionMatrix", &Camera_INTERNAL_set_projectionMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_clearFlags", &Camera_get_clearFlags);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_clearFlags", &Camera_set_clearFlags);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", &Camera_INTERNAL_CALL_WorldToScreenPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
                       &Camera_INTERNAL_CALL_WorldToViewportPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
                       &Camera_INTERNAL_CALL_ViewportToWorldPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &Camera_INTERNAL_CALL_ScreenToWorldPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
                       &Camera_INTERNAL_CALL_ScreenToViewportPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &Camera_INTERNAL_CALL_ScreenPointToRay);
// The main camera, the count and the list are static on the script side: their functions take no
// camera wrapper.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_main", &Camera_get_main);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_allCamerasCount", &Camera_get_allCamerasCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::GetAllCameras", &Camera_GetAllCameras);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::RenderWithShader", &Camera_RenderWithShader);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::Internal_RenderToCubemapRT", &Camera_Internal_RenderToCubemapRT);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_layerCullDistances", &Camera_set_layerCullDistances);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_layerCullSpherical", &Camera_set_layerCullSpherical);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::CopyFrom", &Camera_CopyFrom);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::get_depthTextureMode", &Camera_get_depthTextureMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Camera::set_depthTextureMode", &Camera_set_depthTextureMode);
