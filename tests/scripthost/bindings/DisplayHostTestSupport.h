#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/UIKit/DisplayFunctions.h"

// A host of the engine's display functions for binding tests: the main
// display (handle null or &main) and one external display, each with a size
// and two buffer handles; every call is logged. A resolution request sizes
// an external display at once and is only logged for the main one.
// Installed for the object's lifetime.
class DisplayHostTestSupport : public DisplayFunctionsHost {
public:
    struct Display {
        int width = 0;
        int height = 0;
        uint8_t color = 0;
        uint8_t depth = 0;
    };

    DisplayHostTestSupport() { ServeDisplayFunctions(this); }
    ~DisplayHostTestSupport() override { ServeDisplayFunctions(nullptr); }
    DisplayHostTestSupport(const DisplayHostTestSupport&) = delete;
    DisplayHostTestSupport& operator=(const DisplayHostTestSupport&) = delete;

    Display& Of(void* screen) { return screen == &external ? external : main; }

    int DisplayCount() override { return 2; }
    bool DisplayAvailable(void* screen) override { return screen == nullptr || screen == &main || screen == &external; }
    void GetDisplaySystemSize(void* screen, int* width, int* height) override
    {
        calls.push_back("GetDisplaySystemSize " + Name(screen));
        *width = Of(screen).width;
        *height = Of(screen).height;
    }
    void GetDisplayRenderingBuffers(void* screen, void** color, void** depth) override
    {
        calls.push_back("GetDisplayRenderingBuffers " + Name(screen));
        if (color != nullptr)
            *color = &Of(screen).color;
        if (depth != nullptr)
            *depth = &Of(screen).depth;
    }
    void SetDisplayRenderingResolution(void* screen, unsigned width, unsigned height) override
    {
        calls.push_back("SetDisplayRenderingResolution " + Name(screen) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
        if (screen == &external) {
            external.width = static_cast<int>(width);
            external.height = static_cast<int>(height);
        }
    }
    void StartFrameRenderingAllDisplays() override { calls.push_back("StartFrameRenderingAllDisplays"); }

    Display main{1136, 640};
    Display external{1920, 1080};
    std::vector<std::string> calls;

private:
    std::string Name(void* screen) const { return screen == &external ? "external" : "main"; }
};
