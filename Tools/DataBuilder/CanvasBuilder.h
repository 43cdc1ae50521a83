#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/canvas/UIVertex.h"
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

// Anchors, anchored position, size delta and pivot of the rect transform
// as described.
void LayOut(RectTransform& rectTransform, const RectTransformDescription& description);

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

class Canvas;
class CanvasGroup;
class CanvasRenderer;

// What the data builder puts into a canvas (the stored values; the camera
// is a game object carrying a camera, or none).
struct CanvasDescription {
    int renderMode = 0;
    GameObject* camera = nullptr;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    bool overrideSorting = false;
    bool overridePixelPerfect = false;
    uint32_t sortingLayerID = 0;
    int16_t sortingOrder = 0;
};

// What the data builder puts into a canvas group.
struct CanvasGroupDescription {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// A canvas on the game object, as described.
Canvas* AddCanvas(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                  const CanvasDescription& description);
// A canvas group on the game object, as described.
CanvasGroup* AddCanvasGroup(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                            const CanvasGroupDescription& description);
// A canvas renderer on the game object holding the vertices and, when asked,
// marked as a mask. Neither is saved (a renderer stores no fields of its
// own): they serve tests that use the built objects in memory.
CanvasRenderer* AddCanvasRenderer(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                                  const std::vector<UIVertex>& vertices = {}, bool isMask = false);
// Four vertices of an axis-aligned quad from (x, y) of the given size, white.
std::vector<UIVertex> CanvasQuad(float x, float y, float width, float height);

// A canvas of each render mode in the file: "Overlay Canvas" (a group of
// alpha 0.8, an image "Mask" that masks an image "Masked", and a nested
// "Popup Canvas" that overrides sorting), "Camera Canvas" in front of a
// camera "UI Camera", and "World Canvas" with a group that ignores its
// parents over an image "Sign".
void AddCanvasScene(DataBuilder& builder, const std::string& fileName);
