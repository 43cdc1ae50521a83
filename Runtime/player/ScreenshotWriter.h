#pragma once

#include <condition_variable>
#include <mutex>

#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/textures/images/PixelImage.h"

// Encodes the image as a PNG file (RGB for an RGB24 image) and writes it to
// the path through a temporary file beside it (WriteBufferToFileAtomically):
// a kill during the write leaves the previous file whole, and a link at the
// path is replaced, not followed. On failure logs "Failed to store screen
// shot" with the path and the reason (the failing call's error) and returns
// false. Any thread.
bool StoreScreenshotPNG(const PixelImageRef& image, const CoreString& path);

// One captured frame on its way to a file.
struct ScreenshotJob {
    CoreString path;
    // RGBA32 (tightly packed rows), rows bottom-up.
    PixelImage image;
    // Whether the writer keeps the image's memory for the next capture
    // (TakeSpareImage) instead of freeing it.
    bool recycleImage = false;
};

// The thread that turns captured frames into PNG files, one file at a time.
// The thread is started with the first job and then waits for the next one,
// so handing a job over costs the frame no thread start. Start and Join are
// called from one thread (the main thread); the writer thread alone touches a
// job once it is handed over.
class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    // Stops the writer.
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Waits for the previous file, then writes this job's on the writer
    // thread, which frees the job (made with ORVANE_NEW under the label
    // kScreenshotJobLabel) when done.
    void Start(ScreenshotJob* job);
    // Waits for the file being written; nothing when none is. The job has
    // been freed when this returns.
    void Join();
    // Waits for the file being written, then ends the thread (a later Start
    // starts it again). After this no thread of the writer runs, so the
    // engine's allocators may be torn down.
    void Stop();
    // The image memory of a finished job that asked for recycling, for the
    // next capture to read back into without fresh (not yet touched) pages;
    // an empty image when there is none. Does not wait for the writer.
    PixelImage TakeSpareImage();
    // How many of the jobs handed over since the writer was made could not
    // be stored; waits for the file being written.
    int FailedJobCount();

    static constexpr MemoryLabel kScreenshotJobLabel = MemoryLabel::Texture;

    // The writer thread's work on one job: the image converted to RGB24 and
    // stored with StoreScreenshotPNG. Frees the job.
    static void WriteJob(ScreenshotJob* job);

private:
    static void* Run(void* writer);
    void WriteJobsUntilQuit();

    Thread m_Thread;
    bool m_ThreadStarted = false;

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // The job handed over and not yet written; null when the writer is idle.
    ScreenshotJob* m_Job = nullptr;
    bool m_Quit = false;
    PixelImage m_Spare;
    int m_FailedJobs = 0;
};
