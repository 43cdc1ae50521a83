/*
 * Turns a FixedFunctionState into Metal shader source and describes the uniform buffers that
 * source reads. VertexText and FragmentText build the two programs from the same state and use the
 * same stage tests, so the vertex output and the fragment input agree. The member lists serve both
 * the emitted uniform structures and the offsets registered by SetupMetalFixedFunctionParameters,
 * so a change to a list moves both together. Texture stages are written by EmitCombinerMetal,
 * which decodes each packed combiner word and calls EmitOperandMetal for its inputs.
 */
#include "Runtime/devices/metal/FixedFunctionMetal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/gles/FixedFunctionCombiner.h"

namespace {

// Precedes each complete source, whether the programs are generated together or apart, so
// VertexText and FragmentText must not add it themselves.
constexpr const char* kIncludes = "#include <metal_stdlib>\nusing namespace metal;\n";

bool ReadsTexture(uint32_t word)
{
    // Source code 1 is the one EmitOperandMetal writes as `texture`. All three sources are tested,
    // whichever of them the operation uses, and operations from the unsupported limit upward do
    // not count as reading a texture.
    const FixedFunctionCombiner c = DecodeFixedFunctionCombiner(word);
    return c.operation < FixedFunctionCombiner::kUnsupportedOperation &&
           (c.sourceA == 1 || c.sourceB == 1 || c.sourceC == 1);
}

bool IsCube(const FixedFunctionState& s, int stage)
{
    // One bit per stage: a value of 5 marks stages 0 and 2 as cube maps.
    return (s.cubeStages >> stage & 1) != 0;
}

std::string N(int value)
{
    return std::to_string(value);
}

// One uniform, seen from both sides: the type and name go into the generated structure, and
// builtin is the name under which SetupMetalFixedFunctionParameters registers its value.
struct Member {
    const char* type;
    std::string name;
    const char* builtin;
};

// The vertex structure's members in order; vectors are 16 bytes, matrices 64.
const std::vector<Member>& VertexMembers()
{
    // Built once, on the first call. The order here is the memory layout of the buffer, so
    // inserting a member shifts the offsets of those after it in both the shader and the
    // parameters.
    static const std::vector<Member> members = [] {
        std::vector<Member> m = {{"float4x4", "mvp", "glstate_matrix_mvp"},
                                 {"float4x4", "mv", "glstate_matrix_modelview0"},
                                 {"float4x4", "mv_invt", "glstate_matrix_invtrans_modelview0"},
                                 {"float4x4", "normalMatrix", "_glesNormalMatrix"}};
        static const char* const kTextureMatrices[8] = {
            "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2",
            "glstate_matrix_texture3", "glstate_matrix_texture4", "glstate_matrix_texture5",
            "glstate_matrix_texture6", "glstate_matrix_texture7"};
        for (int i = 0; i < 8; ++i)
            m.push_back({"float4x4", "matrix_texture" + N(i), kTextureMatrices[i]});
        m.push_back({"float4", "fogColor", "_glesFogColor"});
        m.push_back({"float4", "fogParams", "_glesFogParams"});
        m.push_back({"float4", "lightmodel_ambient", "glstate_lightmodel_ambient"});
        m.push_back({"float4", "ff_color", "_glesFFColor"});
        m.push_back({"float4", "mat_ambient", "_glesFrontMaterial.ambient"});
        m.push_back({"float4", "mat_diffuse", "_glesFrontMaterial.diffuse"});
        m.push_back({"float4", "mat_specular", "_glesFrontMaterial.specular"});
        m.push_back({"float4", "mat_shininess", "_glesFrontMaterial.shininess"});
        m.push_back({"float4", "mat_emission", "_glesFrontMaterial.emission"});
        static const char* const kLightNames[4][8] = {
            {"orvane_LightColor0", "orvane_LightColor1", "orvane_LightColor2", "orvane_LightColor3",
             "orvane_LightColor4", "orvane_LightColor5", "orvane_LightColor6", "orvane_LightColor7"},
            {"orvane_LightPosition0", "orvane_LightPosition1", "orvane_LightPosition2", "orvane_LightPosition3",
             "orvane_LightPosition4", "orvane_LightPosition5", "orvane_LightPosition6", "orvane_LightPosition7"},
            {"orvane_SpotDirection0", "orvane_SpotDirection1", "orvane_SpotDirection2", "orvane_SpotDirection3",
             "orvane_SpotDirection4", "orvane_SpotDirection5", "orvane_SpotDirection6", "orvane_SpotDirection7"},
            {"orvane_LightAtten0", "orvane_LightAtten1", "orvane_LightAtten2", "orvane_LightAtten3",
             "orvane_LightAtten4", "orvane_LightAtten5", "orvane_LightAtten6", "orvane_LightAtten7"}};
        // Must follow the row order of kLightNames. The layout groups by kind, not by light: all
        // eight Diffuse vectors, then all eight Position vectors and so on. Kind 1 with i = 2
        // pairs light2Position with orvane_LightPosition2.
        static const char* const kLightMembers[4] = {"Diffuse", "Position", "SpotDirection", "Atten"};
        for (int kind = 0; kind < 4; ++kind)
            for (int i = 0; i < 8; ++i)
                m.push_back({"float4", "light" + N(i) + kLightMembers[kind], kLightNames[kind][i]});
        return m;
    }();
    return members;
}

const std::vector<Member>& FragmentMembers()
{
    // Five vectors of 16 bytes, 80 bytes in all; alphaTestReference sits last at offset 64.
    static const std::vector<Member> members = {{"float4", "textureEnvColor0", "_glesTextureEnvColor0"},
                                                {"float4", "textureEnvColor1", "_glesTextureEnvColor1"},
                                                {"float4", "textureEnvColor2", "_glesTextureEnvColor2"},
                                                {"float4", "textureEnvColor3", "_glesTextureEnvColor3"},
                                                {"float4", "alphaTestReference", "_glesAlphaTestReference"}};
    return members;
}

void EmitMembers(std::string& t, const std::vector<Member>& members)
{
    for (const Member& m : members)
        t += std::string("\t") + m.type + "\t" + m.name + ";\n";
}

int MemberSize(const Member& m)
{
    // A type other than float4x4 counts as one 16-byte vector, so a member of another size would
    // need its own case here.
    return std::strcmp(m.type, "float4x4") == 0 ? 64 : 16;
}

// The texture coordinate a stage hands from vertex to fragment function.
std::string TexCoordMember(const FixedFunctionState& s, int j)
{
    // texGen 2 keeps all four components because the fragment program divides by w. A cube map
    // needs a three-component direction, and other stages need two. Both programs call this, which
    // keeps the member types identical on either side.
    const char* type = s.texGen[j] == 2 ? "\tfloat4 texcoord" : IsCube(s, j) ? "\tfloat3 texcoord" : "\tfloat2 texcoord";
    return type + N(j) + ";\n";
}

// Appends the helper functions that the light loop in VertexText calls. Prototypes come first, and
// the parameter structures they use must already be in the text.
void EmitLightingFunctions(std::string& t, const FixedFunctionState& s)
{
    t += "float3 direction(float4 from, float4 to);\n"
         "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
         "MaterialParameters mat);\n"
         "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
         "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
         "MaterialParameters mat);\n"
         "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
         "MaterialParameters mat);\n";
    // Multiplying each point by the other's w avoids a division and also handles lights at
    // infinity: from (1,0,0,1) to (3,0,0,1) gives (2,0,0), and a target with w = 0 gives its own
    // xyz times from.w, whatever the vertex position.
    t += "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
    t += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
         "MaterialParameters mat)\n{\n"
         "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
         "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
    // The highlight is part of the shader only when the flag asks for it. The half vector assumes
    // a viewer along +z instead of using the eye position, and the NdotL test keeps highlights off
    // surfaces facing away from the light.
    if ((s.flags & FixedFunctionState::kSeparateSpecular) != 0)
        t += "\tif (NdotL > 0.0)\n\t{\n"
             "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
             "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
             "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
             "    }\n";
    t += "\treturn color;\n}\n\n";
    // The light's position is taken as the direction and is not normalised here, so a vector of
    // another length would scale the diffuse term.
    t += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n{\n"
         "    float3 dirToLight = light.position.xyz;\n"
         "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
    // Opening lines shared by point and spot lights. The squared distance is taken before
    // dirToLight is normalised and then serves both steps. With atten.z = 0.25 and a distance of
    // 2, att is 1 / (1 + 0.25 * 4) = 0.5.
    static constexpr const char* kPointStart =
        "    float3 dirToLight = direction(eyePosition, light.position);\n"
        "    float distSqr = dot(dirToLight, dirToLight);\n"
        "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
        "    dirToLight *= rsqrt(distSqr);\n";
    t += "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
         "MaterialParameters mat)\n{\n";
    t += kPointStart;
    t += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
    t += "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
         "MaterialParameters mat)\n{\n";
    t += kPointStart;
    // atten.x is the cosine at which the cone fades to nothing and atten.y the slope inside it.
    // With 0.8 and 10, a rho of 0.85 gives (0.85 - 0.8) * 10 = 0.5, and from 0.9 upward the light
    // is at full strength.
    t += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
         "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
         "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
         "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n";
}

// Writes the lines that fill one output coordinate. The branches are tested in order: cube map,
// sphere map, projected, texture matrix, plain copy.
void EmitTexCoordTransform(std::string& t, const FixedFunctionState& s, int k)
{
    const std::string K = N(k);
    if (IsCube(s, k)) {
        // The w of 0 drops the matrix's translation, since a cube map coordinate is a direction
        // and not a point.
        t += "\tmtl_o.texcoord" + K + " = (mtl_u.matrix_texture" + K + " * float4(mtl_i.texcoord" + K + ", 0)).xyz;\n";
        // Reads eyePosition, which VertexText declares when a stage has texGen 1 or 4. The
        // transformed coordinate written by the line before acts as the normal.
        if (s.texGen[k] == 4)
            t += "\tmtl_o.texcoord" + K + " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" + K + ");\n";
    } else if (s.texGen[k] == 1) {
        // Sphere mapping, with the input coordinate supplying the normal. The emitted braces give
        // n, refl and m their own scope, so several stages can use this block. A reflection of
        // (0,0,1) becomes (0,0,2), m is 1 / (2 * 2) = 0.25, and the result is the map's centre
        // (0.5, 0.5).
        t += "{\n";
        t += "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" + K + ", 0));\n";
        t += "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n";
        t += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
        t += "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n";
        t += "    mtl_o.texcoord" + K + " = (mtl_u.matrix_texture" + K + " * float4(texCoord, 0, 0)).xy;\n";
        t += "}\n";
    } else if (s.texGen[k] == 2) {
        // All four components are passed on undivided; FragmentText does the division by w for
        // each pixel.
        t += "    mtl_o.texcoord" + K + " = mtl_u.matrix_texture" + K + " * float4(mtl_i.texcoord" + K + ", 1);\n";
    } else if ((s.textureMatrices >> (2 * k) & 1) != 0) {
        // Each stage has two bits: bit 2k applies the texture matrix and bit 2k + 1 adds a
        // division by w. Stage 1 therefore uses bits 2 and 3, and a value of 12 gives it both. The
        // stage number in the temporary's name keeps stages from clashing.
        t += "    float4 tmpTexCoord" + K + " = mtl_u.matrix_texture" + K + " * float4(mtl_i.texcoord" + K + ", 1);\n";
        t += "    mtl_o.texcoord" + K + " = tmpTexCoord" + K;
        t += (s.textureMatrices >> (2 * k + 1) & 1) != 0 ? ".xy / tmpTexCoord" + K + ".w;\n" : std::string(".xy;\n");
    } else {
        t += "\tmtl_o.texcoord" + K + " = mtl_i.texcoord" + K + ".xy;\n";
    }
}

std::string VertexText(const FixedFunctionState& s)
{
    const bool lighting = (s.flags & FixedFunctionState::kLighting) != 0;
    const bool normals = (s.flags & FixedFunctionState::kHasNormals) != 0;
    // False only when bit 0 is set and bits 5 and 6 are clear: flags of 0x01 give false, while
    // 0x00, 0x21 and 0x41 give true. When false, neither the colour attribute nor vertexColor is
    // emitted, so no later text may name them.
    const bool needColour = (s.flags & 0x61) != 1;
    const int stages = s.stageCount < 8 ? s.stageCount : 8;
    // eyePosition is declared only if something reads it: a light that is not directional, or a
    // stage with texGen 1 or 4. The generated code would not compile if a reader appeared without
    // this being true.
    bool eye = lighting && s.lightCount > 0 && (s.flags & FixedFunctionState::kAllLightsDirectional) == 0;
    for (int j = 0; j < stages; ++j)
        eye |= s.texGen[j] == 1 || s.texGen[j] == 4;
    // One flag replaces both the diffuse and the ambient material by the vertex colour; emission
    // has a flag of its own.
    const bool ambientDiffuse = (s.flags & FixedFunctionState::kColorMaterialAmbientDiffuse) != 0;
    const std::string diff = ambientDiffuse ? "vertexColor" : "mtl_u.mat_diffuse";
    const std::string amb = ambientDiffuse ? "vertexColor" : "mtl_u.mat_ambient";
    const std::string emi =
        (s.flags & FixedFunctionState::kColorMaterialEmission) != 0 ? "vertexColor" : "mtl_u.mat_emission";

    std::string t;
    t += "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n";
    // Attribute numbers are handed out in sequence to the inputs that are present. Without a
    // colour, with normals and with stages 0 and 2 textured, the normal gets 1, texcoord0 gets 2
    // and texcoord2 gets 3. The vertex layout bound for drawing has to use the same numbering.
    int attribute = 1;
    if ((s.flags & FixedFunctionState::kNoVertexColor) == 0 && needColour)
        t += "\tfloat4 color [[attribute(" + N(attribute++) + ")]];\n";
    if (normals)
        t += "\tfloat3 normal [[attribute(" + N(attribute++) + ")]];\n";
    for (int j = 0; j < stages; ++j)
        if (StageReadsTexture(s, j))
            t += "\tfloat3 texcoord" + N(j) + " [[attribute(" + N(attribute++) + ")]];\n";
    t += "};\n";

    // The members shared with ffpMtlFShaderInput need the same names and types there, because
    // Metal links the two stages by them. The position and the point size are consumed by the
    // rasteriser.
    t += "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int j = 0; j < stages; ++j)
        if (StageReadsTexture(s, j))
            t += TexCoordMember(s, j);
    if (s.fogMode > 0)
        t += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    t += "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    t += "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
         "\tfloat3\tspotDirection;\n};\n"
         "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    if (lighting)
        EmitLightingFunctions(t, s);

    t += "struct ffpMtlVProgUniform\n{\n";
    // Written from the same list that sets the parameter offsets, which keeps the shader structure
    // and the buffer contents in step.
    EmitMembers(t, VertexMembers());
    t += "};\n";

    // buffer(0) is the bind point that SetupMetalFixedFunctionParameters gives the constant
    // buffer. The point size is written for draws that use point primitives.
    t += "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
         "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n{\n"
         "\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n\tmtl_o.point_sz = 1.0f;\n";
    if (eye)
        t += "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
    for (int k = 0; k < stages; ++k)
        if (StageReadsTexture(s, k))
            EmitTexCoordTransform(t, s, k);
    // Without a colour in the mesh the uniform ff_color stands in, so the text that follows can
    // use vertexColor either way.
    if (needColour)
        t += (s.flags & FixedFunctionState::kNoVertexColor) != 0 ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                                                 : "\tfloat4 vertexColor = mtl_i.color;\n";
    if (lighting) {
        // The base term, emission plus ambient, is present even with no lights.
        t += "\tfloat3 color = " + emi + ".rgb + " + amb + ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        // Without normals no light can be evaluated, so the vertex keeps just the base term.
        if (s.lightCount > 0 && normals) {
            t += "\tMaterialParameters mat;\n";
            t += "\tmat.diffuse = " + diff + ";\n";
            t += "\tmat.specular = mtl_u.mat_specular;\n";
            t += "\tmat.shininess = mtl_u.mat_shininess.x;\n";
            t += "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            for (int k = 0; k < s.lightCount && k < 8; ++k) {
                const std::string L = "light" + N(k);
                t += "\tLightSourceParameters light" + N(k) + ";\n";
                t += "\t" + L + ".diffuse = mtl_u." + L + "Diffuse;\n";
                t += "\t" + L + ".position = mtl_u." + L + "Position;\n";
                t += "\t" + L + ".spotDirection = mtl_u." + L + "SpotDirection.xyz;\n";
                t += "\t" + L + ".atten = mtl_u." + L + "Atten;\n";
                // Four bits per light: 0 is a spot light, 1 is directional and anything else is a
                // point light. A value of 0x21 makes light 0 directional and light 1 a point
                // light. Spot and point calls name eyePosition, so kAllLightsDirectional must not
                // be set when one of them is present.
                const uint32_t type = s.lightTypes >> (4 * k) & 15;
                if (type == 0)
                    t += "\tcolor += computeSpotLight(" + L + ", eyePosition, eyeNormal, mat);\n";
                else if (type == 1)
                    t += "\tcolor += computeDirLight(" + L + ", eyeNormal, mat);\n";
                else
                    t += "\tcolor += computePointLight(" + L + ", eyePosition, eyeNormal, mat);\n";
            }
        }
        // Alpha comes from the diffuse source alone; lights add to the colour but leave
        // transparency as it is.
        t += "    float alpha = " + diff + ".a;\n";
        t += "    mtl_o.v_color = float4(color, alpha);\n";
    } else {
        t += "    mtl_o.v_color = vertexColor;\n";
    }
    // fogVar is the share of the original colour that remains: 1 is no fog, 0 is full fog. Depth
    // is the z of the clip-space position, and each mode reads its own part of fogParams.
    switch (s.fogMode) {
    case 3:
        // Squared exponential fog: with fogParams.x = 0.1 and a depth of 10, the exponent is 1
        // squared and half of the colour remains.
        t += "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * _patchFog;\n"
             "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 2:
        t += "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
             "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 1:
        // Linear fog as scale and offset: with z = -0.1 and w = 2, a depth of 10 gives 1 and a
        // depth of 15 gives 0.5.
        t += "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
             "1.0));\n";
        break;
    default: break;
    }
    // Setting a to 1 after the fog factor is known makes fogColorPreMul.a zero, so fog leaves
    // alpha unchanged. Weighting the fog colour here leaves the fragment program one multiply and
    // one add.
    if (s.fogMode >= 1 && s.fogMode <= 3)
        t += "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    t += "\treturn mtl_o;\n};\n";
    return t;
}

std::string FragmentText(const FixedFunctionState& s)
{
    const int stages = s.stageCount < 8 ? s.stageCount : 8;
    std::string t;
    // Repeats the vertex output's stage and fog conditions, so a condition changed in one
    // structure must be changed in the other.
    t += "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int j = 0; j < stages; ++j)
        if (StageReadsTexture(s, j))
            t += TexCoordMember(s, j);
    if (s.fogMode > 0)
        t += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    t += "};\n";
    t += "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    t += "struct ffpMtlFShaderUniform\n{\n";
    EmitMembers(t, FragmentMembers());
    t += "};\n";
    t += "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    // Each active stage declares its texture and sampler, even one that reads neither, so slot j
    // belongs to stage j. The trailing comma is valid because the uniform buffer follows as the
    // last parameter.
    for (int j = 0; j < stages; ++j) {
        const std::string J = N(j);
        t += std::string("\t") + (IsCube(s, j) ? "texturecube<float>" : "texture2d<float>") + " tex" + J +
             " [[texture(" + J + ")]], sampler smp" + J + " [[sampler(" + J + ")]],\n";
    }
    t += "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n"
         "    float4 color = mtl_i.v_color;\n";
    for (int j = 0; j < stages; ++j) {
        const std::string J = N(j);
        // The braces give each stage its own scope, so `texture` and `prev` can be declared again
        // in the next one.
        t += "    {\n        /* Combiner " + J + " */\n";
        if (StageReadsTexture(s, j)) {
            // Dividing here rather than in the vertex program lets w be interpolated first, which
            // keeps projected textures correct across a triangle.
            const bool projected = !IsCube(s, j) && s.texGen[j] == 2;
            if (projected)
                t += "\tfloat2 texCoord" + J + " = mtl_i.texcoord" + J + ".xy / mtl_i.texcoord" + J + ".w;\n";
            t += "\t\tfloat4 texture = tex" + J + ".sample(smp" + J + ", " + (projected ? "texCoord" : "mtl_i.texcoord") +
                 J + "." + (IsCube(s, j) ? "xyz" : "xy") + ");\n";
        }
        // Stage 0 starts from the vertex colour and later stages from the running result. The cast
        // to void prevents an unused-variable warning when the combiner does not read prev.
        t += std::string("\t\tfloat4 prev = ") + (j > 0 ? "color" : "mtl_i.v_color") + ";\n\t\t(void)prev;\n";
        // Equal words are written as one four-component assignment. Otherwise rgb and alpha get a
        // line each; prev was copied beforehand, so the alpha line still sees the previous stage's
        // result and not the rgb just written.
        if (s.colorCombiners[j] == s.alphaCombiners[j]) {
            EmitCombinerMetal(t, j, s.colorCombiners[j], 0);
        } else {
            EmitCombinerMetal(t, j, s.colorCombiners[j], 1);
            EmitCombinerMetal(t, j, s.alphaCombiners[j], 2);
        }
        t += "    }\n";
    }
    if (s.fogMode > 0)
        t += "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // These are the conditions for discarding, the reverse of the test that lets a pixel through.
    // Code 2 discards on >=, so with a reference of 0.5 an alpha of 0.5 is dropped and 0.4 is
    // kept. Code 1 discards every pixel, and codes without an operator emit no test.
    static constexpr const char* kAlphaOps[8] = {nullptr, nullptr, " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (s.alphaTest == 1)
        t += "        discard_fragment();\n";
    else if (s.alphaTest >= 2 && s.alphaTest <= 7)
        t += std::string("    if(color.a") + kAlphaOps[s.alphaTest] + "mtl_u.alphaTestReference.a)\n" +
             "        discard_fragment();\n";
    t += "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
    return t;
}

}  // namespace

bool StageReadsTexture(const FixedFunctionState& state, int stage)
{
    // The range checks come first because the combiner arrays are indexed by stage. Both programs
    // ask this same question, which decides whether a stage has a coordinate at all.
    return stage >= 0 && stage < state.stageCount && stage < 8 &&
           (ReadsTexture(state.colorCombiners[stage]) || ReadsTexture(state.alphaCombiners[stage]));
}

std::string GenerateMetalFixedFunctionSource(const FixedFunctionState& state)
{
    // The two texts can share one source because their structures and entry points have different
    // names.
    return std::string(kIncludes) + "\n\n/* Vertex Program */\n\n" + VertexText(state) +
           "\n\n/* Fragment Shader */\n\n" + FragmentText(state);
}

std::string GenerateMetalFixedFunctionVertexSource(const FixedFunctionState& state)
{
    return kIncludes + VertexText(state);
}

std::string GenerateMetalFixedFunctionFragmentSource(const FixedFunctionState& state)
{
    return kIncludes + FragmentText(state);
}

void SetupMetalFixedFunctionParameters(GpuProgramParameters& vertexParams, GpuProgramParameters& fragmentParams)
{
    // The exact size of the vertex list: 12 matrices of 64 bytes are 768, 41 vectors of 16 bytes
    // are 656, together 1424. A new vertex member needs this raised. The fragment buffer is
    // declared with the same size, though its members end at 80.
    constexpr int kSize = 1424;
    // Starting from an empty object drops parameters left by an earlier setup, which would
    // otherwise stay beside the new ones.
    vertexParams = GpuProgramParameters();
    const int vertexBuffer = vertexParams.AddConstantBuffer("ffpMtlVProgUniform", kSize);
    vertexParams.SetConstantBufferBindPoint(vertexBuffer, 0);
    int offset = 0;
    // The running sum matches Metal's own layout without padding, because each member's size is a
    // multiple of its 16-byte alignment: mvp is at 0, mv at 64 and fogColor at 768.
    for (const Member& m : VertexMembers()) {
        if (MemberSize(m) == 64)
            vertexParams.AddMatrixParam(m.builtin, offset, 0, 4, 4, vertexBuffer, nullptr);
        else
            vertexParams.AddVectorParam(m.builtin, offset, 0, 4, vertexBuffer, nullptr);
        offset += MemberSize(m);
    }
    // Called after the last parameter has been added, as is done for the fragment side below.
    vertexParams.MakeReady();

    fragmentParams = GpuProgramParameters();
    const int fragmentBuffer = fragmentParams.AddConstantBuffer("ffpMtlFShaderUniform", kSize);
    fragmentParams.SetConstantBufferBindPoint(fragmentBuffer, 0);
    // Offsets start again at 0 because the fragment members live in a buffer of their own.
    offset = 0;
    for (const Member& m : FragmentMembers()) {
        fragmentParams.AddVectorParam(m.builtin, offset, 0, 4, fragmentBuffer, nullptr);
        offset += MemberSize(m);
    }
    fragmentParams.MakeReady();
}

void EmitOperandMetal(std::string& out, int stage, int target, int modifier, int source)
{
    // The parentheses make the swizzle apply to the whole expression: an inverted texture reads
    // `(float4(1.0) - texture)` followed by the swizzle, not a swizzle on `texture` alone.
    out += '(';
    // Modifiers 2 and 3 both invert the source; which channels are then read is left to
    // CombinerOperandSwizzle.
    if (modifier == 2 || modifier == 3)
        out += "float4(1.0) - ";
    switch (source) {
    case 0: out += "prev"; break;
    case 1: out += "texture"; break;
    case 2: out += "mtl_u.textureEnvColor" + N(stage); break;
    case 3: out += "mtl_i.v_color"; break;
    default:
        // An unknown source is logged and replaced by white, so the generated shader still
        // compiles.
        ConsolePrint("Error: Unsupported combiner source %d\n", source);
        out += "float4(1.0)";
        break;
    }
    out += ')';
    out += CombinerOperandSwizzle(target, modifier);
}

// Writes one assignment to `color`. The target is 0 for all four channels, 1 for rgb and 2 for
// alpha, and it indexes the tables below, so no other value may be passed.
void EmitCombinerMetal(std::string& out, int stage, uint32_t word, int target)
{
    const FixedFunctionCombiner c = DecodeFixedFunctionCombiner(word);
    static constexpr const char* kTargets[3] = {"", ".rgb", ".a"};
    static constexpr const char* kTypes[3] = {"float4", "float3", "float"};
    const std::string type = kTypes[target];
    out += std::string("        color") + kTargets[target] + " = ";
    // Takes the target as its own argument because some operations need an operand narrower than
    // the result, such as an alpha weight or the rgb inputs of a dot product.
    const auto operand = [&](int source, int modifier, int t) { EmitOperandMetal(out, stage, t, modifier, source); };
    switch (c.operation) {
    case 0: operand(c.sourceA, c.modifierA, target); break;
    case 1:
        operand(c.sourceA, c.modifierA, target);
        out += " * ";
        operand(c.sourceB, c.modifierB, target);
        break;
    case 2:
    case 3:
    case 4:
        // Operation 2 adds, 3 adds and takes away 0.5, and 4 subtracts. The outer parentheses let
        // the scale at the end multiply the whole sum: with A = 0.75, B = 0.5 and scale 2,
        // operation 3 gives 0.75 * 2 = 1.5.
        out += '(';
        operand(c.sourceA, c.modifierA, target);
        out += c.operation == 4 ? " - " : " + ";
        operand(c.sourceB, c.modifierB, target);
        if (c.operation == 3)
            out += " - " + type + "(0.5)";
        out += ')';
        break;
    case 5:
        // B comes before A because mix returns its first argument at weight 0. The weight is a
        // single channel of C: with A = 1, B = 0 and a weight of 0.25 the result is 0.25.
        out += "mix(";
        operand(c.sourceB, c.modifierB, target);
        out += ", ";
        operand(c.sourceA, c.modifierA, target);
        out += ", ";
        operand(c.sourceC, c.modifierC, 2);
        out += ')';
        break;
    case 6:
        // The dot product fills rgb while alpha is taken from A, so the four-channel form needs a
        // separate constructor. Inputs are shifted from 0..1 to -0.5..0.5, and the factor 4
        // restores the range: two inputs of (1, 0.5, 0.5) give 4 * 0.25 = 1.
        if (target == 0) {
            out += type + "(float3(4.0 * dot(";
            operand(c.sourceA, c.modifierA, 1);
            out += " - float3(0.5), ";
            operand(c.sourceB, c.modifierB, 1);
            out += " - float3(0.5))), ";
            operand(c.sourceA, c.modifierA, 2);
            out += ')';
        } else {
            out += type + "(4.0* dot(";
            operand(c.sourceA, c.modifierA, 1);
            out += " - float3(0.5), ";
            operand(c.sourceB, c.modifierB, 1);
            out += " - float3(0.5)))";
        }
        break;
    case 7:
        // Same dot product as operation 6, but the result goes to every channel of the target,
        // alpha included.
        out += type + "(4.0 * dot(";
        operand(c.sourceA, c.modifierA, 1);
        out += " - float3(0.5), ";
        operand(c.sourceB, c.modifierB, 1);
        out += " - float3(0.5)))";
        break;
    case 8:
    case 9:
        // Operation 8 is A * C + B and 9 is A * C - B. B is the term added or taken away, although
        // it is the second source in the word.
        out += '(';
        operand(c.sourceA, c.modifierA, target);
        out += " * ";
        operand(c.sourceC, c.modifierC, target);
        out += c.operation == 8 ? " + " : " - ";
        operand(c.sourceB, c.modifierB, target);
        out += ')';
        break;
    default: {
        char message[64];
        // The operation is reported and a constant 1.0 is assigned, which leaves the statement
        // complete and the shader compilable.
        std::snprintf(message, sizeof message, "Error: Unknown combiner operation %d\n", c.operation);
        ErrorString(message);
        out += type + "(1.0)";
        break;
    }
    }
    // Follows the finished expression, so each operation above must leave text that can be
    // multiplied as a unit. Scale 2 appends ` * float(2.0)`, and scale 1 adds nothing.
    if (c.scale != 1)
        out += " * float(" + N(c.scale) + ".0)";
    out += ";\n";
}
