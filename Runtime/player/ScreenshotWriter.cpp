#include "Runtime/player/ScreenshotWriter.h"

#include <utility>
#include <vector>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

bool StoreAsPNG(const ScreenshotJob& job)
{
    PixelImage rgb;
    if (!job.image.ConvertTo(PixelImage::Format::RGB24, rgb))
        return false;
    std::vector<uint8_t> bytes;
    if (!rgb.EncodeToPNG(bytes))
        return false;
    return WriteBufferToFile(bytes.data(), bytes.size(), job.path);
}

void StoreOrReport(const ScreenshotJob& job)
{
    if (!StoreAsPNG(job))
        ErrorString("Failed to store screen shot");
}

}  // namespace

ScreenshotWriter::~ScreenshotWriter() { Join(); }

void ScreenshotWriter::Start(ScreenshotJob* job)
{
    Join();
    m_Job = job;
    m_Thread.SetName("Screenshot writer");
    m_Thread.Start(&ScreenshotWriter::Run, this);
}

void ScreenshotWriter::Join() { m_Thread.Join(false); }

PixelImage ScreenshotWriter::TakeSpareImage()
{
    std::lock_guard<std::mutex> lock(m_SpareMutex);
    return std::move(m_Spare);
}

void ScreenshotWriter::WriteJob(ScreenshotJob* job)
{
    StoreOrReport(*job);
    ORVANE_DELETE(job, kScreenshotJobLabel);
}

void* ScreenshotWriter::Run(void* writerPointer)
{
    auto* writer = static_cast<ScreenshotWriter*>(writerPointer);
    ScreenshotJob* job = writer->m_Job;
    StoreOrReport(*job);
    if (job->recycleImage)
    {
        std::lock_guard<std::mutex> lock(writer->m_SpareMutex);
        writer->m_Spare = std::move(job->image);
    }
    ORVANE_DELETE(job, kScreenshotJobLabel);
    return nullptr;
}
