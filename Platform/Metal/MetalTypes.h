#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The value types of the Metal stand-in: the pixel, vertex and state
// enumerations the Metal device uses and the descriptors it fills. The
// numbering is this stand-in's own, except for the values a surface record
// stores (the 2D and multisample texture types, 8-bit BGRA colour, 32-bit
// float depth and 8-bit stencil), which keep the framework's. Objects are
// shared by reference count: holding a reference retains the object.

namespace mtl {

// Enumerators without a value count on from the one before, so RGBA8Unorm_sRGB is 15 and
// BGRA8Unorm_sRGB is 81. Inserting a format shifts those after it up to the next explicit value.
enum class PixelFormat : uint64_t {
    Invalid = 0,
    A8Unorm,
    R8Unorm,
    R8Unorm_sRGB,
    R16Unorm,
    R16Float,
    R32Float,
    R32Sint,
    RG16Float,
    RG32Float,
    RG32Sint,
    B5G6R5Unorm,
    A1BGR5Unorm,
    ABGR4Unorm,
    RGBA8Unorm,
    RGBA8Unorm_sRGB,
    // The explicit value keeps this format fixed when formats are added above, as long as the
    // count there stays below 80.
    BGRA8Unorm = 80,
    BGRA8Unorm_sRGB,
    RGB10A2Unorm,
    RG11B10Float,
    RGBA16Float,
    RGBA32Float,
    RGBA32Sint,
    PVRTC_RGB_2BPP,
    PVRTC_RGB_2BPP_sRGB,
    PVRTC_RGBA_2BPP,
    PVRTC_RGBA_2BPP_sRGB,
    PVRTC_RGB_4BPP,
    PVRTC_RGB_4BPP_sRGB,
    PVRTC_RGBA_4BPP,
    PVRTC_RGBA_4BPP_sRGB,
    EAC_R11Unorm,
    EAC_R11Snorm,
    EAC_RG11Unorm,
    EAC_RG11Snorm,
    EAC_RGBA8,
    EAC_RGBA8_sRGB,
    ETC2_RGB8,
    ETC2_RGB8_sRGB,
    ETC2_RGB8A1,
    ETC2_RGB8A1_sRGB,
    Depth32Float = 252,
    Stencil8 = 253,
};

// Bytes of one width x height image of the format (block formats rounded up
// to whole blocks, PVRTC to its minimum size); 0 for Invalid.
size_t ImageBytes(PixelFormat format, int width, int height);
// Bytes of one row of an uncompressed format; 0 for block formats.
size_t RowBytes(PixelFormat format, int width);

// The values have gaps, so an integer cast to this type has to be checked against the four names.
enum class TextureType { Type2D = 2, Type2DMultisample = 4, TypeCube = 5, Type3D = 7 };
enum class LoadAction { DontCare, Load, Clear };
enum class StoreAction { DontCare, Store, MultisampleResolve };
// The new value is the left operand: Less passes when the incoming depth is smaller than the
// stored one.
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// Clamp and wrap differ at the ends of the range: on an 8-bit stencil 255 stays 255 with
// IncrementClamp and becomes 0 with IncrementWrap.
enum class StencilOperation { Keep, Zero, Replace, IncrementClamp, DecrementClamp, Invert, IncrementWrap, DecrementWrap };
enum class BlendFactor {
    Zero,
    One,
    SourceColor,
    OneMinusSourceColor,
    SourceAlpha,
    OneMinusSourceAlpha,
    DestinationColor,
    OneMinusDestinationColor,
    DestinationAlpha,
    OneMinusDestinationAlpha,
    // For colour the factor is the smaller of source alpha and one minus destination alpha; for
    // alpha it is 1.
    SourceAlphaSaturated,
};
// Subtract takes destination from source, ReverseSubtract source from destination. Min and Max
// ignore the blend factors.
enum class BlendOperation { Add, Subtract, ReverseSubtract, Min, Max };
enum class CullMode { None, Front, Back };
enum class Winding { Clockwise, CounterClockwise };
enum class FillMode { Fill, Lines };
enum class SamplerFilter { Nearest, Linear };
enum class SamplerAddress { Repeat, ClampToEdge };
// Normalized formats scale integers to a unit range, so a UChar4Normalized byte of 255 reads as
// 1.0, while UChar4 delivers the integer 255.
enum class VertexFormat {
    Invalid,
    Float,
    Float2,
    Float3,
    Float4,
    Half2,
    Half3,
    Half4,
    UChar4Normalized,
    UChar2,
    UChar3,
    UChar4,
    Char2Normalized,
    Char3Normalized,
    Char4Normalized,
};
enum class VertexStepFunction { Constant, PerVertex };
enum class PrimitiveType { Point, Line, LineStrip, Triangle, TriangleStrip };

struct Origin {
    int x = 0, y = 0, z = 0;
};
// Depth starts at 1 so that a 2D region needs only width and height; with those left at 0 the
// region is empty.
struct Size {
    int width = 0, height = 0, depth = 1;
};
struct Region {
    Origin origin;
    Size size;
};
struct ClearColor {
    double red = 0, green = 0, blue = 0, alpha = 0;
};
struct Viewport {
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A shared pointer may name an incomplete class; code that creates or dereferences an object needs
// the full definition.
class Texture;
class Buffer;
class Function;
class Library;
class SamplerState;
class DepthStencilState;
class RenderPipelineState;
class VertexDescriptor;
class CommandBuffer;
class CommandQueue;
class Device;
using TextureRef = std::shared_ptr<Texture>;
using BufferRef = std::shared_ptr<Buffer>;
using FunctionRef = std::shared_ptr<Function>;
using LibraryRef = std::shared_ptr<Library>;
using SamplerStateRef = std::shared_ptr<SamplerState>;
using DepthStencilStateRef = std::shared_ptr<DepthStencilState>;
using RenderPipelineStateRef = std::shared_ptr<RenderPipelineState>;
using VertexDescriptorRef = std::shared_ptr<VertexDescriptor>;
using CommandBufferRef = std::shared_ptr<CommandBuffer>;
using CommandQueueRef = std::shared_ptr<CommandQueue>;

// What a failed call reports.
struct Error {
    std::string localizedDescription;
    std::string localizedFailureReason;
};

// Texture holds its own copy of this struct, so changing a descriptor after construction leaves
// the texture as it was.
struct TextureDescriptor {
    TextureType textureType = TextureType::Type2D;
    PixelFormat pixelFormat = PixelFormat::RGBA8Unorm;
    int width = 1, height = 1, depth = 1;
    int mipmapLevelCount = 1;
    int arrayLength = 1;
    int sampleCount = 1;
};

struct SamplerDescriptor {
    SamplerFilter minFilter = SamplerFilter::Nearest;
    SamplerFilter magFilter = SamplerFilter::Nearest;
    SamplerFilter mipFilter = SamplerFilter::Nearest;
    int maxAnisotropy = 1;
    SamplerAddress rAddressMode = SamplerAddress::ClampToEdge;
    SamplerAddress sAddressMode = SamplerAddress::ClampToEdge;
    SamplerAddress tAddressMode = SamplerAddress::ClampToEdge;
    std::string label;
};

// The defaults always pass and keep the stored value, so stencil has no effect until a field is
// changed.
struct StencilDescriptor {
    CompareFunction stencilCompareFunction = CompareFunction::Always;
    StencilOperation stencilFailureOperation = StencilOperation::Keep;
    // Applies when the stencil test passes and the depth test fails; the next field applies when
    // both pass.
    StencilOperation depthFailureOperation = StencilOperation::Keep;
    StencilOperation depthStencilPassOperation = StencilOperation::Keep;
    // Masks both the reference and the stored value before they are compared: with 0x0F, a
    // reference of 0x05 equals a stored 0x35.
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};

struct DepthStencilDescriptor {
    CompareFunction depthCompareFunction = CompareFunction::Always;
    bool depthWriteEnabled = false;
    // The two face descriptors are held by value and so always exist; these flags tell whether
    // they count.
    bool hasFrontFaceStencil = false;
    bool hasBackFaceStencil = false;
    StencilDescriptor frontFaceStencil;
    StencilDescriptor backFaceStencil;
    std::string label;
};

// The offset is in bytes from the start of a vertex. A Float3 at 0 followed by a UChar4Normalized
// at 12 fills a stride of 16.
struct VertexAttribute {
    VertexFormat format = VertexFormat::Invalid;
    int offset = 0;
    int bufferIndex = 0;
};
struct VertexBufferLayout {
    int stride = 0;
    VertexStepFunction stepFunction = VertexStepFunction::PerVertex;
    int stepRate = 1;
};
constexpr int kMaxVertexAttributes = 31;
constexpr int kMaxVertexLayouts = 31;

// With factors One and Zero and Add, the result is source * 1 + destination * 0, the same as no
// blending.
struct ColorAttachmentDescriptor {
    PixelFormat pixelFormat = PixelFormat::Invalid;
    bool blendingEnabled = false;
    BlendFactor sourceRGBBlendFactor = BlendFactor::One;
    BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
    // The bits add up: 14 writes colour and leaves alpha alone, 0 writes nothing.
    uint32_t writeMask = 15;  // red 8, green 4, blue 2, alpha 1
};

struct RenderPipelineDescriptor {
    FunctionRef vertexFunction;
    FunctionRef fragmentFunction;
    VertexDescriptorRef vertexDescriptor;
    ColorAttachmentDescriptor colorAttachments[4];
    PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
    PixelFormat stencilAttachmentPixelFormat = PixelFormat::Invalid;
    int sampleCount = 1;
};

// The references keep both textures alive for as long as the descriptor exists.
struct RenderPassAttachment {
    TextureRef texture;
    int level = 0;
    int slice = 0;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::DontCare;
    TextureRef resolveTexture;
};
struct RenderPassColorAttachment : RenderPassAttachment {
    ClearColor clearColor;
};
struct RenderPassDepthAttachment : RenderPassAttachment {
    // 1.0 is the far end of the depth range, so after a clear a Less test lets nearer geometry
    // through.
    double clearDepth = 1.0;
};
struct RenderPassStencilAttachment : RenderPassAttachment {
    uint32_t clearStencil = 0;
};
struct RenderPassDescriptor {
    RenderPassColorAttachment colorAttachments[4];
    RenderPassDepthAttachment depthAttachment;
    RenderPassStencilAttachment stencilAttachment;
};

}  // namespace mtl
