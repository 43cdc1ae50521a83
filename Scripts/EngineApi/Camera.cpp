/*
 * Forwards camera properties and operations to the engine, keeping no camera state on the C++ side
 * here. Each engine call goes through a function-local static ScriptCallable that is built from a
 * signature string on first use and then reused. Scalars and object pointers are passed directly,
 * booleans travel as int32_t, and colours, rectangles and matrices go through INTERNAL_ methods
 * that take a pointer. The public methods around those supply the local storage. Point conversions
 * pass the position by pointer and get their result back by value.
 */
#include "Scripts/EngineApi/Camera.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

float Camera::get_fieldOfView()
{
    // The string selects the engine function, and the template gives the C++ types used to call
    // it, so the two must be changed together. The camera itself is the first C++ argument but
    // does not appear in the string of an instance method.
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_fieldOfView()");
    return call(this);
}

void Camera::set_fieldOfView(float value)
{
    static ScriptCallable<void(Camera*, float)> call("OrvaneEngine.Camera::set_fieldOfView(System.Single)");
    call(this, value);
}

// Goes through the normal setter, so both names reach the same engine function.
void Camera::set_fieldOfViewAlias(float value) { set_fieldOfView(value); }

float Camera::get_nearClipPlane()
{
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_nearClipPlane()");
    return call(this);
}

void Camera::set_nearClipPlane(float value)
{
    // The value is handed on as given; no range check or comparison with the far plane happens on
    // this side.
    static ScriptCallable<void(Camera*, float)> call("OrvaneEngine.Camera::set_nearClipPlane(System.Single)");
    call(this, value);
}

float Camera::get_farClipPlane()
{
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_farClipPlane()");
    return call(this);
}

void Camera::set_farClipPlane(float value)
{
    static ScriptCallable<void(Camera*, float)> call("OrvaneEngine.Camera::set_farClipPlane(System.Single)");
    call(this, value);
}

float Camera::get_orthographicSize()
{
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_orthographicSize()");
    return call(this);
}

void Camera::set_orthographicSize(float value)
{
    static ScriptCallable<void(Camera*, float)> call("OrvaneEngine.Camera::set_orthographicSize(System.Single)");
    call(this, value);
}

bool Camera::get_orthographic()
{
    // The boolean comes back as an int32_t, and any nonzero value counts as true.
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_orthographic()");
    return call(this) != 0;
}

void Camera::set_orthographic(bool value)
{
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_orthographic(System.Boolean)");
    // Sends exactly 1 or 0, matching the int32_t that stands for System.Boolean in the template.
    call(this, value ? 1 : 0);
}

// Shares the getter above, including its conversion from int32_t.
bool Camera::get_orthographicAlias() { return get_orthographic(); }

float Camera::get_aspect()
{
    // The signature string carries no return type, so the float in the template is the one place
    // that states it.
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_aspect()");
    return call(this);
}

bool Camera::get_hdr()
{
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_hdr()");
    return call(this) != 0;
}

void Camera::set_renderingPath(int32_t value)
{
    // The enum is named in the signature but travels as its int32_t number, which is not checked
    // against the enum's values here.
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_renderingPath(OrvaneEngine.RenderingPath)");
    call(this, value);
}

float Camera::get_depth()
{
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_depth()");
    return call(this);
}

void Camera::set_depth(float value)
{
    static ScriptCallable<void(Camera*, float)> call("OrvaneEngine.Camera::set_depth(System.Single)");
    call(this, value);
}

int32_t Camera::get_cullingMask()
{
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_cullingMask()");
    return call(this);
}

void Camera::set_cullingMask(int32_t value)
{
    // The mask is passed bit for bit. As a signed number, a mask with its top bit set is negative,
    // and -1 has all 32 bits set.
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_cullingMask(System.Int32)");
    call(this, value);
}

int32_t Camera::get_eventMask()
{
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_eventMask()");
    return call(this);
}

void Camera::set_eventMask(int32_t value)
{
    // Separate from the culling mask: setting one here does not touch the other.
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_eventMask(System.Int32)");
    call(this, value);
}

int32_t Camera::get_clearFlags()
{
    // Returns the enum's number; a caller compares it with the CameraClearFlags values.
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_clearFlags()");
    return call(this);
}

void Camera::set_clearFlags(int32_t value)
{
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_clearFlags(OrvaneEngine.CameraClearFlags)");
    call(this, value);
}

void Camera::INTERNAL_set_backgroundColor(Color* value)
{
    // Color& in the signature is a pointer here, so the colour must stay alive until the call
    // returns.
    static ScriptCallable<void(Camera*, Color*)> call("OrvaneEngine.Camera::INTERNAL_set_backgroundColor(OrvaneEngine.Color&)");
    call(this, value);
}

// The parameter is already a copy, so its address is valid for the whole call and the caller's
// colour cannot be changed through it.
void Camera::set_backgroundColor(Color value) { INTERNAL_set_backgroundColor(&value); }

int32_t Camera::get_transparencySortMode()
{
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_transparencySortMode()");
    return call(this);
}

void Camera::set_transparencySortMode(int32_t value)
{
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_transparencySortMode(OrvaneEngine.TransparencySortMode)");
    call(this, value);
}

int32_t Camera::get_depthTextureMode()
{
    static ScriptCallable<int32_t(Camera*)> call("OrvaneEngine.Camera::get_depthTextureMode()");
    return call(this);
}

void Camera::set_depthTextureMode(int32_t value)
{
    // Passed as a plain number, so a caller that wants to keep bits already set must read the
    // current value and combine them itself.
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_depthTextureMode(OrvaneEngine.DepthTextureMode)");
    call(this, value);
}

void Camera::set_layerCullDistances(ScriptArray* value)
{
    // ScriptArray does not show its element type, but the signature asks for System.Single[].
    // Neither the element type nor the length is checked here, so the caller must pass a float
    // array.
    static ScriptCallable<void(Camera*, ScriptArray*)> call("OrvaneEngine.Camera::set_layerCullDistances(System.Single[])");
    call(this, value);
}

void Camera::set_layerCullSpherical(bool value)
{
    static ScriptCallable<void(Camera*, int32_t)> call("OrvaneEngine.Camera::set_layerCullSpherical(System.Boolean)");
    call(this, value ? 1 : 0);
}

void Camera::INTERNAL_get_rect(Rect* value)
{
    // The engine writes its answer through the pointer, which must refer to a real Rect.
    static ScriptCallable<void(Camera*, Rect*)> call("OrvaneEngine.Camera::INTERNAL_get_rect(OrvaneEngine.Rect&)");
    call(this, value);
}

Rect Camera::get_rect()
{
    // Local storage for the engine to fill; it is returned by value, so changing the result does
    // not change the camera until set_rect is called.
    Rect value;
    INTERNAL_get_rect(&value);
    return value;
}

void Camera::INTERNAL_set_rect(Rect* value)
{
    static ScriptCallable<void(Camera*, Rect*)> call("OrvaneEngine.Camera::INTERNAL_set_rect(OrvaneEngine.Rect&)");
    call(this, value);
}

// Passes the address of the by-value parameter, the mirror image of the getter.
void Camera::set_rect(Rect value) { INTERNAL_set_rect(&value); }

void Camera::INTERNAL_get_pixelRect(Rect* value)
{
    static ScriptCallable<void(Camera*, Rect*)> call("OrvaneEngine.Camera::INTERNAL_get_pixelRect(OrvaneEngine.Rect&)");
    call(this, value);
}

Rect Camera::get_pixelRect()
{
    Rect value;
    // Asks the engine for the pixel rectangle instead of computing it from get_rect.
    INTERNAL_get_pixelRect(&value);
    return value;
}

float Camera::get_pixelWidth()
{
    // The width is declared as a float, not an integer, so a caller that needs whole pixels has to
    // convert it.
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_pixelWidth()");
    return call(this);
}

float Camera::get_pixelHeight()
{
    static ScriptCallable<float(Camera*)> call("OrvaneEngine.Camera::get_pixelHeight()");
    return call(this);
}

RenderTexture* Camera::get_targetTexture()
{
    static ScriptCallable<RenderTexture*(Camera*)> call("OrvaneEngine.Camera::get_targetTexture()");
    return call(this);
}

void Camera::set_targetTexture(RenderTexture* value)
{
    // The pointer is passed on unchanged, null included.
    static ScriptCallable<void(Camera*, RenderTexture*)> call("OrvaneEngine.Camera::set_targetTexture(OrvaneEngine.RenderTexture)");
    call(this, value);
}

void Camera::INTERNAL_get_worldToCameraMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Camera*, Matrix4x4*)> call("OrvaneEngine.Camera::INTERNAL_get_worldToCameraMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    Matrix4x4 value;
    // A matrix is read like a rectangle: the engine fills the local, and the caller gets a copy.
    INTERNAL_get_worldToCameraMatrix(&value);
    return value;
}

void Camera::INTERNAL_set_worldToCameraMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Camera*, Matrix4x4*)> call("OrvaneEngine.Camera::INTERNAL_set_worldToCameraMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

// Replaces the whole matrix. To change a few elements, read it, edit the copy and set it again.
void Camera::set_worldToCameraMatrix(Matrix4x4 value) { INTERNAL_set_worldToCameraMatrix(&value); }

void Camera::INTERNAL_get_projectionMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Camera*, Matrix4x4*)> call("OrvaneEngine.Camera::INTERNAL_get_projectionMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value;
    // Must run before the return, since the local holds the engine's matrix only after this call.
    INTERNAL_get_projectionMatrix(&value);
    return value;
}

void Camera::INTERNAL_set_projectionMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Camera*, Matrix4x4*)> call("OrvaneEngine.Camera::INTERNAL_set_projectionMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

// The engine receives a pointer to this copy, not to the caller's matrix.
void Camera::set_projectionMatrix(Matrix4x4 value) { INTERNAL_set_projectionMatrix(&value); }

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    // Calls the INTERNAL_CALL_ function directly. Its signature lists the camera as an explicit
    // first parameter, unlike the instance methods above, and the Vector3 result is returned by
    // value instead of through a pointer.
    static ScriptCallable<Vector3(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    static ScriptCallable<Vector3(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    // The position is this method's own copy, so the vector the caller passed in stays as it was.
    static ScriptCallable<Vector3(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    // The reverse direction of WorldToScreenPoint, with the same argument layout; only the
    // function name in the string differs.
    static ScriptCallable<Vector3(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    static ScriptCallable<Vector3(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    // The same layout as the point conversions, but the template returns a Ray, which the string
    // does not reveal.
    static ScriptCallable<Ray(Camera*, Vector3*)> call(
        "OrvaneEngine.Camera::INTERNAL_CALL_ScreenPointToRay(OrvaneEngine.Camera,OrvaneEngine.Vector3&)");
    return call(this, &position);
}

Camera* Camera::get_main()
{
    // A static engine call: no camera is passed, and the pointer that comes back is returned
    // without a null check, so callers should make their own.
    static ScriptCallable<Camera*()> call("OrvaneEngine.Camera::get_main()");
    return call();
}

int32_t Camera::get_allCamerasCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Camera::get_allCamerasCount()");
    return call();
}

int32_t Camera::GetAllCameras(ScriptArray* cameras)
{
    // The caller supplies the array, which the signature requires to be a Camera[]; nothing here
    // checks its type or compares its length with get_allCamerasCount.
    static ScriptCallable<int32_t(ScriptArray*)> call("OrvaneEngine.Camera::GetAllCameras(OrvaneEngine.Camera[])");
    return call(cameras);
}

void Camera::RenderWithShader(Shader* shader, ScriptString* replacementTag)
{
    // The shader and tag follow the camera in the C++ call, while the string lists just those two.
    static ScriptCallable<void(Camera*, Shader*, ScriptString*)> call(
        "OrvaneEngine.Camera::RenderWithShader(OrvaneEngine.Shader,System.String)");
    call(this, shader, replacementTag);
}

bool Camera::RenderToCubemap(RenderTexture* cubemap, int32_t faceMask)
{
    // The engine function has a different name from this method, so searching for RenderToCubemap
    // alone will not find the binding. Its int32_t result becomes a bool, with nonzero meaning
    // true.
    static ScriptCallable<int32_t(Camera*, RenderTexture*, int32_t)> call(
        "OrvaneEngine.Camera::Internal_RenderToCubemapRT(OrvaneEngine.RenderTexture,System.Int32)");
    return call(this, cubemap, faceMask) != 0;
}

void Camera::CopyFrom(Camera* other)
{
    // The order matters: the receiver comes first and the camera named as the source second.
    static ScriptCallable<void(Camera*, Camera*)> call("OrvaneEngine.Camera::CopyFrom(OrvaneEngine.Camera)");
    call(this, other);
}

}  // namespace OrvaneEngine

// Registers Camera with Behaviour as its base and lists no fields or methods.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Camera, OrvaneEngine::Behaviour);
