#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkToggle;
class UILabel;
}  // namespace Pelk

namespace FrontEnd {

// A toggle with a count beside it, set together. An unset toggle or label
// raises a null-reference error (an unset label after the toggle changed).
class CountedToggle : public OrvaneEngine::ScriptBehaviour {
public:
    Pelk::PelkToggle* toggle = nullptr;
    Pelk::UILabel* countLabel = nullptr;

    void Set(bool on, int32_t count);
};

}  // namespace FrontEnd
