/*
 * Puts together text, button and input field controls on game objects of a SceneFileWriter. Each
 * control is a script component whose script object is then filled in directly; buttons and input
 * fields first get a background image and then child rects whose texts come from AddCanvasText. A
 * missing script class shows up as a null script object and makes the whole call answer null, but
 * what was added up to that point stays on the game object, so callers must check the result.
 */
#include "Tools/DataBuilder/ControlBuilder.h"

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/Font.h"
#include "Scripts/EngineApi/CanvasUI/controls/Button.h"
#include "Scripts/EngineApi/CanvasUI/controls/InputField.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ImageBuilder.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

namespace {

// A rect filling its parent, inset by the margin on every side.
RectTransformDescription Filling(float margin)
{
    // The size delta is relative to the parent because the anchors span it, and it covers two
    // sides at once: a margin of 3 gives -6 on each axis, which the centred pivot shares out as 3
    // per side.
    RectTransformDescription place;
    place.anchorMin = Vector2f(0.0f, 0.0f);
    place.anchorMax = Vector2f(1.0f, 1.0f);
    place.sizeDelta = Vector2f(-2.0f * margin, -2.0f * margin);
    return place;
}

// A plain image of the colour: the control's target graphic.
OrvaneEngine::CanvasUI::Image* AddBackground(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                             OrvaneEngine::Color color)
{
    OrvaneEngine::CanvasUI::Image* image = AddImage(builder, writer, gameObject, ImageDescription{});
    if (image != nullptr)
        image->set_color(color);
    return image;
}

}  // namespace

OrvaneEngine::CanvasUI::Text* AddCanvasText(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                            const CanvasTextDescription& description)
{
    using namespace OrvaneEngine::CanvasUI;
    AddCanvasRenderer(builder, writer.FileName(), gameObject);
    auto* text =
        BuilderScripts::ScriptOf<Text>(writer.AddEngineScriptComponent(gameObject, "OrvaneEngine.CanvasUI", "Text"));
    // The canvas renderer is already on the object by now and stays there.
    if (text == nullptr)
        return nullptr;
    // The writer's game objects are inactive: these writes mark nothing dirty.
    if (Object* font = builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font))
        text->set_font(BuilderScripts::Wrapper<OrvaneEngine::Font>(font));
    text->set_text(ScriptString::NewUtf8(description.text));
    text->set_fontSize(description.fontSize);
    // The number is cast as it is and must already be in range: 4 is row 1, column 1, the centre,
    // and 8 the bottom right.
    text->set_alignment(static_cast<OrvaneEngine::TextAnchor>(description.alignment));
    text->set_color(description.color);
    return text;
}

OrvaneEngine::CanvasUI::Button* AddButton(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                          OrvaneEngine::Color color, const CanvasTextDescription& label)
{
    using namespace OrvaneEngine::CanvasUI;
    Image* background = AddBackground(builder, writer, gameObject, color);
    auto* button = BuilderScripts::ScriptOf<Button>(
        writer.AddEngineScriptComponent(gameObject, "OrvaneEngine.CanvasUI", "Button"));
    // Checked before the label is made, so a failure here adds no child.
    if (background == nullptr || button == nullptr)
        return nullptr;
    button->m_TargetVisual = background;
    if (AddCanvasText(builder, writer, *writer.RectNode("Label", Filling(0.0f), &gameObject), label) == nullptr)
        return nullptr;
    return button;
}

OrvaneEngine::CanvasUI::InputField* AddInputField(DataBuilder& builder, SceneFileWriter& writer,
                                                  GameObject& gameObject, const InputFieldDescription& description,
                                                  const CanvasTextDescription& text,
                                                  const CanvasTextDescription& placeholder)
{
    using namespace OrvaneEngine::CanvasUI;
    Image* background = AddBackground(builder, writer, gameObject, description.background);
    auto* field = BuilderScripts::ScriptOf<InputField>(
        writer.AddEngineScriptComponent(gameObject, "OrvaneEngine.CanvasUI", "InputField"));
    if (background == nullptr || field == nullptr)
        return nullptr;
    field->m_TargetVisual = background;
    // Both children are made before either is checked. They share the same inset, so the
    // placeholder lies exactly where the text will appear.
    Text* shown = AddCanvasText(builder, writer,
                                *writer.RectNode("Text", Filling(description.padding), &gameObject), text);
    Text* hint = AddCanvasText(builder, writer,
                               *writer.RectNode("Placeholder", Filling(description.padding), &gameObject),
                               placeholder);
    if (shown == nullptr || hint == nullptr)
        return nullptr;
    field->set_textComponent(shown);
    field->set_placeholder(hint);
    field->set_characterLimit(description.characterLimit);
    // Written straight to the field: nothing here cuts the string to characterLimit or copies it
    // to the "Text" child, whose string comes from its own description.
    field->m_Text = ScriptString::NewUtf8(description.text);
    return field;
}
