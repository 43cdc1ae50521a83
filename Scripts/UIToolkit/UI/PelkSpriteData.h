#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

// One sprite of an atlas: its rectangle in texture pixels (y from the
// texture's top), its nine-slice borders and the transparent margins cut
// away when it was packed. A plain record stored with its atlas.
class PelkSpriteData : public ScriptObject {
public:
    // The name a new record carries.
    static constexpr const char* kDefaultName = "Sprite";

    // ---- Fields, in scene-data order ----
    ScriptString* name = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t edgeLeft = 0;
    int32_t edgeRight = 0;
    int32_t edgeTop = 0;
    int32_t edgeBottom = 0;
    int32_t trimLeft = 0;
    int32_t trimRight = 0;
    int32_t trimTop = 0;
    int32_t trimBottom = 0;

    PelkSpriteData();
    // A new record with the default name.
    static PelkSpriteData* New();

    // Any border is not 0.
    bool get_hasEdges() const;
    // Any margin is not 0.
    bool get_hasTrim() const;
    void SetArea(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight);
    void SetTrim(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetEdges(int32_t left, int32_t bottom, int32_t right, int32_t top);
    // The name and all twelve numbers of the other record; none changes nothing.
    void Assign(PelkSpriteData* other);
    // The four borders of the other record; none changes nothing.
    void AssignEdges(PelkSpriteData* other);
};

}  // namespace Pelk
