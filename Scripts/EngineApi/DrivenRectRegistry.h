#pragma once

#include <cstdint>

namespace OrvaneEngine {

class Object;
class RectTransform;

// Where layout components declare the rect transform values they drive.
// Kept for their sake: declaring and resetting have no effect.
struct DrivenRectRegistry {
    void Register(Object* driver, RectTransform* rectTransform, int32_t properties);
    void Reset();
};

}  // namespace OrvaneEngine
