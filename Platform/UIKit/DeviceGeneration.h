#pragma once

#include <string_view>

// The device generation, screen density and rendering size rules: plain
// functions of the hardware model identifier ("iPhone7,2") and of the
// generation, with no state. The cached queries built on them live in Platform/System/SystemInfo.

// Generation values (0: no known device; 1 and 2 are never produced).
enum DeviceGeneration : int {
    GenNone = 0,
    GenIPhone2 = 3,
    GenIPod1 = 4,
    GenIPod2 = 5,
    GenIPod3 = 6,
    GenIPad1 = 7,
    GenIPhone3 = 8,
    GenIPod4 = 9,
    GenIPad2A = 10,
    GenIPhone4 = 11,
    GenIPad3A = 12,
    GenIPhone5A = 13,
    GenIPod5 = 14,
    GenIPad2B = 15,
    GenIPad3B = 16,
    GenIPhone5B = 17,
    GenIPhone6 = 18,
    GenIPad4A = 19,
    GenIPad4B = 20,
    GenIPhone7B = 21,
    GenIPhone7A = 22,
    GenIPad4C = 23,
    GenIPad5B = 24,
    GenIPhone8A = 25,
    GenIPhone8B = 26,
    GenIPad6B = 27,
    GenIPad6A = 28,
    GenIPhoneOther = 10001,
    GenIPadOther = 10002,
    GenIPodOther = 10003,
};

// The generation of a hardware model identifier; GenNone for anything that is
// no phone, pad or pod identifier (a simulator's "x86_64" among them).
int DeviceGenerationForModel(std::string_view model);

// Dots per inch of a generation's screen; -1 for a value with no density (GenNone).
int ScreenDensityForGeneration(int generation);

// The rendering size for the player setting "targetResolution" on a screen of
// screenWidth x screenHeight pixels: 3 scales the screen by 0.6 on
// GenIPhone3, 0.5 on GenIPad1, 0.75 otherwise; 4 by 0.8, 0.75 and 1.0; 5 is
// 320 x 480, 6 640 x 960, 7 768 x 1024; any other setting keeps the screen
// size. Products are truncated toward zero.
struct RenderingSize {
    int width = 0;
    int height = 0;
};
RenderingSize TargetResolutionFor(int setting, int generation, int screenWidth, int screenHeight);
