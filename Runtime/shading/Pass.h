#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/shading/PassState.h"
#include "Runtime/shading/ShaderKeywords.h"

class Shader;

// One fixed-function texture stage of a pass as the device's texture
// combiners take it; the first field is the texture property.
struct TexEnvDescription {
    int32_t textureProperty = -1;
    int32_t matrixProperty = -1;
    int32_t colorCombiner = 0;
    int32_t alphaCombiner = 0;
    Tintscript::StateVector constantColor{{{0.0f, -1}, {0.0f, -1}, {0.0f, -1}, {0.0f, -1}}, -1};
    bool hasConstantColor = false;
};

namespace Tintscript {

class PropertySheet;

enum PassType : int32_t {
    kPassTypeNormal = 0,
    kPassTypeUse = 1,  // never made by the compiler; unsupported, draws nothing
    kPassTypeGrab = 2,
};

// Light modes: the value of a pass's "LIGHTMODE" tag.
enum PassLightMode : int32_t {
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrePassBase = 6,
    kLightModePrePassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10,
};

// Option bits of a pass's light-mode word.
constexpr uint32_t kPassOptionSoftVegetation = 1;

// Tag-name id -> tag-value id (ShaderTagRegistry ids).
using PassTagMap = std::map<int32_t, int32_t>;

// One pass of a sub-shader at run time, shared by the sub-shaders that use it
// (fallbacks, UsePass) through a plain main-thread reference count. The
// compiler fills the fields; the operations read its light mode, check
// device support and apply it. Main thread.
class Pass {
public:
    explicit Pass(int32_t type);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass when the last reference goes.
    void Release();
    int32_t GetRefCount() const { return m_RefCount; }

    // The light-mode kind from the "LIGHTMODE" tag (compared ignoring ASCII
    // case; without the tag 1 with lighting on, else 0; an unknown value logs
    // "Invalid lightMode: <value>" and gives 0), stored with the option bits
    // ("REQUIREOPTIONS" containing "SOFTVEGETATION", any case: bit 0).
    int32_t ParseLightMode();
    int32_t GetLightMode() const { return static_cast<int32_t>(m_LightModeAndOptions >> 16); }
    uint32_t GetOptions() const { return m_LightModeAndOptions & 0xFFFF; }

    // Whether the device can run the pass; prints why not.
    bool IsSupported(const PropertySheet* defaults);
    // Completes the default channels (position always; normals with lighting;
    // colour with colour material; texture coordinates per stage by its
    // coordinate generation) and answers the source channels the pass reads,
    // its programs' needs included.
    uint32_t ComputeChannels(const PropertySheet* sheet);

    // The tag value id of a tag name id, -1 when absent.
    int32_t FindTag(int32_t name) const;

    // Sets the pass up for a draw: the channels to draw with (the state's,
    // else the default channels), or null when nothing is to be drawn (kind
    // 1; a grab pass, which only grabs).
    const ChannelAssigns* Apply(int32_t stateHash, const PropertySheet* sheet, const Shader* shader);
    // A hash of what the pass's program variants for the current global
    // keywords read from the sheet, with the pass and the keyword set.
    uint32_t ComputeValuesHash(KeywordSet keywords, const PropertySheet* sheet, const Shader* shader) const;

    // For a grab pass, on behalf of the camera being rendered: grabs the
    // screen (once per camera for a named grab texture) and sets the texture
    // as a global property (the grab texture name, else "_GrabTexture") whose
    // texture matrix maps the camera's clip space to the texture, with
    // coordinate generation 3. Nothing without a camera or a texture.
    void ApplyGrabPass();

    int32_t type;
    PassState state;
    // Vertex channels bound when no program brings its own.
    ChannelAssigns defaultChannels;
    CoreString name;
    PassTagMap tags;
    std::vector<TexEnvDescription> textureStages;
    // Union of the source channels the pass's programs read.
    uint32_t programChannelNeeds = 0;
    // For grab passes: the name of the grabbed texture, -1 for none.
    int32_t grabTextureName = -1;
    // The fixed-function combiners made on the device, invalid until made.
    TextureCombinersHandle textureCombiners;
    // Property ids read by the pass's states, stages and programs, sorted,
    // and the bytes their values take (4 a float, 16 a vector or colour, 64
    // a texture matrix, 88 a texture; parameters add their packed sizes).
    LabeledArray<int32_t> usedPropertyIDs{LabelAllocator<int32_t>(MemoryLabel::DynamicArray)};
    uint32_t usedPropertyBytes = 0;

private:
    ~Pass();

    uint32_t m_LightModeAndOptions = 0;
    int32_t m_RefCount = 1;
};

// The float values of the properties, as the state resolver finds them
// (sheet, global sheet, built-ins), hashed with ComputeHash32 (seed
// 0x9747b28c); 0 for no ids.
uint32_t ComputeStatePropertiesHash(const int32_t* ids, int count, const PropertySheet* sheet);

}  // namespace Tintscript
