#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Video files the video tests and benchmark read, written with FFmpeg's own
// encoder: MPEG-4 in an MP4 file, every frame one solid colour.
struct FixtureColour {
    uint8_t red, green, blue;
};

// The colours of the fixture's frames, each far from the others.
const std::vector<FixtureColour>& FixtureColours();

struct VideoFixtureSpec {
    int width = 32;
    int height = 32;
    int framesPerSecond = 10;
    // Frame i is colours[i % colours.size()].
    int frameCount = 10;
    std::vector<FixtureColour> colours = FixtureColours();
    // Gradients with a little noise over the colours, moving from frame to
    // frame: encodes and decodes like filmed video (for timing).
    bool textured = false;
};

// Writes the video to `path`; false (with what FFmpeg said on stderr) when it could not.
bool WriteVideoFixture(const std::string& path, const VideoFixtureSpec& spec = {});

// Writes the first `bytes` bytes of `source` to `path` (a file cut short).
bool WriteTruncatedCopy(const std::string& source, const std::string& path, size_t bytes);
