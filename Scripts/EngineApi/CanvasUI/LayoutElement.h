#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

namespace OrvaneEngine::CanvasUI {

// Overrides the layout sizes that the other components of its object report,
// or takes the object out of its parent group's layout. A negative size
// means "not set". It reports at priority 1, so each size it sets wins over
// the library's other size sources (priority 0). Setters store a changed
// value only, then ask for a layout rebuild.
class LayoutElement : public CanvasBehaviour {
public:
    bool get_optOut() const { return m_OptOut; }
    void set_optOut(bool value);
    float get_smallestWidth() const { return m_SmallestWidth; }
    void set_smallestWidth(float value);
    float get_smallestHeight() const { return m_SmallestHeight; }
    void set_smallestHeight(float value);
    float get_desiredWidth() const { return m_DesiredWidth; }
    void set_desiredWidth(float value);
    float get_desiredHeight() const { return m_DesiredHeight; }
    void set_desiredHeight(float value);
    float get_stretchWidth() const { return m_StretchWidth; }
    void set_stretchWidth(float value);
    float get_stretchHeight() const { return m_StretchHeight; }
    void set_stretchHeight(float value);
    int32_t get_sizePriority() const { return 1; }

    // The sizes are stored, not computed.
    void MeasureWidth() {}
    void MeasureHeight() {}

    // Asks for a layout rebuild of its rect while enabled in the hierarchy.
    void RequestRelayout();

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged() { RequestRelayout(); }
    void OnBeforeTransformParentChanged() { RequestRelayout(); }
    void OnDidApplyAnimationProperties() { RequestRelayout(); }

    // Persisted.
    bool m_OptOut = false;
    float m_SmallestWidth = -1;
    float m_SmallestHeight = -1;
    float m_DesiredWidth = -1;
    float m_DesiredHeight = -1;
    float m_StretchWidth = -1;
    float m_StretchHeight = -1;

private:
    template <class T>
    void SetProperty(T& current, T value);
};

}  // namespace OrvaneEngine::CanvasUI
