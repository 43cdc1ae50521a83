/*
 * Runs a synthetic camera: a running session makes a picture, dispatches it to the application its
 * output names as queue, and makes the next one after delivery. Input, output, delegate and queue
 * must all be in place before startRunning, because a missing one ends the chain quietly until
 * startRunning is called again. The dispatched closure carries the frame with the output and
 * delegate it was made for, so replacing either on the session affects later frames only.
 */
#include "Platform/Video/CaptureSession.h"

#include <cstring>

#include "Platform/UIKit/Application.h"

namespace media {

namespace {

constexpr int32_t kPatternFrameTimescale = 30;

// Frame `number` of the stand-in's pattern (see CaptureSession).
PixelBufferRef MakePatternFrame(uint32_t number, int width, int height)
{
    PixelBufferRef buffer = PixelBuffer::Create(width, height);
    // Wraps after 255: frame 257 has the same blue as frame 1.
    const uint8_t blue = static_cast<uint8_t>(number & 0xFF);
    uint8_t* row = buffer->MutableBytes();
    for (int y = 0; y < height; ++y, row += buffer->BytesPerRow()) {
        uint8_t* pixel = row;
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = blue;
            pixel[1] = static_cast<uint8_t>(y & 0xFF);
            pixel[2] = static_cast<uint8_t>(x & 0xFF);
            pixel[3] = 0xFF;
        }
    }
    return buffer;
}

}  // namespace

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::Create(CaptureDeviceRef device)
{
    return device != nullptr ? std::make_shared<CaptureDeviceInput>(std::move(device)) : nullptr;
}

void CaptureVideoDataOutput::setSampleBufferDelegate(std::shared_ptr<SampleBufferDelegate> delegate, Application* queue)
{
    m_Delegate = std::move(delegate);
    m_Queue = queue;
}

bool CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input)
{
    if (input == nullptr || m_Input != nullptr)
        return false;
    m_Input = std::move(input);
    return true;
}

bool CaptureSession::addOutput(std::shared_ptr<CaptureVideoDataOutput> output)
{
    if (output == nullptr || m_Output != nullptr)
        return false;
    m_Output = std::move(output);
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    if (input == m_Input)
        m_Input.reset();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output)
{
    if (output == m_Output)
        m_Output.reset();
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const
{
    // Needs an input first, so addInput comes before setSessionPreset.
    return m_Input != nullptr && m_Input->device()->supportsSessionPreset(preset);
}

bool CaptureSession::setSessionPreset(const std::string& preset)
{
    if (!canSetSessionPreset(preset))
        return false;
    m_Preset = preset;
    return true;
}

void CaptureSession::startRunning()
{
    m_Running = true;
    QueueFrame();
}

void CaptureSession::stopRunning()
{
    m_Running = false;
}

void CaptureSession::QueueFrame()
{
    // m_FrameQueued keeps the chain single: start, stop and start again before the queue's next
    // turn still leaves one frame waiting.
    if (!m_Running || m_FrameQueued || m_Input == nullptr || m_Output == nullptr ||
        m_Output->sampleBufferDelegate() == nullptr || m_Output->sampleBufferCallbackQueue() == nullptr)
        return;
    int width = 0, height = 0;
    const CaptureDeviceRef& device = m_Input->device();
    if (!PresetSize(device->ResolvePreset(m_Preset), width, height))
        return;
    // Taken after the preset check, so a preset without a size uses up no number. A new device's
    // first frame is 1, shown at 1/30 s.
    const uint32_t number = device->NextFrameNumber();
    SampleBuffer frame{MakePatternFrame(number, width, height), Time{static_cast<int64_t>(number), kPatternFrameTimescale}};
    Application* queue = m_Output->sampleBufferCallbackQueue();
    m_FrameQueued = true;
    // The queued frame keeps its output and delegate alive, not the session.
    queue->DispatchAsync([weakSession = weak_from_this(), output = m_Output, delegate = m_Output->sampleBufferDelegate(),
                          frame = std::move(frame)]() {
        delegate->captureOutputDidOutputSampleBuffer(*output, frame);
        // The flag is cleared after the delegate returns, so a startRunning made inside the
        // callback queues nothing itself; the QueueFrame below does it.
        if (std::shared_ptr<CaptureSession> session = weakSession.lock()) {
            session->m_FrameQueued = false;
            session->QueueFrame();
        }
    });
}

}  // namespace media
