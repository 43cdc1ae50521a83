/*
 * Translates built-in shader parameter names to indices and back, with a separate index range for
 * each kind of parameter. A name's position in its array is its index. For lookup by name, the
 * arrays and their aliases are copied into sorted lists in g_Tables and searched by bisection;
 * lookup by index reads the arrays directly. The lists are built by InitBuiltinShaderParamNames or
 * by the first lookup that needs them. No lock guards that build, so it has to finish before
 * several threads look names up.
 */
#include "Runtime/devices/BuiltinShaderParamNames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The order is the index, and the matrices of BuiltinShaderParamIndices follow it too, so moving a
// name changes what stored indices mean. The array must be filled completely: a missing name would
// be a null pointer, which the sort would pass to strcmp.
constexpr const char* kMatrixNames[kBuiltinPerDrawMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
    "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3", "glstate_matrix_texture4",
    "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7", "_glesNormalMatrix"};

constexpr const char* kScaleName = "orvane_Scale";

// Both spellings are entries of their own here, not aliases: "gray" is 3 and "grey" is 4.
constexpr const char* kTextureNames[kBuiltinTextureCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap", "orvane_Lightmap",
    "orvane_LightmapInd", "orvane_LightmapThird", "_DitherMaskLOD", "orvane_RandomRotation16"};

// The four shadow matrices sit at 5 to 8, and kOtherMatrixAliases repeats those numbers by hand,
// so the two must change together.
constexpr const char* kOtherMatrixNames[kBuiltinMatrixCount] = {
    "orvane_MatrixV", "glstate_matrix_projection", "orvane_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "orvane_LightmapMatrix", "_Projector",
    "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0"};

// The light values come first in blocks of eight: colors from 0, positions from 8, spot directions
// from 16 and attenuations from 24. kVectorAliases counts on these starts, so inserting a name
// before or among them means renumbering the aliases.
constexpr const char* kVectorNames[kBuiltinVectorCount] = {
    "orvane_LightColor0", "orvane_LightColor1", "orvane_LightColor2", "orvane_LightColor3",
    "orvane_LightColor4", "orvane_LightColor5", "orvane_LightColor6", "orvane_LightColor7",
    "orvane_LightPosition0", "orvane_LightPosition1", "orvane_LightPosition2", "orvane_LightPosition3",
    "orvane_LightPosition4", "orvane_LightPosition5", "orvane_LightPosition6", "orvane_LightPosition7",
    "orvane_SpotDirection0", "orvane_SpotDirection1", "orvane_SpotDirection2", "orvane_SpotDirection3",
    "orvane_SpotDirection4", "orvane_SpotDirection5", "orvane_SpotDirection6", "orvane_SpotDirection7",
    "orvane_LightAtten0", "orvane_LightAtten1", "orvane_LightAtten2", "orvane_LightAtten3",
    "orvane_LightAtten4", "orvane_LightAtten5", "orvane_LightAtten6", "orvane_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange",
    "orvane_Ambient", "orvane_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1",
    "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "orvane_LightShadowBias",
    "_LightSplitsNear", "_LightSplitsFar", "orvane_ShadowSplitSpheres0", "orvane_ShadowSplitSpheres1",
    "orvane_ShadowSplitSpheres2", "orvane_ShadowSplitSpheres3", "orvane_ShadowSplitSqRadii",
    "orvane_ShadowFadeCenterAndType", "orvane_SHAr", "orvane_SHAg", "orvane_SHAb",
    "orvane_SHBr", "orvane_SHBg", "orvane_SHBb", "orvane_SHC",
    "_Time", "_SinTime", "_CosTime", "_PiTime", "orvane_DeltaTime",
    "orvane_4LightPosX0", "orvane_4LightPosY0", "orvane_4LightPosZ0", "orvane_4LightAtten0",
    "orvane_LightmapST", "orvane_FogStart", "orvane_FogEnd", "orvane_FogDensity", "orvane_FogColor",
    "orvane_ColorSpaceGrey", "orvane_NPOTScale",
    "orvane_CameraWorldClipPlanes0", "orvane_CameraWorldClipPlanes1", "orvane_CameraWorldClipPlanes2",
    "orvane_CameraWorldClipPlanes3", "orvane_CameraWorldClipPlanes4", "orvane_CameraWorldClipPlanes5",
    "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "orvane_Lightmap_TexelSize", "orvane_LightmapInd_TexelSize", "orvane_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "orvane_RandomRotation16_TexelSize", "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3",
    "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesAlphaTestReference",
    "_glesFogColor", "_glesFogParams"};

// A name with its index in the name array of its kind; NameList uses it for ordinary names as
// well. The text is not owned and has to outlive the list, which string literals do.
struct Alias {
    const char* name;
    int index;
};

// Second names for lights 0 to 3 only. The index is the block start plus the light number:
// "glstate_light2_position" is 8 + 2 = 10, the entry of "orvane_LightPosition2".
constexpr Alias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19}};

// The forms without a number and with 0 both lead to 5, the entry of "_World2Shadow".
constexpr Alias kOtherMatrixAliases[] = {{"orvane_World2Shadow", 5},
                                         {"orvane_World2Shadow0", 5},
                                         {"orvane_World2Shadow1", 6},
                                         {"orvane_World2Shadow2", 7},
                                         {"orvane_World2Shadow3", 8}};

// Taken from the arrays, so the list sizes in NameTables grow by themselves when an alias is
// added.
constexpr size_t kVectorAliasCount = std::size(kVectorAliases);
constexpr size_t kOtherMatrixAliasCount = std::size(kOtherMatrixAliases);

// One kind's (name, index) pairs, sorted by name (byte-wise).
template <size_t N>
struct NameList {
    std::array<Alias, N> entries;

    // nameCount plus aliasCount must equal N: more would write past the array, fewer would leave
    // entries unset for the sort to compare. Each call refills the list from the start, so
    // building again is allowed.
    void Build(const char* const* names, size_t nameCount, const Alias* aliases, size_t aliasCount)
    {
        size_t at = 0;
        for (size_t i = 0; i < nameCount; ++i)
            entries[at++] = {names[i], static_cast<int>(i)};
        for (size_t i = 0; i < aliasCount; ++i)
            entries[at++] = aliases[i];
        // Names must be unique within a kind, since the sort promises no order between equal ones
        // and a lookup could then return either index.
        std::sort(entries.begin(), entries.end(),
                  [](const Alias& a, const Alias& b) { return std::strcmp(a.name, b.name) < 0; });
    }

    bool Find(const char* name, int* outIndex) const
    {
        if (name == nullptr)
            return false;
        // The search must use the same byte order as the sort. It yields the first entry not below
        // the name, which may be a different one: "orvane_SHA" lands on "orvane_SHAb", so equality
        // is tested afterwards.
        auto it = std::lower_bound(entries.begin(), entries.end(), name,
                                   [](const Alias& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
        if (it == entries.end() || std::strcmp(it->name, name) != 0)
            return false;
        // A caller that only asks whether the name exists may pass null. On a miss the output is
        // left untouched.
        if (outIndex != nullptr)
            *outIndex = it->index;
        return true;
    }
};

struct NameTables {
    bool built = false;
    NameList<kBuiltinPerDrawMatrixCount> matrices;
    NameList<1> scale;
    NameList<kBuiltinVectorCount + kVectorAliasCount> vectors;
    NameList<kBuiltinMatrixCount + kOtherMatrixAliasCount> otherMatrices;
    NameList<kBuiltinTextureCount> textures;
};

NameTables g_Tables;

const NameTables& Tables()
{
    // Lets lookups work without an earlier InitBuiltinShaderParamNames, and again after a cleanup.
    if (!g_Tables.built)
        InitBuiltinShaderParamNames();
    return g_Tables;
}

const char* NameAt(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : nullptr;
}

}  // namespace

void InitBuiltinShaderParamNames()
{
    // Repeated calls cost only this test.
    if (g_Tables.built)
        return;
    g_Tables.matrices.Build(kMatrixNames, kBuiltinPerDrawMatrixCount, nullptr, 0);
    // The single name is passed as an array of one, so the only index this kind can return is 0.
    g_Tables.scale.Build(&kScaleName, 1, nullptr, 0);
    g_Tables.vectors.Build(kVectorNames, kBuiltinVectorCount, kVectorAliases, kVectorAliasCount);
    g_Tables.otherMatrices.Build(kOtherMatrixNames, kBuiltinMatrixCount, kOtherMatrixAliases,
                                 kOtherMatrixAliasCount);
    g_Tables.textures.Build(kTextureNames, kBuiltinTextureCount, nullptr, 0);
    // Set last, so the flag stands for five filled and sorted lists.
    g_Tables.built = true;
}

// There is no memory to release, as the lists have a fixed size and point at literals. Clearing
// the flag makes the next lookup build them again.
void CleanupBuiltinShaderParamNames() { g_Tables.built = false; }

bool FindBuiltinMatrixParam(const char* name, int* outIndex) { return Tables().matrices.Find(name, outIndex); }
bool FindBuiltinScaleParam(const char* name, int* outIndex) { return Tables().scale.Find(name, outIndex); }
bool FindBuiltinVectorParam(const char* name, int* outIndex) { return Tables().vectors.Find(name, outIndex); }
bool FindBuiltinOtherMatrixParam(const char* name, int* outIndex)
{
    return Tables().otherMatrices.Find(name, outIndex);
}
bool FindBuiltinTextureParam(const char* name, int* outIndex) { return Tables().textures.Find(name, outIndex); }

// The name arrays are constants, so these queries need no built tables. They return the main name
// even when the index was found through an alias, and null for an index out of range.
const char* BuiltinVectorParamName(int index) { return NameAt(kVectorNames, kBuiltinVectorCount, index); }
const char* BuiltinMatrixParamName(int index) { return NameAt(kMatrixNames, kBuiltinPerDrawMatrixCount, index); }
const char* BuiltinOtherMatrixParamName(int index)
{
    return NameAt(kOtherMatrixNames, kBuiltinMatrixCount, index);
}
const char* BuiltinTextureParamName(int index) { return NameAt(kTextureNames, kBuiltinTextureCount, index); }
