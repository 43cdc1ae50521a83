/*
 * Keeps one pending screenshot request and carries it out once the frame is drawn. A script's path
 * is first confined to two folders and then stored through the same RequestScreenshot as any
 * other. CaptureScreenshotIfRequested reads the pixels back, in one piece or as n x n interleaved
 * tiles, and passes them as a heap-allocated job to the writer, whose thread produces the file.
 * The request, the failure count and the writer live in one shared state; the request and the
 * count have no lock, so they must stay on one thread.
 */
#include "Runtime/player/Screenshot.h"

#include <cstring>
#include <filesystem>
#include <utility>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenshotRenderPass.h"
#include "Runtime/player/ScreenshotWriter.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/TextureQualityLimits.h"

namespace {

const char* const kCaptureFailed = "Failed to capture screen shot";

struct ScreenshotState {
    bool requested = false;
    CoreString requestedPath;
    int superSize = 0;
    // Captures whose read-back failed.
    int failedReadbacks = 0;
    ScreenshotWriter writer;
};

ScreenshotState& Screenshots()
{
    static ScreenshotState state;
    return state;
}

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Uses the current rendering size, which in ScreenManagerIPhone can differ from the view's pixel
// size when a resolution was requested. A size of 0 gives an empty image, and the capture fails.
PixelRect WindowRect()
{
    const ScreenManager& screen = ScreenManagerInstance();
    return {0, 0, screen.GetWidth(), screen.GetHeight()};
}

// An uninitialised RGBA32 image (keeping the memory it has when that is big
// enough); false when the size is empty or the memory cannot be had.
bool CreateCaptureImage(int width, int height, PixelImage& image)
{
    image.Reinitialize(width, height, TextureFormat::RGBA32);
    return !image.IsEmpty();
}

bool CaptureAtScreenResolution(const PixelRect& rect, PixelImage& image)
{
    GfxDevice* device = CurrentGfxDevice();
    // The order matters: the image must have its memory before GetData is handed to the device as
    // the read-back target.
    return device != nullptr && CreateCaptureImage(rect.width, rect.height, image) &&
           device->CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, image.GetData());
}

// Tile (column, row)'s pixel (px, py) goes to (px * n + column, py * n + row).
void InterleaveTile(const PixelImage& tile, int column, int row, int n, PixelImage& image)
{
    for (int py = 0; py < tile.GetHeight(); ++py)
    {
        // With n = 2, pixel (3, 5) of tile (1, 0) lands on (7, 10): the target row is 5 * 2 + 0,
        // the start is 4 bytes in, and three steps of 8 bytes lead to byte 28, which is pixel 7.
        const uint8_t* source = tile.GetRow(py);
        uint8_t* target = image.GetRow(py * n + row) + 4 * static_cast<size_t>(column);
        for (int px = 0; px < tile.GetWidth(); ++px, source += 4, target += 4 * static_cast<size_t>(n))
            std::memcpy(target, source, 4);
    }
}

bool RenderAndReadTiles(const PixelRect& rect, int n, PixelImage& tile, PixelImage& image)
{
    ScreenshotRenderPass& pass = CurrentScreenshotRenderPass();
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
        {
            // Each tile is drawn over the previous one, so it has to be read back and interleaved
            // before the next is rendered; that is also why one tile buffer is enough.
            pass.RenderTile(column, row, n);
            // Looked up again after each draw, so no device pointer is held across the pass's
            // rendering.
            GfxDevice* device = CurrentGfxDevice();
            if (device == nullptr ||
                !device->CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, tile.GetData()))
                return false;
            InterleaveTile(tile, column, row, n, image);
        }
    return true;
}

bool CaptureSuperSized(const PixelRect& rect, int n, PixelImage& image)
{
    int width = 0;
    int height = 0;
    // Both products are checked before anything is allocated. A 1000 x 2000 window with n = 4
    // gives 4000 x 8000; a product that does not fit an int makes the capture fail.
    if (n > kMaxScreenshotSuperSize || __builtin_mul_overflow(rect.width, n, &width) ||
        __builtin_mul_overflow(rect.height, n, &height))
        return false;
    PixelImage tile;
    // Both images are obtained before the anisotropy limits and the pass are touched, so this
    // early return has nothing to restore.
    if (!CreateCaptureImage(width, height, image) || !CreateCaptureImage(rect.width, rect.height, tile))
        return false;

    const AnisoLimits savedLimits = GetAnisoLimits();
    SetAnisoLimits(kMaximumAnisotropy, kMaximumAnisotropy);
    ScreenshotRenderPass& pass = CurrentScreenshotRenderPass();
    pass.Begin(n);
    // The result is held rather than returned at once: after a failed tile, End and the saved
    // anisotropy limits must still be applied, or later frames would keep the capture's settings.
    const bool captured = RenderAndReadTiles(rect, n, tile, image);
    pass.End();
    SetAnisoLimits(savedLimits.minimum, savedLimits.maximum);
    return captured;
}

bool CaptureImage(int superSize, PixelImage& image)
{
    const PixelRect rect = WindowRect();
    // Factors of 0, 1 and below 0 all take the plain path.
    const bool captured =
        superSize < 2 ? CaptureAtScreenResolution(rect, image) : CaptureSuperSized(rect, superSize, image);
    if (!captured)
        image.Release();
    return captured;
}

// The path with ".", ".." and symbolic links of its existing part resolved;
// empty when it cannot be resolved.
std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code error;
    // The file usually does not exist yet, which weakly_canonical accepts. The overload with an
    // error code reports file system errors instead of throwing.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path() : resolved.lexically_normal();
}

// Whether path lies below folder (not the folder itself); both resolved.
bool LiesInside(const std::filesystem::path& path, const CoreString& folderText)
{
    if (folderText.empty() || path.empty())
        return false;
    const std::filesystem::path folder = Resolved(std::filesystem::path(folderText.c_str()));
    if (folder.empty())
        return false;
    // Compared part by part, not as text: "/a/Doc" is a text prefix of "/a/Documents/x.png", but
    // the parts "Doc" and "Documents" differ, so that file is not inside.
    auto folderPart = folder.begin();
    auto pathPart = path.begin();
    for (; folderPart != folder.end(); ++folderPart, ++pathPart)
    {
        if (folderPart->empty())
            continue;  // the trailing empty part of "dir/"
        if (pathPart == path.end() || *pathPart != *folderPart)
            return false;
    }
    // Something must be left after the folder's own parts; the folder itself leaves nothing, and a
    // path ending in a slash leaves only an empty part.
    return pathPart != path.end() && !pathPart->empty();
}

}  // namespace

void RequestScreenshot(const char* path, int superSize)
{
    ScreenshotState& state = Screenshots();
    // A null path withdraws a pending request. The factor is stored unchecked; its upper limit is
    // applied at capture time.
    state.requested = path != nullptr;
    state.requestedPath = path != nullptr ? path : "";
    state.superSize = superSize;
}

bool RequestScreenshotFromScript(const char* path, int superSize)
{
    const CoreString persistentData = GetDocumentsFolder();
    std::filesystem::path target;
    if (path != nullptr && path[0] != '\0')
    {
        target = std::filesystem::path(path);
        // Joining comes before resolving, so with "/d/Documents" as the folder, "../x.png" becomes
        // "/d/x.png" and the folder test sees where the file would really go.
        if (target.is_relative() && !persistentData.empty())
            target = std::filesystem::path(persistentData.c_str()) / target;
        // A path that is still relative here had no folder to join; it becomes empty, which
        // LiesInside refuses.
        target = target.is_absolute() ? Resolved(target) : std::filesystem::path();
    }
    if (!LiesInside(target, persistentData) && !LiesInside(target, GetCachesFolder()))
    {
        ErrorString(kCaptureFailed);
        return false;
    }
    // Stores the resolved path, the one that was tested, not the text the script gave.
    RequestScreenshot(target.c_str(), superSize);
    return true;
}

bool IsScreenshotRequested() { return Screenshots().requested; }

void CaptureScreenshotIfRequested()
{
    ScreenshotState& state = Screenshots();
    if (!state.requested)
        return;
    // Reading back into the memory of an earlier capture of the same size
    // saves faulting in a frame's worth of fresh pages.
    PixelImage image = state.writer.TakeSpareImage();
    if (CaptureImage(state.superSize, image))
    {
        // The job belongs to the writer from Start on: its thread deletes it, so it must not be
        // used here afterwards. Start blocks while an earlier file is still being written.
        ScreenshotJob* job = ORVANE_NEW(ScreenshotJob, ScreenshotWriter::kScreenshotJobLabel)();
        job->path = state.requestedPath;
        job->image = std::move(image);
        // Super-sized images are not kept, as they are n * n times as large: 1000 x 2000 pixels
        // take 8 MB, and with a factor of 4 they take 128 MB.
        job->recycleImage = state.superSize < 2;
        state.writer.Start(job);
    }
    else
    {
        ErrorString(kCaptureFailed);
        ++state.failedReadbacks;
    }
    // Cleared after a failure too, so a failed capture is not tried again on every following
    // frame.
    state.requested = false;
    state.requestedPath = CoreString();
}

void JoinScreenshotWriter() { Screenshots().writer.Join(); }

int LostScreenshotCount()
{
    ScreenshotState& state = Screenshots();
    // The two counts do not overlap: a failed read-back never becomes a job for the writer.
    return state.failedReadbacks + state.writer.FailedJobCount();
}

void FinishScreenshots()
{
    ScreenshotWriter& writer = Screenshots().writer;
    // Stop has to come first: the last job hands its image back as the spare only when it
    // finishes, so taking the spare earlier could miss it.
    writer.Stop();
    PixelImage spare = writer.TakeSpareImage();
    spare.Release();
}
