#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/FrameRendering.h"
#include "Classes/PlayerEntryPoints.h"
#include "Platform/UIKit/RenderingApiChoice.h"

// The application controller's tests drive it with these: a player and the
// frame's host steps that record the calls the controller makes.

// A player that records the calls the controller makes.
class RecordingPlayer : public PlayerEntryPoints {
public:
    void InitWithoutGraphics() override { calls.push_back("InitWithoutGraphics"); }
    void InitGraphics() override { calls.push_back("InitGraphics"); }
    void LoadFirstLevel() override { calls.push_back("LoadFirstLevel"); }
    void SetPaused(bool paused) override
    {
        this->paused = paused;
        calls.push_back(paused ? "SetPaused(true)" : "SetPaused(false)");
    }
    bool IsPaused() override { return paused; }
    void SetFocus(bool focused) override { calls.push_back(focused ? "SetFocus(true)" : "SetFocus(false)"); }
    void PollInput() override { calls.push_back("PollInput"); }
    void RunLoop(bool skipQuitCheck) override
    {
        calls.push_back(skipQuitCheck ? "RunLoop(no quit check)" : "RunLoop");
        if (duringLoop)
            duringLoop();
        if (throwInLoop)
            throw std::runtime_error("the frame failed");
    }
    void Cleanup() override { calls.push_back("Cleanup"); }
    bool GraphicsApiAllowed(int api) override { return targetGraphics == -1 || targetGraphics >= api; }
    int TargetFrameRate() override { return targetFrameRate; }
    bool CreateRenderingApi(int api) override { return api != kApiMetal ? canCreateGLES : metal; }

    std::vector<std::string> calls;
    bool paused = false;
    int targetGraphics = -1;
    bool metal = false;
    bool canCreateGLES = true;
    bool throwInLoop = false;
    int targetFrameRate = -1;
    // What the engine does inside its loop (a present).
    std::function<void()> duringLoop;
};

// The frame's host steps, recorded into the player's list.
class RecordingFrameRendering : public FrameRendering {
public:
    explicit RecordingFrameRendering(std::vector<std::string>& calls) : calls(calls) {}
    void PushPool() override { calls.push_back("PushPool"); }
    void PopPool() override { calls.push_back("PopPool"); }
    void EnterContextGuard() override { calls.push_back("EnterContextGuard"); }
    void LeaveContextGuard() override { calls.push_back("LeaveContextGuard"); }
    void PrepareFrameRendering() override { calls.push_back("PrepareFrameRendering"); }
    void TeardownRendering() override { calls.push_back("TeardownRendering"); }

    std::vector<std::string>& calls;
};
