/*
 * Makes the engine's stock textures once, mostly from small fill functions, and puts them into the
 * device's built-in shader parameters. InitializeBuiltinTextures stores their instance ids and the
 * default texture ids by dimension in one process-wide set, then runs BindBuiltinTextures, which
 * looks the ids up and can run again by itself. The accessors start from the same set, so before
 * initialisation and after CleanupBuiltinTextures they have only zero ids to go by. The creation
 * helpers here share one pattern: make the object, give it storage, fill it texel by texel and
 * upload, or destroy it and return null when storage fails.
 */
#include "Runtime/textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>

#include "Runtime/IMGUI/BuiltinTexture2D.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/LightAttenuation.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr uint32_t kBuiltinHideFlags = 13;
constexpr int32_t kMadeByCode = 4;
constexpr int32_t kBuiltinAwakeMode = 4;
constexpr int32_t kBuiltinWrapClamp = 1;
constexpr int32_t kBuiltinFilterPoint = 0;

// The textures by instance id (0: not made).
struct BuiltinTextureSet {
    bool initialised = false;
    InstanceID white = 0;
    InstanceID black = 0;
    InstanceID red = 0;
    InstanceID grey = 0;
    InstanceID bump = 0;
    InstanceID greyscaleRamp = 0;
    InstanceID randomRotation = 0;
    InstanceID halo = 0;
    InstanceID attenuation = 0;
    InstanceID default2D = 0;
    InstanceID defaultVolume = 0;
    InstanceID defaultCube = 0;
    InstanceID ditherMask = 0;
    // By dimension code 0..5.
    TextureID defaultByDimension[6] = {};
    // The objects made, held like the engine's other process-long objects:
    // a host that never shuts the player down keeps them to the end of the
    // process. Only the ids above are looked at (the destroy-all pass of a
    // shutdown may have taken the objects).
    const Object* held[16] = {};
};

BuiltinTextureSet& BuiltinSet()
{
    static BuiltinTextureSet set;
    return set;
}

template <class T>
T* ResolveBuiltin(InstanceID id)
{
    return id == 0 ? nullptr : static_cast<T*>(Object::FindInstanceID(id));
}

// Takes a texture into the set: the pointer goes into the first free slot and the id is returned.
// A failed creation gives 0, the same as not made. At most thirteen textures are taken per
// initialisation, so the sixteen slots suffice; with none free the id would still be returned.
InstanceID BuiltinIDOf(const Object* object)
{
    if (object == nullptr)
        return 0;
    for (const Object*& slot : BuiltinSet().held)
        if (slot == nullptr) {
            slot = object;
            break;
        }
    return object->GetInstanceID();
}

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillConstant(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

void FillGreyscaleRamp(Texture2D&, uint8_t* pixel, int x, int, int, int)
{
    // The ramp is 256 wide, so x is itself the byte: texel 200 holds 200 in all four channels,
    // alpha included.
    std::memset(pixel, x, 4);
}

// Float in -1..1 to a byte of 0..255.
uint8_t SignedUnitToByte(float c)
{
    // -1 gives 0, 0 gives 128 (127.5 + 0.5) and 1 gives 255; the tests catch inputs a little
    // outside the range, which would not fit a byte.
    const float v = c * 0.5f + 0.5f;
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// xorshift128, one state for the process.
struct RotationGenerator {
    // Fixed start values make the sequence the same in each process. They must not all be zero,
    // since the generator would then return zero for ever.
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

void FillRandomRotation(Texture2D&, uint8_t* pixel, int, int, int, int)
{
    // Not reset by CleanupBuiltinTextures, so a second initialisation goes on in the sequence and
    // gets other angles.
    static RotationGenerator generator;
    // The low 23 bits over 8388607, their largest value, give 0 to 1 with both ends, hence a full
    // turn.
    const float angle = 2.0f * 3.14159265358979f * static_cast<float>(generator.Next() & 0x7FFFFFu) / 8388607.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The four channels are a 2x2 rotation matrix row by row; angle 0 is stored as 255, 128, 128,
    // 255.
    pixel[0] = SignedUnitToByte(c);
    pixel[1] = SignedUnitToByte(-s);
    pixel[2] = SignedUnitToByte(s);
    pixel[3] = SignedUnitToByte(c);
}

void FillHalo(Texture2D&, uint8_t* pixel, int x, int y, int, int)
{
    // The centre is texel 32, so each offset runs from -1 to 31/32. Texel (32, 32) gets 255, (48,
    // 32) has r2 = 0.25 and gets 191, and (0, 32) lies on the rim and gets 0.
    const float dx = static_cast<float>(x - 32) / 32.0f;
    const float dy = static_cast<float>(y - 32) / 32.0f;
    const float r2 = dx * dx + dy * dy;
    *pixel = r2 > 1.0f ? 0 : static_cast<uint8_t>((1.0f - r2) * 255.0f + 0.5f);
}

// The falloff is sampled at x / width, from 0 up to 1023/1024 for the 1024 texels used here, never
// at 1 itself.
void FillAttenuation(Texture2D&, uint8_t* pixel, int x, int, int width, int)
{
    *pixel = static_cast<uint8_t>(
        LightAttenuation::FalloffTexel(static_cast<float>(x) / static_cast<float>(width)) * 255.0f + 0.5f);
}

void FillVolumeGrey(uint8_t* pixel, int, int, int, int, int, int) { std::memset(pixel, 128, 4); }

void FillCubeGrey(uint8_t* pixel, float, float, float) { std::memset(pixel, 128, 4); }

constexpr uint8_t kDitherPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

void FillDither(uint8_t* pixel, int x, int y, int z, int width, int, int)
{
    const uint8_t value = kDitherPattern[y * width + x];
    // The lit part grows with the slice: slice 0 has none (no value is below 0), slice 4 the four
    // values below 4, slice 8 the nine values of at least 7, and slice 15 all sixteen.
    const bool on = z < 8 ? value < z : value >= 15 - z;
    *pixel = on ? 255 : 0;
}

// Clamping keeps filtering at one end of a ramp from mixing in the other end. Null is let through,
// so a failed creation needs no test at the call.
void ClampAndApply(Texture2D* texture)
{
    if (texture == nullptr)
        return;
    texture->SetWrapMode(kBuiltinWrapClamp);
    texture->ApplySettings();
}

// Texture3D::Apply after the filter settings, without mip maps.
Texture3D* CreateDitherMask()
{
    auto* texture = static_cast<Texture3D*>(
        Object::CreateByClassID(ClassIDs::Texture3D, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->OnAwake(kBuiltinAwakeMode);
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(4, 4, 16, TextureFormat::Alpha8, false)) {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    // The texels are all 0 or 255; point filtering keeps samples from blending neighbours into
    // values between.
    texture->SetFilterMode(kBuiltinFilterPoint);
    texture->SetAnisoLevel(0);
    texture->ApplySettings();
    uint8_t* pixel = texture->GetWritableImageData();
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                FillDither(pixel++, x, y, z, 4, 4, 16);
    texture->Apply(false);
    return texture;
}

struct BuiltinBinding {
    const char* property;
    // A member pointer rather than an id, so the table can be constant while the ids are read at
    // binding time.
    InstanceID BuiltinTextureSet::*texture;
    int vectorIndex;
};

constexpr BuiltinBinding kBindings[] = {
    {"white", &BuiltinTextureSet::white, 85},
    {"black", &BuiltinTextureSet::black, 86},
    {"red", &BuiltinTextureSet::red, 87},
    {"gray", &BuiltinTextureSet::grey, 88},
    {"grey", &BuiltinTextureSet::grey, 89},
    {"grayscaleRamp", &BuiltinTextureSet::greyscaleRamp, 90},
    {"greyscaleRamp", &BuiltinTextureSet::greyscaleRamp, 91},
    {"bump", &BuiltinTextureSet::bump, 92},
    {"lightmap", &BuiltinTextureSet::black, 93},
    {"orvane_Lightmap", &BuiltinTextureSet::black, 94},
    {"orvane_LightmapInd", &BuiltinTextureSet::black, 95},
    {"orvane_LightmapThird", &BuiltinTextureSet::black, 96},
    {"_DitherMaskLOD", &BuiltinTextureSet::ditherMask, 99},
    {"orvane_RandomRotation16", &BuiltinTextureSet::randomRotation, 100},
};

TextureID BuiltinTextureIDOf(InstanceID id)
{
    const Texture* texture = ResolveBuiltin<Texture>(id);
    return texture != nullptr ? texture->GetTextureID() : kNoTextureID;
}

}  // namespace

void InitializeBuiltinTextures()
{
    BuiltinTextureSet& set = BuiltinSet();
    if (set.initialised)
        return;
    // Set before anything is made: when a creation fails, its id stays 0 and a further call does
    // not try again until the set is cleaned up.
    set.initialised = true;
    using namespace TextureFormat;
    // Read back as -1..1, (127, 127, 255) is about (0, 0, 1), a normal pointing straight out of
    // the surface.
    set.bump = BuiltinIDOf(CreateBuiltinTexture2D(4, 4, RGBA32, &FillConstant<127, 127, 255, 127>, false));
    set.white = BuiltinIDOf(CreateBuiltinTexture2D(4, 4, RGBA32, &FillConstant<255, 255, 255, 255>, false));
    set.black = BuiltinIDOf(CreateBuiltinTexture2D(4, 4, RGBA32, &FillConstant<0, 0, 0, 0>, false));
    set.randomRotation = BuiltinIDOf(CreateBuiltinTexture2D(16, 16, RGBA32, &FillRandomRotation, false));
    set.red = BuiltinIDOf(CreateBuiltinTexture2D(4, 4, RGBA32, &FillConstant<255, 0, 0, 0>, true));
    set.grey = BuiltinIDOf(CreateBuiltinTexture2D(4, 4, RGBA32, &FillConstant<127, 127, 127, 127>, false));
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, RGBA32, &FillGreyscaleRamp, false);
    ClampAndApply(ramp);
    set.greyscaleRamp = BuiltinIDOf(ramp);
    Texture2D* halo = CreateBuiltinTexture2D(64, 64, Alpha8, &FillHalo, false);
    ClampAndApply(halo);
    set.halo = BuiltinIDOf(halo);
    // No device of this engine asks for the 16-bit attenuation ramp.
    Texture2D* attenuation = CreateBuiltinTexture2D(1024, 1, Alpha8, &FillAttenuation, false);
    ClampAndApply(attenuation);
    set.attenuation = BuiltinIDOf(attenuation);
    Texture2D* default2D = CreateBuiltinTexture2D(16, 16, RGBA32, &FillConstant<128, 128, 128, 128>, false);
    set.default2D = BuiltinIDOf(default2D);
    set.defaultByDimension[2] = BuiltinTextureIDOf(set.default2D);
    // Without volume support the default volume and the dither mask keep id 0, and entry 3 of the
    // defaults is not filled.
    const bool hasVolumes = GetGraphicsCaps().has3DTextures;
    if (hasVolumes) {
        set.defaultVolume = BuiltinIDOf(CreateBuiltinTexture3D(1, 1, 1, RGBA32, &FillVolumeGrey));
        set.defaultByDimension[3] = BuiltinTextureIDOf(set.defaultVolume);
    }
    set.defaultCube = BuiltinIDOf(CreateBuiltinCubemap(1, RGBA32, &FillCubeGrey));
    set.defaultByDimension[4] = BuiltinTextureIDOf(set.defaultCube);
    if (hasVolumes)
        set.ditherMask = BuiltinIDOf(CreateDitherMask());
    // Dimension code 5 shares the plain 2D default, so entry 2 has to be filled first.
    set.defaultByDimension[5] = set.defaultByDimension[2];
    BindBuiltinTextures();
}

void BindBuiltinTextures()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& params = device->GetBuiltinParamValues();
    for (const BuiltinBinding& binding : kBindings) {
        int index = -1;
        if (!FindBuiltinTextureParam(binding.property, &index))
            continue;
        // A texture that was not made is passed as null instead of being skipped.
        Tintscript::SetBuiltinTextureEnvironment(params.GetTextureEnvironment(index),
                                                 ResolveBuiltin<Texture>(BuiltinSet().*binding.texture), nullptr,
                                                 binding.vectorIndex);
    }
}

void CleanupBuiltinTextures()
{
    BuiltinTextureSet& set = BuiltinSet();
    for (InstanceID id : {set.white, set.black, set.red, set.grey, set.bump, set.greyscaleRamp, set.randomRotation,
                          set.halo, set.attenuation, set.default2D, set.defaultVolume, set.defaultCube,
                          set.ditherMask})
        DestroyObjectAndFree(ResolveBuiltin<Object>(id));
    // Clears the flag along with the ids and slots, so that InitializeBuiltinTextures makes
    // everything again.
    set = BuiltinTextureSet();
}

Texture2D* BuiltinWhiteTexture() { return ResolveBuiltin<Texture2D>(BuiltinSet().white); }
Texture2D* BuiltinBlackTexture() { return ResolveBuiltin<Texture2D>(BuiltinSet().black); }
Texture2D* BuiltinAttenuationTexture() { return ResolveBuiltin<Texture2D>(BuiltinSet().attenuation); }
Texture2D* BuiltinHaloTexture() { return ResolveBuiltin<Texture2D>(BuiltinSet().halo); }
InstanceID BuiltinAttenuationTextureInstanceID() { return BuiltinSet().attenuation; }
InstanceID BuiltinHaloTextureInstanceID() { return BuiltinSet().halo; }
TextureID BuiltinBlackTextureID() { return BuiltinTextureIDOf(BuiltinSet().black); }

TextureID DefaultTextureIDForDimension(int32_t dimension)
{
    if (dimension < 0 || dimension > 5)
        return kNoTextureID;
    return BuiltinSet().defaultByDimension[dimension];
}

// The fill hands back a whole 16-bit texel, so the format must take two bytes per texel. Only the
// full-size image is written here, row by row.
Texture2D* CreateBuiltinTexture2D16(int width, int height, int32_t format, BuiltinTexel16Fill fill, bool mipMaps)
{
    Texture2D* texture = CreateTexture2DObject(kMadeByCode, MemoryLabel::Texture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, format, mipMaps ? kTextureOptionMipMaps : 0, 1)) {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    texture->SetAnisoLevel(0);
    uint8_t* bytes = texture->GetWritableImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, bytes += 2) {
            uint16_t word = 0;
            fill(&word, x, y, width, height);
            std::memcpy(bytes, &word, 2);
        }
    if (mipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataKeepMips();
    return texture;
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int32_t format, BuiltinTexel3DFill fill)
{
    auto* texture = static_cast<Texture3D*>(
        Object::CreateByClassID(ClassIDs::Texture3D, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->OnAwake(kBuiltinAwakeMode);
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, depth, format, false)) {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    // The fill must keep to this many bytes, as the pointer moves on by them after each texel.
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    uint8_t* pixel = texture->GetWritableImageData();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += bytesPerPixel)
                fill(pixel, x, y, z, width, height, depth);
    texture->Apply(false);
    return texture;
}

namespace {

// Per face: the components U, V and W write, and the signs of U, V and W.
struct CubeFace {
    // u, v and w are 0, 1 and 2 in some order on each face, so the three writes set the whole
    // direction.
    int u, v, w;
    float su, sv, sw;
};
// In the order +x, -x, +y, -y, +z, -z, as w and sw show. The first texel of face 0 gets z = -1 *
// -1 = 1, y = 1 and x = 1.
constexpr CubeFace kCubeFaces[6] = {
    {2, 1, 0, -1, -1, 1}, {2, 1, 0, 1, -1, -1}, {0, 2, 1, 1, 1, 1},
    {0, 2, 1, 1, -1, -1}, {0, 1, 2, 1, -1, 1},  {0, 1, 2, -1, -1, -1},
};

}  // namespace

Cubemap* CreateBuiltinCubemap(int size, int32_t format, BuiltinCubeFill fill)
{
    auto* texture = static_cast<Cubemap*>(
        Object::CreateByClassID(ClassIDs::Cubemap, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(size, size, format, 0, Cubemap::kFaceCount)) {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    for (int f = 0; f < Cubemap::kFaceCount; ++f) {
        const CubeFace& face = kCubeFaces[f];
        uint8_t* pixel = texture->GetWritableImageData() + static_cast<size_t>(f) * texture->GetCompleteImageSize();
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k, pixel += bytesPerPixel) {
                float direction[3];
                // Samples the texel's lower edge, not its centre: size 4 gives -1, -0.5, 0 and 0.5
                // before the sign, and size 1 only -1. The direction is not normalised; it ends on
                // the cube's surface.
                direction[face.u] = face.su * (2.0f * static_cast<float>(k) / static_cast<float>(size) - 1.0f);
                direction[face.v] = face.sv * (2.0f * static_cast<float>(j) / static_cast<float>(size) - 1.0f);
                direction[face.w] = face.sw;
                fill(pixel, direction[0], direction[1], direction[2]);
            }
    }
    texture->UpdateImageDataKeepMips();
    texture->SetWrapMode(kBuiltinWrapClamp);
    texture->ApplySettings();
    return texture;
}
