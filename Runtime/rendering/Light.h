#pragma once

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/scene/Behaviour.h"

// A light (ClassID 108): its colour and intensity, the final colour the
// renderer uses (colour times intensity, refreshed by the setters) and its
// shadow settings, which shadow rendering reads when it runs.
class Light : public Behaviour {
public:
    struct ShadowSettings {
        float m_Strength = 1.0f;
        float m_Bias = 0.05f;
    };

    Light(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Lights take part in no manager yet.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    ColorRGBA GetColor() const { return m_Color; }
    // Stores the colour and refreshes the final colour.
    void SetColor(const ColorRGBA& color);
    float GetIntensity() const { return m_Intensity; }
    // Stores the intensity and refreshes the final colour.
    void SetIntensity(float intensity);
    ColorRGBA GetFinalColor() const { return m_FinalColor; }

    // Read when shadows are rendered; writing needs no notification.
    ShadowSettings& GetShadows() { return m_Shadows; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }

private:
    void RefreshFinalColor();

    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_Intensity = 1.0f;
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    ShadowSettings m_Shadows;
};

// Register callback: ("Light", 108, base Behaviour).
void DeclareLightClass();
