#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"

// Each input is the font file of a dynamic font: the font is awakened (its
// faces opened from the bytes) and asked for "Ag€語" at 8 and 64 pixels; it
// must report an error or render glyphs. No device font folder is searched.
// With ORVANE_FUZZ_SEEDS set, the packaged DejaVu Sans is written into that
// folder first, whole, cut short and with a damaged table directory.

namespace {

constexpr const char* kSeedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int SwallowConsole(int, const char*, va_list) { return 0; }

void WriteSeed(const std::string& path, const std::vector<char>& bytes)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    std::ifstream in(kSeedFont, std::ios::binary);
    const std::vector<char> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (whole.size() < 64)
        return;
    WriteSeed(folder + "/whole", whole);
    WriteSeed(folder + "/truncated", std::vector<char>(whole.begin(), whole.begin() + whole.size() / 3));
    // Every table's offset in the directory pointed past the end.
    std::vector<char> damaged = whole;
    const int tables = (static_cast<uint8_t>(damaged[4]) << 8) | static_cast<uint8_t>(damaged[5]);
    for (int i = 0; i < tables && 12 + 16 * i + 12 <= static_cast<int>(damaged.size()); i += 2)
        for (int b = 0; b < 4; ++b)
            damaged[12 + 16 * i + 8 + b] = static_cast<char>(0x7F);
    WriteSeed(folder + "/damaged-directory", damaged);
}

GfxDeviceNull& Device()
{
    static GfxDeviceNull device(GfxRenderer::None);
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ORVANE_FONT_FOLDERS", "/nonexistent/orvane-fuzz-fonts", 1);
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    RegisterAllClasses();
    CallClassInitCallbacks();
    SetCurrentGfxDevice(&Device());
    SetConsoleLogHook(&SwallowConsole);
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* texture = static_cast<Texture2D*>(
        Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    auto* font = static_cast<Font*>(
        Object::CreateByClassID(ClassIDs::Font, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->GetFontNames().emplace_back("Fuzz");
    font->GetFontData().assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    font->SetTexture(texture);
    font->OnAwake(0);
    const uint16_t text[] = {'A', 'g', 0x20AC, 0x8A9E};
    for (int32_t pixels : {8, 64})
        font->RequestCharactersInTexture(text, 4, pixels, 0);
    DestroyObjectAndFree(font);
    DestroyObjectAndFree(texture);
    return 0;
}
