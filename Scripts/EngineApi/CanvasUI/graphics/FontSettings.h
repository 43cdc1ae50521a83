#pragma once

#include <cstdint>

namespace OrvaneEngine {
class Font;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The typographic settings of a text graphic, copied by value. After loading,
// the three sizes are clamped to 0..300. The serializer calls back objects
// only, never an inline value, so the text holding the record calls
// OnAfterDeserialize from its own callback.
struct FontSettings {
    static constexpr int32_t kMaxSize = 300;

    static FontSettings Default() { return FontSettings{}; }

    Font* get_font() const { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() const { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    int32_t get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(int32_t value) { m_FontStyle = value; }
    bool get_autoSize() const { return m_AutoSize; }
    void set_autoSize(bool value) { m_AutoSize = value; }
    int32_t get_minAutoSize() const { return m_MinAutoSize; }
    void set_minAutoSize(int32_t value) { m_MinAutoSize = value; }
    int32_t get_maxAutoSize() const { return m_MaxAutoSize; }
    void set_maxAutoSize(int32_t value) { m_MaxAutoSize = value; }
    int32_t get_alignment() const { return m_Alignment; }
    void set_alignment(int32_t value) { m_Alignment = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    int32_t get_horizontalOverflowMode() const { return m_HorizontalOverflowMode; }
    void set_horizontalOverflowMode(int32_t value) { m_HorizontalOverflowMode = value; }
    int32_t get_verticalOverflowMode() const { return m_VerticalOverflowMode; }
    void set_verticalOverflowMode(int32_t value) { m_VerticalOverflowMode = value; }
    float get_lineSpacingScale() const { return m_LineSpacingScale; }
    void set_lineSpacingScale(float value) { m_LineSpacingScale = value; }

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    Font* m_Font = nullptr;
    int32_t m_FontSize = 14;
    int32_t m_FontStyle = 0;
    bool m_AutoSize = false;
    int32_t m_MinAutoSize = 10;
    int32_t m_MaxAutoSize = 40;
    int32_t m_Alignment = 0;
    bool m_RichText = true;
    int32_t m_HorizontalOverflowMode = 0;
    int32_t m_VerticalOverflowMode = 0;
    float m_LineSpacingScale = 1.0f;
};

}  // namespace OrvaneEngine::CanvasUI
