#pragma once

// Screenshots: the finished frame captured into a PNG file, optionally at a
// multiple of the screen resolution (super size). A request stores a path
// and a super-size factor; the host checks for one just before it presents a
// frame and lets the engine capture. Reading the pixels back happens on the
// main thread; converting and writing the file on a writer thread, one file
// at a time. Main thread, except where said.

// The largest super-size factor a capture accepts; larger ones (and sizes
// whose arithmetic would overflow) fail with "Failed to capture screen shot".
constexpr int kMaxScreenshotSuperSize = 16;

// Stores a request, replacing a pending one. Factors below 2 capture at
// screen resolution. The path is used as given (relative paths against the
// file system's base folder).
void RequestScreenshot(const char* path, int superSize);
// A request on behalf of a script: a relative path is taken inside the
// persistent-data folder, and the file must end up inside the persistent-data
// or the temporary-cache folder (after "..", "." and symbolic links are
// resolved). Otherwise logs "Failed to capture screen shot", stores nothing
// and returns false.
bool RequestScreenshotFromScript(const char* path, int superSize);

// Whether a capture is pending.
bool IsScreenshotRequested();
// Performs a pending capture and clears the request, after the frame was
// rendered and before it is presented. The rectangle of the screen is read
// back through the current graphics device; with a factor n of 2 or more the
// frame is rendered n x n times with the cameras jittered by a sub-pixel
// (through the current screenshot render pass) and the tiles interleaved, so
// that tile (i, m)'s pixel (px, py) lands on (px * n + i, py * n + m). The
// image is handed to the writer thread after the previous file is written.
// A failed read-back logs "Failed to capture screen shot".
void CaptureScreenshotIfRequested();
// Waits for the file being written.
void JoinScreenshotWriter();
// How many captures were lost since start-up: their read-back failed or their
// file could not be stored. Waits for the file being written. (A script's
// request refused for its path never became a capture.)
int LostScreenshotCount();
// Engine cleanup: waits for the file being written and ends the writer thread,
// then frees the image memory kept for the next capture (neither may outlive
// the engine's allocators).
void FinishScreenshots();
