#pragma once

namespace OrvaneEngine {
class Sprite;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The sprites a selectable swaps in for its highlighted, pressed and
// disabled states (the normal state shows the image's own sprite). A value.
struct StateSpriteSet {
    Sprite* get_highlightedSprite() const { return m_SpriteHighlighted; }
    void set_highlightedSprite(Sprite* value) { m_SpriteHighlighted = value; }
    Sprite* get_pressedSprite() const { return m_SpritePressed; }
    void set_pressedSprite(Sprite* value) { m_SpritePressed = value; }
    Sprite* get_disabledSprite() const { return m_SpriteDisabled; }
    void set_disabledSprite(Sprite* value) { m_SpriteDisabled = value; }

    Sprite* m_SpriteHighlighted = nullptr;
    Sprite* m_SpritePressed = nullptr;
    Sprite* m_SpriteDisabled = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
