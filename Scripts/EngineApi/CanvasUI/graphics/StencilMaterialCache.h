#pragma once

#include <cstdint>

namespace OrvaneEngine {
class Material;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The material copies masked graphics draw with: one copy per base material
// and stencil id, shared by every graphic that asks for the pair and kept
// alive by the number of its holders. Main thread only.
class StencilMaterialCache {
public:
    // The hide flags of the library's material copies: hidden in the
    // hierarchy, not saved, not editable.
    static constexpr int32_t kCopyHideFlags = 13;

    // The copy of the base material that tests the stencil buffer against
    // `stencilId`, counted once more. Null for an id below 1 or a null base;
    // null, with a warning naming the material, for a base without the
    // "_Stencil" property.
    static Material* Add(Material* baseMaterial, int32_t stencilId);
    // Counts one holder of the copy less; the last one destroys it. Nothing
    // for null or a material the cache did not make.
    static void Remove(Material* customMaterial);

    // How many graphics hold the copy (0 for one the cache does not list),
    // and how many copies are listed.
    static int32_t UseCount(Material* customMaterial);
    static int32_t EntryCount();
};

}  // namespace OrvaneEngine::CanvasUI
