#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"

class DataBuilder;
class GameObject;
class SceneFileWriter;
namespace OrvaneEngine::CanvasUI {
class Button;
class InputField;
class Text;
}  // namespace OrvaneEngine::CanvasUI

// What the data builder puts into a canvas text: the string, its size and
// colour, drawn with the built-in dynamic font (the default resources' font,
// which the writer's file reads).
struct CanvasTextDescription {
    const char* text = "";
    int32_t fontSize = 14;
    OrvaneEngine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    // 0 to 8, rows top to bottom, columns left to right.
    int32_t alignment = 4;
};

// A text on one of the writer's game objects (a rect under a canvas): a
// canvas renderer and "OrvaneEngine.CanvasUI.Text". Null when the engine's
// scripts have no such class.
OrvaneEngine::CanvasUI::Text* AddCanvasText(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                            const CanvasTextDescription& description);

// A button on the game object: a plain image of the colour as its target
// graphic, "OrvaneEngine.CanvasUI.Button", and a child "Label" filling it
// with the label's text. Null when a class is missing.
OrvaneEngine::CanvasUI::Button* AddButton(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                          OrvaneEngine::Color color, const CanvasTextDescription& label);

// What the data builder puts into an input field besides its texts.
struct InputFieldDescription {
    OrvaneEngine::Color background{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t characterLimit = 0;
    const char* text = "";
    // Inset of the texts from the field's edges, in units.
    float padding = 3.0f;
};

// An input field on the game object: a plain image of the background colour
// as its target graphic, "OrvaneEngine.CanvasUI.InputField" and, inset by
// the padding, a child "Text" it edits and a child "Placeholder" shown while
// the text is empty. Null when a class is missing.
OrvaneEngine::CanvasUI::InputField* AddInputField(DataBuilder& builder, SceneFileWriter& writer,
                                                  GameObject& gameObject, const InputFieldDescription& description,
                                                  const CanvasTextDescription& text,
                                                  const CanvasTextDescription& placeholder);
