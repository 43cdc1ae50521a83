/*
 * Writes GLSL ES source text for a fixed-function state: a vertex shader for transform, lighting,
 * fog and texture coordinates, and a fragment shader for the texture combiners, fog and alpha
 * test. Both generators append to one string in the order the compiler needs, with declarations
 * before the code that uses them. They read the same state, and the outputs of one must match the
 * inputs of the other in name and type, so a change to a varying has to be made in both. Combiner
 * words are decoded first and then written out operand by operand.
 */
#include "Runtime/devices/gles/FixedFunctionGLSL.h"

#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/FixedFunctionCombiner.h"

namespace {

constexpr const char* kMVP = "glstate_matrix_mvp";
constexpr const char* kModelView = "glstate_matrix_modelview0";
constexpr const char* kInvTransModelView = "glstate_matrix_invtrans_modelview0";
// The stage number is appended, so stage 0 uses glstate_matrix_texture0.
constexpr const char* kTextureMatrix = "glstate_matrix_texture";

// One bit per stage: a value of 5 marks stages 0 and 2 as cube maps.
bool StageIsCube(const FixedFunctionState& s, int stage)
{
    return ((s.cubeStages >> stage) & 1) != 0;
}

// Looks only at the stages in use, so leftover modes above stageCount have no effect.
bool AnyStageTexGen(const FixedFunctionState& s, int mode)
{
    for (int j = 0; j < s.stageCount; ++j)
        if (s.texGen[j] == mode)
            return true;
    return false;
}

// Writes the helpers in the order they call each other, because GLSL requires a function to be
// declared before its use. The text refers to LightSourceParameters and _glesFrontMaterial, so
// those declarations must already be in the string.
void AppendLightingFunctions(std::string& t, const FixedFunctionState& s)
{
    const char* diffuse = (s.flags & FixedFunctionState::kColorMaterialAmbientDiffuse) ? "vertexColor"
                                                                                      : "_glesFrontMaterial.diffuse";
    // Works on homogeneous positions: with w = 1 on both sides it is the plain difference, and
    // with w = 0 for the light it reduces to the light's own direction scaled by from.w.
    t += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
    t += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    t += "{\n    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    t += std::string("    vec3 color = NdotL * ") + diffuse + ".rgb * light.diffuse.rgb;\n";
    // The half vector uses the fixed direction (0, 0, 1) to the viewer instead of one for each
    // vertex. The NdotL test keeps highlights off surfaces facing away from the light.
    if (s.flags & FixedFunctionState::kSeparateSpecular) {
        t += "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        t += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        t += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
             "light.diffuse.rgb;\n    }\n";
    }
    t += "    return color;\n}\n";
    t += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    t += "    vec3 dirToLight = light.position.xyz;\n";
    t += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    // Shared by point and spot lights. The squared distance is taken before the vector is
    // normalised, since both the falloff and the normalisation need it. With atten.z = 0.25 and a
    // distance of 2, att = 1 / (1 + 0.25 * 4) = 0.5.
    const char* attenuation =
        "    vec3 dirToLight = direction(eyePosition, light.position);\n"
        "    float distSqr = dot(dirToLight, dirToLight);\n"
        "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
        "    dirToLight *= inversesqrt(distSqr);\n";
    t += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    t += attenuation;
    t += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    t += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    t += attenuation;
    // rho is the cosine of the angle to the spot's axis. With atten.x = 0.5 and atten.y = 2, the
    // factor is 0 up to rho = 0.5, 0.5 at rho = 0.75 and 1 on the axis.
    t += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    t += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    t += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    t += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
}

void AppendLightingDeclarations(std::string& t, const FixedFunctionState& s)
{
    t += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
    t += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
         "    vec4 specular;\n    float shininess;\n};\n";
    t += "uniform LightModelParameters _glesLightModel;\nuniform MaterialParameters _glesFrontMaterial;\n";
    // Material and ambient are declared even without lights, because AppendLightingCode still
    // reads them for the base colour. Everything below serves the individual lights only.
    if (s.lightCount == 0)
        return;
    t += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n"
         "    vec4 atten;\n};\n";
    t += "uniform vec4 glstate_lightmodel_ambient;\n";
    // All four sets are declared whatever the light count, which covers the most lights that
    // AppendLightingCode uses.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        t += "uniform vec4 orvane_LightColor" + n + ";\n";
        t += "uniform vec4 orvane_LightPosition" + n + ";\n";
        t += "uniform vec4 orvane_SpotDirection" + n + ";\n";
        t += "uniform vec4 orvane_LightAtten" + n + ";\n";
    }
    t += "uniform mat3 _glesNormalMatrix;\n";
    AppendLightingFunctions(t, s);
}

// Writes the one assignment that gives stage j its coordinate. The order of the tests is a
// priority: cube, sphere map, object, texture matrix, then plain copy. The type assigned must
// match the varying declared in GenerateFixedFunctionVertexGLSL: vec3 for cube, vec4 for object
// and vec2 for the rest.
void AppendTexCoordCode(std::string& t, const FixedFunctionState& s, int j)
{
    const std::string n = std::to_string(j);
    const std::string m = kTextureMatrix + n;
    if (StageIsCube(s, j)) {
        t += "    v_texCoord" + n + " = vec3(" + m + " * _glesMultiTexCoord" + n + ");\n";
        // The transformed coordinate serves as the normal here, so this mode expects normals in
        // the stage's texture-coordinate attribute. The braces give n a scope of its own, so
        // several stages can emit the same block.
        if (s.texGen[j] == kTexGenCubeReflect) {
            t += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n";
            t += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
        }
    } else if (s.texGen[j] == kTexGenSphereMap) {
        // Classic sphere mapping, with the normal again arriving in the texture-coordinate
        // attribute. A reflection of (0, 0, 1) becomes (0, 0, 2) after the addition, m is 1/4 and
        // the result is the centre of the map, (0.5, 0.5).
        t += std::string("{\n    vec3 n = vec3(") + kInvTransModelView + " * _glesMultiTexCoord" + n + ");\n";
        t += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
        t += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
        t += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
        t += "    v_texCoord" + n + " = vec2(" + m + " * vec4(texCoord, 0,0));\n}\n";
    } else if (s.texGen[j] == kTexGenObject) {
        t += "    v_texGenObjCoord" + n + " = (" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
    } else if ((s.textureMatrices >> (2 * j)) & 1) {
        t += "    vec4 tmpTexCoord" + n + " = (" + m + " * _glesMultiTexCoord" + n + ").xyzw;\n";
        if ((s.textureMatrices >> (2 * j + 1)) & 1)
            t += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
        else
            t += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
    } else {
        t += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy;\n";
    }
}

// Computes the share of the surface colour that survives the fog, and the fog colour already
// weighted by the rest. It reads gl_Position.z, so it has to come after the position is written.
void AppendFogCode(std::string& t, int fogMode)
{
    // Alpha of the factor is set to 1 before the next line uses it. The premultiplied fog colour
    // then has alpha 0, and fog leaves the fragment's alpha unchanged.
    const char* fogVar = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    const char* preMul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    // Mode 3 squares the scaled depth before exp2, mode 2 does not, and mode 1 is linear: with z =
    // -0.1 and w = 1 in the parameters, depth 4 gives 0.6, that is 60 percent surface and 40
    // percent fog.
    if (fogMode == 3) {
        t += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        t += "    _patchFog = _patchFog * _patchFog;\n";
        t += fogVar;
        t += preMul;
    } else if (fogMode == 2) {
        t += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        t += fogVar;
        t += preMul;
    } else if (fogMode == 1) {
        t += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        t += preMul;
    }
}

// Writes the part of main that sums the light. It expects vertexColor to exist already, and
// eyePosition too when a spot or point light is present. The flags decide whether the vertex
// colour replaces the material's emission, or its ambient and diffuse.
void AppendLightingCode(std::string& t, const FixedFunctionState& s)
{
    const char* emission =
        (s.flags & FixedFunctionState::kColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
    const char* ambient =
        (s.flags & FixedFunctionState::kColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* diffuse =
        (s.flags & FixedFunctionState::kColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    // The base term is emission plus ambient; with no lights it is the whole colour.
    t += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
         ".rgb * _glesLightModel.ambient.rgb;\n";
    if (s.lightCount > 0) {
        t += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
        // Limited to four, the number of uniform sets that are declared; further lights are
        // ignored.
        const int lights = s.lightCount < 4 ? s.lightCount : 4;
        for (int j = 0; j < lights; ++j) {
            const std::string n = std::to_string(j);
            const std::string light = "light" + n;
            t += "    LightSourceParameters " + light + ";\n";
            t += "    " + light + ".diffuse = orvane_LightColor" + n + ";\n";
            t += "    " + light + ".position = orvane_LightPosition" + n + ";\n";
            t += "    " + light + ".spotDirection = orvane_SpotDirection" + n + ".xyz;\n";
            t += "    " + light + ".atten = orvane_LightAtten" + n + ";\n";
            // Four bits per light: 0x21 makes light 0 directional and light 1 a point light. Any
            // value other than 0 and 1 is treated as a point light.
            const uint32_t type = (s.lightTypes >> (4 * j)) & 15u;
            if (type == 1)
                t += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
            else if (type == 0)
                t += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
            else
                t += "    color += computePointLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
        }
    }
    // Alpha comes from the diffuse source alone; the lights do not change it.
    t += std::string("    float alpha = ") + diffuse + ".a;\n";
    t += "    v_color = vec4(color, alpha);\n";
}

}  // namespace

// Assembles the vertex shader in two passes over the state, first declarations and then main.
// Whatever main mentions must have been declared under the same condition, or the shader does not
// compile.
std::string GenerateFixedFunctionVertexGLSL(const FixedFunctionState& s, int version)
{
    const bool modern = version >= 300;
    const std::string A = modern ? "in " : "attribute ";
    const std::string V = modern ? "out " : "varying ";
    const bool blocks = GetGraphicsCaps().builtinsInUniformBlocks;
    // Inside a uniform block the members carry no qualifier of their own, so the prefix becomes a
    // blank.
    const std::string P = blocks ? " " : "uniform ";
    const bool lighting = (s.flags & FixedFunctionState::kLighting) != 0;
    // True when a spot or point light, a sphere map or a cube reflection needs eyePosition. It
    // governs both the model-view matrix and the eyePosition line, so a new user of either has to
    // be added here.
    const bool eye = (lighting && s.lightCount > 0 && !(s.flags & FixedFunctionState::kAllLightsDirectional)) ||
                     AnyStageTexGen(s, kTexGenSphereMap) || AnyStageTexGen(s, kTexGenCubeReflect);
    const bool sphere = AnyStageTexGen(s, kTexGenSphereMap);

    std::string t;
    t.reserve(4096);
    // The version directive must open the shader text, so nothing may be appended before it.
    if (modern)
        t += "#version " + std::to_string(version) + " es\n";
    if (blocks)
        t += "uniform _ffTransform {\n";
    t += "    " + P + "highp mat4 " + kMVP + ";\n";
    if (eye)
        t += "    " + P + "highp mat4 " + kModelView + ";\n";
    if (sphere)
        t += "    " + P + "highp mat4 " + kInvTransModelView + ";\n";
    if (blocks)
        t += "};\n";

    t += A + "highp vec4 _glesVertex;\n";
    t += A + "mediump vec3 _glesNormal;\n";
    // Without a vertex colour stream a uniform takes its place; main copies either one to
    // vertexColor, so later code need not know which it was.
    if (s.flags & FixedFunctionState::kNoVertexColor)
        t += "uniform lowp vec4 _glesFFColor;\n";
    else
        t += A + "lowp vec4 _glesColor;\n";
    t += V + "lowp vec4 v_color;\n";
    if (s.fogMode > 0) {
        t += "uniform highp vec4 _glesFogParams;\nuniform lowp vec4 _glesFogColor;\n";
        t += V + "lowp vec4 _glesFogColorPreMul;\n";
        t += V + "lowp vec4 _glesFogVar;\n";
    }
    bool anyMatrix = false;
    for (int j = 0; j < s.stageCount; ++j) {
        const std::string n = std::to_string(j);
        // Coordinates that go through a matrix are declared highp, and the others mediump.
        const bool transformed = ((s.textureMatrices >> (2 * j)) & 1) != 0;
        t += A + (transformed ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + n + ";\n";
        if (StageIsCube(s, j))
            t += V + "highp vec3 v_texCoord" + n + ";\n";
        else if (s.texGen[j] == kTexGenObject)
            t += V + "highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            t += V + "mediump vec2 v_texCoord" + n + ";\n";
        anyMatrix = anyMatrix || s.StageNeedsMatrix(j);
    }
    // The block is opened only if some stage has a matrix, since GLSL does not allow an empty
    // uniform block.
    if (anyMatrix) {
        if (blocks)
            t += "uniform _ffUVTransform {\n";
        for (int k = 0; k < s.stageCount; ++k)
            if (s.StageNeedsMatrix(k))
                t += P + "highp mat4 " + kTextureMatrix + std::to_string(k) + ";\n";
        if (blocks)
            t += "};\n";
    }
    if (lighting)
        AppendLightingDeclarations(t, s);

    t += std::string("\nvoid main()\n{\n    gl_Position = ") + kMVP + " * _glesVertex;\n";
    // The point size is undefined in GLSL ES unless the shader writes it, so it is set when points
    // are drawn.
    if (s.flags & FixedFunctionState::kDrawingPoints)
        t += "    gl_PointSize = 1.0;\n";
    if (s.flags & FixedFunctionState::kNoVertexColor)
        t += "    vec4 vertexColor = _glesFFColor;\n";
    else
        t += "    vec4 vertexColor = _glesColor;\n";
    if (eye)
        t += std::string("    highp vec4 eyePosition  = ") + kModelView + " * _glesVertex;\n";
    for (int j = 0; j < s.stageCount; ++j)
        AppendTexCoordCode(t, s, j);
    AppendFogCode(t, s.fogMode);
    if (lighting)
        AppendLightingCode(t, s);
    else
        t += "    v_color = vertexColor;\n";
    t += "}\n";
    return t;
}

// Assembles the fragment shader: each stage combines its texture with the running colour, then fog
// is applied and the alpha test may discard the result. The inputs follow the same conditions as
// the vertex shader's outputs.
std::string GenerateFixedFunctionFragmentGLSL(const FixedFunctionState& s, int version)
{
    const bool modern = version >= 300;
    const std::string V = modern ? "in " : "varying ";
    const char* out = modern ? "_glesFragColor" : "gl_FragColor";

    std::string t;
    t.reserve(2048);
    if (modern)
        t += "#version " + std::to_string(version) + " es\n";
    t += V + "lowp vec4 v_color;\n";
    // Codes 0 and 8 reject nothing, so they need no reference value.
    if (s.alphaTest != 0 && s.alphaTest != 8)
        t += "uniform lowp float _glesAlphaTestReference;\n";
    if (s.fogMode > 0) {
        t += V + "lowp vec4 _glesFogColorPreMul;\n";
        t += V + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < s.stageCount; ++i) {
        const std::string n = std::to_string(i);
        if (StageIsCube(s, i)) {
            t += V + "highp vec3 v_texCoord" + n + ";\n";
            t += "uniform samplerCube u_sampler" + n + ";\n";
        } else {
            t += V + (s.texGen[i] == kTexGenObject ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n +
                 ";\n";
            t += "uniform sampler2D u_sampler" + n + ";\n";
        }
        t += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (modern)
        t += "out lowp vec4 _glesFragColor;\n";
    t += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    // Object coordinates are divided by w up front and stored in a local v_texCoord, so the
    // sampling line below can use that name for each kind of stage.
    for (int i = 0; i < s.stageCount; ++i) {
        if (!StageIsCube(s, i) && s.texGen[i] == kTexGenObject) {
            const std::string n = std::to_string(i);
            t += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
        }
    }
    for (int i = 0; i < s.stageCount; ++i) {
        const std::string n = std::to_string(i);
        // Each stage gets its own braces so that texture and prev can be declared again. In ES 3.0
        // the local variable hides the function of the same name only after its initialiser, so
        // the sampling call on the same line still works.
        t += "    {\n        /* Combiner " + n + " */\n";
        const char* sampler = modern ? "texture" : (StageIsCube(s, i) ? "textureCube" : "texture2D");
        t += std::string("        lowp vec4 texture = ") + sampler + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // prev is a copy of the colour before this stage. When colour and alpha are written on
        // separate lines, the alpha line still sees the old value.
        t += i > 0 ? "        lowp vec4 prev = color;\n" : "        lowp vec4 prev = v_color;\n";
        // Equal words need one line for all four channels. Otherwise colour comes first and alpha
        // second, an order the dot product operations rely on.
        if (s.colorCombiners[i] == s.alphaCombiners[i]) {
            EmitCombinerGLSL(t, i, s.colorCombiners[i], 0);
        } else {
            EmitCombinerGLSL(t, i, s.colorCombiners[i], 1);
            EmitCombinerGLSL(t, i, s.alphaCombiners[i], 2);
        }
        t += "    }\n";
    }
    if (s.fogMode == 0)
        t += std::string("    ") + out + " = color;\n";
    else
        t += std::string("    ") + out + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    // Holds the opposite of each comparison, because the shader discards what fails: code 2 passes
    // on less, so its entry is >=. Code 1 passes nothing and discards without a test.
    static const char* const kInverse[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
    if (s.alphaTest == 1)
        t += "        discard;\n";
    else if (s.alphaTest >= 2 && s.alphaTest <= 7)
        t += std::string("    if (color.a ") + kInverse[s.alphaTest] + "_glesAlphaTestReference)\n        discard;\n";
    t += "}\n";
    return t;
}

// Writes one operand in parentheses, so that the swizzle applies to the whole expression,
// inversion included. Stage 0, target 1, modifier 3 and source 1 give (vec4(1.0) - texture).aaa.
void EmitOperandGLSL(std::string& out, int stage, int target, int modifier, int source)
{
    out += '(';
    if (modifier == 2 || modifier == 3)
        out += "vec4(1.0) - ";
    switch (source) {
        case 0: out += "prev"; break;
        case 1: out += "texture"; break;
        case 2: out += "_glesTextureEnvColor" + std::to_string(stage); break;
        case 3: out += "v_color"; break;
        default:
            // An unknown source is reported and replaced by white, which keeps the line valid
            // GLSL.
            ConsolePrint("Error: Unsupported combiner source %d\n", source);
            out += "vec4(1.0)";
            break;
    }
    out += ')';
    out += CombinerOperandSwizzle(target, modifier);
}

// Writes one assignment to color, color.rgb or color.a for targets 0, 1 and 2. The word 0x02010100
// with target 0 gives color = (texture).rgba * (prev).rgba * float(2.0);
void EmitCombinerGLSL(std::string& out, int stage, uint32_t word, int target)
{
    FixedFunctionCombiner c = DecodeFixedFunctionCombiner(word);
    // Form 2 decodes to an operation without a case below; it is reported and drawn as a lerp,
    // using the operand C that was decoded.
    if (c.threeOperandForm == 2) {
        ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
        c.operation = 5;
    }
    // Dot products fill all four channels, so a colour-only target is widened and the later alpha
    // line is dropped. This must come before the type is chosen, as that depends on the target.
    if (c.operation == 6 || c.operation == 7) {
        if (target == 2)
            return;  // the colour line has written alpha already
        if (target == 1)
            target = 0;
    }
    static const char* const kTargets[3] = {"", ".rgb", ".a"};
    static const char* const kTypes[3] = {"vec4", "vec3", "float"};
    const std::string type = kTypes[target];
    out += std::string("        color") + kTargets[target] + " = ";
    // Takes source, modifier, target, an order different from EmitOperandGLSL's. The target is
    // passed each time because some operands need another width than the result.
    const auto operand = [&](int source, int modifier, int t) {
        EmitOperandGLSL(out, stage, t, modifier, source);
    };
    switch (c.operation) {
        case 0: operand(c.sourceA, c.modifierA, target); break;
        case 1: operand(c.sourceA, c.modifierA, target); out += " * "; operand(c.sourceB, c.modifierB, target); break;
        case 2:
        case 3:
        case 4:
            out += '(';
            operand(c.sourceA, c.modifierA, target);
            out += c.operation == 4 ? " - " : " + ";
            operand(c.sourceB, c.modifierB, target);
            // The bias has the target's own type, so the subtraction fits colour, alpha and
            // combined lines alike.
            if (c.operation == 3)
                out += " - " + type + "(0.5)";
            out += ')';
            break;
        // mix(B, A, C) returns A when C is 1 and B when it is 0. C is written for target 2, which
        // makes the weight a single float.
        case 5:
            out += "mix(";
            operand(c.sourceB, c.modifierB, target);
            out += ", ";
            operand(c.sourceA, c.modifierA, target);
            out += ", ";
            operand(c.sourceC, c.modifierC, 2);
            out += ')';
            break;
        // Subtracting 0.5 and multiplying by 4 equals the dot product of both operands expanded
        // from 0..1 to -1..1: two operands of (0.5, 0.5, 1) give 4 * 0.25 = 1. Operation 6 puts
        // that in colour and takes alpha from A; operation 7 repeats it in all four channels.
        case 6:
        case 7:
            out += type + (c.operation == 6 ? "(vec3(4.0 * dot(" : "(4.0 * dot(");
            operand(c.sourceA, c.modifierA, 1);
            out += " - vec3(0.5), ";
            operand(c.sourceB, c.modifierB, 1);
            out += " - vec3(0.5))";
            if (c.operation == 6) {
                out += "), ";
                operand(c.sourceA, c.modifierA, 2);
            }
            out += ')';
            break;
        case 8:
        case 9:
            out += '(';
            operand(c.sourceA, c.modifierA, target);
            out += " * ";
            operand(c.sourceC, c.modifierC, target);
            out += c.operation == 8 ? " + " : " - ";
            operand(c.sourceB, c.modifierB, target);
            out += ')';
            break;
        // An unknown operation is reported and gives ones in the target's type, so the shader
        // still compiles.
        default: {
            const std::string message = "Error: Unsupported combiner operation " + std::to_string(c.operation) + "\n";
            ErrorString(message.c_str());
            out += type + "(1.0)";
            break;
        }
    }
    // The cases above end in a product, a parenthesised expression or a function call, so the
    // factor scales the whole result.
    if (c.scale != 1)
        out += " * float(" + std::to_string(c.scale) + ".0)";
    out += ";\n";
}
