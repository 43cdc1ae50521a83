#pragma once

#include <string>

#include "Runtime/sound/BaseVideoTexture.h"

// A video texture that shows a camera: what is asked of the camera (device
// name, size and frame rate: taken when the capture is made) and what the
// camera tells of its picture. The pixels are BGRA (format 14).
class BaseWebCamTexture : public BaseVideoTexture {
public:
    using BaseVideoTexture::BaseVideoTexture;

    int32_t GetBufferTextureFormat() const override { return 14; }

    // Degrees the picture is turned from the screen's content orientation.
    virtual int GetVideoRotationAngle() const = 0;
    virtual bool IsVideoVerticallyMirrored() const = 0;
    // Whether the texture may change readability now (false while playing).
    virtual bool SetReadable(bool readable) = 0;
    virtual bool IsCreated() const = 0;

    // An empty name: the first camera.
    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    const std::string& GetDeviceName() const { return m_DeviceName; }
    // 0: the camera's choice.
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }

private:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
};
