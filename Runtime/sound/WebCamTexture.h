#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/sound/BaseWebCamTexture.h"

struct CameraCaptureRecord;
class ScriptArray;
class ScriptClass;
class ScriptString;

// A camera as the webcam textures list them.
struct WebCamDeviceInfo {
    std::string name;
    bool isFrontFacing = false;
};

// One element of the script array of cameras, laid out as the script value
// type: the name and the flags, bit 0 set for a camera facing the user.
struct ScriptWebCamDevice {
    ScriptString* name;
    int32_t flags;
};

// The picture of a device camera (ClassID 158, base Texture), captured by
// the application layer (CameraCaptureInterface.h): each camera frame is a
// native texture the texture id is pointed at, so no pixels are copied
// unless GetImageBuffer asks for them. Not created until the first Play;
// Pause keeps the capture, Stop releases it. Main thread.
class WebCamTexture final : public BaseWebCamTexture {
public:
    static constexpr const char* kTypeName = "WebCamTexture";

    WebCamTexture(MemoryLabel label, ObjectCreationMode mode);
    // A texture still capturing stops first, so that no frame reports into
    // the freed record.
    ~WebCamTexture() override;
    // Stops a texture still capturing, then lets the device texture go.
    bool ReleaseMainThreadResources() override;
    ClassID GetClassID() const override;

    // Creates the capture on first use, else starts it again; playing
    // afterwards even when no camera could be had.
    void Play() override;
    void Pause() override;
    // Releases the capture and the CPU pixels.
    void Stop() override;
    // Takes the frame that arrived since the last update: its size, and on
    // OpenGL ES the sampler state of the new texture.
    void Update() override;
    // The current frame's pixels, bottom row first (read from the camera at
    // most once per frame); null without a frame.
    uint8_t* GetImageBuffer() override;

    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    // "Can't change readable state while already playing." and false while
    // playing; true otherwise.
    bool SetReadable(bool readable) override;
    bool IsCreated() const override { return m_IsCreated; }
    const CameraCaptureRecord* GetCaptureRecord() const { return m_Capture; }

    // The cameras in the platform's order, a name already listed made unique
    // by MakeUniqueDeviceName.
    static std::vector<WebCamDeviceInfo> EnumerateDevices();
    // While the name is in the list, " <n>" is appended with the next number
    // (1, 2, ...), so a third "C" becomes "C 1 2".
    static std::string MakeUniqueDeviceName(const std::string& name, const std::vector<WebCamDeviceInfo>& list);
    // The index of the camera of that name (an empty name: the first one);
    // -1 with "Cannot find webcam device <name>." or, with no camera at all,
    // "No available webcams are found. ...".
    static int FindWebCamDevice(const std::string& name);
    // EnumerateDevices as an array of the script value type `webCamDevice`
    // (a script string, then a bool); null without the class.
    static ScriptArray* DevicesAsScriptArray(ScriptClass* webCamDevice);

private:
    bool CreateCapture();

    CameraCaptureRecord* m_Capture = nullptr;
    bool m_IsCreated = false;
};

// Register callback: ("WebCamTexture", 158, base Texture).
void DeclareWebCamTextureClass();
