#pragma once

#include <memory>
#include <string>

#include "Platform/Metal/MetalCommandBuffer.h"
#include "Platform/Metal/MetalDevice.h"

// What the platform layer offers the Metal device: the device object chosen
// at start-up, the main display's command queue and the framework bundle.
// This host has no Metal: there is no device until a test installs the
// stand-in, so the player never makes the Metal device. Main thread.

// The installed device; null when none is installed.
mtl::Device* SelectedMetalDevice();
// Installs a stand-in device and its bundle; null removes them. Either way the
// main display's command queue is forgotten.
void InstallMetalStandIn(std::shared_ptr<mtl::Device> device);
// The command queue of the main display's surface record, which the display
// hands over when it sets up its layer; null before.
mtl::CommandQueue* MainDisplayCommandQueue();
void SetMainDisplayCommandQueue(std::shared_ptr<mtl::CommandQueue> queue);

// The framework bundle: it answers the descriptor classes by name.
class MetalBundle {
public:
    // The class of that name, null when the framework has none.
    const char* classNamed(const std::string& name) const;
};
// The bundle, null when Metal is absent.
const MetalBundle* MetalFrameworkBundle();
// Takes a class out of the stand-in framework until the next install (tests
// of a framework that lacks it).
void HideMetalBundleClass(const std::string& name);
