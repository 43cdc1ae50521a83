#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/UIVertex.h"

namespace OrvaneEngine {

class Material;
class Texture;

// What one canvas element draws: its vertices (quads, four a quad), tint,
// material and texture.
class CanvasRenderer : public Component {
public:
    // The most vertices one renderer takes.
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(Color color);
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(Material* material, Texture* texture);
    // Uploads the list's vertices. A list of more than kMaxVertices logs a
    // warning about this renderer and is emptied (callers rely on that), so
    // nothing is drawn. A null list uploads nothing.
    void SetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    // Uploads the first `size` vertices of the array; above kMaxVertices it
    // logs the same warning and uploads none.
    void SetVertices(Array<UIVertex>* vertices, int32_t size);
    // No vertices, white, no material or texture.
    void Clear();
    // The element's place in its canvas's drawing order.
    int32_t get_absoluteDepth();

    static void INTERNAL_CALL_SetColor(CanvasRenderer* self, Color* color);

private:
    void SetVerticesInternal(ScriptObject* vertices);
    void SetVerticesInternalArray(Array<UIVertex>* vertices, int32_t size);
    void LogVertexLimit();
};

}  // namespace OrvaneEngine
