/*
 * Turns captured images into PNG files on one thread, with m_Job as a queue of one place. Start
 * waits for the place to be free and fills it; WriteJobsUntilQuit empties it only when the file is
 * done. m_Mutex guards the job, the quit flag, the spare image and the failure count. One
 * condition variable serves both directions, so each wait tests its own condition.
 */
#include "Runtime/player/ScreenshotWriter.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"

namespace {

const char* const kStoreFailed = "Failed to store screen shot";

void ReportStoreFailure(const CoreString& path, const char* reason)
{
    ErrorString(PrintfToString("%s \"%s\": %s", kStoreFailed, path.c_str(), reason).c_str());
}

// Without alpha: the frame's alpha is whatever the last draw left.
bool StoreAsPNG(const ScreenshotJob& job)
{
    PixelImage rgb(job.image.GetWidth(), job.image.GetHeight(), TextureFormat::RGB24);
    BlitImage(rgb, job.image, kBlitCopy);
    return StoreScreenshotPNG(rgb, job.path);
}

}  // namespace

bool StoreScreenshotPNG(const PixelImageRef& image, const CoreString& path)
{
    ImageBytes bytes = ImageBytes(LabelAllocator<uint8_t>(MemoryLabel::Texture));
    if (image.IsEmpty() || !EncodeImagePNG(image, bytes))
    {
        ReportStoreFailure(path, "the image could not be encoded as PNG");
        return false;
    }
    if (!WriteBufferToFileAtomically(bytes.data(), bytes.size(), path))
    {
        // Taken at once: logging may make calls of its own.
        const int failure = errno;
        ReportStoreFailure(path, std::strerror(failure));
        return false;
    }
    return true;
}

ScreenshotWriter::~ScreenshotWriter()
{
    Stop();
}

void ScreenshotWriter::Stop()
{
    if (!m_ThreadStarted)
        return;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Waiting for idle before asking to quit lets a job already handed over reach its file.
        m_Changed.wait(lock, [this] { return m_Job == nullptr; });
        m_Quit = true;
    }
    m_Changed.notify_all();
    m_Thread.Join(false);
    m_ThreadStarted = false;
    // Left set, this would end a restarted thread after its first job, and the next Start but one
    // would wait for ever.
    m_Quit = false;
}

void ScreenshotWriter::Start(ScreenshotJob* job)
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Job == nullptr; });
        m_Job = job;
    }
    m_Changed.notify_all();
    // The job is already in place, so a new thread finds it on its first test and does not depend
    // on the notification sent before it existed.
    if (!m_ThreadStarted)
    {
        m_Thread.SetName("Screenshot writer");
        m_Thread.Start(&ScreenshotWriter::Run, this);
        m_ThreadStarted = true;
    }
}

void ScreenshotWriter::Join()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Job == nullptr; });
}

int ScreenshotWriter::FailedJobCount()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Job == nullptr; });
    return m_FailedJobs;
}

PixelImage ScreenshotWriter::TakeSpareImage()
{
    // A job still being written has not given its image back, so a capture close behind another
    // may find no spare.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::move(m_Spare);
}

void ScreenshotWriter::WriteJob(ScreenshotJob* job)
{
    StoreAsPNG(*job);
    ORVANE_DELETE(job, kScreenshotJobLabel);
}

void* ScreenshotWriter::Run(void* writer)
{
    static_cast<ScreenshotWriter*>(writer)->WriteJobsUntilQuit();
    return nullptr;
}

void ScreenshotWriter::WriteJobsUntilQuit()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Job != nullptr || m_Quit; });
        // Quitting is considered only when no job is pending.
        if (m_Job == nullptr)
            return;
        ScreenshotJob* job = m_Job;
        // Encoding and writing run unlocked, so TakeSpareImage need not wait for them. m_Job stays
        // set meanwhile, which holds back Start, Join and Stop.
        lock.unlock();
        const bool stored = StoreAsPNG(*job);
        PixelImage spare = job->recycleImage ? std::move(job->image) : PixelImage();
        // Freed before the writer reports itself idle: once Join or Stop
        // returns, nothing of the job is left to free on this thread (the
        // engine's allocators may be gone right after the last capture).
        ORVANE_DELETE(job, kScreenshotJobLabel);
        lock.lock();
        // A job that does not recycle leaves the earlier spare in place.
        if (!spare.IsEmpty())
            m_Spare = std::move(spare);
        if (!stored)
            ++m_FailedJobs;
        // Set in the same locked section as the spare and the count, so whoever sees the writer
        // idle sees both up to date.
        m_Job = nullptr;
        lock.unlock();
        m_Changed.notify_all();
        lock.lock();
    }
}
