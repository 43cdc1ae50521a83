#pragma once

#include <string>

#include "Runtime/core/math/Vector2f.h"

class DataBuilder;
class GameObject;
class RectTransform;

// What the data builder puts into a rect transform.
struct RectTransformDescription {
    Vector2f anchorMin{0.5f, 0.5f};
    Vector2f anchorMax{0.5f, 0.5f};
    Vector2f anchoredPosition{0.0f, 0.0f};
    Vector2f sizeDelta{100.0f, 100.0f};
    Vector2f pivot{0.5f, 0.5f};
};

// An active game object with a rect transform in the file, laid out as
// described; with a parent, its rect transform is a child of the parent's
// transform.
GameObject* AddRectTransformObject(DataBuilder& builder, const std::string& fileName, const char* name,
                                   const RectTransformDescription& description, GameObject* parent = nullptr);

// A level of user-interface elements, for tests and fuzz seeds: the level
// managers, a root "Canvas" of 1136 x 640 (pivot at its centre) holding a
// stretched "Panel" with 10-unit margins and, in the panel's top right
// corner, a 64 x 32 "Badge"; beside the panel a plain-transform "Holder"
// with a rect transform "Loose" under it (laid out against a zero rect).
void AddCanvasLevel(DataBuilder& builder, const std::string& level);

// ---- Canvases, canvas groups and canvas renderers ----
