/*
 * Turns camera frames into native textures, reports them into a webcam texture's record and offers
 * all of it to the engine as C functions. InstallCameraCapture has to run before
 * InitCameraCapture, because the queue stored there is the one a new controller's frames are
 * delivered on. InitCameraCapture builds the session and hands out a raw pointer, which the
 * controller's reference to itself keeps valid until StopCameraCapture. In between, each sample
 * buffer passes through the controller's delegate method into the sampling, and the resulting
 * texture goes to the record and the graphics device. The controller keeps the last frame's size
 * and pixel buffer, from which the size and read-back functions answer.
 */
#include "Classes/Orvane/CameraCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Classes/Orvane/CVTextureCache.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/sound/CameraCaptureInterface.h"
#include "Runtime/sound/CameraCaptureRecord.h"

namespace {

constexpr const char* kSourceFile = "Classes/Orvane/CameraCapture";

struct PresetChoice {
    const char* preset;
    int width;
};

// Ascending widths matter: pickPresetFromWidth keeps the first of two equally near entries, so a
// tie goes to the smaller picture.
constexpr PresetChoice kPresetChoices[] = {
    {media::kPreset352x288, 352},
    {media::kPreset640x480, 640},
    {media::kPreset1280x720, 1280},
    {media::kPreset1920x1080, 1920},
};

// The frames' queue of the installed capture.
Application* g_MainQueue = nullptr;

// The engine's texture id stays the same while the native texture behind it changes, so the id is
// bound anew for each frame. Without a graphics device the record is still filled and just the
// binding is skipped.
void OnCameraFrame(intptr_t nativeTexture, CameraCaptureRecord* record)
{
    record->nativeTexture = nativeTexture;
    record->frameReady = 1;
    record->pixelsRead = 0;
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetExternalTextureNative(record->textureID, nativeTexture);
}

// The C functions as the engine calls them.
class InstalledCameraCapture final : public ICameraCapture {
public:
    // The leading :: in these methods selects the free function; without it the name would find
    // the method itself and recurse.
    void EnumerateCaptureDevices(DeviceCallback callback, void* context) override
    {
        ::EnumerateCaptureDevices(callback, context);
    }
    CameraCaptureController* InitCameraCapture(int deviceIndex, int width, int height, int frameRate,
                                               CameraCaptureRecord* userData) override
    {
        return ::InitCameraCapture(deviceIndex, width, height, frameRate, userData);
    }
    void StartCameraCapture(CameraCaptureController* controller) override { ::StartCameraCapture(controller); }
    void PauseCameraCapture(CameraCaptureController* controller) override { ::PauseCameraCapture(controller); }
    void StopCameraCapture(CameraCaptureController* controller) override { ::StopCameraCapture(controller); }
    void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height) override
    {
        ::CameraCaptureFrameSize(controller, width, height);
    }
    void CameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width,
                                   int height) override
    {
        OrvaneCameraCaptureReadToMemory(controller, destination, width, height);
    }
    int CameraCaptureVideoRotationDeg(CameraCaptureController* controller) override
    {
        return OrvaneCameraCaptureVideoRotationDeg(controller);
    }
    bool CameraCaptureFrameFlipped(CameraCaptureController* controller) override
    {
        return ::CameraCaptureFrameFlipped(controller);
    }
};

// Stateless, so one instance serves every controller. It is static because
// SetCameraCaptureInterface is given its address.
InstalledCameraCapture g_InstalledCapture;

}  // namespace

// ---- CameraCaptureController ----

bool CameraCaptureController::initCapture(const media::CaptureDeviceRef& device, int width, int height,
                                          int frameRate, Application* mainQueue)
{
    // Only a refusal (2) stops here. An undecided permission (0) passes, so the session can be set
    // up before the user has answered.
    if (CaptureAuthorizationStatus(1) == 2)
        return false;
    _captureDevice = device;
    _captureInput = media::CaptureDeviceInput::Create(device);
    _captureOutput = std::make_shared<media::CaptureVideoDataOutput>();
    if (_captureInput == nullptr || _captureOutput == nullptr)
        return false;
    // Late frames are dropped instead of queued, so a busy main queue does not build up a backlog
    // of old pictures.
    _captureOutput->setAlwaysDiscardsLateVideoFrames(true);

    // If the lock is not granted, neither the device's durations nor the output's limit is set,
    // and capture goes on with the rates already in force.
    if (_captureDevice->lockForConfiguration()) {
        // A rate of 0 still picks a range when the format has any: clamping moves 0 up to each
        // minimum, so the range with the lowest minimum wins.
        if (const media::FrameRateRange* range = pickFrameRateRange(static_cast<float>(frameRate))) {
            // The range's own limits are set, not 1 / frameRate: a request of 15 that lands in a
            // range of 2 to 30 leaves the camera free within 2 to 30.
            _captureDevice->setActiveMinFrameDuration(range->MinFrameDuration());
            _captureDevice->setActiveMaxFrameDuration(range->MaxFrameDuration());
        } else if (frameRate > 0) {
            // The default rate of 0 leaves the output's duration alone.
            _captureOutput->setMinFrameDuration(media::Time{1, frameRate});
        }
        _captureDevice->unlockForConfiguration();
    }

    // shared_from_this needs a controller already owned by a shared_ptr, which is why
    // InitCameraCapture uses make_shared before calling initCapture.
    _captureOutput->setSampleBufferDelegate(shared_from_this(), mainQueue);
    // The read-back counts on this format's 4 bytes per pixel.
    _captureOutput->setVideoPixelFormat(media::kPixelFormatBGRA);

    _captureSession = media::CaptureSession::Create();
    _captureSession->addInput(_captureInput);
    _captureSession->addOutput(_captureOutput);
    // Comes after the session is made and filled, since pickPresetFromWidth asks the session which
    // presets it can set.
    _captureSession->setSessionPreset(pickPresetFromWidth(width, height));

    InitCMVideoSampling(&_cmVideoSampling);
    // Until the first frame is sampled, CameraCaptureFrameSize reports 0 x 0.
    _width = _height = 0;
    return true;
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int /*height*/) const
{
    const char* best = nullptr;
    // A start value far from any real width, so the first preset the session accepts wins: for a
    // request of 640 its distance is 10640.
    int bestWidth = -10000;
    for (const PresetChoice& choice : kPresetChoices) {
        // The strict comparison keeps the earlier entry on a tie: for 960, both 640 and 1280 are
        // 320 away and 640 stays. A refused preset leaves the best so far in place, so a request
        // of 1900 gets 1280 when 1920 cannot be set.
        if (std::abs(choice.width - width) < std::abs(bestWidth - width) &&
            _captureSession->canSetSessionPreset(choice.preset)) {
            best = choice.preset;
            bestWidth = choice.width;
        }
    }
    if (best != nullptr)
        return best;
    LogAssertionFailure(kSourceFile, 129, "Cannot pick capture preset");
    return media::kPresetHigh;
}

const media::FrameRateRange* CameraCaptureController::pickFrameRateRange(float frameRate) const
{
    const std::vector<media::FrameRateRange>& ranges = _captureDevice->supportedFrameRateRanges();
    const media::FrameRateRange* best = nullptr;
    double bestDistance = 0.0;
    for (const media::FrameRateRange& range : ranges) {
        // A rate inside the range has distance 0. For 60, a range of 2 to 30 clamps to 30 and is
        // 30 away, while a range of 60 to 120 is 0 away and wins.
        const double clamped = std::clamp(static_cast<double>(frameRate), range.minFrameRate, range.maxFrameRate);
        const double distance = std::fabs(frameRate - clamped);
        if (best == nullptr || distance < bestDistance) {
            best = &range;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
        LogAssertionFailure(kSourceFile, 160, "Cannot pick frame rate range");
    return best;
}

void CameraCaptureController::start()
{
    // Needs the session made by initCapture, which stop takes away again.
    _captureSession->startRunning();
}

void CameraCaptureController::pause()
{
    // The session keeps its input and output, so start can resume it; the last frame's texture and
    // size remain readable.
    _captureSession->stopRunning();
}

void CameraCaptureController::stop()
{
    // Frames already queued still arrive: they find no record to report into.
    _userData = nullptr;
    // The session is missing when initCapture failed early; InitCameraCapture calls stop then too,
    // to drop whatever was already made.
    if (_captureSession != nullptr) {
        _captureSession->stopRunning();
        _captureSession->removeInput(_captureInput);
        _captureSession->removeOutput(_captureOutput);
    }
    if (_captureOutput != nullptr)
        _captureOutput->setSampleBufferDelegate(nullptr, nullptr);
    _captureSession.reset();
    _captureOutput.reset();
    _captureInput.reset();
    _captureDevice.reset();
    ReleaseCMVideoSampling(&_cmVideoSampling);
}

void CameraCaptureController::captureOutputDidOutputSampleBuffer(media::CaptureVideoDataOutput& /*output*/,
                                                                 const media::SampleBuffer& sampleBuffer)
{
    // _userData is set only after initCapture has succeeded and is cleared first in stop, so no
    // record is touched outside that span.
    if (_userData == nullptr)
        return;
    // The same call is handed the size fields, so the size functions follow the sampled frame.
    const intptr_t texture = SampleIntoTexture(&_cmVideoSampling, sampleBuffer, &_width, &_height);
    // A texture-cache error was printed: the frame is skipped.
    if (texture == 0)
        return;
    OnCameraFrame(texture, _userData);
}

// ---- C functions ----

void EnumerateCaptureDevices(void (*callback)(void* context, const char* name, bool isFrontFacing), void* context)
{
    // The position in this list is the deviceIndex InitCameraCapture expects. A callback that
    // keeps the name should copy it, as the pointer is only meant for the call.
    for (const media::CaptureDeviceRef& device : media::CaptureDevicesWithMediaType(media::MediaType::kVideo))
        callback(context, device->localizedName().c_str(), device->position() == media::CapturePosition::kFront);
}

CameraCaptureController* InitCameraCapture(int deviceIndex, int width, int height, int frameRate,
                                           CameraCaptureRecord* userData)
{
    const std::vector<media::CaptureDeviceRef> devices = media::CaptureDevicesWithMediaType(media::MediaType::kVideo);
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= devices.size())
        return nullptr;
    auto controller = std::make_shared<CameraCaptureController>();
    if (!controller->initCapture(devices[static_cast<size_t>(deviceIndex)], width, height, frameRate, g_MainQueue)) {
        controller->stop();
        return nullptr;
    }
    controller->_userData = userData;
    // The controller now owns itself, which keeps the returned raw pointer valid after the local
    // reference ends; StopCameraCapture breaks the cycle.
    controller->_self = controller;
    return controller.get();
}

void StartCameraCapture(CameraCaptureController* controller)
{
    controller->start();
}

void PauseCameraCapture(CameraCaptureController* controller)
{
    controller->pause();
}

void StopCameraCapture(CameraCaptureController* controller)
{
    // Kept alive through the stop; a queued frame may keep it a while longer.
    const std::shared_ptr<CameraCaptureController> self = std::move(controller->_self);
    controller->stop();
}

void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height)
{
    *width = controller->_width;
    *height = controller->_height;
}

void OrvaneCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width, int height)
{
    if (width != controller->_width || height != controller->_height) {
        LogAssertionFailure(kSourceFile, 223, "w == controller->_width && h == controller->_height");
        return;
    }
    media::PixelBuffer* image = controller->_cmVideoSampling.cvImageBuffer.get();
    // A request of 0 x 0 before the first frame passes the size check above and ends here, as
    // there is no image yet.
    if (image == nullptr || image->Width() != width || image->Height() != height)
        return;
    image->LockReadOnly();
    const uint8_t* source = image->BaseAddress();
    // Only the picture's bytes are copied, while the source advances by BytesPerRow, which may
    // include padding. With a height of 480, output row 0 comes from source row 479 and output row
    // 479 from source row 0.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto* out = static_cast<uint8_t*>(destination);
    // The destination holds the picture bottom row first.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + rowBytes * static_cast<size_t>(y),
                    source + image->BytesPerRow() * static_cast<size_t>(height - 1 - y), rowBytes);
    image->UnlockReadOnly();
}

int OrvaneCameraCaptureVideoRotationDeg(CameraCaptureController* controller)
{
    const ScreenManager* screen = FindScreenManager();
    // Without a screen manager the orientation is 0, which no case below takes, so the assertion
    // is logged and the result is 0.
    const int orientation = screen != nullptr ? screen->GetScreenOrientation() : 0;
    const bool front = controller->_captureDevice != nullptr &&
                       controller->_captureDevice->position() == media::CapturePosition::kFront;
    switch (orientation) {
    case 1: return 90;
    case 2: return 270;
    case 3: return front ? 180 : 0;
    case 4: return front ? 0 : 180;
    default:
        LogAssertionFailure(kSourceFile, 262, "bad orientation returned from OrvaneCurrentOrientation()");
        return 0;
    }
}

bool CameraCaptureFrameFlipped(CameraCaptureController* controller)
{
    // Concerns the texture, which keeps the buffer's row order; the copy made by
    // OrvaneCameraCaptureReadToMemory is reversed regardless of this answer.
    return IsCVTextureFlipped(controller->_cmVideoSampling.cvTextureCacheTexture);
}

int CaptureAuthorizationStatus(int mediaType)
{
    if (mediaType != 1 && mediaType != 2)
        return 2;
    switch (media::AuthorizationStatusForMediaType(mediaType == 1 ? media::MediaType::kVideo : media::MediaType::kAudio)) {
    case media::CaptureAuthorization::kNotDetermined: return 0;
    case media::CaptureAuthorization::kAuthorized: return 1;
    default: return 2;
    }
}

Application* CameraCaptureQueue()
{
    return g_MainQueue;
}

void InstallCameraCapture(Application* mainQueue)
{
    // A controller keeps the queue it was made with, so a change here affects only later
    // InitCameraCapture calls.
    g_MainQueue = mainQueue;
    SetCameraCaptureInterface(mainQueue != nullptr ? &g_InstalledCapture : nullptr);
}
