#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Video/CaptureDevice.h"
#include "Platform/Video/SampleBuffer.h"

class Application;

namespace media {

// A camera as a session input.
class CaptureDeviceInput {
public:
    // Null for a null device.
    static std::shared_ptr<CaptureDeviceInput> Create(CaptureDeviceRef device);
    explicit CaptureDeviceInput(CaptureDeviceRef device) : m_Device(std::move(device)) {}
    const CaptureDeviceRef& device() const { return m_Device; }

private:
    CaptureDeviceRef m_Device;
};

class CaptureVideoDataOutput;

// Receives the frames of an output on the output's queue.
class SampleBufferDelegate {
public:
    virtual ~SampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureVideoDataOutput& output, const SampleBuffer& sampleBuffer) = 0;
};

// 'BGRA' as the framework spells pixel formats.
inline constexpr uint32_t kPixelFormatBGRA = 0x42475241;

// Frames as sample buffers: BGRA pictures of the session preset's size. The
// delegate is kept by the output and by the frames queued for it.
class CaptureVideoDataOutput {
public:
    bool alwaysDiscardsLateVideoFrames() const { return m_DiscardsLateFrames; }
    void setAlwaysDiscardsLateVideoFrames(bool discard) { m_DiscardsLateFrames = discard; }
    Time minFrameDuration() const { return m_MinFrameDuration; }
    void setMinFrameDuration(Time duration) { m_MinFrameDuration = duration; }
    uint32_t videoPixelFormat() const { return m_PixelFormat; }
    void setVideoPixelFormat(uint32_t format) { m_PixelFormat = format; }

    void setSampleBufferDelegate(std::shared_ptr<SampleBufferDelegate> delegate, Application* queue);
    const std::shared_ptr<SampleBufferDelegate>& sampleBufferDelegate() const { return m_Delegate; }
    Application* sampleBufferCallbackQueue() const { return m_Queue; }

private:
    bool m_DiscardsLateFrames = true;
    Time m_MinFrameDuration = Time::Invalid();
    uint32_t m_PixelFormat = kPixelFormatBGRA;
    std::shared_ptr<SampleBufferDelegate> m_Delegate;
    Application* m_Queue = nullptr;
};

// One camera's session. While it runs it hands a frame to the output's queue
// once per turn of that queue: each delivered frame queues the next one. A
// frame already queued is delivered even when the session stopped since (as
// the framework's queued frames are); no frame is queued after that. Frame n
// of a device (numbered from 1) is a picture whose pixel in column x of row y
// (rows top first) is blue n & 255, green y & 255, red x & 255, alpha 255,
// shown at time n / 30 s.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> Create() { return std::make_shared<CaptureSession>(); }

    // One input and one output; false when the slot is taken or the argument null.
    bool addInput(std::shared_ptr<CaptureDeviceInput> input);
    bool addOutput(std::shared_ptr<CaptureVideoDataOutput> output);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);

    // Whether the input's camera delivers the preset (false without an input).
    bool canSetSessionPreset(const std::string& preset) const;
    // Refused (false) when it cannot be set.
    bool setSessionPreset(const std::string& preset);
    const std::string& sessionPreset() const { return m_Preset; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Running; }

private:
    void QueueFrame();

    std::shared_ptr<CaptureDeviceInput> m_Input;
    std::shared_ptr<CaptureVideoDataOutput> m_Output;
    std::string m_Preset = kPresetHigh;
    bool m_Running = false;
    bool m_FrameQueued = false;
};

}  // namespace media
