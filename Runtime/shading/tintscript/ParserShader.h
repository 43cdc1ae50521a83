#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/shading/tintscript/ParserChannelBindings.h"

// The parse tree of one shader: what the Tintscript grammar builds and shader
// building reads. The root owns everything below it.

namespace Tintscript {

// A literal (property -1) or a reference to a shader property read at draw time.
struct ParserValue {
    float value = 0.0f;
    int32_t property = -1;
};

// The value part of a colour: four components and the whole-colour property
// (-1 when the colour was written component by component).
struct ParserColorValue {
    ParserValue components[4];
    int32_t property = -1;
};

// Colour as the grammar makes it: the bracketed name, if any, and the value.
struct ParserColor {
    CoreString name;
    ParserColorValue color;
};

// Tag-name id -> tag-value id (ShaderTagRegistry ids).
using ParserTagMap = std::map<int32_t, int32_t>;

// Four stencil values: pass, fail and depth-fail operations, compare function.
struct ParserStencilGroup {
    ParserValue pass;
    ParserValue fail;
    ParserValue zFail;
    ParserValue compare;
};

// The render state of one block scope.
struct ParserState {
    CoreString name;
    ParserValue zTest;
    ParserValue zWrite;
    ParserValue alphaTestFunc;
    ParserValue alphaTestRef;
    ParserValue shininess;
    ParserValue cull;
    ParserValue offsetFactor;
    ParserValue offsetUnits;
    bool lighting = false;
    ParserValue alphaToMask;
    ParserValue blendSrc;
    ParserValue blendDst;
    ParserValue blendSrcAlpha;
    ParserValue blendDstAlpha;
    ParserValue blendOp;
    ParserValue blendOpAlpha;
    ParserValue colorMask;
    ParserColorValue color;
    ParserColorValue diffuse;
    ParserColorValue ambient;
    ParserColorValue specular;
    ParserColorValue emission;
    bool separateSpecular = false;
    ParserStencilGroup stencil;
    ParserStencilGroup stencilFront;
    ParserStencilGroup stencilBack;
    ParserValue stencilReadMask;
    ParserValue stencilWriteMask;
    ParserValue stencilRef;
    ParserValue fogStart;
    ParserValue fogEnd;
    ParserValue fogDensity;
    ParserColorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    int32_t colorMaterialMode = 0;
    ParserChannelBindings channelBindings;
    ParserTagMap tags;
    int32_t lod = 0;

    // Writes the defaults of a parse's bottom state (not the name, bindings or
    // tags); the fog slots bind to the engine's global fog properties.
    static void SetDefaults(ParserState& state);
    // Copies the values of one inner block back into the enclosing state.
    void CopyMaterialFrom(const ParserState& block);
    void CopyFogFrom(const ParserState& block);
    void CopyStencilFrom(const ParserState& block);
};

// Texture default of a texture property.
struct ParserTextureProperty {
    CoreString matrixName;
    CoreString defaultTexture;
    int32_t dimension = 5;
    int32_t texGenMode = 0;
};

enum ParserPropertyType : int32_t {
    kPropertyColor = 0,
    kPropertyVector = 1,
    kPropertyFloat = 2,
    kPropertyRange = 3,
    kPropertyTexture = 4,
};
enum ParserPropertyFlags : int32_t {
    kPropertyHideInInspector = 1,
    kPropertyPerRendererData = 2,
};

using ParserTextList = std::vector<CoreString>;

struct ParserProperty {
    CoreString name;
    CoreString description;
    ParserTextList attributes;  // without the two that become flags
    int32_t type = kPropertyFloat;
    int32_t flags = 0;
    float value[4] = {0, 0, 0, 0};
    ParserTextureProperty texture;

    ParserProperty() = default;
    // Copies name and description; HideInInspector and PerRendererData
    // (either letter case) set flags, every other attribute is kept.
    ParserProperty(const char* name, const char* description, int32_t type, const ParserTextList& attributes);
};

// One SetTexture stage of a fixed-function pass.
struct ParserTextureStage {
    static constexpr int32_t kDefaultColorCombiner = 0x01010000;
    static constexpr int32_t kDefaultAlphaCombiner = 0x01050004;

    int32_t texture = -1;
    int32_t matrix = -1;
    int32_t colorCombiner = kDefaultColorCombiner;
    int32_t alphaCombiner = kDefaultAlphaCombiner;
    ParserColorValue constantColor;  // (0, 0, 0, 0), ids -1
    bool hasConstantColor = false;
};

struct ParserProgramParam {
    CoreString name;
    int32_t kind = 0;  // 0 float, 1 int, 2 bool, 3 half, 4 short
    int32_t index = 0;
    int32_t count = 0;
};

struct ParserTextureParam {
    CoreString name;
    int32_t unit = 0;
    int32_t sampler = 0;
    int32_t dimension = 0;
};

struct ParserBufferParam {
    CoreString name;
    int32_t index = 0;
};

struct ParserConstantBuffer {
    CoreString name;
    std::vector<ParserProgramParam> matrixParams;
    std::vector<ParserProgramParam> vectorParams;
    int32_t size = 0;
};

struct ParserConstantBufferBinding {
    CoreString name;
    int32_t bindPoint = 0;
};

// One platform's text of a GPU program with its declarations.
struct ParserSubProgram {
    CoreString text;
    ParserChannelBindings channelBindings;
    uint64_t keywords = 0;
    std::vector<ParserProgramParam> vectorParams;
    std::vector<ParserProgramParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> buffers;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserConstantBufferBinding> constantBufferBindings;
};

// The kept sub-programs of one Program block.
struct ParserProgram {
    std::vector<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

enum ProgramType : int32_t {
    kProgramNone = 0,
    kProgramVertex = 1,
    kProgramFragment = 2,
    kProgramGeometry = 3,
    kProgramHull = 4,
    kProgramDomain = 5,
    kProgramTypeCount = 6,
};

enum ParserPassKind : int32_t {
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

struct ParserBasePass {
    int32_t kind;

    explicit ParserBasePass(int32_t passKind) : kind(passKind) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;
};

struct ParserUsePass final : ParserBasePass {
    CoreString name;  // "shader/pass" exactly as written

    explicit ParserUsePass(const char* text) : ParserBasePass(kPassUse), name(text) {}
};

struct ParserGrabPass final : ParserBasePass {
    CoreString name;  // upper-cased
    CoreString textureName;
    ParserTagMap tags;

    ParserGrabPass() : ParserBasePass(kPassGrab) {}
};

struct ParserPass final : ParserBasePass {
    ParserState state;
    std::vector<ParserTextureStage> textureStages;
    ParserProgram* programs[kProgramTypeCount] = {};

    explicit ParserPass(const ParserState& passState) : ParserBasePass(kPassNormal), state(passState) {}
    ~ParserPass() override;

    // A pass holding a copy of the state, no stages and no programs.
    static ParserPass* FromState(const ParserState& state);
};

struct ParserSubShader {
    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int32_t lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

// The root of the tree.
struct ParserShader {
    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    CoreString name;
    CoreString customEditor;
    CoreString fallback;
    std::vector<std::pair<CoreString, CoreString>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};

// The parser's scopes: the top is the current state; entries are owned.
using ParserStateStack = std::deque<ParserState*>;

// True when a sub-program labelled `label` is not built on the renderer: the
// renderer has a platform name and the label does not contain it. No label
// (null) is never excluded.
bool ShaderPlatformExcluded(int renderer, const char* label);

// ASCII a-z to A-Z.
CoreString ToUpperAscii(const char* text);

}  // namespace Tintscript
