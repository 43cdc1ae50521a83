/*
 * Divides the lights that reach one object into a main light, pixel lights, vertex lights and
 * spherical harmonics, and later loads that division into the device. BuildForwardLightsBlock
 * sorts the lights by importance, hands out the places and appends a block to a byte buffer; the
 * setup functions turn a block and its lights into shader constants and keywords. Blocks and lists
 * hold pointers into the ActiveLights array, so that array must neither move nor go away before
 * they are used. Device values and the current keyword set are shared by all objects, so base
 * state has to be set again for an object whose lighting differs.
 */
#include "Runtime/rendering/ForwardLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/ShaderGlobals.h"

namespace {

// Four, because the base pass packs one coordinate of every vertex light into the four lanes of
// one vector.
constexpr int kMaxVertexLights = 4;
constexpr int kMaxFixedFunctionLights = 8;
// Larger than ordinary importances, so it splits the sorted list into important, automatic and not
// important groups. Fade uses the same value to notice that two neighbours come from different
// groups.
constexpr float kImportantBias = 1000.0f;
constexpr float kShadowedDirectionalFactor = 16.0f;
// Cancels the 0.2820948 that SetSHConstants applies to coefficient 0: ambient 0.5 is stored as
// 1.77245 and comes out as 0.5 again.
constexpr float kSqrtFourPi = 3.5449078f;
constexpr float kSHLightScale = 2.956793f;  // 16 pi / 17
constexpr int kForwardLinearColorSpace = 1;

// The weights add up to 1, so white at intensity 1 has importance 1 before attenuation and bias.
float Luminance(const ColorRGBA& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Converts r, g and b and leaves alpha alone. Ambient colour arrives already converted and must
// not pass through here a second time.
ColorRGBA ActiveSpace(const ColorRGBA& c)
{
    if (GetActiveColorSpace() != kForwardLinearColorSpace)
        return c;
    return ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

// The world direction of the light's local -z.
Vector3f TowardsLight(const Light& light)
{
    // Row 2 of the world-to-light matrix yields light-space z, so without scale it is the light's
    // z axis in world space; negating it gives the direction towards the light.
    const Matrix4x4f& m = light.GetWorldToLightMatrix();
    return Vector3f(-m.Get(2, 0), -m.Get(2, 1), -m.Get(2, 2));
}

int FixedFunctionLightLimit() { return std::min(GetGraphicsCaps().maxLights, kMaxFixedFunctionLights); }

// Built-in vector indices by name, looked up once.
struct ForwardParams {
    int lightColor[4], posX, posY, posZ, atten, shA[3], shB[3], shC, worldSpaceLightPos, lightColor0;
    int lightMatrix;
    ForwardParams()
    {
        const char* colors[4] = {"orvane_LightColor0", "orvane_LightColor1", "orvane_LightColor2",
                                 "orvane_LightColor3"};
        for (int i = 0; i < 4; ++i)
            lightColor[i] = Find(colors[i]);
        posX = Find("orvane_4LightPosX0");
        posY = Find("orvane_4LightPosY0");
        posZ = Find("orvane_4LightPosZ0");
        atten = Find("orvane_4LightAtten0");
        const char* a[3] = {"orvane_SHAr", "orvane_SHAg", "orvane_SHAb"};
        const char* b[3] = {"orvane_SHBr", "orvane_SHBg", "orvane_SHBb"};
        for (int i = 0; i < 3; ++i) {
            shA[i] = Find(a[i]);
            shB[i] = Find(b[i]);
        }
        shC = Find("orvane_SHC");
        worldSpaceLightPos = Find("_WorldSpaceLightPos0");
        lightColor0 = Find("_LightColor0");
        lightMatrix = -1;
        FindBuiltinOtherMatrixParam("_LightMatrix0", &lightMatrix);
    }
    static int Find(const char* name)
    {
        // Stays -1 when the lookup does not set it, which SetVector takes as "no such parameter"
        // and skips.
        int index = -1;
        FindBuiltinVectorParam(name, &index);
        return index;
    }
};

const ForwardParams& Params()
{
    // Built on the first call, so the built-in parameter names must be registered before any
    // lighting is set up; the indices are not looked up again.
    static const ForwardParams params;
    return params;
}

void SetVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().GetWritableVector(index) = value;
}

// Shared by the base pass and the additive passes: both present their light through the same
// position, matrix, keyword and colour slots, so each call replaces the light set before it.
void SetMainLightState(const Light& light, const Vector4f& position, float fade, GfxDevice& device)
{
    SetVector(device, Params().worldSpaceLightPos, position);
    if (Params().lightMatrix >= 0)
        light.GetLightMatrix(light.GetWorldToLightMatrix(),
                             device.GetBuiltinParamValues().GetWritableMatrix(Params().lightMatrix));
    light.SetLightKeyword();
    light.SetLightColorAndTexture(fade);
}

// A true result also guarantees that node.renderer is a Renderer and that probes exist, which
// BuildForwardLightsBlock relies on when it uses both without checking again.
bool UsesLightProbes(const VisibleNode& node)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetRendererType() == kRendererIntermediate)
        return false;
    const auto* component = dynamic_cast<const Renderer*>(renderer);
    if (component == nullptr || !component->GetUseLightProbes())
        return false;
    const LightProbes* probes = CurrentLightProbes();
    return probes != nullptr && probes->GetCellCount() > 0;
}

// Tells how far light `at` stands above its successor, relative to the gap between its two
// neighbours. Importances 3, 2, 1 give 1 / 2.001, about 0.5; when the light sinks to its
// successor's level the weight reaches 0, so the two can swap places without a visible jump.
// Answers -1 for "do not fade".
float Fade(const LightImportance* w, int at, int n)
{
    // Both neighbours are needed, so the first and the last light never fade.
    if (!(0 < at && at < n - 1))
        return -1.0f;
    // A spread of 1000 or more means that the neighbours lie in different render mode groups,
    // where the gap says nothing about brightness.
    const float spread = w[at - 1].importance - w[at + 1].importance;
    if (!(spread < kImportantBias))
        return -1.0f;
    // The 0.001 keeps the division defined when all three importances are equal.
    return std::clamp((w[at].importance - w[at + 1].importance) / (spread + 0.001f), 0.0f, 1.0f);
}

}  // namespace

void SortLightsByImportance(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                            LightImportance* out)
{
    const Vector3f centre = node.transformInfo.worldAABB.m_Center;
    for (int i = 0; i < count; ++i) {
        const ActiveLight& record = lights.lights[static_cast<size_t>(indices[i])];
        const Light& light = *record.light;
        float importance = light.GetIntensity() * Luminance(light.GetColor());
        if (record.type == kLightDirectional) {
            if (light.GetShadows().m_Type != 0)
                importance *= kShadowedDirectionalFactor;
        } else {
            // Distance is measured to the centre of the bounds, so a large object may rank a light
            // near its edge low.
            const Vector3f d = centre - light.GetWorldPosition();
            importance *= LightAttenuation::AtDistanceSquared(light, Dot(d, d));
        }
        if (record.renderMode == kLightRenderImportant)
            importance += kImportantBias;
        else if (record.renderMode == kLightRenderNotImportant)
            importance -= kImportantBias;
        out[i] = {indices[i], importance};
    }
    std::sort(out, out + count,
              [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

// Adds to block.sh, which must already hold its starting values. Weights below 1 are for a light
// whose remainder is drawn another way.
void AddLightToSH(const VisibleNode& node, const Light& light, ForwardLightsBlock& block, float weight)
{
    const Vector3f centre = node.transformInfo.worldAABB.m_Center;
    Vector3f d;
    float e = light.GetIntensity();
    if (light.GetType() == kLightDirectional) {
        d = TowardsLight(light);
    } else {
        d = light.GetWorldPosition() - centre;
        const float length = std::sqrt(Dot(d, d));
        // A light at the object's centre has no direction; the zero vector avoids a division by
        // zero and removes the directional terms.
        d = length > 1e-5f ? d * (1.0f / length) : Vector3f();
        // Dividing by invScale brings the local half extents to world size; m is then the squared
        // half diagonal.
        const Vector3f half = node.transformInfo.localAABB.m_Extent * (1.0f / node.transformInfo.invScale);
        const float m = Dot(half, half);
        const float r2 = light.GetRange() * light.GetRange();
        // An object larger than the light's range gets only part of the energy: range 5 and m =
        // 100 give 25 / 100, a quarter.
        if (m > r2)
            e *= r2 / m;
        const Vector3f offset = centre - light.GetWorldPosition();
        // The distance is not taken below the half diagonal, so a light close to the centre does
        // not light the whole object at its near strength: with m = 9 and a centre 1 unit away,
        // attenuation is read at squared distance 9.
        e *= LightAttenuation::AtDistanceSquared(light, std::max(m, Dot(offset, offset)));
    }
    const ColorRGBA c = ActiveSpace(light.GetColor());
    // The nine basis functions of bands 0 to 2, in the order constant, y, z, x, xy, yz, z squared,
    // xz, x squared minus y squared. SetSHConstants depends on this order and on the signs, so the
    // two must change together.
    const float y[9] = {0.2820948f,
                        -0.48860252f * d.y,
                        0.48860252f * d.z,
                        -0.48860252f * d.x,
                        1.0925485f * d.x * d.y,
                        -1.0925485f * d.y * d.z,
                        0.9461747f * (d.z * d.z - 1.0f / 3.0f),
                        -1.0925485f * d.x * d.z,
                        0.54627424f * (d.x * d.x - d.y * d.y)};
    const float channel[3] = {c.r, c.g, c.b};
    for (int ch = 0; ch < 3; ++ch) {
        // Carries the same doubling of intensity as the vertex lights in SetupForwardBaseLights,
        // so a light keeps its scale when it moves between the two.
        const float a = 2.0f * weight * e * channel[ch] * kSHLightScale;
        for (int k = 0; k < 9; ++k)
            block.sh[3 * k + ch] += a * y[k];
    }
}

size_t BuildForwardLightsBlock(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                               const ForwardLightsInput& input, LabeledArray<uint8_t>& buffer)
{
    const bool probes = UsesLightProbes(node);
    int n = count;
    // The first off-screen light ends the run, so the indices must list on-screen lights first.
    // The vertex-lit form keeps the whole run.
    if (!input.vertexLitForm)
        for (int i = 0; i < count; ++i)
            if (lights.lights[static_cast<size_t>(indices[i])].offScreen) {
                n = i;
                break;
            }
    // Up to 64 lights are sorted on the stack; the temporary heap array is filled only for longer
    // runs.
    LightImportance sortedStorage[64];
    LabeledArray<LightImportance> sortedHeap{LabelAllocator<LightImportance>(MemoryLabel::TempAlloc)};
    LightImportance* sorted = sortedStorage;
    if (n > 64) {
        sortedHeap.resize(static_cast<size_t>(n));
        sorted = sortedHeap.data();
    }
    SortLightsByImportance(indices, n, lights, node, sorted);

    // The block's light pointers are gathered here first: pixel lights, then
    // vertex lights.
    const ActiveLight* pixel[64];
    // Large enough for either form: at most 8 entries when vertex-lit, at most 4 otherwise.
    const ActiveLight* vertex[kMaxFixedFunctionLights + 1];
    int pixelCount = 0, vertexCount = 0;
    ForwardLightsBlock block;
    std::memset(block.sh, 0, sizeof(block.sh));
    block.mainLight = nullptr;
    block.pixelFade = 1.0f;
    block.vertexFade = 1.0f;

    if (input.vertexLitForm) {
        vertexCount = std::min(n, FixedFunctionLightLimit());
        for (int i = 0; i < vertexCount; ++i)
            vertex[i] = &lights.lights[static_cast<size_t>(sorted[i].index)];
    } else {
        // Layer 8 gives 256. Without a renderer all bits are set, so any non-zero culling mask
        // matches.
        const uint32_t layerBit = node.renderer != nullptr
                                      ? 1u << (static_cast<uint32_t>(node.renderer->GetLayer()) & 31u)
                                      : 0xFFFFFFFFu;
        if (lights.hasMainLight && !lights.lights.empty()) {
            const ActiveLight& main = lights.lights[0];
            const bool excluded = probes && !input.dualLightmaps && main.lightmappingMode == kLightmappingAuto;
            if ((main.cullingMask & layerBit) != 0 && !main.hasCookie && !excluded)
                block.mainLight = &main;
        }
        const ColorRGBA ambient = input.ambient;
        const float ambientChannel[3] = {ambient.r, ambient.g, ambient.b};
        // Assigns rather than adds, so it has to come before the loop, which may already fold
        // lights into these coefficients.
        for (int ch = 0; ch < 3; ++ch)
            block.sh[ch] = ambientChannel[ch] * kSqrtFourPi;

        // Sorted position of the automatic light that fills the last pixel place. It stays -1 when
        // an important light reaches the limit, and then no pixel light fades.
        int cut = -1;
        for (int i = 0; i < n; ++i) {
            const ActiveLight& record = lights.lights[static_cast<size_t>(sorted[i].index)];
            const int mode = record.renderMode;
            const bool flag = input.lightmapped && record.lightmappingMode == kLightmappingRealtimeOnly;
            // Sorted entries keep their index into lights.lights, so 0 is the record tried as main
            // light above, wherever it landed in the order.
            if (block.mainLight != nullptr && sorted[i].index == 0 && !flag)
                continue;
            // With no main light yet, the most important directional light that qualifies takes
            // the role and uses up no pixel place.
            if (block.mainLight == nullptr && record.type == kLightDirectional &&
                mode != kLightRenderNotImportant && !flag && !record.hasCookie) {
                block.mainLight = &record;
            } else if ((mode == kLightRenderImportant ||
                        (mode != kLightRenderNotImportant && pixelCount < input.pixelLightLimit)) &&
                       !input.noAdditiveLights && pixelCount < 64) {
                pixel[pixelCount++] = &record;
                if (pixelCount == input.pixelLightLimit && mode != kLightRenderImportant)
                    cut = i;
            } else if (!input.lightmapped) {
                if (record.type == kLightDirectional || vertexCount > 3)
                    AddLightToSH(node, *record.light, block, 1.0f);
                else
                    vertex[vertexCount++] = &record;
            }
        }

        // Counted before the cut light is repeated among the vertex lights, because the repeat has
        // no sorted entry of its own.
        int lastVertex = pixelCount + vertexCount - 1;
        const float pixelFade = cut >= 0 ? Fade(sorted, cut, n) : -1.0f;
        if (pixelFade >= 0.0f) {
            block.pixelFade = pixelFade;
            // What the pixel pass loses is given back in a cheaper form: at pixelFade 0.7 the
            // other 0.3 goes to the harmonics or to a vertex light.
            if (!input.lightmapped) {
                const ActiveLight& cutLight = lights.lights[static_cast<size_t>(sorted[cut].index)];
                if (cutLight.type == kLightDirectional) {
                    AddLightToSH(node, *cutLight.light, block, 1.0f - pixelFade);
                } else {
                    // With a full list the last vertex light gives up its place, so the one before
                    // it becomes the light to fade.
                    if (vertexCount == kMaxVertexLights)
                        --lastVertex;
                    // The cut light must land in slot 0, the slot SetupForwardBaseLights weights
                    // with 1 - pixelFade. Lights A, B, C, D become cut, A, B, C; a list of A, B
                    // becomes cut, A, B.
                    const int kept = std::min(vertexCount, kMaxVertexLights - 1);
                    for (int j = kept; j > 0; --j)
                        vertex[j] = vertex[j - 1];
                    vertex[0] = &cutLight;
                    vertexCount = kept + 1;
                }
            }
        }
        if (vertexCount > 0) {
            const float vertexFade = Fade(sorted, lastVertex, n);
            if (vertexFade >= 0.0f)
                block.vertexFade = vertexFade;
        }
        // Probe coefficients use the same 3k + c layout and are added on top of ambient and folded
        // lights.
        if (probes) {
            auto* renderer = dynamic_cast<Renderer*>(node.renderer);
            const Vector3f position = renderer->GetLightProbeSamplePosition(node.transformInfo.worldAABB.m_Center);
            float coefficients[ProbeCoefficients::kCount], weights[4], t = 0.0f;
            int cell = renderer->GetLastLightProbeCell();
            CurrentLightProbes()->Interpolate(position, renderer, coefficients, cell, weights, t);
            for (int j = 0; j < ProbeCoefficients::kCount; ++j)
                block.sh[j] += coefficients[j];
        }
    }

    block.pixelCount = pixelCount;
    block.vertexCount = vertexCount;
    // An offset is returned because a later append can reallocate the buffer and would leave a
    // pointer dangling.
    const size_t offset = buffer.size();
    const size_t pointers = static_cast<size_t>(pixelCount + vertexCount);
    buffer.resize(offset + sizeof(ForwardLightsBlock) + pointers * sizeof(const ActiveLight*));
    std::memcpy(buffer.data() + offset, &block, sizeof(block));
    auto* out = buffer.data() + offset + sizeof(block);
    // Pixel pointers come first and vertex pointers follow directly, as GetVertexLights expects; 3
    // pixel and 2 vertex lights add five pointers behind the block.
    std::memcpy(out, pixel, static_cast<size_t>(pixelCount) * sizeof(const ActiveLight*));
    std::memcpy(out + static_cast<size_t>(pixelCount) * sizeof(const ActiveLight*), vertex,
                static_cast<size_t>(vertexCount) * sizeof(const ActiveLight*));
    return offset;
}

// Regroups the coefficients by what the shader multiplies them with: shA holds the x, y, z and
// constant terms, shB the xy, yz, z squared and xz terms, shC the x squared minus y squared term.
void SetSHConstants(const float sh[27], GfxDevice& device)
{
    const ForwardParams& p = Params();
    for (int ch = 0; ch < 3; ++ch) {
        const float* l = sh + ch;  // L_k = l[3k]
        // The negative factors for x and y undo the negative signs in AddLightToSH. The z squared
        // function has the form 3z² - 1: its -1 part goes into the constant here, and its 3z² part
        // into shB with three times the factor, 0.2365437.
        SetVector(device, p.shA[ch],
                  Vector4f(-0.3257350f * l[9], -0.3257350f * l[3], 0.3257350f * l[6],
                           0.2820948f * l[0] - 0.0788479f * l[18]));
        SetVector(device, p.shB[ch],
                  Vector4f(0.2731371f * l[12], -0.2731371f * l[15], 0.2365437f * l[18], -0.2731371f * l[21]));
    }
    SetVector(device, p.shC, Vector4f(0.1365685f * sh[24], 0.1365685f * sh[25], 0.1365685f * sh[26], 1.0f));
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, GfxDevice& device)
{
    const ForwardParams& p = Params();
    SetSHConstants(block.sh, device);
    const ActiveLight* const* vertex = block.GetVertexLights();
    Vector4f colors[kMaxVertexLights];
    float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int j = 0; j < block.vertexCount && j < kMaxVertexLights; ++j) {
        const Light& light = *vertex[j]->light;
        float b = 2.0f * light.GetIntensity();
        if (j == 0 && block.pixelFade != 1.0f)
            b *= 1.0f - block.pixelFade;
        else if (j == block.vertexCount - 1)
            b *= block.vertexFade;
        const ColorRGBA c = ActiveSpace(light.GetColor());
        colors[j] = Vector4f(c.r * b, c.g * b, c.b * b, c.a * b);
        const Vector3f position = light.GetWorldPosition();
        x[j] = position.x;
        y[j] = position.y;
        z[j] = position.z;
        // Range 10 gives 0.25. Unused slots keep an attenuation of 1 and a position of 0.
        atten[j] = 25.0f / (light.GetRange() * light.GetRange());
    }
    const KeywordSet vertexLightOn = KeywordBit(GetShaderKeywordIndex("VERTEXLIGHT_ON"));
    if (block.vertexCount > 0) {
        SetVector(device, p.posX, Vector4f(x[0], x[1], x[2], x[3]));
        SetVector(device, p.posY, Vector4f(y[0], y[1], y[2], y[3]));
        SetVector(device, p.posZ, Vector4f(z[0], z[1], z[2], z[3]));
        SetVector(device, p.atten, Vector4f(atten[0], atten[1], atten[2], atten[3]));
        for (int j = 0; j < kMaxVertexLights; ++j)
            SetVector(device, p.lightColor[j], colors[j]);
        Tintscript::CurrentKeywordSet() |= vertexLightOn;
    } else {
        // The keyword set outlives the object, so the bit has to be cleared or the vertex lights
        // of an earlier object would still apply.
        Tintscript::CurrentKeywordSet() &= ~vertexLightOn;
    }
    if (block.mainLight != nullptr) {
        const Light& light = *block.mainLight->light;
        const Vector3f d = TowardsLight(light);
        SetMainLightState(light, Vector4f(d.x, d.y, d.z, 0.0f), 1.0f, device);
    } else {
        // Black switches the main light off; its position and matrix keep their earlier values,
        // which then contribute nothing through this colour.
        SetVector(device, p.lightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

// The w component tells the shader what it gets: 0 for a direction, 1 for a position.
void SetupForwardAddLight(const Light& light, float fade, GfxDevice& device)
{
    Vector4f position;
    if (light.GetType() == kLightDirectional) {
        const Vector3f d = TowardsLight(light);
        position = Vector4f(d.x, d.y, d.z, 0.0f);
    } else {
        const Vector3f p = light.GetWorldPosition();
        position = Vector4f(p.x, p.y, p.z, 1.0f);
    }
    SetMainLightState(light, position, fade, device);
}

// Applies the device limit again, so a longer list is cut, not rejected. The fade used is the one
// in the light record, not the block's pixelFade or vertexFade.
void SetupFixedFunctionLights(int count, const ActiveLight* const* lights, GfxDevice& device)
{
    const int n = std::min(count, FixedFunctionLightLimit());
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupDeviceLight(i, lights[i]->fade);
    device.DisableLights(n);
}

// Unlike BuildForwardLightsBlock, this ranks off-screen lights too. An empty run still appends a
// count of 0, so the returned offset can be read.
size_t BuildVertexLitLightList(const int* indices, int count, const ActiveLights& lights, const VisibleNode& node,
                               LabeledArray<uint8_t>& buffer)
{
    LabeledArray<LightImportance> sorted{static_cast<size_t>(count), LightImportance{},
                                         LabelAllocator<LightImportance>(MemoryLabel::TempAlloc)};
    SortLightsByImportance(indices, count, lights, node, sorted.data());
    // Sorting comes first, so the limit drops the least important lights: of 12 lights and a limit
    // of 8, the last four go.
    const int k = std::min(count, FixedFunctionLightLimit());
    const size_t offset = buffer.size();
    buffer.resize(offset + sizeof(int) + static_cast<size_t>(k) * sizeof(const ActiveLight*));
    std::memcpy(buffer.data() + offset, &k, sizeof(int));
    for (int i = 0; i < k; ++i) {
        const ActiveLight* record = &lights.lights[static_cast<size_t>(sorted[i].index)];
        // The pointers start right after a four-byte count and may be unaligned for their type, so
        // they are copied as bytes; readers need to do the same.
        std::memcpy(buffer.data() + offset + sizeof(int) + static_cast<size_t>(i) * sizeof(record), &record,
                    sizeof(record));
    }
    return offset;
}
