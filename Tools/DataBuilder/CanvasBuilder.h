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

// ---- Canvases, canvas groups and canvas renderers ----
