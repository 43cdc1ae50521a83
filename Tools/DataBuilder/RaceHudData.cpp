/*
 * Paints a small texture in memory, makes a sprite atlas of it, and builds an interface root with
 * its own camera and, when the scene asks for it, a HUD frame with a gauge and labels. One
 * short-lived builder runs the steps in order: the atlas comes before the sprites that refer to
 * it, and the camera before the frame that is anchored to its transform. Game objects and script
 * components come from the two makers in the scene. A missing class or resource shows up as null
 * and the steps that need it are skipped, but the root and camera are still returned.
 */
#include "Tools/DataBuilder/RaceHudData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "Tools/DataBuilder/RaceHudFont.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTextures.h"

namespace RaceHudData {

namespace {

namespace OE = OrvaneEngine;

const char* const kToolkit = "Pelk";

// The atlas texture, its sprites' rectangles (y from the texture's top)
// and the panel's border and slices, in texels.
constexpr int kTextureSide = 64;
constexpr int kPanelSide = 32;
constexpr int kPanelBorder = 4;
// Wider than the border, so a corner slice holds the 4 border texels and 4 more of the inside
// colour; stretching the middle slices then leaves the border's thickness alone.
constexpr int kPanelSlice = 8;
constexpr int kRingSide = 32;
// The ring's middle lies 16 texels from each side of its square, so a radius of 15 plus half a
// texel of smoothing ends inside it and does not spill into a neighbouring sprite.
constexpr float kRingOuter = 15.0f;
constexpr float kRingInner = 10.0f;
constexpr int kWhiteSide = 8;
// The frame's inside colour (over the race, translucent) and the ring's
// two tints.
constexpr ColorRGBA32 kFrameInside{16, 22, 36, 210};
const OE::Color kRingTrack{0.25f, 0.3f, 0.35f, 0.8f};
const OE::Color kRingFill{1.0f, 0.6f, 0.1f, 1.0f};
// Inset, gauge and inset add up to 8 + 56 + 8 = 72 pixels, the frame's height, so the gap is the
// same above, below and left of the gauge. Change them together with kFrameHeight.
constexpr int kGaugeSide = 56;
constexpr int kGaugeInset = 8;

// Draws the shapes into an RGBA image of four bytes a texel. Positions are given from the top
// left, as in the atlas records; the flip to bottom-up rows happens in Put alone.
struct Painter {
    RaceTextures::Image image;

    Painter()
    {
        image.width = kTextureSide;
        image.height = kTextureSide;
        image.rgba.assign(static_cast<size_t>(kTextureSide) * kTextureSide * 4, 0);
    }
    // Texel (x, y) counted from the texture's top (the image's row 0 is its bottom).
    void Put(int x, int y, ColorRGBA32 c)
    {
        // Texel (0, 0) is the top left one and lands in row 63, at byte 63 * 64 * 4 = 16128. Both
        // x and y have to be within 0 to 63.
        uint8_t* p = &image.rgba[(static_cast<size_t>(kTextureSide - 1 - y) * kTextureSide + x) * 4];
        p[0] = c.Red();
        p[1] = c.Green();
        p[2] = c.Blue();
        p[3] = c.Alpha();
    }
    void Panel(int left, int top)
    {
        for (int y = 0; y < kPanelSide; ++y)
            for (int x = 0; x < kPanelSide; ++x)
            {
                // The distance to the nearest side, 0 on the outermost texels: 0 to 3 make the
                // border, and (4, 4) is the first texel with the inside colour.
                const int edge = std::min({x, y, kPanelSide - 1 - x, kPanelSide - 1 - y});
                Put(left + x, top + y, edge < kPanelBorder ? kFrameBorderColor : kFrameInside);
            }
    }
    // A white ring, its edges smoothed over a texel.
    void Ring(int left, int top)
    {
        const float middle = kRingSide / 2.0f;
        for (int y = 0; y < kRingSide; ++y)
            for (int x = 0; x < kRingSide; ++x)
            {
                // Measured from the texel's centre, hence the half. The two clamps ramp over one
                // texel at each radius: d = 12 gives full cover, d = 15 gives 0.5 and so an alpha
                // of 128, d = 9 gives none.
                const float d = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
                const float cover = std::clamp(kRingOuter + 0.5f - d, 0.0f, 1.0f) *
                                    std::clamp(d - (kRingInner - 0.5f), 0.0f, 1.0f);
                // The colour stays white even where the cover is 0, so that filtering at the
                // ring's edge does not blend in black.
                Put(left + x, top + y, {255, 255, 255, static_cast<uint8_t>(std::lround(cover * 255.0f))});
            }
    }
    void White(int left, int top)
    {
        for (int y = 0; y < kWhiteSide; ++y)
            for (int x = 0; x < kWhiteSide; ++x)
                Put(left + x, top + y, {255, 255, 255, 255});
    }
};

using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

// A square sprite with the same slice width on all four sides, 0 for one that is not sliced. The
// area must match the place where Painter drew the shape.
Pelk::PelkSpriteData* Record(const char* name, int x, int y, int side, int edges)
{
    Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
    record->name = ScriptString::NewUtf8(name);
    record->SetArea(x, y, side, side);
    record->SetEdges(edges, edges, edges, edges);
    return record;
}

// Holds the scene by reference, so it must not outlive the one passed in.
class Hud {
public:
    explicit Hud(const Scene& scene) : m_Scene(scene) {}

    Interface Build()
    {
        Pelk::PelkAtlas* atlas = BuildAtlas();
        // Of the widgets made here only the name label uses the bitmap font, so without a frame
        // the font search is spared. It has to run before BuildFrame, which reads m_BitmapFont
        // through BuildLabels.
        if (m_Scene.frame)
            m_BitmapFont = RaceHudFont::Add(m_Scene);
        GameObject* root = Node("Pelk Root", nullptr);
        m_Scene.script(root, "PelkRoot", kToolkit);
        m_Scene.script(root, "UIPanel", kToolkit);
        GameObject* camera = BuildCamera(root);
        const Interface built{root, camera, atlas};
        if (m_Scene.frame)
            BuildFrame(built);
        return built;
    }

private:
    // The HUD frame in the lower left corner: a nine-sliced panel holding the
    // gauge and two labels.
    void BuildFrame(const Interface& built)
    {
        Pelk::PelkAtlas* atlas = built.atlas;
        GameObject* root = built.root;
        GameObject* camera = built.camera;
        // The labels need no atlas themselves, but they sit on the frame's panel, so without one
        // the whole frame is dropped.
        if (atlas == nullptr)
            return;
        GameObject* frameObject = Node("HUD frame", root);
        auto* frame = Sprite(frameObject, atlas, kPanelSprite, 0);
        if (frame == nullptr)
            return;
        frame->spriteType = Pelk::SpriteType::NineSlice;
        Anchor(frame, Wrapper<OE::Transform>(camera->GetTransform()));
        // The gauge at the frame's left, its ring's track under its fill.
        const float gaugeX = -kFrameWidth / 2.0f + kGaugeInset + kGaugeSide / 2.0f;
        for (int layer = 0; layer < 2; ++layer)
        {
            GameObject* go = Node(layer == 0 ? "Gauge track" : "Gauge", frameObject);
            // gaugeX is -100 + 8 + 28 = -64, so the gauge covers -92 to -36 from the frame's
            // centre. The labels begin at 32 - 56 = -24, which leaves 12 pixels between them.
            go->GetTransform()->SetLocalPosition({gaugeX, 0, 0});
            // Depths follow the drawing order: frame 0, track 1, fill 2, labels 3. The bright ring
            // so covers the dim one, and the text lies over the panel.
            auto* ring = Sprite(go, atlas, kRingSprite, 1 + layer);
            if (ring == nullptr)
                return;
            ring->width = ring->height = kGaugeSide;
            ring->color = layer == 0 ? kRingTrack : kRingFill;
            ring->spriteType = Pelk::SpriteType::Partial;
            ring->fillDirection = Pelk::FillSweep::Arc360;
            // The track is a full circle; the fill sweeps 0.7 of 360, or 252 degrees.
            ring->fillAmount = layer == 0 ? 1.0f : kGaugeFill;
        }
        BuildLabels(frameObject);
    }

    // Right of the gauge: the lap count in the built-in dynamic font with a
    // drop shadow, and below it the game's name in the HUD's bitmap font.
    void BuildLabels(GameObject* frameObject)
    {
        // When the built-in font is not found only the lap label is left out; the name label is
        // decided separately below.
        auto* builtin = static_cast<::Font*>(m_Scene.builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
        if (builtin != nullptr)
            if (Pelk::UILabel* lap = Label(frameObject, "Lap label", kLapText, kLapLabelY, kLapColor))
            {
                lap->vectorFont = Wrapper<OE::Font>(builtin);
                lap->effect = Pelk::UILabel::Effect::DropShadow;
                lap->effectColor = ToColor(kLapShadowColor);
                lap->effectOffset = OE::Vector2(kLabelShadowOffset, kLabelShadowOffset);
            }
        if (m_BitmapFont != nullptr)
            if (Pelk::UILabel* name = Label(frameObject, "Name label", kNameText, kNameLabelY, kNameColor))
                name->bitmapFont = m_BitmapFont;
    }

    // Gives the label its text, size and colour but no font: the caller must set a vector or
    // bitmap font. When the component cannot be made the node stays behind without it, and null is
    // returned.
    Pelk::UILabel* Label(GameObject* parent, const char* objectName, const char* text, int y, ColorRGBA32 colour)
    {
        GameObject* go = Node(objectName, parent);
        go->GetTransform()->SetLocalPosition({static_cast<float>(kLabelX), static_cast<float>(y), 0});
        auto* label = ScriptOf<Pelk::UILabel>(m_Scene.script(go, "UILabel", kToolkit));
        if (label == nullptr)
            return nullptr;
        label->text = ScriptString::NewUtf8(text);
        label->fontSize = kLabelFontSize;
        label->width = kLabelWidth;
        label->height = kLabelHeight;
        label->color = ToColor(colour);
        label->depth = 3;
        return label;
    }

    // The root, the camera and the frame's objects are all made through here, which puts them on
    // the layer that the interface camera draws and the race camera skips.
    GameObject* Node(const char* name, GameObject* parent)
    {
        GameObject* go = m_Scene.node(name, parent);
        go->SetLayer(kInterfaceLayer);
        return go;
    }

    // The atlas and its records.
    Pelk::PelkAtlas* BuildAtlas()
    {
        Painter painter;
        // The shapes share the 64 x 64 texture without overlapping: the panel at x 0 to 31 and the
        // ring at x 32 to 63 in the top half, the white square under the panel at y 32 to 39.
        painter.Panel(0, 0);
        painter.Ring(kPanelSide, 0);
        painter.White(0, kPanelSide);
        Pelk::PelkAtlas* atlas = AddAtlas(m_Scene, "HUD atlas", painter.image);
        if (atlas == nullptr)
            return nullptr;
        // These areas repeat the positions of the painting calls above; moving a shape means
        // changing both.
        atlas->sprites->Add(Record(kPanelSprite, 0, 0, kPanelSide, kPanelSlice));
        atlas->sprites->Add(Record(kRingSprite, kPanelSide, 0, kRingSide, 0));
        atlas->sprites->Add(Record(kWhiteSprite, 0, kPanelSide, kWhiteSide, 0));
        return atlas;
    }

    // The interface camera: one unit under the root is one pixel, only the
    // interface layer, after the race camera, keeping its colours.
    GameObject* BuildCamera(GameObject* root)
    {
        // Layer 5 gives the mask 32. Clearing just that bit keeps the race camera's other layers;
        // with the bit left set, both cameras would draw the interface.
        const uint32_t layerBit = 1u << kInterfaceLayer;
        if (m_Scene.raceCamera != nullptr)
            if (auto* race = static_cast<Camera*>(m_Scene.raceCamera->QueryComponentExact(ClassIDs::Camera)))
                race->SetCullingMask(race->GetCullingMask() & ~layerBit);
        GameObject* go = Node("Camera", root);
        auto* camera = m_Scene.builder.Create<Camera>(m_Scene.fileName, ClassIDs::Camera);
        go->AddComponentInternal(camera);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        // A near plane behind the camera lets it stay in the root's own plane: widgets at z = 0
        // fall in the middle of the range.
        camera->SetNear(-10.0f);
        camera->SetFar(10.0f);
        // Clearing the colour too would wipe the race picture that this camera draws over.
        camera->SetClearFlags(Camera::kClearDepthOnly);
        camera->SetCullingMask(layerBit);
        camera->SetDepth(1.0f);
        return go;
    }

    Pelk::PelkSprite* Sprite(GameObject* go, Pelk::PelkAtlas* atlas, const char* name, int32_t depth)
    {
        auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(go, "PelkSprite", kToolkit));
        if (sprite == nullptr)
            return nullptr;
        sprite->atlas = atlas;
        sprite->spriteName = ScriptString::NewUtf8(name);
        sprite->depth = depth;
        return sprite;
    }

    // The frame's edges at whole pixels from the camera view's left and
    // bottom sides.
    static void Anchor(Pelk::PelkSprite* frame, OE::Transform* view)
    {
        // The right and top sides are measured from the left and bottom as well, with factor 0, so
        // the frame keeps its size on any screen: left 16, right 216, bottom 16, top 88.
        const struct {
            Pelk::PelkRect::SideAnchor* side;
            int offset;
        } sides[] = {{frame->leftSide, kFrameMargin},
                     {frame->rightSide, kFrameMargin + kFrameWidth},
                     {frame->bottomSide, kFrameMargin},
                     {frame->topSide, kFrameMargin + kFrameHeight}};
        for (const auto& s : sides)
        {
            if (s.side == nullptr)
                continue;
            s.side->target = view;
            s.side->factor = 0.0f;
            s.side->offset = s.offset;
        }
        // Agrees with the anchored sides: 216 - 16 = 200 and 88 - 16 = 72.
        frame->width = kFrameWidth;
        frame->height = kFrameHeight;
    }

    const Scene& m_Scene;
    // Stays null when the scene wants no frame or the font could not be made; BuildLabels then
    // makes no name label.
    Pelk::UIFont* m_BitmapFont = nullptr;
};

}  // namespace

// Serves both the HUD's own atlas and the bitmap font's. The caller adds the sprite records
// afterwards.
Pelk::PelkAtlas* AddAtlas(const Scene& scene, const char* name, const RaceTextures::Image& image)
{
    Texture2D* texture = scene.look.Texture(name, image, false);
    std::string shaderText;
    for (const PelkShaderText& shader : PelkShaderSet())
        if (shader.name == PelkShaderNames::kDefault)
            shaderText = shader.text;
    ::Material* material = scene.look.NewMaterial(name, scene.look.NewShader((std::string(name) + ".shader").c_str(), shaderText));
    // Tested before the node is made, so that a missing texture or material leaves no empty atlas
    // object in the scene.
    if (texture == nullptr || material == nullptr)
        return nullptr;
    material->GetSavedProperties().GetTexEnv(ShaderPropertyID::FromName("_MainTex")).m_Texture =
        PPtr<::Texture>(texture);
    auto* atlas = ScriptOf<Pelk::PelkAtlas>(scene.script(scene.node(name, nullptr), "PelkAtlas", kToolkit));
    if (atlas == nullptr)
        return nullptr;
    atlas->material = Wrapper<OE::Material>(material);
    // Callers add records without testing the list, so it must exist by the time the atlas is
    // returned.
    if (atlas->sprites == nullptr)
        atlas->sprites = NewScriptObject<Pelk::PelkAtlas::RecordList>();
    return atlas;
}

Interface Add(const Scene& scene) { return Hud(scene).Build(); }

// With interface false the object keeps the layer its maker gave it.
GameObject* InterfaceNode(const std::function<GameObject*(const char* name, GameObject* parent)>& node, const char* name,
                          GameObject* parent, bool interface)
{
    GameObject* go = node(name, parent);
    if (interface)
        go->SetLayer(kInterfaceLayer);
    return go;
}

// Maps 0 to 255 onto 0 to 1, alpha included: 255 becomes 1 and 51 becomes 0.2.
OE::Color ToColor(ColorRGBA32 c)
{
    return OE::Color(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, c.Alpha() / 255.0f);
}

}  // namespace RaceHudData
