/*
 * Makes the two pieces an interface picture needs in a data file. AddSprite wraps a texture in a
 * sprite, and AddImage puts a canvas renderer and an Image script on a game object, then copies
 * the description into the script. A sprite made by the first can be passed to the second through
 * the description.
 */
#include "Tools/DataBuilder/ImageBuilder.h"

#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

Sprite* AddSprite(DataBuilder& builder, const std::string& fileName, const char* name, Texture2D& texture,
                  const Vector4f& border, float pixelsPerUnit)
{
    // For a texture of 64 by 32 pixels both rects become (0, 0, 64, 32). The sprite refers to the
    // texture and doesn't copy its pixels, so the texture has to go into the data as well.
    auto* sprite = builder.Create<Sprite>(fileName, ClassIDs::Sprite);
    const Rectf whole(0.0f, 0.0f, static_cast<float>(texture.GetDataWidth()),
                      static_cast<float>(texture.GetDataHeight()));
    sprite->SetName(name);
    sprite->SetRect(whole);
    sprite->SetBorder(border);
    sprite->SetPixelsToUnits(pixelsPerUnit);
    SpriteRenderData& data = sprite->GetRenderData();
    data.texture = PPtr<Texture2D>(&texture);
    data.textureRect = whole;
    return sprite;
}

OrvaneEngine::CanvasUI::Image* AddImage(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                        const ImageDescription& description)
{
    using namespace OrvaneEngine::CanvasUI;
    AddCanvasRenderer(builder, writer.FileName(), gameObject);
    auto* image = BuilderScripts::ScriptOf<Image>(
        writer.AddEngineScriptComponent(gameObject, "OrvaneEngine.CanvasUI", "Image"));
    // The canvas renderer is already on the object at this point; only the image's settings are
    // skipped.
    if (image == nullptr)
        return nullptr;
    // The writer's game objects are inactive: these writes mark nothing dirty.
    if (description.sprite != nullptr)
        image->set_sprite(BuilderScripts::Wrapper<OrvaneEngine::Sprite>(description.sprite));
    image->set_drawMode(description.drawMode);
    image->set_drawCenter(description.drawCenter);
    image->set_fillMethod(description.fillMethod);
    image->set_fillStart(description.fillStart);
    image->set_fillFraction(description.fillFraction);
    image->set_clockwiseFill(description.clockwiseFill);
    return image;
}
