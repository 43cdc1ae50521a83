// orvane-test: game-scripts
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "fuzz/FuzzScriptRuntime.h"

// Each input is a text of UTF-16 units, two bytes each, low byte first (lone
// surrogates and an odd last byte included: the byte is dropped). At every
// index the full ReadTag (over a colour stack, premultiplying when the first
// unit is odd) and the short form must agree on whether a tag starts there
// and where it ends; a tag ends within the text and past its '['; the colour
// stack keeps its base colour; the alpha and the colours stay finite, the
// alpha within 0..1. StripSymbols gives a text no longer than the input, the
// input itself when it removed nothing.
//
// Then the printer lays the text out over a bitmap font in an atlas (the
// printable ASCII glyphs, a kerning pair, the symbols ":)" and "<3"), markup
// and symbols on, the first unit choosing the wrap width (low byte, 4 units
// a step, 0 for none), the alignment and line limit (high byte):
// WrapToRegion (with and without keepCharCount, which keeps the length),
// BuildQuads of the text and of the wrapped text (whole quads, as many
// texture coordinates and colours as positions, all finite), the caret
// walks (two positions a box) and the fitting tail (within the text).
// With ORVANE_FUZZ_SEEDS set, seeds of symbols, styles and long words are
// written into that folder first.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

namespace OE = OrvaneEngine;

void WriteSeed(const std::string& folder, const char* name, const std::u16string& text)
{
    if (std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb")) {
        for (char16_t unit : text) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
            std::fwrite(bytes, 1, 2, file);
        }
        std::fclose(file);
    }
}

void WriteSeeds()
{
    const char* folder = std::getenv("ORVANE_FUZZ_SEEDS");
    if (folder == nullptr)
        return;
    // The first unit: wrap width 40 (10 steps), centred, no line limit.
    WriteSeed(folder, "printer-symbols", u"\u020A[ff0000]A:) <3[-] B:)<3:");
    WriteSeed(folder, "printer-styles", u"\u030A[b]bold[/b] [i]it[/i] [u]under line[/u] [s]st rike[/s] [sub]lo[/sub][sup]hi[/sup]");
    WriteSeed(folder, "printer-long-word", u"\u0405ABCDEFGHIJKLMNOPQRSTUVWXYZ abc\u3042def\u2009g\u200Ah\u200Bi\nj");
    WriteSeed(folder, "printer-lines", u"\u1214a\n\nb\r\nc\n[80]d[url=x]e[/url]\n\n");
    WriteSeed(folder, "printer-surrogates", u"\u0106\xD800" u"A\xDC00" u" \xDBFF\xDFFF[\xD800" u"]:\xD800" u")");
}

// A material over a one-pass shader with a main texture of that size.
OE::Material* TexturedMaterial(int32_t width, int32_t height)
{
    auto* shader = static_cast<Shader*>(
        Object::CreateByClassID(ClassIDs::Shader, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    shader->SetScriptText(R"(Shader "Fuzz" { Properties { _MainTex ("t", 2D) = "white" {} } SubShader { Pass { } } })");
    auto* material = static_cast<OE::Material*>(ObjectToScriptWrapper(::Material::NewFromShader(shader, 0)));
    material->set_mainTex(OE::Texture2D::New(width, height));
    return material;
}

void AddRecord(Pelk::PelkAtlas* atlas, const char* name, int32_t x, int32_t y, int32_t size)
{
    Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
    record->name = ScriptString::NewUtf8(name);
    record->SetArea(x, y, size, size);
    atlas->sprites->Add(record);
}

// The bitmap font, made once: cells of 12 x 16 in a 120 x 160 image inside
// a 128 x 192 atlas texture, the symbols below it.
Pelk::UIFont* FixtureFont()
{
    static Pelk::UIFont* font = [] {
        static GfxDeviceNull device(GfxRenderer::None);
        SetCurrentGfxDevice(&device);
        Tintscript::InitShaderGlobals();
        OE::GameObject* holder = OE::GameObject::New(ScriptString::NewUtf8("Fuzz Font"));
        auto* atlas = holder->AddComponent<Pelk::PelkAtlas>();
        atlas->set_atlasMaterial(TexturedMaterial(128, 192));
        AddRecord(atlas, "Fuzz Font", 0, 0, 120);
        AddRecord(atlas, "smile", 2, 162, 8);
        AddRecord(atlas, "heart", 16, 160, 12);
        Pelk::BitmapFont* table = Pelk::BitmapFont::New();
        table->imageWidth = 120;
        table->imageHeight = 160;
        table->spriteName = ScriptString::NewUtf8("Fuzz Font");
        for (int32_t c = 32; c <= 126; ++c) {
            Pelk::BitmapGlyph* glyph = table->LookupGlyph(c, true);
            glyph->x = (c - 32) % 10 * 12 + 1;
            glyph->y = (c - 32) / 10 * 16 + 2;
            glyph->width = c == ' ' ? 0 : 6;
            glyph->height = c == ' ' ? 0 : 12;
            glyph->offsetX = 1;
            glyph->offsetY = 2;
            glyph->advance = c == ' ' ? 6 : c == 'i' ? 4 : 8;
        }
        table->LookupGlyph('V')->SetKerning('A', -2);
        auto* made = holder->AddComponent<Pelk::UIFont>();
        made->set_glyphTable(table);
        made->set_atlas(atlas);
        made->AddSymbol(ScriptString::NewUtf8(":)"), ScriptString::NewUtf8("smile"));
        made->AddSymbol(ScriptString::NewUtf8("<3"), ScriptString::NewUtf8("heart"));
        return made;
    }();
    return font;
}

bool Finite(OE::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(OE::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Finite(OrvaneEngine::Color c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

struct Geometry {
    Pelk::BufferList<OE::Vector3>* verts = Pelk::BufferList<OE::Vector3>::New();
    Pelk::BufferList<OE::Vector2>* uvs = Pelk::BufferList<OE::Vector2>::New();
    Pelk::BufferList<OE::Color32>* cols = Pelk::BufferList<OE::Color32>::New();
};

void CheckQuads(ScriptString* text)
{
    Geometry g;
    Pelk::PelkText::BuildQuads(text, g.verts, g.uvs, g.cols);
    Check(g.verts->size % 4 == 0 && g.uvs->size == g.verts->size && g.cols->size == g.verts->size);
    for (int32_t i = 0; i < g.verts->size; ++i)
        Check(Finite((*g.verts)[i]) && Finite((*g.uvs)[i]));
}

void CheckPrinter(ScriptString* text, char16_t settings)
{
    using Pelk::PelkText;
    const int32_t length = text->Length();
    PelkText::bitmapFont = FixtureFont();
    PelkText::markupOn = true;
    PelkText::symbolMode = (settings & 0x100) != 0 ? PelkText::SymbolMode::Tinted : PelkText::SymbolMode::Plain;
    PelkText::alignment = static_cast<PelkText::Alignment>((settings >> 9 & 7) % 5);
    PelkText::lineLimit = settings >> 12;
    const int32_t wrap = (settings & 0xFF) * 4;
    PelkText::wrapWidth = PelkText::boxWidth = wrap == 0 ? 1000000 : wrap;
    PelkText::wrapHeight = PelkText::boxHeight = 1000000;
    PelkText::fontSize = 16;
    PelkText::RefreshDerived();
    Check(PelkText::symbolsOn);

    ScriptString* wrapped = nullptr;
    PelkText::WrapToRegion(text, wrapped);
    Check(wrapped != nullptr);
    ScriptString* kept = nullptr;
    PelkText::WrapToRegion(text, kept, true);
    Check(kept != nullptr);
    if (PelkText::lineLimit == 0 && length > 0)
        Check(kept->Length() == length);
    CheckQuads(text);
    CheckQuads(wrapped);

    auto* verts = Pelk::BufferList<OE::Vector3>::New();
    auto* indices = Pelk::BufferList<int32_t>::New();
    PelkText::BuildGlyphBoxes(text, verts, indices);
    Check(verts->size == 2 * indices->size);
    PelkText::HitTestExact(verts, indices, OE::Vector2(5, -5));
    verts->Clear();
    indices->Clear();
    PelkText::BuildCaretStops(text, verts, indices);
    Check(verts->size == indices->size);
    PelkText::NearestCaretStop(verts, indices, OE::Vector2(5, -5));
    auto* caret = Pelk::BufferList<OE::Vector3>::New();
    auto* highlight = Pelk::BufferList<OE::Vector3>::New();
    PelkText::BuildCaretAndSelection(text, length / 3, length, caret, highlight);
    Check(caret->size % 4 == 0 && highlight->size % 2 == 0);
    const int32_t tail = PelkText::FitTailStart(text);
    Check(tail >= 0 && tail <= length);
    PelkText::bitmapFont = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&SwallowConsole);
    static const bool seeded = (WriteSeeds(), true);
    (void)seeded;
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    ScriptString* text = ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
    const bool premultiply = !units.empty() && (units[0] & 1) != 0;
    const int32_t length = text->Length();

    auto* colors = Pelk::BufferList<OrvaneEngine::Color>::New();
    colors->Add(OrvaneEngine::Color(1, 1, 1, 1));
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    Pelk::PelkText::tagAlpha = 1.0f;
    for (int32_t i = 0; i < length; ++i) {
        int32_t full = i;
        int32_t shortForm = i;
        const bool fullRead = Pelk::PelkText::ReadTag(text, full, colors, premultiply, sub, bold, italic, underline,
                                                       strike, ignoreColor);
        const bool shortRead = Pelk::PelkText::ReadTag(text, shortForm);
        Check(fullRead == shortRead && full == shortForm);
        Check(fullRead ? full >= i + 3 && full <= length && units[static_cast<size_t>(i)] == u'[' : full == i);
        Check(colors->size >= 1 && sub >= 0 && sub <= 2);
        Check(Pelk::PelkText::tagAlpha >= 0.0f && Pelk::PelkText::tagAlpha <= 1.0f);
        Check(Finite((*colors)[colors->size - 1]));
    }

    ScriptString* stripped = Pelk::PelkText::StripSymbols(text);
    Check(stripped != nullptr && stripped->Length() <= length);
    if (stripped->Length() == length)
        Check(stripped == text);
    CheckPrinter(text, units.empty() ? u'\0' : units[0]);
    CollectFuzzScriptGarbage();
    return 0;
}
