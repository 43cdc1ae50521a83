#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "tests/scene/GameObjectTestSupport.h"

// The packaged fonts the font tests copy into their fixture folders.
inline std::string PackagedFontPath(const char* file)
{
    const std::string name(file);
    const char* folder = name.rfind("wqy", 0) == 0 ? "/usr/share/fonts/truetype/wqy/" : "/usr/share/fonts/truetype/dejavu/";
    return folder + name;
}

inline std::vector<char> ReadPackagedFont(const char* file)
{
    std::ifstream in(PackagedFontPath(file), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// DejaVu Sans at 16 pixels as a dynamic font over a new glyph texture,
// awakened, without a material. Its ascender (1901 of 2048 units) at 16
// pixels: glyphs hang below the pen line, inside their line.
inline Font* MakeDejaVuSans16()
{
    auto* glyphs = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    glyphs->Reset();
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->SetAscent(15.0f);
    font->SetLineSpacing(19.0f);
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
    font->SetTexture(glyphs);
    font->OnAwake(0);
    return font;
}

// A folder of packaged fonts under chosen names, made before the test
// program's first test and named by ORVANE_FONT_FOLDERS, so that the font
// code indexes it alone. Kept for the process (the index is built once).
class FontFixtureFolder {
public:
    struct Entry {
        const char* packaged;  // null: a folder link to `target`
        const char* path;      // relative to the folder
        const char* target = nullptr;
    };
    explicit FontFixtureFolder(const std::vector<Entry>& entries)
    {
        std::string pattern = "/tmp/orvane-fonts-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        for (const Entry& entry : entries) {
            const std::filesystem::path target = std::filesystem::path(root) / entry.path;
            std::filesystem::create_directories(target.parent_path());
            if (entry.packaged != nullptr)
                std::filesystem::copy_file(PackagedFontPath(entry.packaged), target);
            else
                std::filesystem::create_directory_symlink(entry.target, target);
        }
        setenv("ORVANE_FONT_FOLDERS", root.c_str(), 1);
    }
    // A program's folder is made before its test cases run, each in a process
    // forked from the program's (tests/TestMain.cpp): those processes leave
    // it to the program.
    ~FontFixtureFolder()
    {
        if (getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    pid_t owner = getpid();
};

// The engine's classes with FreeType started; fonts made here are freed after.
class FontRuntimeTest : public ::testing::Test {
protected:
    FontRuntimeTest() { StartSceneRuntime(); }
    ~FontRuntimeTest() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    Font* MakeFont()
    {
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        made.push_back(font);
        return font;
    }
    // A dynamic font over a packaged font's bytes, with the names, awakened.
    Font* MakeDynamicFont(std::vector<char> data, const std::vector<const char*>& names)
    {
        Font* font = MakeFont();
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->GetFontData() = std::move(data);
        for (const char* name : names)
            font->GetFontNames().emplace_back(name);
        font->SetFontSize(16);
        font->OnAwake(0);
        return font;
    }
    std::vector<Object*> made;
};
