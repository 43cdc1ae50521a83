#pragma once

#include <memory>
#include <string>

#include "Classes/Orvane/CMVideoSampling.h"
#include "Platform/Video/CaptureSession.h"

class Application;
struct CameraCaptureRecord;

// One camera's capture: a session over the camera whose frames arrive on the
// main queue, each made into a native texture (CMVideoSampling) and reported
// into the webcam texture's record. Made and released through the C
// functions below. Main thread.
class CameraCaptureController : public media::SampleBufferDelegate,
                                public std::enable_shared_from_this<CameraCaptureController> {
public:
    // Fails when video capture is denied or restricted. The frame rate picks
    // a frame-rate range of the camera's active format when it has ranges,
    // else limits the output's frame duration to 1 / frameRate (left alone
    // for a rate of 0 or less); the width picks the session preset. Frames go
    // to this controller on mainQueue.
    bool initCapture(const media::CaptureDeviceRef& device, int width, int height, int frameRate,
                     Application* mainQueue);
    // Of 352 x 288, 640 x 480, 1280 x 720 and 1920 x 1080 the one whose width
    // is nearest to the requested width (the first of equals) that the session
    // can set; none: "Cannot pick capture preset" and the high preset. The
    // height is not used.
    std::string pickPresetFromWidth(int width, int height) const;
    // The range whose clamp of the rate moves it least (the first of equals);
    // null, after "Cannot pick frame rate range", when the format has none.
    const media::FrameRateRange* pickFrameRateRange(float frameRate) const;

    void start();
    void pause();
    // Stops and takes the session apart, releases the sampling and stops
    // reporting: a frame queued before the stop is dropped.
    void stop();

    void captureOutputDidOutputSampleBuffer(media::CaptureVideoDataOutput& output,
                                            const media::SampleBuffer& sampleBuffer) override;

    const media::CaptureDeviceRef& captureDevice() const { return _captureDevice; }
    const std::shared_ptr<media::CaptureSession>& captureSession() const { return _captureSession; }
    const std::shared_ptr<media::CaptureVideoDataOutput>& captureOutput() const { return _captureOutput; }
    const std::shared_ptr<media::CaptureDeviceInput>& captureInput() const { return _captureInput; }

    media::CaptureDeviceRef _captureDevice;
    std::shared_ptr<media::CaptureSession> _captureSession;
    std::shared_ptr<media::CaptureVideoDataOutput> _captureOutput;
    std::shared_ptr<media::CaptureDeviceInput> _captureInput;
    CMVideoSampling _cmVideoSampling;
    // The last frame's size.
    int _width = 0;
    int _height = 0;
    CameraCaptureRecord* _userData = nullptr;
    // The reference InitCameraCapture hands out, given back by StopCameraCapture.
    std::shared_ptr<CameraCaptureController> _self;
};

// ---- The camera capture's C functions ----

// Every camera in the platform's order: its name and whether it faces the user.
void EnumerateCaptureDevices(void (*callback)(void* context, const char* name, bool isFrontFacing), void* context);
// A controller capturing the camera at the index and reporting into
// userData; null when the index names no camera or initCapture fails.
CameraCaptureController* InitCameraCapture(int deviceIndex, int width, int height, int frameRate,
                                           CameraCaptureRecord* userData);
void StartCameraCapture(CameraCaptureController* controller);
void PauseCameraCapture(CameraCaptureController* controller);
// stop, then the controller is released.
void StopCameraCapture(CameraCaptureController* controller);
void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height);
// The last frame into width x height x 4 bytes, its bottom row first. The
// size must be the last frame's (else the assertion
// "w == controller->_width && h == controller->_height" and nothing is copied).
void OrvaneCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width, int height);
// By the content orientation (the screen manager's): portrait 90, upside
// down 270, landscape left 180 for a front camera and 0 otherwise, landscape
// right 0 for a front camera and 180 otherwise; any other orientation: the
// assertion "bad orientation returned from OrvaneCurrentOrientation()" and 0.
int OrvaneCameraCaptureVideoRotationDeg(CameraCaptureController* controller);
bool CameraCaptureFrameFlipped(CameraCaptureController* controller);
// Media 1 video, 2 audio: 0 not determined, 1 authorized, 2 denied or
// restricted; 2 for any other media.
int CaptureAuthorizationStatus(int mediaType);

// Makes these functions the engine's camera capture (CameraCaptureInterface),
// with frames delivered on mainQueue; null removes them.
void InstallCameraCapture(Application* mainQueue);
// The queue of the installed capture, null while none is.
Application* CameraCaptureQueue();
