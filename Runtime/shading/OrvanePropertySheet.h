#pragma once

#include <cstdint>
#include <utility>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ReferenceRemapTransfer;
class Texture;
class TypeTreeTransfer;

namespace Tintscript {
class PropertySheet;
}

int GetActiveColorSpace();

// A saved texture property: tiling scale and offset, and the texture.
struct OrvaneTexEnv {
    static constexpr const char* kTypeName = "OrvaneTexEnv";
    static const char* GetTypeString() { return kTypeName; }

    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Texture> m_Texture;

    friend bool operator==(const OrvaneTexEnv& x, const OrvaneTexEnv& y)
    {
        return x.m_Scale.x == y.m_Scale.x && x.m_Scale.y == y.m_Scale.y && x.m_Offset.x == y.m_Offset.x &&
               x.m_Offset.y == y.m_Offset.y && x.m_Texture == y.m_Texture;
    }
};

// The property values a material saves, by shader property id, whatever its
// shader declares: texture environments, floats and colours (colour and
// vector properties), each ordered by id with one entry per id. Files hold
// the property names instead of ids, each map's entries in byte order of the
// names. Entries are only ever added at run time, so values of properties a
// shader does not declare survive a change of shader. Main thread.
class OrvanePropertySheet {
public:
    static constexpr const char* kTypeName = "OrvanePropertySheet";

    template <class Value>
    using Map = LabeledArray<std::pair<int32_t, Value>>;

    OrvanePropertySheet();

    const Map<OrvaneTexEnv>& GetTexEnvs() const { return m_TexEnvs; }
    const Map<float>& GetFloats() const { return m_Floats; }
    const Map<ColorRGBA>& GetColors() const { return m_Colors; }

    // The entry of the id, null when absent.
    OrvaneTexEnv* FindTexEnv(int32_t id);
    const OrvaneTexEnv* FindTexEnv(int32_t id) const;
    float* FindFloat(int32_t id);
    ColorRGBA* FindColor(int32_t id);
    // The entry of the id, added with the default value when absent
    // (scale (1, 1), offset (0, 0), no texture; colour (0, 0, 0, 0)).
    OrvaneTexEnv& GetTexEnv(int32_t id);
    ColorRGBA& GetColor(int32_t id);
    float& GetFloat(int32_t id);

    // Adds every property of the shader's defaults the maps lack, with its
    // default: floats; vectors except the "_ST" and "_TexelSize" vectors of a
    // texture property; textures with no texture and the default transform's
    // scale and translation. True when anything was added.
    bool AddNewShaderProperties(const Tintscript::PropertySheet& defaults);
    // Lays the saved values over the sheet for the ids it holds (others stay
    // saved but unused). Colours of the sheet's colour properties go from
    // sRGB to linear (alpha kept) when the colour space is 1 (linear).
    void AssignToPropertySheet(Tintscript::PropertySheet& sheet, int colorSpace = GetActiveColorSpace()) const;
    // Copies the other sheet's entries whose ids this one lacks (floats,
    // colours, then texture environments, whole).
    void AddNewProperties(const OrvanePropertySheet& other);
    void Clear();

    // "m_TexEnvs", "m_Floats", "m_Colors": each a count and, in byte order
    // of the names, the name and the value. Reading empties the maps first
    // and keeps the first of a repeated name.
    void TransferWrite(BinaryWriteTransfer& transfer) const;
    void TransferRead(BinaryReadTransfer& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    // Visits the texture of every texture environment.
    void TransferReferences(ReferenceRemapTransfer& transfer);

private:
    Map<OrvaneTexEnv> m_TexEnvs;
    Map<float> m_Floats;
    Map<ColorRGBA> m_Colors;
};

// sRGB to linear of red, green and blue; alpha unchanged.
ColorRGBA GammaToLinearColor(const ColorRGBA& color);
// Linear to sRGB of red, green and blue; alpha unchanged.
ColorRGBA LinearToGammaColor(const ColorRGBA& color);
