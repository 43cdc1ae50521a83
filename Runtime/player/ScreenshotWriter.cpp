#include "Runtime/player/ScreenshotWriter.h"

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

}  // namespace

ScreenshotWriter::~ScreenshotWriter() { Join(); }

void ScreenshotWriter::Start(ScreenshotJob* job)
{
    Join();
    m_Thread.SetName("Screenshot writer");
    m_Thread.Start(&ScreenshotWriter::Run, job);
}

void ScreenshotWriter::Join() { m_Thread.Join(false); }

void ScreenshotWriter::WriteJob(ScreenshotJob* job)
{
    if (!StoreAsPNG(*job))
        ErrorString("Failed to store screen shot");
    ORVANE_DELETE(job, kScreenshotJobLabel);
}

void* ScreenshotWriter::Run(void* job)
{
    WriteJob(static_cast<ScreenshotJob*>(job));
    return nullptr;
}
