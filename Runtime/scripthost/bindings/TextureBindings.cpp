// The script-callable functions behind the script-side Texture, Texture2D,
// Texture3D, RenderTexture and Gradient: creating textures and render
// textures from scripts, sampler settings, pixel access on readable
// textures, image loading and PNG encoding, reading the screen back, the
// temporary render-texture pool, render-texture configuration and the native
// half of script gradients.
#include <atomic>
#include <cstdint>

#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "ScriptRuntime/ScriptObject.h"

// Connects script calls on textures, render textures and gradients to the native objects. Creation
// follows one path: make a registered native object, reset it, initialise it where there is a size
// or format to accept, then tie it to the script object and wake it. Most pixel functions on 2D
// textures first pass a readability check that raises for textures without pixels in memory.
// Temporary render textures are taken from and returned to the current pool. Gradients differ in
// being plain heap records, owned through a pointer field in their script holder.
template <>
struct ScriptBindingClassID<Texture> {
    static constexpr ClassID value = ClassIDs::Texture;
};
// Ties the C++ type to its class ID, so the wrapper conversions below need to name only the type.
template <>
struct ScriptBindingClassID<Texture2D> {
    static constexpr ClassID value = ClassIDs::Texture2D;
};
template <>
struct ScriptBindingClassID<Texture3D> {
    static constexpr ClassID value = ClassIDs::Texture3D;
};
template <>
struct ScriptBindingClassID<RenderTexture> {
    static constexpr ClassID value = ClassIDs::RenderTexture;
};

namespace {

// Handed to OnAwake by ConnectAndAwake for every object created here. It shares its value with
// kTextureDimensionCube, but the two are unrelated.
constexpr int32_t kTextureAwakeFromCode = 4;
// The two dimension values that the cubemap setter chooses between.
constexpr int32_t kTextureDimension2D = 2;
constexpr int32_t kTextureDimensionCube = 4;

// ---- Shared steps ----

// Depth-buffer bits to a depth format: none, 16-bit, 24-bit with stencil.
int32_t DepthFormatFromBits(int32_t bits)
{
    // Negative counts are treated as no depth buffer.
    if (bits <= 0)
        return 0;
    // Any count from 1 to 16 gives format 1 and anything above gives 2, so 16 maps to 1 while 24
    // and 32 both map to 2.
    return bits <= 16 ? 1 : 2;
}

// The texture when its pixels are kept in memory; raises otherwise.
Texture2D& ReadableTexture(ScriptObject* self)
{
    // The wrapper is checked first, since both the readability test and the message need a real
    // texture.
    Texture2D& texture = *ScriptWrapperToObjectChecked<Texture2D>(self);
    if (!texture.IsReadable())
        ScriptApi::RaiseOrvaneException("Texture '%s' is not readable, the texture memory can not be accessed from "
                                        "scripts. You can make the texture readable in the Texture Import Settings.",
                                        texture.GetName());
    return texture;
}

// The cast is unchecked, so classID must be the ID of T itself. The object is registered at once
// but has no script object yet; the caller must either connect it or destroy it.
template <class T>
T* CreateForScript(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The last step of each creation. Connecting comes first so that OnAwake runs with the script
// object already attached, and initialisation must have succeeded by then.
void ConnectAndAwake(ScriptObject* scriptObject, Object& object)
{
    ConnectScriptObject(scriptObject, &object);
    object.OnAwake(kTextureAwakeFromCode);
}

// Does not return, so callers must destroy the half-made texture before calling it; nothing after
// the call would run.
[[noreturn]] void RaiseInvalidCreation()
{
    ScriptApi::RaiseOrvaneException("Failed to create texture because of invalid parameters.");
}

// Fetched from the manager at each use, so no class pointer is cached here.
const CommonScriptClasses& Classes() { return ScriptingManagerInstance().GetCommonClasses(); }

// ---- Texture ----

Texture& SelfTexture(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Texture>(self); }

// Reports the size of the texture's data. RenderTexture has its own pair of functions further
// down, which read GetWidth and GetHeight instead.
int32_t Texture_Internal_GetWidth(ScriptObject* self) { return SelfTexture(self).GetDataWidth(); }
int32_t Texture_Internal_GetHeight(ScriptObject* self) { return SelfTexture(self).GetDataHeight(); }
// The sampler setters hand the script's number to the native texture unchanged.
void Texture_set_filterMode(ScriptObject* self, int32_t mode) { SelfTexture(self).SetFilterMode(mode); }
void Texture_set_anisoLevel(ScriptObject* self, int32_t level) { SelfTexture(self).SetAnisoLevel(level); }
void Texture_set_wrapMode(ScriptObject* self, int32_t mode) { SelfTexture(self).SetWrapMode(mode); }
// Writes the result through out, which must point to storage supplied by the caller.
void Texture_Internal_GetTexelSize(ScriptObject* self, Vector2f* out)
{
    const Texture& texture = SelfTexture(self);
    *out = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// ---- Texture2D ----

void Texture2D_Internal_Create(ScriptObject* scriptObject, int32_t width, int32_t height, int32_t format,
                               int32_t mipmap, int32_t linear, intptr_t nativeTexture)
{
    auto* texture = CreateForScript<Texture2D>(ClassIDs::Texture2D);
    // Reset comes before InitTexture; in the other order it could undo the size and format just
    // set.
    texture->Reset();
    // The script's mipmap integer becomes an option flag here: any nonzero value asks for mipmaps,
    // zero passes no options.
    if (!texture->InitTexture(width, height, format, mipmap != 0 ? kTextureOptionMipMaps : 0, 1, nativeTexture)) {
        // The object is already registered but not yet connected, so no script object could
        // release it later. It is destroyed before the raise, and scriptObject stays unconnected.
        DestroyObjectAndFree(texture);
        RaiseInvalidCreation();
    }
    // The meaning is inverted on the way: linear nonzero stores 0, linear zero stores 1. It is set
    // before the awake, so OnAwake already sees the final colour space.
    texture->SetColorSpace(linear != 0 ? 0 : 1);
    ConnectAndAwake(scriptObject, *texture);
}

// Wraps the shared built-in texture; no new texture is created per call.
ScriptObject* Texture2D_get_whiteTexture() { return ObjectToScriptWrapper(BuiltinWhiteTexture()); }

void Texture2D_INTERNAL_CALL_SetPixel(ScriptObject* self, int32_t x, int32_t y, const ColorRGBA* colour)
{
    // The leading 0 is fixed, as in GetPixelBilinear, so scripts have no say over that argument.
    ReadableTexture(self).SetPixel(0, x, y, *colour);
}

ColorRGBA Texture2D_GetPixelBilinear(ScriptObject* self, float u, float v)
{
    return ReadableTexture(self).GetPixelBilinear(0, u, v);
}

// Decodes an encoded image held in a script byte array into an existing texture, returning 1 on
// success and 0 on failure.
int32_t Texture2D_LoadImage(ScriptObject* self, ScriptArray* data)
{
    Texture2D& texture = *ScriptWrapperToObjectChecked<Texture2D>(self);
    // Read before the load, because the decision to compress depends on the format the texture has
    // now, not on one it may take from the image.
    const int32_t format = texture.GetTextureFormat();
    const bool compress = format == TextureFormat::DXT1 || format == 11 || format == 12;
    const int length = ScriptApi::ArrayLength(data);
    // An empty array has no element 0 to take the address of, so a null pointer with length 0 is
    // passed on.
    const auto* bytes = length > 0 ? static_cast<const uint8_t*>(ScriptApi::ArrayElementAddress(data, 0, 1)) : nullptr;
    return texture.LoadEncodedImage(bytes, static_cast<size_t>(length), compress, false) ? 1 : 0;
}

// Copies a block of pixels into a new colour array. The array is sized before the read, so its
// length depends on the requested block and not on how much the read fills.
ScriptArray* Texture2D_GetPixels(ScriptObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                 int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture(self);
    // A block larger than the whole texture cannot be read: no array of its
    // size is made, and the read reports the refusal.
    int64_t count = int64_t(std::max(blockWidth, 0)) * int64_t(std::max(blockHeight, 0));
    // The product is taken in 64 bits because 65536 x 65536 would overflow 32. For a 64 x 64
    // texture the limit is 4096: a 64 x 64 block passes, while 65 x 64 = 4160 sets the count to 0.
    // The limit uses the full texture size, whatever mipLevel is.
    if (count > int64_t(texture.GetDataWidth()) * int64_t(texture.GetDataHeight()))
        count = 0;
    ScriptArray* colours = ScriptApi::NewArray(Classes().color, sizeof(ColorRGBA), static_cast<intptr_t>(count));
    auto* first = count > 0 ? static_cast<ColorRGBA*>(ScriptApi::ArrayElementAddress(colours, 0, sizeof(ColorRGBA)))
                            : nullptr;
    // Stands in as the destination when the array is empty, so that GetPixelBlock is still called
    // with a valid pointer and can judge the original block size and position.
    ColorRGBA unused;
    texture.GetPixelBlock(x, y, blockWidth, blockHeight, mipLevel, first != nullptr ? first : &unused, 0);
    return colours;
}

// The readability check comes first, so a texture without pixels in memory raises before anything
// is applied.
void Texture2D_Apply(ScriptObject* self, int32_t updateMipmaps, int32_t makeNoLongerReadable)
{
    ReadableTexture(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// Copies a rectangle of the current screen or target into the texture at destX, destY. Both the
// texture's readability and the permission to read the screen are settled before any pixel is
// touched.
void Texture2D_INTERNAL_CALL_ReadPixels(ScriptObject* self, const Rectf* source, int32_t destX, int32_t destY,
                                        int32_t recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture(self);
    if (!ScreenReadAllowed())
        ScriptApi::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded "
                                          "texture without proper crossdomain.xml authorization");
    GfxDevice* device = CurrentGfxDevice();
    // Whether rows are stored upside down depends on the current target, so it is asked at each
    // call; without a device the answer is false.
    const bool flipped = device != nullptr && device->TargetFlippedY();
    // The casts drop fractions rather than round, so a source x of 10.9 starts at 10 and a width
    // of 99.5 covers 99 pixels.
    texture.ReadPixels(0, static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->width),
                       static_cast<int>(source->height), destX, destY, flipped, recalculateMipMaps != 0);
}

ScriptArray* Texture2D_EncodeToPNG(ScriptObject* self)
{
    Texture2D& texture = ReadableTexture(self);
    // Temporary native storage, released when the function returns; the bytes are therefore copied
    // into a script array.
    LabeledArray<uint8_t> encoded{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // A failed encode gives the script null, which it can tell apart from an array.
    if (!texture.EncodeToPNG(encoded))
        return nullptr;
    ScriptArray* bytes = ScriptApi::NewArray(Classes().byte, 1, static_cast<intptr_t>(encoded.size()));
    if (!encoded.empty())
        std::memcpy(ScriptApi::ArrayElementAddress(bytes, 0, 1), encoded.data(), encoded.size());
    return bytes;
}

// ---- Texture3D ----

void Texture3D_SetPixels(ScriptObject* self, ScriptArray* colours, int32_t mipLevel)
{
    // The element size used for the address must equal that of the script colour struct, because
    // SetPixels reads the array's memory in place, without an intermediate copy.
    Texture3D& texture = *ScriptWrapperToObjectChecked<Texture3D>(self);
    const int count = ScriptApi::ArrayLength(colours);
    // For an empty array the count is 0 and the pointer null; SetPixels is still called and
    // decides what that means.
    const auto* first =
        count > 0 ? static_cast<const ColorRGBA*>(ScriptApi::ArrayElementAddress(colours, 0, sizeof(ColorRGBA)))
                  : nullptr;
    texture.SetPixels(count, first, mipLevel);
}

// Converts with the type check only; the readability test used for 2D textures takes a Texture2D
// and does not apply here.
void Texture3D_Apply(ScriptObject* self, int32_t updateMipmaps)
{
    ScriptWrapperToObjectChecked<Texture3D>(self)->Apply(updateMipmaps != 0);
}

// A volume texture whose size or format is refused is destroyed before the
// raise, as a refused Texture2D is, rather than left registered without a
// script object.
void Texture3D_Internal_Create(ScriptObject* scriptObject, int32_t width, int32_t height, int32_t depth, int32_t format,
                               int32_t mipmap)
{
    auto* texture = CreateForScript<Texture3D>(ClassIDs::Texture3D);
    // Same order as for 2D textures: reset, initialise, then connect and wake.
    texture->Reset();
    if (!texture->InitTexture(width, height, depth, format, mipmap != 0)) {
        DestroyObjectAndFree(texture);
        RaiseInvalidCreation();
    }
    ConnectAndAwake(scriptObject, *texture);
}

// ---- RenderTexture ----

RenderTexture& SelfRenderTexture(ScriptObject* self) { return *ScriptWrapperToObjectChecked<RenderTexture>(self); }

// Takes no size or format, so there is no initialisation that could be refused and no failure
// path. Scripts supply width, height, depth and format through the separate setters below.
void RenderTexture_Internal_CreateRenderTexture(ScriptObject* scriptObject)
{
    auto* texture = CreateForScript<RenderTexture>(ClassIDs::RenderTexture);
    // Marked before Reset and the awake, so both run with the mark in place.
    texture->SetCreatedFromScript(true);
    texture->Reset();
    ConnectAndAwake(scriptObject, *texture);
}

// Borrows a render texture from the current pool and returns its wrapper, or null when there is no
// pool. A borrowed texture goes back through RenderTexture_ReleaseTemporary.
ScriptObject* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBits, int32_t format,
                                         int32_t readWrite, int32_t antiAliasing)
{
    TempRenderTexturePool* pool = CurrentTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // Depth is translated with the same helper as set_depth, so asking for 24 bits gives depth
    // format 2 either way.
    RenderTexture* texture = pool->GetTemporary(width, height, DepthFormatFromBits(depthBits), format,
                                                kTempRenderTextureFromScript, readWrite, antiAliasing);
    return ObjectToScriptWrapper(texture);
}

// Does nothing when there is no current pool. The conversion is the unchecked one, and its result
// goes straight to the pool.
void RenderTexture_ReleaseTemporary(ScriptObject* wrapper)
{
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
        pool->Release(ScriptWrapperToObject<RenderTexture>(wrapper));
}

int32_t RenderTexture_Internal_GetWidth(ScriptObject* self) { return SelfRenderTexture(self).GetWidth(); }
void RenderTexture_Internal_SetWidth(ScriptObject* self, int32_t width) { SelfRenderTexture(self).SetWidth(width); }
int32_t RenderTexture_Internal_GetHeight(ScriptObject* self) { return SelfRenderTexture(self).GetHeight(); }
void RenderTexture_Internal_SetHeight(ScriptObject* self, int32_t height) { SelfRenderTexture(self).SetHeight(height); }
void RenderTexture_Internal_SetSRGBReadWrite(ScriptObject* self, int32_t sRGB)
{
    SelfRenderTexture(self).SetSRGBReadWrite(sRGB != 0);
}
// Scripts speak in bits while the native side stores a format, so the exact number is not kept: 20
// and 24 both become format 2.
void RenderTexture_set_depth(ScriptObject* self, int32_t bits)
{
    SelfRenderTexture(self).SetDepthFormat(DepthFormatFromBits(bits));
}
void RenderTexture_set_isPowerOfTwo(ScriptObject*, int32_t) {}
int32_t RenderTexture_get_format(ScriptObject* self) { return SelfRenderTexture(self).GetColorFormat(); }
void RenderTexture_set_format(ScriptObject* self, int32_t format) { SelfRenderTexture(self).SetColorFormat(format); }
// Switches between the two dimensions only; passing 0 returns a cubemap to 2D.
void RenderTexture_set_isCubemap(ScriptObject* self, int32_t cube)
{
    SelfRenderTexture(self).SetDimension(cube != 0 ? kTextureDimensionCube : kTextureDimension2D);
}
void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptObject* self)
{
    SelfRenderTexture(self).DiscardContents(true, true);
}
void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptObject* self)
{
    SelfRenderTexture(self).MarkRestoreExpected();
}
// Makes the texture the current render target. The converted pointer is handed on as it is,
// without a test here.
void RenderTexture_set_active(ScriptObject* wrapper)
{
    RenderTexture* texture = ScriptWrapperToObject<RenderTexture>(wrapper);
    RenderTexture::MakeActive(texture, 0, -1, 0);
    // The sRGB write state has to match the target in use, so it is updated after the switch and
    // from the same pointer. Leaving it out would keep the previous target's state.
    UpdateSRGBWriteForTarget(texture);
}

// ---- Gradient ----

std::atomic_ref<void*> GradientPointerField(ScriptObject* holder)
{
    return std::atomic_ref<void*>(*reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize));
}

// Gives the holder a fresh gradient and frees any earlier one. A null holder raises here, while
// Cleanup accepts it quietly.
void Gradient_Init(ScriptObject* holder)
{
    if (holder == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
    // Built completely before it is published, so the field never points to an unfinished
    // gradient.
    Gradient* gradient = ORVANE_NEW(Gradient, MemoryLabel::Default)();
    // The exchange stores the new pointer and returns the old one in a single step. If two threads
    // run Init on one holder, each receives a different earlier pointer, so nothing is freed twice
    // or lost.
    if (void* earlier = GradientPointerField(holder).exchange(gradient, std::memory_order_acq_rel))
        ORVANE_DELETE(static_cast<Gradient*>(earlier), MemoryLabel::Default);
}

// The field is cleared with the free, so that nothing reads or frees the
// record again.
void Gradient_Cleanup(ScriptObject* holder)
{
    if (holder == nullptr)
        return;
    // Of two overlapping cleanups only one receives the pointer; the other gets null and frees
    // nothing. The label must match the one used in Gradient_Init.
    if (void* gradient = GradientPointerField(holder).exchange(nullptr, std::memory_order_acq_rel))
        ORVANE_DELETE(static_cast<Gradient*>(gradient), MemoryLabel::Default);
}

}  // namespace

// These names carry the base class Texture, so the functions behind them convert self to Texture
// rather than to a particular kind.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::Internal_GetWidth", &Texture_Internal_GetWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::Internal_GetHeight", &Texture_Internal_GetHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::set_filterMode", &Texture_set_filterMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::set_anisoLevel", &Texture_set_anisoLevel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::set_wrapMode", &Texture_set_wrapMode);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture::Internal_GetTexelSize", &Texture_Internal_GetTexelSize);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::Internal_Create", &Texture2D_Internal_Create);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::get_whiteTexture", &Texture2D_get_whiteTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_INTERNAL_CALL_SetPixel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::GetPixelBilinear", &Texture2D_GetPixelBilinear);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::LoadImage", &Texture2D_LoadImage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::GetPixels", &Texture2D_GetPixels);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::Apply", &Texture2D_Apply);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::INTERNAL_CALL_ReadPixels", &Texture2D_INTERNAL_CALL_ReadPixels);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture2D::EncodeToPNG", &Texture2D_EncodeToPNG);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture3D::SetPixels", &Texture3D_SetPixels);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture3D::Apply", &Texture3D_Apply);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Texture3D::Internal_Create", &Texture3D_Internal_Create);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_CreateRenderTexture",
                       &RenderTexture_Internal_CreateRenderTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::GetTemporary", &RenderTexture_GetTemporary);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::ReleaseTemporary", &RenderTexture_ReleaseTemporary);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_GetWidth", &RenderTexture_Internal_GetWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_SetWidth", &RenderTexture_Internal_SetWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_GetHeight", &RenderTexture_Internal_GetHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_SetHeight", &RenderTexture_Internal_SetHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::Internal_SetSRGBReadWrite",
                       &RenderTexture_Internal_SetSRGBReadWrite);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::set_depth", &RenderTexture_set_depth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::set_isPowerOfTwo", &RenderTexture_set_isPowerOfTwo);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::get_format", &RenderTexture_get_format);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::set_format", &RenderTexture_set_format);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::set_isCubemap", &RenderTexture_set_isCubemap);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
                       &RenderTexture_INTERNAL_CALL_DiscardContents);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected",
                       &RenderTexture_INTERNAL_CALL_MarkRestoreExpected);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.RenderTexture::set_active", &RenderTexture_set_active);

// Init and Cleanup form a pair: a gradient made by the first stays allocated until the second, or
// another Init, takes it out of the holder.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gradient::Init", &Gradient_Init);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Gradient::Cleanup", &Gradient_Cleanup);
