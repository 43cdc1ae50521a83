/*
 * Connects a texture to the platform's camera capture through a heap-allocated record that the
 * capture interface gets at creation. Play creates the capture when there is none and starts it;
 * Update then consumes the record's frameReady flag and takes over the frame size, and
 * GetImageBuffer copies pixels only on request. m_IsCreated is true only while the record exists
 * with a non-null controller, so the methods test it before they touch m_Capture. Stop tears
 * everything down, and a later Play builds a new capture.
 */
#include "Runtime/sound/WebCamTexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/metal/MetalTextures.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/sound/CameraCaptureInterface.h"
#include "Runtime/sound/CameraCaptureRecord.h"

namespace {

bool DeviceIsMetal()
{
    // Without a current device both this and the OpenGL ES test answer false, so the steps
    // particular to a renderer are skipped.
    const GfxDevice* device = CurrentGfxDevice();
    return device != nullptr && device->GetRenderer() == GfxRenderer::Metal;
}

bool DeviceIsOpenGLES()
{
    const GfxDevice* device = CurrentGfxDevice();
    return device != nullptr &&
           (device->GetRenderer() == GfxRenderer::OpenGLES20 || device->GetRenderer() == GfxRenderer::OpenGLES30);
}

}  // namespace

WebCamTexture::WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    if (m_IsCreated)
        Stop();
    delete m_Capture;
    m_Capture = nullptr;
    FreeImageBuffer();
}

bool WebCamTexture::ReleaseMainThreadResources()
{
    if (m_IsCreated)
        Stop();
    return BaseWebCamTexture::ReleaseMainThreadResources();
}

ClassID WebCamTexture::GetClassID() const
{
    return ClassIDs::WebCamTexture;
}

// ---- Devices ----

std::string WebCamTexture::MakeUniqueDeviceName(const std::string& name, const std::vector<WebCamDeviceInfo>& list)
{
    const auto listed = [&](const std::string& candidate) {
        return std::any_of(list.begin(), list.end(), [&](const WebCamDeviceInfo& d) { return d.name == candidate; });
    };
    std::string unique = name;
    // The suffixes pile up on the same string, so each candidate is longer than the last and the
    // loop must end on a finite list.
    for (int number = 1; listed(unique); ++number)
        unique += " " + std::to_string(number);
    return unique;
}

std::vector<WebCamDeviceInfo> WebCamTexture::EnumerateDevices()
{
    std::vector<WebCamDeviceInfo> devices;
    ICameraCapture* capture = CameraCaptureInterface();
    if (capture == nullptr)
        return devices;
    // The callback captures nothing, so the list travels as the context pointer. Each name is made
    // unique against the cameras already added, so the first of two equal names keeps its plain
    // form.
    capture->EnumerateCaptureDevices(
        [](void* context, const char* name, bool isFrontFacing) {
            auto& list = *static_cast<std::vector<WebCamDeviceInfo>*>(context);
            list.push_back({MakeUniqueDeviceName(name != nullptr ? name : "", list), isFrontFacing});
        },
        &devices);
    return devices;
}

int WebCamTexture::FindWebCamDevice(const std::string& name)
{
    const std::vector<WebCamDeviceInfo> devices = EnumerateDevices();
    // An empty name asks for the default camera, index 0. The error here is about having no camera
    // at all, not about a name that was not found.
    if (name.empty()) {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications (like Skype).");
        return -1;
    }
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const WebCamDeviceInfo& device) { return device.name == name; });
    if (found != devices.end())
        return static_cast<int>(found - devices.begin());
    ErrorString(("Cannot find webcam device " + name + ".").c_str());
    return -1;
}

ScriptArray* WebCamTexture::DevicesAsScriptArray(ScriptClass* webCamDevice)
{
    if (webCamDevice == nullptr)
        return nullptr;
    const std::vector<WebCamDeviceInfo> devices = EnumerateDevices();
    // The same element size is used to create the array and to step through it, so the addresses
    // below follow the script class's layout.
    const int elementSize = ScriptApi::ClassArrayElementSize(webCamDevice);
    ScriptArray* array = ScriptApi::NewArray(webCamDevice, elementSize, static_cast<intptr_t>(devices.size()));
    for (size_t i = 0; i < devices.size(); ++i) {
        auto* element =
            static_cast<ScriptWebCamDevice*>(ScriptApi::ArrayElementAddress(array, static_cast<int>(i), elementSize));
        element->name = ScriptApi::NewStringUtf8(devices[i].name.c_str());
        element->flags = devices[i].isFrontFacing ? 1 : 0;
    }
    return array;
}

// ---- Capture ----

bool WebCamTexture::CreateCapture()
{
    SetCPUUploadMode(false);
    const int index = FindWebCamDevice(GetDeviceName());
    if (index < 0)
        return false;
    ICameraCapture* capture = CameraCaptureInterface();
    auto* record = new CameraCaptureRecord;
    const float fps = GetRequestedFPS();
    // Converting a float outside int's range is undefined, so NaN, infinities and magnitudes from
    // 2147483520 up (the largest float below 2^31) become 0. A normal rate is truncated: 29.97
    // gives 29.
    const int frameRate = std::isfinite(fps) && std::fabs(fps) < 2147483520.0f ? static_cast<int>(fps) : 0;
    record->controller = capture != nullptr ? capture->InitCameraCapture(index, GetRequestedWidth(),
                                                                         GetRequestedHeight(), frameRate, record)
                                            : nullptr;
    record->textureID = GetTextureID();
    m_Capture = record;
    m_IsCreated = record->controller != nullptr;
    if (!m_IsCreated) {
        // With m_IsCreated false, Stop makes no device or capture call and just frees the record
        // and resets the state. The next Play can then try again.
        Stop();
        return false;
    }
    if (DeviceIsMetal())
        MetalSetPlaceholderTexture(GetTextureID());
    return true;
}

void WebCamTexture::Play()
{
    // A paused texture is still created, so it skips this and restarts the same controller.
    if (!m_IsCreated)
        CreateCapture();
    if (m_IsCreated)
        if (ICameraCapture* capture = CameraCaptureInterface())
            capture->StartCameraCapture(m_Capture->controller);
    SetPlaying(true);
}

void WebCamTexture::Pause()
{
    if (m_IsCreated)
        if (ICameraCapture* capture = CameraCaptureInterface())
            capture->PauseCameraCapture(m_Capture->controller);
    SetPlaying(false);
}

void WebCamTexture::Stop()
{
    if (m_IsCreated) {
        // The id lets go of the camera's texture before the capture frees it.
        if (GfxDevice* device = CurrentGfxDevice())
            device->SetExternalTextureNative(GetTextureID(), 0);
        // The capture was given the record's address when it was created, so it has to be stopped
        // before the record is deleted below.
        if (ICameraCapture* capture = CameraCaptureInterface())
            capture->StopCameraCapture(m_Capture->controller);
    }
    delete m_Capture;
    m_Capture = nullptr;
    m_IsCreated = false;
    FreeImageBuffer();
    SetPlaying(false);
}

void WebCamTexture::Update()
{
    // m_Capture is null when nothing is created, so the order of the two tests matters. Without a
    // new frame the sizes and the updated flag stay as they are.
    if (!m_IsCreated || m_Capture->frameReady == 0)
        return;
    int width = 0, height = 0;
    if (ICameraCapture* capture = CameraCaptureInterface())
        capture->CameraCaptureFrameSize(m_Capture->controller, &width, &height);
    SetVideoSize(width, height);
    // Only a texture that has no padded size yet gets one here, normally on its first frame. Later
    // frames change the video size alone.
    if (GetPaddedWidth() == 0 && GetPaddedHeight() == 0)
        SetTextureAndPaddedSize(width, height);
    if (DeviceIsOpenGLES())
        ApplyVideoSamplerState();
    SetUpdatedThisFrame(true);
    // Marks the frame as taken, so the next Update returns early until the flag is set again.
    m_Capture->frameReady = 0;
}

uint8_t* WebCamTexture::GetImageBuffer()
{
    ICameraCapture* capture = CameraCaptureInterface();
    // Once pixelsRead is set, the buffer already holds this frame and is returned without another
    // read from the camera.
    if (!m_IsCreated || capture == nullptr || m_Capture->pixelsRead != 0)
        return BaseVideoTexture::GetImageBuffer();
    int width = 0, height = 0;
    capture->CameraCaptureFrameSize(m_Capture->controller, &width, &height);
    if (width <= 0 || height <= 0)
        return BaseVideoTexture::GetImageBuffer();
    uint8_t* buffer = BaseVideoTexture::GetImageBuffer();
    // A buffer of another size cannot be reused: after a change from 640x480 to 1280x720, the read
    // below would write past its end.
    if (buffer == nullptr || GetTextureWidth() != width || GetTextureHeight() != height) {
        SetTextureAndPaddedSize(width, height);
        buffer = AllocateImageBuffer(width, height);
        if (buffer == nullptr)
            return nullptr;
    }
    capture->CameraCaptureReadToMemory(m_Capture->controller, buffer, width, height);
    // Set only after a completed read, so an early return above leaves the next call free to try
    // again.
    m_Capture->pixelsRead = 1;
    return buffer;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    ICameraCapture* capture = CameraCaptureInterface();
    // Without a capture the angle is 0, and the mirrored query below likewise answers false.
    return m_IsCreated && capture != nullptr ? capture->CameraCaptureVideoRotationDeg(m_Capture->controller) : 0;
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    ICameraCapture* capture = CameraCaptureInterface();
    return m_IsCreated && capture != nullptr && capture->CameraCaptureFrameFlipped(m_Capture->controller);
}

bool WebCamTexture::SetReadable(bool /*readable*/)
{
    if (IsPlaying()) {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    // Texture caches are always available here: a texture may become
    // unreadable at any time.
    return true;
}

void DeclareWebCamTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::WebCamTexture, ClassIDs::Texture, WebCamTexture::kTypeName, sizeof(WebCamTexture),
                           &ProduceObject<WebCamTexture>, false);
}
