/*
 * Checks how shader parameters are named, registered and packed into a flat byte buffer. Built-in
 * names resolve to fixed indices per kind; GpuProgramParameters keeps those apart and gives other
 * parameters a place in the packed layout. PrepareValues writes the value parameters, then
 * textures, then buffers, looking for a value in the given sheet, then the global sheet, then a
 * default. Values the given sheet does not supply can be noted in a GfxPatchInfo by byte offset.
 * The PrepareValuesTest fixture holds one program and its sheet, while the global sheet and the
 * current device are state shared beyond a single test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxPatchInfo.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"

using Tintscript::PropertySheet;

namespace {

// Selects one of the five lookup functions, so that a table row can say which kind of name it
// means.
enum class Kind { Matrix, Scale, Vector, OtherMatrix, Texture };

// Forwards to the lookup for the kind and passes its result on. The index is written only by that
// lookup, so a failed search leaves whatever the caller stored there.
bool Find(Kind kind, const char* name, int* index)
{
    switch (kind) {
    case Kind::Matrix: return FindBuiltinMatrixParam(name, index);
    case Kind::Scale: return FindBuiltinScaleParam(name, index);
    case Kind::Vector: return FindBuiltinVectorParam(name, index);
    case Kind::OtherMatrix: return FindBuiltinOtherMatrixParam(name, index);
    case Kind::Texture: return FindBuiltinTextureParam(name, index);
    }
    return false;
}

constexpr int kFloatType = 0x1406;

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble at
// arbitrary packed offsets. There is no range check: offset + 4 must not exceed the size of the
// vector.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

}  // namespace

TEST(BuiltinShaderParamNamesTest, NamesAndAliasesResolveToTheirIndexOfTheirKindOnly)
{
    struct Case {
        Kind kind;
        const char* name;
        bool found;
        int index;
    };
    // Aliases share an index: the shadow matrix with and without the 0 suffix is 5, and suffix 3
    // gives 5 + 3 = 8. The light rows fit blocks of eight per property: position 8 + 2 = 10, spot
    // direction 16 + 3 = 19, attenuation 24 + 1 = 25. The failing rows cover a name of another
    // kind, a different letter case, an empty name and null.
    const Case cases[] = {
        {Kind::OtherMatrix, "orvane_World2Shadow", true, 5},
        {Kind::OtherMatrix, "orvane_World2Shadow0", true, 5},
        {Kind::OtherMatrix, "orvane_World2Shadow3", true, 8},
        {Kind::OtherMatrix, "_LightMatrix0", true, 14},
        {Kind::Vector, "glstate_light0_diffuse", true, 0},
        {Kind::Vector, "glstate_light2_position", true, 10},
        {Kind::Vector, "glstate_light1_attenuation", true, 25},
        {Kind::Vector, "glstate_light3_spotDirection", true, 19},
        {Kind::Vector, "_ProjectionParams", true, kShaderVecProjectionParams},
        {Kind::Vector, "orvane_RandomRotation16_TexelSize", true, 100},
        {Kind::Vector, "_glesFogParams", true, 117},
        {Kind::Matrix, "glstate_matrix_mvp", true, 0},
        {Kind::Matrix, "glstate_matrix_texture7", true, 13},
        {Kind::Matrix, "_glesNormalMatrix", true, 14},
        {Kind::Scale, "orvane_Scale", true, 0},
        {Kind::Texture, "white", true, 0},
        {Kind::Texture, "orvane_RandomRotation16", true, 13},
        {Kind::Vector, "glstate_matrix_mvp", false, -7},
        {Kind::Matrix, "glstate_matrix_projection", false, -7},
        {Kind::Texture, "White", false, -7},
        {Kind::Vector, "", false, -7},
        {Kind::Vector, nullptr, false, -7},
    };
    for (const Case& c : cases) {
        // The marker -7 is not an index in use, so finding it again after a failed lookup proves
        // that the output was left untouched.
        int index = -7;
        EXPECT_EQ(Find(c.kind, c.name, &index), c.found) << (c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(index, c.index) << (c.name != nullptr ? c.name : "(null)");
    }
}

TEST(BuiltinShaderParamNamesTest, EveryIndexNameLooksUpItsOwnIndexAfterCleanupToo)
{
    struct Table {
        Kind kind;
        int count;
        const char* (*name)(int);
    };
    const Table tables[] = {{Kind::Matrix, kBuiltinPerDrawMatrixCount, BuiltinMatrixParamName},
                            {Kind::Vector, kBuiltinVectorCount, BuiltinVectorParamName},
                            {Kind::OtherMatrix, kBuiltinMatrixCount, BuiltinOtherMatrixParamName},
                            {Kind::Texture, kBuiltinTextureCount, BuiltinTextureParamName}};
    // The second pass runs after a cleanup, so it shows that the names can be set up again and
    // still give the same indices.
    for (int pass = 0; pass < 2; ++pass) {
        InitBuiltinShaderParamNames();
        for (const Table& table : tables) {
            for (int i = 0; i < table.count; ++i) {
                int index = -1;
                ASSERT_NE(table.name(i), nullptr);
                EXPECT_TRUE(Find(table.kind, table.name(i), &index)) << table.name(i);
                EXPECT_EQ(index, i) << table.name(i);
            }
            // The count is one past the last valid index. It and -1 must return null rather than
            // read outside the table.
            EXPECT_EQ(table.name(table.count), nullptr);
            EXPECT_EQ(table.name(-1), nullptr);
        }
        CleanupBuiltinShaderParamNames();
    }
}

// Each case starts from an empty parameter set, so the total size equals the growth caused by the
// one registration.
TEST(GpuProgramParametersTest, RegistrationGrowsThePackedSizeByKind)
{
    struct Case {
        const char* what;
        void (*add)(GpuProgramParameters&, PropertyNameSet*);
        int32_t growth;
        size_t valueParams;
        bool named;
    };
    // A matrix takes a 4-byte count word plus 16 floats, 4 + 64 = 68 bytes, and a 3x3 matrix takes
    // the same room. A single float fills a whole vector slot of 16 bytes. Textures and buffers
    // add to the size but not to the value parameters. Built-in names take no packed space and are
    // not reported in the name set.
    const Case cases[] = {
        {"matrix", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddMatrixParam("_M", 3, kFloatType, 4, 4, -1, n); }, 68, 1, true},
        {"3x3 matrix", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddMatrixParam("_M3", 3, kFloatType, 3, 3, -1, n); }, 68, 1, true},
        {"vector", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddVectorParam("_V", 1, kFloatType, 4, -1, n); }, 16, 1, true},
        {"float", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddVectorParam("_F", 1, kFloatType, 1, -1, n); }, 16, 1, true},
        {"texture", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddTextureParam("_T", 0, 0, 2, n); }, 88, 0, true},
        {"buffer", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddBufferParam("_B", 2, n); }, 8, 0, true},
        {"built-in matrix", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddMatrixParam("glstate_matrix_mvp", 0, kFloatType, 4, 4, -1, n); }, 0, 0, false},
        {"inverse scale", [](GpuProgramParameters& p, PropertyNameSet* n) { p.AddVectorParam("orvane_Scale", 5, kFloatType, 4, -1, n); }, 0, 0, false},
    };
    for (const Case& c : cases) {
        GpuProgramParameters params;
        PropertyNameSet names;
        c.add(params, &names);
        EXPECT_EQ(params.GetValuesSize(), c.growth) << c.what;
        EXPECT_EQ(params.GetValueParams().size(), c.valueParams) << c.what;
        EXPECT_EQ(names.size(), c.named ? 1u : 0u) << c.what;
        // Registering only a built-in leaves the status at kEmpty, because the status follows the
        // packed parameters and not the built-in indices.
        EXPECT_EQ(params.GetStatus(), c.named ? GpuProgramParameters::kChanged : GpuProgramParameters::kEmpty)
            << c.what;
    }
}

TEST(GpuProgramParametersTest, ABuiltinMatrixRegisteredTwiceKeepsOneEntryWithTheLastPlace)
{
    GpuProgramParameters params;
    PropertyNameSet names;
    params.AddMatrixParam("glstate_matrix_mvp", 2, kFloatType, 4, 4, -1, &names);
    // The second registration overwrites the first: index 2 becomes 7 and the columns change from
    // 4 to 3. The remaining matrices keep -1, which marks a built-in the program does not use.
    params.AddMatrixParam("glstate_matrix_mvp", 7, kFloatType, 4, 3, -1, &names);
    const BuiltinShaderParamIndices::MatrixParamData& mvp = params.GetBuiltinIndices().matrices[0];
    EXPECT_EQ(mvp.gpuIndex, 7);
    EXPECT_EQ(mvp.rows, 4);
    EXPECT_EQ(mvp.cols, 3);
    EXPECT_EQ(mvp.constantBufferID, -1);
    for (int i = 1; i < kBuiltinPerDrawMatrixCount; ++i)
        EXPECT_EQ(params.GetBuiltinIndices().matrices[i].gpuIndex, -1);
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_TRUE(names.empty());
}

TEST(GpuProgramParametersTest, ParametersOfConstantBuffersAreFoundByPropertyIdAfterMakeReady)
{
    GpuProgramParameters params;
    // The returned value is what later registrations pass to place a parameter inside this buffer.
    // Passing -1 instead puts the parameter in the program's own list.
    const int buffer = params.AddConstantBuffer("PerMaterial", 64);
    params.AddVectorParam("_Zeta", 0, kFloatType, 4, -1, nullptr);
    params.AddVectorParam("_Alpha", 1, kFloatType, 4, -1, nullptr);
    params.AddMatrixParam("_Inside", 16, kFloatType, 4, 4, buffer, nullptr);
    params.AddMatrixParam("glstate_matrix_modelview0", 32, kFloatType, 4, 4, buffer, nullptr);
    // MakeReady puts the parameters in property-id order, which need not be the order of
    // registration or of the alphabet. The lookups by id below come after it.
    params.MakeReady();
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kReady);
    // The built-in entry stores the property id of the buffer's name, not the number that
    // AddConstantBuffer returned.
    EXPECT_EQ(params.GetBuiltinIndices().matrices[1].constantBufferID, ShaderPropertyID::FromName("PerMaterial"));
    const auto& own = params.GetValueParams();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_LT(own[0].propertyID, own[1].propertyID);

    // Starts at a value that is neither the buffer nor kNoConstantBuffer, so both lookups below
    // must really write it.
    int cb = 99;
    const ValueParameter* inside = params.FindParam(ShaderPropertyID::FromName("_Inside"), &cb);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->index, 16);
    EXPECT_EQ(cb, buffer);
    const ValueParameter* alpha = params.FindParam(ShaderPropertyID::FromName("_Alpha"), &cb);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->index, 1);
    EXPECT_EQ(cb, GpuProgramParameters::kNoConstantBuffer);
    EXPECT_EQ(params.FindParam(ShaderPropertyID::FromName("_Absent"), &cb), nullptr);
}

TEST(GpuProgramParametersTest, AParameterOfAnUnknownConstantBufferIsRefusedWithAnError)
{
    GpuProgramParameters params;
    ConsoleCapture console;
    // Neither 3 nor -2 names a buffer, as none was added, and only -1 stands for "no buffer". Each
    // call reports an error and registers nothing, so size and status stay as for an empty
    // program.
    params.AddVectorParam("_V", 0, kFloatType, 4, 3, nullptr);
    params.AddMatrixParam("_M", 0, kFloatType, 4, 4, -2, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("which the program does not have"), 2u);
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kEmpty);
}

// One program of every kind of parameter, packed from a sheet.
class PrepareValuesTest : public ::testing::Test {
protected:
    // Registers four value parameters, one texture and one buffer, then gives each a value. The
    // values differ from each other so that a mix-up of places shows in the bytes.
    void SetUp() override
    {
        params.AddVectorParam("_Gloss", 0, kFloatType, 1, -1, nullptr);
        params.AddVectorParam("_Color", 1, kFloatType, 4, -1, nullptr);
        params.AddVectorParam("_GlobalTint", 2, kFloatType, 4, -1, nullptr);
        params.AddMatrixParam("_Bend", 3, kFloatType, 4, 4, -1, nullptr);
        params.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
        params.AddBufferParam("_Bones", 4, nullptr);
        gloss = ShaderPropertyID::FromName("_Gloss");
        color = ShaderPropertyID::FromName("_Color");
        globalTint = ShaderPropertyID::FromName("_GlobalTint");
        bend = ShaderPropertyID::FromName("_Bend");
        mainTex = ShaderPropertyID::FromName("_MainTex");
        bones = ShaderPropertyID::FromName("_Bones");

        sheet.SetVector(gloss, Vector4f(0.5f, 7.0f, 8.0f, 9.0f));  // read as a float: (0.5, 0, 0, 0)
        sheet.SetVector(color, Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
        // This value is missing from the local sheet, so packing can only find it by falling back
        // to the global one.
        Tintscript::GlobalShaderPropertySheet().SetVector(globalTint, Vector4f(5.0f, 6.0f, 7.0f, 8.0f));
        Matrix4x4f matrix;
        for (int i = 0; i < 16; ++i)
            matrix[i] = static_cast<float>(i + 1);
        sheet.SetMatrix(bend, matrix);
        Tintscript::TextureProperty& texture = sheet.AddTextureProperty(mainTex, 11, 2);
        texture.mipBias = -0.5f;
        sheet.SetBuffer(bones, 42);
        // The 16 extra bytes and the 0xAB filling make a write past the packed size visible.
        bytes.assign(static_cast<size_t>(params.GetValuesSize()) + 16, 0xAB);
    }

    // Passes the buffer start both as the place to write and as the base for patch offsets, so
    // offsets count from byte 0 of bytes. It returns the position just after the last value
    // written.
    uint8_t* Prepare(GfxPatchInfo* patches, bool* missing)
    {
        return params.PrepareValues(&sheet, bytes.data(), bytes.data(), patches, missing);
    }

    GpuProgramParameters params;
    PropertySheet sheet;
    std::vector<uint8_t> bytes;
    int32_t gloss, color, globalTint, bend, mainTex, bones;
};

TEST_F(PrepareValuesTest, WritesEveryValueInItsPackedPlace)
{
    // Three vector slots, one matrix, one texture record and one buffer handle: 48 + 68 + 88 + 8 =
    // 212 bytes.
    ASSERT_EQ(params.GetValuesSize(), 3 * 16 + 68 + 88 + 8);
    uint8_t* end = Prepare(nullptr, nullptr);
    EXPECT_EQ(end - bytes.data(), params.GetValuesSize());
    EXPECT_EQ(bytes[static_cast<size_t>(params.GetValuesSize())], 0xAB);  // nothing written past the end

    // The value parameters in property-id order.
    const std::vector<ValueParameter>& values = params.GetValueParams();
    ASSERT_EQ(values.size(), 4u);
    size_t offset = 0;
    // The order depends on the ids the names were given, so the loop recognises each parameter by
    // its id and moves the offset by that parameter's size.
    for (const ValueParameter& param : values) {
        SCOPED_TRACE(param.propertyID);
        if (param.propertyID == gloss) {
            EXPECT_EQ(std::vector<float>({FloatAt(bytes, offset), FloatAt(bytes, offset + 4), FloatAt(bytes, offset + 8),
                                          FloatAt(bytes, offset + 12)}),
                      std::vector<float>({0.5f, 0.0f, 0.0f, 0.0f}));
        } else if (param.propertyID == color || param.propertyID == globalTint) {
            const float first = param.propertyID == color ? 1.0f : 5.0f;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(FloatAt(bytes, offset + 4 * i), first + i);
        } else {
            // A matrix starts with its number of floats, 16, and the floats follow 4 bytes later.
            EXPECT_EQ(IntAt(bytes, offset), 16);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(FloatAt(bytes, offset + 4 + 4 * i), static_cast<float>(i + 1));
            // Together with the 16 added below, this steps over the 68 bytes of a matrix.
            offset += 52;
        }
        offset += 16;
    }
    // The value parameters end at 48 + 68 = 116. The texture record starts there, and the buffer
    // handle follows at 116 + 88 = 204.
    ASSERT_EQ(offset, 3u * 16 + 68);
    Tintscript::TexEnvData texture;
    std::memcpy(&texture, bytes.data() + offset, sizeof(texture));
    EXPECT_EQ(texture.textureID, 11);
    EXPECT_EQ(texture.propertyID, mainTex);
    EXPECT_EQ(texture.mipBias, -0.5f);
    // The low 2 matches the dimension given to AddTextureProperty. The bit 0x100 marks an identity
    // matrix, which agrees with the two diagonal elements checked below.
    EXPECT_EQ(texture.flags, 2 | 15 << 4 | 0x100);
    EXPECT_EQ(texture.matrix[0], 1.0f);
    EXPECT_EQ(texture.matrix[15], 1.0f);
    int64_t buffer;
    std::memcpy(&buffer, bytes.data() + offset + 88, sizeof(buffer));
    EXPECT_EQ(buffer, 42);
}

TEST_F(PrepareValuesTest, PatchesMarkValuesThatDoNotComeFromTheSheetItself)
{
    PropertySheet partial;
    // Only _Color is set here. The other properties must come from the global sheet or a default,
    // or be found nowhere.
    partial.SetVector(color, Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    Tintscript::GlobalShaderPropertySheet().SetFloat(gloss, 0.25f);
    GfxPatchInfo patches;
    bool missing = false;
    uint8_t* base = bytes.data() - 100;  // offsets count from the start of the recording
    params.PrepareValues(&partial, bytes.data(), base, &patches, &missing);

    // Sorted ids: the patch offsets follow the parameters' packed places.
    size_t glossOffset = 0, tintOffset = 0, bendOffset = 0, offset = 100;
    // Repeats the packing order to work out where each value lies. The offset starts at 100 to
    // match the base, so 100 is taken off again when reading from bytes. A row count of 1 means a
    // 16-byte slot; the only other parameter here is the 68-byte matrix.
    for (const ValueParameter& param : params.GetValueParams()) {
        if (param.propertyID == gloss)
            glossOffset = offset;
        if (param.propertyID == globalTint)
            tintOffset = offset;
        if (param.propertyID == bend)
            bendOffset = offset + 4;  // after the count word
        offset += param.rowCount == 1 ? 16 : 68;
    }
    ASSERT_EQ(patches.GetFloats().size(), 1u);
    EXPECT_EQ(patches.GetFloats()[0].propertyID, gloss);
    EXPECT_EQ(patches.GetFloats()[0].offset, glossOffset);
    EXPECT_NE(patches.GetFloats()[0].source, nullptr);
    EXPECT_EQ(FloatAt(bytes, glossOffset - 100), 0.25f);
    ASSERT_EQ(patches.GetVectors().size(), 1u);  // _Color comes from the sheet: no patch
    EXPECT_EQ(patches.GetVectors()[0].propertyID, globalTint);
    EXPECT_EQ(patches.GetVectors()[0].offset, tintOffset);
    // _Bend is in neither sheet, yet it still gets a patch, so that a value supplied later has a
    // known place to go. The null source tells it apart from a value found in the global sheet.
    ASSERT_EQ(patches.GetMatrices().size(), 1u);  // a default: no source
    EXPECT_EQ(patches.GetMatrices()[0].offset, bendOffset);
    EXPECT_EQ(patches.GetMatrices()[0].source, nullptr);
    ASSERT_EQ(patches.GetBuffers().size(), 1u);
    // The loop ends at 100 + 116 = 216, and the texture record takes 88 bytes, which puts the
    // buffer at 304.
    EXPECT_EQ(patches.GetBuffers()[0].offset, offset + 88);
    EXPECT_TRUE(patches.GetTextures().empty());
    // The texture is what raises this flag: it was found nowhere and also has no patch. The
    // default matrix and the absent buffer do not raise it, as the next test shows with an empty
    // sheet.
    EXPECT_TRUE(missing);
}

TEST_F(PrepareValuesTest, ATextureFromTheGlobalSheetOrWithAGlobalMatrixIsPatched)
{
    const int32_t clip = ShaderPropertyID::FromName("_ClipMatrix");
    PropertySheet empty;
    Tintscript::GlobalShaderPropertySheet().AddTextureProperty(mainTex, 12, 2);
    // The texture itself stays in the local sheet, but its matrix is now named by a property id
    // that only the global sheet holds.
    sheet.AddTextureProperty(mainTex, 11, 2).matrixPropertyID = clip;
    Matrix4x4f scale;
    scale.MakeIdentity();
    scale[0] = 2.0f;
    Tintscript::GlobalShaderPropertySheet().SetMatrix(clip, scale);
    struct Case {
        const PropertySheet* sheet;
        uint32_t flags;
        TextureID texture;
    };
    // In the first case the whole texture comes from the global sheet, so it gets a texture patch
    // and id 12. In the second only the matrix is global, so the local texture 11 stays and a
    // sampler patch is enough.
    const Case cases[] = {{&empty, GfxPatchInfo::kTexturePatch, 12}, {&sheet, GfxPatchInfo::kSamplerPatch, 11}};
    for (const Case& c : cases) {
        GfxPatchInfo patches;
        bool missing = false;
        params.PrepareValues(c.sheet, bytes.data(), bytes.data(), &patches, &missing);
        EXPECT_FALSE(missing);
        ASSERT_EQ(patches.GetTextures().size(), 1u);
        const GfxPatchInfo::TexturePatch& patch = patches.GetTextures()[0];
        EXPECT_EQ(patch.flags, c.flags);
        EXPECT_EQ(patch.propertyID, mainTex);
        EXPECT_EQ(patch.offset, 3u * 16 + 68);
        Tintscript::TexEnvData texture;
        std::memcpy(&texture, bytes.data() + patch.offset, sizeof(texture));
        EXPECT_EQ(texture.textureID, c.texture);
        // The element 2.0 comes from the global clip matrix, so it shows that the matrix was
        // resolved during packing and not just noted in the patch.
        EXPECT_EQ(texture.matrix[0], c.sheet == &sheet ? 2.0f : 1.0f);
        EXPECT_EQ((texture.flags & 0x100) != 0, c.sheet != &sheet);  // identity only without the clip matrix
    }
}

TEST(GpuProgramParametersTest, UnknownPropertiesPackZerosAndOversizedMatricesFitTheirSize)
{
    GpuProgramParameters params;
    // The size follows the declared shape instead of a fixed 16 floats: 8 * 4 = 32 floats plus the
    // count word give 132 bytes.
    params.AddMatrixParam("_Wide", 0, kFloatType, 8, 4, -1, nullptr);  // 32 floats
    EXPECT_EQ(params.GetValuesSize(), 4 + 32 * 4);
    std::vector<uint8_t> bytes(static_cast<size_t>(params.GetValuesSize()), 0xAB);
    // The sheet, the patches and the missing flag may all be null. The value then comes from the
    // defaults, and nothing is recorded about its origin.
    uint8_t* end = params.PrepareValues(nullptr, bytes.data(), bytes.data(), nullptr, nullptr);
    EXPECT_EQ(end, bytes.data() + bytes.size());
    EXPECT_EQ(IntAt(bytes, 0), 32);
    EXPECT_EQ(FloatAt(bytes, 4), 1.0f);      // the default identity
    // Byte 68 is the float at index 16, the first one after a 4x4 identity. The buffer was filled
    // with 0xAB, so a zero here was written and not left over.
    EXPECT_EQ(FloatAt(bytes, 4 + 64), 0.0f);  // beyond what the sheet has: zeros
}

// Packing again reuses where each value came from; every change that moves a
// value elsewhere must be seen.
TEST_F(PrepareValuesTest, PackingAgainFollowsEveryChangeOfTheSheets)
{
    // Finds where the count word of _Bend lies by adding up the sizes of the parameters before it.
    // Its first float is 4 bytes further on.
    const int32_t bendOffset = [&] {
        int32_t offset = 0;
        for (const ValueParameter& param : params.GetValueParams()) {
            if (param.propertyID == bend)
                return offset;
            offset += param.rowCount == 1 ? 16 : 68;
        }
        return -1;
    }();
    // Looks up the packed place of _Color and reads its first component. The vector's other
    // components are not compared.
    const auto colorAt = [&] {
        size_t offset = 0;
        for (const ValueParameter& param : params.GetValueParams()) {
            if (param.propertyID == color)
                return FloatAt(bytes, offset);
            offset += param.rowCount == 1 ? 16 : 68;
        }
        return -1.0f;
    };
    PropertySheet other;
    other.SetVector(color, Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    struct Step {
        const char* what;
        std::function<void()> change;
        const PropertySheet* sheet;
        float color;
        float bendFirst;
    };
    // The steps build on each other and must stay in this order. Colour 2.0 in the last step, for
    // instance, is left from the second. A _Bend of 1.0 is the sheet's own first element in some
    // steps and the default identity in the third.
    const Step steps[] = {
        {"first", [] {}, &sheet, 1.0f, 1.0f},
        {"value changed in place", [&] { sheet.SetVector(color, Vector4f(2.0f, 0.0f, 0.0f, 0.0f)); }, &sheet, 2.0f, 1.0f},
        {"another sheet", [] {}, &other, -1.0f, 1.0f},  // _Bend from nowhere: identity
        {"the global sheet gains it", [&] {
             Matrix4x4f m;
             m.MakeIdentity();
             m[0] = 9.0f;
             Tintscript::GlobalShaderPropertySheet().SetMatrix(bend, m);
         }, &other, -1.0f, 9.0f},
        {"the sheet gains it", [&] {
             std::vector<float> floats(32, 3.0f);
             other.SetArray(bend, 32, floats.data());
         }, &other, -1.0f, 3.0f},
        {"the array moves", [&] {
             // Growing the array from 32 to 256 floats needs more room, so a remembered pointer to
             // the old values would be stale. Seeing 4.0 instead of 3.0 shows that the new place
             // is used.
             std::vector<float> floats(256, 4.0f);
             other.SetArray(bend, 256, floats.data());
         }, &other, -1.0f, 4.0f},
        {"back to the first sheet", [] {}, &sheet, 2.0f, 1.0f},
    };
    for (const Step& step : steps) {
        step.change();
        params.PrepareValues(step.sheet, bytes.data(), bytes.data(), nullptr, nullptr);
        EXPECT_EQ(colorAt(), step.color) << step.what;
        EXPECT_EQ(FloatAt(bytes, static_cast<size_t>(bendOffset) + 4), step.bendFirst) << step.what;
    }
}

TEST(PropertySheetBuiltinsTest, BuiltinMatrixAndTextureIdsReadTheCurrentDevice)
{
    // The high bits of a built-in id tell its kind and the low bits its index: 0x80000000 for a
    // matrix, 0xC0000000 for a texture. The cast keeps the bits and makes the id negative.
    const int32_t projection = static_cast<int32_t>(0x80000000u | kShaderMatProj);
    const int32_t gray = static_cast<int32_t>(0xC0000000u | 3);
    PropertySheet::ValueSource source;
    int count = 0;
    // No device may be current here. The matrix then falls back to identity, and the texture
    // record takes the dimension the caller asked for, 3.
    EXPECT_EQ(PropertySheet::GetMatrixOrArray(nullptr, projection, count, source)[0], 1.0f);  // identity
    EXPECT_EQ(source, PropertySheet::kSourceDefault);
    EXPECT_EQ(PropertySheet::GetTextureRecord(nullptr, gray, 3, source)->dimension, 3);
    EXPECT_EQ(source, PropertySheet::kSourceDefault);

    GfxDeviceNull device;
    // The null device has to be made current by hand, because the property sheet reads built-ins
    // from the current device and is not given one.
    SetCurrentGfxDevice(&device);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    EXPECT_EQ(builtins.GetTexture(3).texture, kNoTextureID);
    EXPECT_EQ(builtins.GetTexture(3).matrix[5], 1.0f);
    EXPECT_EQ(builtins.GetTexture(3).scaleY, 1.0f);
    builtins.GetWritableMatrix(kShaderMatProj)[0] = 7.0f;
    builtins.GetWritableTexture(3).texture = 77;
    // The same id now gives the device's own value: element 0 is the 7.0 just written, and the
    // count is the 16 floats of one matrix.
    const float* matrix = PropertySheet::GetMatrixOrArray(nullptr, projection, count, source);
    EXPECT_EQ(source, PropertySheet::kSourceBuiltin);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(matrix[0], 7.0f);
    EXPECT_EQ(PropertySheet::GetTextureRecord(nullptr, gray, 2, source)->texture, 77);
    EXPECT_EQ(source, PropertySheet::kSourceBuiltin);
    // An index equal to the count is one past the last texture. It must give the default record
    // even though a device is current.
    const int32_t pastTheTextures = static_cast<int32_t>(0xC0000000u | kBuiltinTextureCount);
    EXPECT_EQ(PropertySheet::GetTextureRecord(nullptr, pastTheTextures, 2, source)->texture, kNoTextureID);
    EXPECT_EQ(source, PropertySheet::kSourceDefault);
    // The device is a local, so it is taken out of use before it is destroyed; otherwise later
    // lookups would reach a dead object.
    SetCurrentGfxDevice(nullptr);
}

TEST(GpuProgramParametersTest, ListsBeyondWhatTheNameIndexCanNameAreRefused)
{
    GpuProgramParameters params;
    // Registering one name repeatedly keeps a separate entry each time, unlike a built-in, so a
    // single name is enough to fill the list.
    for (size_t i = 0; i < GpuProgramParameters::kMaxListSize; ++i)
        params.AddVectorParam("_Same", static_cast<int>(i), kFloatType, 4, -1, nullptr);
    ConsoleCapture console;
    // This is one entry more than the limit. It is refused with one error, and neither the list
    // nor the packed size changes.
    params.AddVectorParam("_Same", 0, kFloatType, 4, -1, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("too many parameters"), 1u);
    EXPECT_EQ(params.GetValueParams().size(), GpuProgramParameters::kMaxListSize);
    EXPECT_EQ(params.GetValuesSize(), static_cast<int32_t>(GpuProgramParameters::kMaxListSize * 16));
    params.MakeReady();
    int cb = 0;
    // A full list must still be searchable after MakeReady. Every entry has the same id, so the
    // check accepts whichever one is found.
    EXPECT_NE(params.FindParam(ShaderPropertyID::FromName("_Same"), &cb), nullptr);
}

TEST(GpuProgramParametersTest, TheDevicesEmptyBuiltinIndicesBindNothing)
{
    GfxDeviceNull device;
    EXPECT_TRUE(device.GetEmptyBuiltinParamIndices().IsEmpty());
    GpuProgramParameters params;
    // orvane_Scale goes in through the vector call but is stored as the inverse scale, with its
    // GPU index 3 and its dimension 4. That one entry is enough for the program to report built-in
    // indices.
    params.AddVectorParam("orvane_Scale", 3, kFloatType, 4, -1, nullptr);
    EXPECT_TRUE(params.HasBuiltinIndices());
    EXPECT_EQ(params.GetBuiltinIndices().inverseScale.gpuIndex, 3);
    EXPECT_EQ(params.GetBuiltinIndices().inverseScale.dimension, 4);
}
