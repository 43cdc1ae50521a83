#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/text/NativeTextGenerator.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"
#include "tests/text/BitmapTextFont.h"

// Each input lays a text out on the tests' bitmap font, through the text mesh
// cache and through the text generator. The first four bytes choose:
//   0: bit 0 markup, bit 1 best fit, bit 2 horizontal overflow, bit 3 vertical
//      overflow, bit 4 pixel-correct, bit 5 lines past the box, bit 6 bounds
//      follow the text;
//   1: the anchor (value mod 10, 9 meaning any in the cache) and the
//      alignment (value / 10 mod 4, 3 meaning the anchor's);
//   2: the wrap width and box width (2 units a step, 0 no wrapping);
//   3: the box height (2 units a step) and the size (value mod 64).
// The rest is the text as UTF-8, invalid sequences included. Every index
// must name a vertex and the bounds must be finite. With ORVANE_FUZZ_SEEDS
// set, seeds with nested, crossed and unclosed tags and a long text are
// written into that folder first.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void WriteSeed(const std::string& folder, const char* name, const std::string& settings, const std::string& text)
{
    if (std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb")) {
        std::fwrite(settings.data(), 1, settings.size(), file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    const std::string rich("\x01\x00\x28\x40", 4);
    WriteSeed(folder, "nested", rich, "<b>bold <i>both <color=#F00A>red <size=20>big</size></color></i></b> plain");
    WriteSeed(folder, "crossed", rich, "<b>one<i>two</b>three</i>");
    WriteSeed(folder, "unclosed", rich, "<color=red>no end <quad width=2 height=0");
    WriteSeed(folder, "quads", std::string("\x11\x0E\x00\x10", 4),
              "a<quad material=3 width=1e30 height=1e-30>b<quad material=9 x=0.5 y=nan>\tc\n<material=7>d</material>");
    WriteSeed(folder, "best-fit", std::string("\x4B\x2C\x14\x3F", 4), "fits where it can, wraps where it must");
    WriteSeed(folder, "invalid-utf8", rich, std::string("ok \xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80 end"));
    std::string longText;
    for (int k = 0; longText.size() < 20000; ++k)
        longText += k % 7 == 0 ? "<b>word</b> " : k % 11 == 0 ? "\t" : k % 13 == 0 ? "\n" : "text ";
    longText.resize(20000);
    WriteSeed(folder, "long", std::string("\x01\x04\x50\x20", 4), longText);
}

GfxDeviceNull& Device()
{
    static GfxDeviceNull device(GfxRenderer::None);
    return device;
}

Font& FixtureFont()
{
    static Font* font = [] {
        auto* made = static_cast<Font*>(
            Object::CreateByClassID(ClassIDs::Font, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        made->Reset();
        BitmapTextFont::Fill(*made);
        return made;
    }();
    return *font;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool Finite(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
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
    if (size < 4)
        return 0;
    const uint8_t flags = data[0];
    const int32_t anchor = data[1] % 10;
    const int32_t alignment = (data[1] / 10) % 4;
    const float width = 2.0f * float(data[2]);
    const float height = 2.0f * float(data[3]);
    const int32_t fontSize = data[3] % 64;
    const std::string utf8(reinterpret_cast<const char*>(data) + 4, size - 4);
    Font& font = FixtureFont();

    const TextBuffer text(utf8.c_str());
    CachedTextMesh* entry = GetCachedTextMesh(text, &font, anchor, alignment, (flags & 1) != 0, (flags & 16) != 0,
                                              ColorRGBA32(255, 255, 255, 255), fontSize, width, 4.0f, 1.0f, 0);
    Check(entry != nullptr && entry->GetMesh() != nullptr);
    const Mesh& mesh = *entry->GetMesh();
    const uint32_t vertices = mesh.GetVertexCount();
    const auto* indices = reinterpret_cast<const uint16_t*>(mesh.GetIndexBuffer().data());
    for (uint32_t k = 0; k < mesh.IndexCount(); ++k)
        Check(indices[k] < vertices);
    Check(Finite(entry->GetBounds()));

    TextGenerationSettings settings;
    settings.richText = (flags & 1) != 0;
    settings.bestFit = (flags & 2) != 0;
    settings.horizontalOverflow = (flags & 4) != 0 ? 1 : 0;
    settings.verticalOverflow = (flags & 8) != 0 ? 1 : 0;
    settings.generateOutOfBounds = (flags & 32) != 0;
    settings.updateBounds = (flags & 64) != 0;
    settings.anchor = anchor;
    settings.fontSize = fontSize;
    settings.minSize = fontSize / 2;
    settings.maxSize = fontSize * 2;
    settings.extents = {width, height};
    settings.pivot = {0.5f, 0.5f};
    NativeTextGenerator generator;
    generator.Populate(utf8.c_str(), &font, settings);
    Check(generator.IsPopulated());
    Check(generator.GetVertexCount() == static_cast<int32_t>(generator.GetVertices().size()));
    Check(std::isfinite(generator.GetExtentsWidth()) && std::isfinite(generator.GetExtentsHeight()));
    for (const UIVertex& vertex : generator.GetVertices())
        Check(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));

    // Entries of earlier inputs are not kept.
    TextMeshCache::Clear();
    return 0;
}
