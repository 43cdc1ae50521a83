#pragma once

#include <cstdint>

class CameraCaptureController;
struct CameraCaptureRecord;

// The application layer's camera capture as the engine calls it (its C
// functions, Classes/Orvane/CameraCapture.h). Installed by the application
// layer; while none is, there are no cameras. Main thread.
class ICameraCapture {
public:
    using DeviceCallback = void (*)(void* context, const char* name, bool isFrontFacing);

    virtual ~ICameraCapture() = default;
    // Every camera in the platform's order.
    virtual void EnumerateCaptureDevices(DeviceCallback callback, void* context) = 0;
    // The capture of the camera at the index, reporting its frames into
    // userData; null when it cannot be made.
    virtual CameraCaptureController* InitCameraCapture(int deviceIndex, int width, int height, int frameRate,
                                                       CameraCaptureRecord* userData) = 0;
    virtual void StartCameraCapture(CameraCaptureController* controller) = 0;
    virtual void PauseCameraCapture(CameraCaptureController* controller) = 0;
    // Stops the capture and releases the controller.
    virtual void StopCameraCapture(CameraCaptureController* controller) = 0;
    // The last frame's size.
    virtual void CameraCaptureFrameSize(CameraCaptureController* controller, int* width, int* height) = 0;
    // The last frame, bottom row first, into width x height x 4 bytes.
    virtual void CameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width,
                                           int height) = 0;
    virtual int CameraCaptureVideoRotationDeg(CameraCaptureController* controller) = 0;
    virtual bool CameraCaptureFrameFlipped(CameraCaptureController* controller) = 0;
};

// The installed capture, null while none is.
ICameraCapture* CameraCaptureInterface();
void SetCameraCaptureInterface(ICameraCapture* capture);
