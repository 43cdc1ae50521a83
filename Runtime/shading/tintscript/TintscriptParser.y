%code requires {
#include <cstdint>
#include <vector>

#include "Runtime/shading/tintscript/ParserDeclarations.h"
#include "Runtime/shading/tintscript/ParserShader.h"

namespace Tintscript {
// Four floats of a property default.
struct ParserVector4 {
    float x, y, z, w;
};
using ParserPassList = std::vector<ParserBasePass*>;
using ParserStageList = std::vector<ParserTextureStage>;
}  // namespace Tintscript
}

%code {
// The Tintscript grammar. Every text token value is released to the scanner's
// temporary text memory by the action that uses it; every value that owns
// memory has a destructor, so a syntax error frees what was built so far.

#include <cmath>
#include <cstring>

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/shading/tintscript/TintscriptLexer.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

using namespace Tintscript;

namespace {

int tintscript_yylex()
{
    const int kind = TintscriptLexer::NextToken();
    static_assert(sizeof(TintscriptTokenValue) <= sizeof(TINTSCRIPT_YYSTYPE));
    std::memcpy(&tintscript_yylval, &TintscriptLexer::tokenValue, sizeof(TintscriptTokenValue));
    return kind;
}

void tintscript_yyerror(const char* message) { TintscriptReportParseError(message); }

// Text of a token as an engine string; the token's memory is released.
CoreString TakeText(char* text)
{
    CoreString copy(text);
    TintscriptLexer::ReleaseText(text);
    return copy;
}

int32_t PropertyOf(char* text)
{
    const int32_t id = ShaderPropertyID::FromName(text);
    TintscriptLexer::ReleaseText(text);
    return id;
}

int32_t TagOf(char* text)
{
    const int32_t id = ShaderTagRegistry::GetID(text);
    TintscriptLexer::ReleaseText(text);
    return id;
}

// Numbers used as indices, counts and sizes: truncated toward zero, held to
// the int32 range.
int32_t TruncateToInt(float number)
{
    if (std::isnan(number))
        return 0;
    if (number >= 2147483647.0f)
        return INT32_MAX;
    if (number <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

ParserValue* NewLiteral(float value) { return new ParserValue{value, -1}; }
ParserValue* NewPropertyValue(char* name) { return new ParserValue{0.0f, PropertyOf(name)}; }

// Copies a value the grammar made into a slot and frees it.
void Take(ParserValue& slot, ParserValue* value)
{
    slot = *value;
    delete value;
}

void Take(ParserColorValue& slot, ParserColor* color)
{
    slot = color->color;
    delete color;
}

ParserState& Top() { return *TintscriptParser::states->back(); }

void PushScope() { TintscriptParser::states->push_back(new ParserState(Top())); }

void PopScope()
{
    delete TintscriptParser::states->back();
    TintscriptParser::states->pop_back();
}

// Inserts the pairs; keys already present keep their values.
void MergeTags(ParserTagMap& into, ParserTagMap* pairs)
{
    into.insert(pairs->begin(), pairs->end());
    delete pairs;
}

ParserColor* NewColor(ParserValue* r, ParserValue* g, ParserValue* b, ParserValue* a)
{
    ParserColor* color = new ParserColor;
    Take(color->color.components[0], r);
    Take(color->color.components[1], g);
    Take(color->color.components[2], b);
    Take(color->color.components[3], a);
    return color;
}

uint32_t Combiner(uint32_t first, uint32_t operation, uint32_t second, uint32_t scale)
{
    return first << 16 | operation << 8 | second | scale << 24;
}

int ProgramTypeOf(const CoreString& text)
{
    static const char* const kTypes[kProgramTypeCount] = {nullptr, "vp", "fp", "gp", "hp", "dp"};
    for (int type = 1; type < kProgramTypeCount; ++type)
        if (text == kTypes[type])
            return type;
    return kProgramNone;
}

void StoreProgram(char* typeText, ParserProgram* program)
{
    const CoreString type = TakeText(typeText);
    ShaderErrors* errors = TintscriptLexer::errors;
    const int slot = ProgramTypeOf(type);
    if (slot == kProgramNone) {
        if (errors != nullptr)
            errors->Add("Shader program had errors", TintscriptLexer::lineNumber, false);
        delete program;
        return;
    }
    ParserProgram*& held = TintscriptParser::programSlots[slot];
    if (held != nullptr) {
        if (errors != nullptr)
            errors->Add(PrintfToString("Shader program of type '%s' already exists", type.c_str()).c_str(),
                        TintscriptLexer::lineNumber, false);
        delete held;
    }
    held = program;
}

void AddParam(ParserSubProgram* subProgram, int32_t kind, float index, char* name, int32_t count)
{
    if (subProgram != nullptr)
        AddVectorParam(*subProgram, kind, TruncateToInt(index), count, name);
    TintscriptLexer::ReleaseText(name);
}

void AddMatrix(ParserSubProgram* subProgram, int32_t kind, float index, char* name, int32_t rows)
{
    if (subProgram != nullptr)
        AddMatrixParam(*subProgram, kind, TruncateToInt(index), name, rows);
    TintscriptLexer::ReleaseText(name);
}

void AddTexture(ParserSubProgram* subProgram, int32_t unit, char* name, int32_t dimension, int32_t sampler)
{
    if (subProgram != nullptr)
        AddTextureParam(*subProgram, unit, name, dimension, sampler);
    TintscriptLexer::ReleaseText(name);
}

int32_t TextureCount(const ParserSubProgram* subProgram)
{
    return subProgram != nullptr ? static_cast<int32_t>(subProgram->textureParams.size()) : 0;
}

void DeletePasses(ParserPassList* passes)
{
    for (ParserBasePass* pass : *passes)
        delete pass;
    delete passes;
}

}  // namespace
}

%define api.prefix {tintscript_yy}
%header

%union {
    int32_t code;
    float number;
    char* text;
    bool flag;
    Tintscript::ParserValue* value;
    Tintscript::ParserColor* color;
    Tintscript::ParserVector4* vector;
    Tintscript::ParserTextList* texts;
    Tintscript::ParserTagMap* tags;
    Tintscript::ParserPropertyList* properties;
    Tintscript::ParserState* state;
    Tintscript::ParserSubShader* subShader;
    Tintscript::ParserBasePass* pass;
    Tintscript::ParserGrabPass* grabPass;
    Tintscript::ParserPassList* passes;
    Tintscript::ParserChannelBindings* bindings;
    Tintscript::ParserStageList* stages;
    Tintscript::ParserTextureStage* stage;
    Tintscript::ParserProgram* program;
    Tintscript::ParserSubProgram* subProgram;
    Tintscript::ParserTextureProperty* textureProperty;
    uint32_t combiner;
}

%token <text> IDENTIFIER STRING BRACKET_NAME
%token <number> NUMBER
%token <code> CULL_VALUE BLEND_FACTOR BLEND_OP_VALUE TEXTURE_DIMENSION COMBINER_SOURCE TEXGEN_MODE FOG_MODE
%token <code> COLOR_MATERIAL_MODE COMPARE_FUNC STENCIL_OP CHANNEL COLOR_MASK_VALUE
%token PROPERTIES RANGE BIND BINDCHANNELS TAGS LOD SHADER SUBSHADER CATEGORY FALLBACK DEPENDENCY CUSTOMEDITOR
%token ON OFF SEPARATESPECULAR OFFSET NAME ZWRITE ZTEST ALPHATEST FOG STENCIL COLORMASK ALPHATOMASK CULL
%token MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BLEND BLENDOP COLORMATERIAL COLOR LIGHTING
%token PASS GRABPASS USEPASS PROGRAM SUBPROGRAM GPUPROGRAMID
%token SETTEXTURE FLOAT VECTOR MATRIX MATRIXHALF KEYWORDS CONSTBUFFER BINDCB SETBUFFER
%token VECTORINT SCALARINT VECTORBOOL SCALARBOOL VECTORHALF SCALARHALF VECTORSHORT SCALARSHORT
%token CONSTANTCOLOR COMBINE COMBINE_ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN
%token MODE DENSITY REF READMASK WRITEMASK COMP COMPFRONT COMPBACK STENCIL_PASS FAIL ZFAIL
%token PASSFRONT FAILFRONT ZFAILFRONT PASSBACK FAILBACK ZFAILBACK

%type <properties> properties property_list
%type <texts> attributes keyword_list
%type <subShader> subshader
%type <passes> pass_list
%type <pass> pass
%type <grabPass> grab_items
%type <tags> tag_list
%type <state> state_commands material_commands fog_commands stencil_commands
%type <bindings> binding_list
%type <value> value blend_factor blend_op compare stencil_op cull_mode mask switch
%type <flag> flag
%type <color> colour
%type <vector> vector4
%type <stages> texture_stages
%type <stage> texture_stage stage_commands
%type <combiner> combiner source scale operation
%type <program> sub_programs
%type <subProgram> sub_program_items
%type <textureProperty> texture_options

%destructor { TintscriptLexer::ReleaseText($$); } <text>
%destructor { delete $$; } <value> <color> <vector> <texts> <tags> <properties> <subShader> <pass> <grabPass>
%destructor { delete $$; } <bindings> <stages> <stage> <program> <subProgram> <textureProperty>
%destructor { DeletePasses($$); } <passes>

%start shader

%%

shader:
    SHADER STRING {
        TintscriptParser::result->name = TakeText($2);
        CurrentShaderName() = TintscriptParser::result->name;
    }
    '{' properties {
        // The list leaves the stack empty-handed, so a later syntax error
        // does not free it a second time.
        if ($5 != nullptr) {
            TintscriptParser::result->properties = std::move(*$5);
            delete $5;
            $5 = nullptr;
        }
    }
    shader_items '}'
    ;

shader_items:
    %empty
  | shader_items category
  | shader_items subshader { TintscriptParser::result->subShaders.push_back($2); }
  | shader_items fallback_item
  | shader_items CUSTOMEDITOR STRING { TintscriptParser::result->customEditor = TakeText($3); }
  ;

category:
    CATEGORY '{' { PushScope(); } state_commands shader_items '}' { PopScope(); }
    ;

subshader:
    SUBSHADER '{' { PushScope(); } pass_list '}' {
        $$ = new ParserSubShader;
        $$->passes = std::move(*$4);
        delete $4;
        $$->tags = Top().tags;
        $$->lod = Top().lod;
        PopScope();
    }
    ;

fallback_item:
    FALLBACK STRING { TintscriptParser::result->fallback = TakeText($2); }
  | FALLBACK STRING ',' NUMBER { TintscriptParser::result->fallback = TakeText($2); }
  | FALLBACK OFF { TintscriptParser::result->fallbackOff = true; }
  | DEPENDENCY STRING '=' STRING {
        CoreString dependency = TakeText($2);
        TintscriptParser::result->dependencies.emplace_back(std::move(dependency), TakeText($4));
    }
  ;

pass_list:
    state_commands pass { $$ = new ParserPassList{$2}; }
  | pass_list state_commands pass { $$ = $1; $$->push_back($3); }
  ;

pass:
    PASS '{' { PushScope(); TintscriptParser::ClearProgramSlots(); } state_commands texture_stages '}' {
        ParserPass* pass = ParserPass::FromState(Top());
        for (int slot = 0; slot < kProgramTypeCount; ++slot) {
            pass->programs[slot] = TintscriptParser::programSlots[slot];
            TintscriptParser::programSlots[slot] = nullptr;
        }
        pass->textureStages = std::move(*$5);
        delete $5;
        PopScope();
        $$ = pass;
    }
  | GRABPASS '{' grab_items '}' { $$ = $3; }
  | USEPASS STRING { $$ = new ParserUsePass(TakeText($2).c_str()); }
  ;

grab_items:
    %empty { $$ = new ParserGrabPass; }
  | grab_items TAGS '{' tag_list '}' { $$ = $1; MergeTags($$->tags, $4); }
  | grab_items NAME STRING { $$ = $1; $$->name = ToUpperAscii(TakeText($3).c_str()); }
  | grab_items STRING { $$ = $1; $$->textureName = TakeText($2); }
  ;

tag_list:
    %empty { $$ = new ParserTagMap; }
  | tag_list IDENTIFIER '=' IDENTIFIER { $$ = $1; const int32_t key = TagOf($2); (*$$)[key] = TagOf($4); }
  | tag_list STRING '=' STRING { $$ = $1; const int32_t key = TagOf($2); (*$$)[key] = TagOf($4); }
  ;

properties:
    %empty { $$ = nullptr; }
  | PROPERTIES '{' property_list '}' { $$ = $3; }
  ;

attributes:
    %empty { $$ = new ParserTextList; }
  | attributes BRACKET_NAME { $$ = $1; $$->push_back(TakeText($2)); }
  ;

property_list:
    %empty { $$ = new ParserPropertyList; }
  | property_list attributes IDENTIFIER '(' STRING ',' COLOR ')' '=' vector4 {
        $$ = $1;
        const ParserVector4 v = *$10;
        delete $10;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddColorProperty(*$$, name.c_str(), description.c_str(), *$2, v.x, v.y, v.z, v.w);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' vector4 {
        $$ = $1;
        const ParserVector4 v = *$10;
        delete $10;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddVectorProperty(*$$, name.c_str(), description.c_str(), *$2, v.x, v.y, v.z, v.w);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' VECTOR ')' '=' vector4 {
        $$ = $1;
        const ParserVector4 v = *$10;
        delete $10;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddVectorProperty(*$$, name.c_str(), description.c_str(), *$2, v.x, v.y, v.z, v.w);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER {
        $$ = $1;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddFloatProperty(*$$, name.c_str(), description.c_str(), *$2, $10);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER {
        $$ = $1;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddRangeProperty(*$$, name.c_str(), description.c_str(), *$2, $15, $9, $11);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING {
        $$ = $1;
        ParserTextureProperty texture;
        texture.defaultTexture = TakeText($10);
        texture.dimension = $7;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddTextureProperty(*$$, name.c_str(), description.c_str(), *$2, texture);
        delete $2;
    }
  | property_list attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}' {
        $$ = $1;
        $12->defaultTexture = TakeText($10);
        $12->dimension = $7;
        const CoreString name = TakeText($3), description = TakeText($5);
        AddTextureProperty(*$$, name.c_str(), description.c_str(), *$2, *$12);
        delete $12;
        delete $2;
    }
  ;

texture_options:
    %empty { $$ = new ParserTextureProperty; }
  | texture_options TEXTURE_DIMENSION { $$ = $1; $$->dimension = $2; }
  | texture_options TEXGEN TEXGEN_MODE { $$ = $1; $$->texGenMode = $3; }
  | texture_options MATRIX BRACKET_NAME { $$ = $1; $$->matrixName = TakeText($3); }
  | texture_options LIGHTMAPMODE { $$ = $1; }
  ;

state_commands:
    %empty { $$ = &Top(); }
  | state_commands LOD NUMBER { $$ = $1; $$->lod = TruncateToInt($3); }
  | state_commands NAME STRING { $$ = $1; $$->name = ToUpperAscii(TakeText($3).c_str()); }
  | state_commands TAGS '{' tag_list '}' { $$ = $1; MergeTags($$->tags, $4); }
  | state_commands BINDCHANNELS '{' binding_list '}' { $$ = $1; $$->channelBindings = *$4; delete $4; }
  | state_commands MATERIAL '{' material_commands '}' { $$ = $1; $$->CopyMaterialFrom(*$4); PopScope(); }
  | state_commands FOG '{' fog_commands '}' { $$ = $1; $$->CopyFogFrom(*$4); PopScope(); }
  | state_commands STENCIL '{' stencil_commands '}' { $$ = $1; $$->CopyStencilFrom(*$4); PopScope(); }
  | state_commands COLOR colour { $$ = $1; Take($$->color, $3); }
  | state_commands LIGHTING flag { $$ = $1; $$->lighting = $3; }
  | state_commands ALPHATOMASK switch { $$ = $1; Take($$->alphaToMask, $3); }
  | state_commands ZTEST compare { $$ = $1; Take($$->zTest, $3); }
  | state_commands ZTEST ON { $$ = $1; $$->zTest = ParserValue{4, -1}; }
  | state_commands ZTEST OFF { $$ = $1; $$->zTest = ParserValue{0, -1}; }
  | state_commands ZWRITE switch { $$ = $1; Take($$->zWrite, $3); }
  | state_commands COLORMATERIAL COLOR_MATERIAL_MODE { $$ = $1; $$->colorMaterialMode = $3; }
  | state_commands COLORMASK mask { $$ = $1; Take($$->colorMask, $3); }
  | state_commands ALPHATEST compare value { $$ = $1; Take($$->alphaTestFunc, $3); Take($$->alphaTestRef, $4); }
  | state_commands ALPHATEST ON value { $$ = $1; $$->alphaTestFunc = ParserValue{4, -1}; Take($$->alphaTestRef, $4); }
  | state_commands ALPHATEST OFF { $$ = $1; $$->alphaTestFunc = ParserValue{0, -1}; }
  | state_commands CULL cull_mode { $$ = $1; Take($$->cull, $3); }
  | state_commands CULL OFF { $$ = $1; $$->cull = ParserValue{0, -1}; }
  | state_commands BLEND blend_factor blend_factor ',' blend_factor blend_factor {
        $$ = $1;
        Take($$->blendSrc, $3);
        Take($$->blendDst, $4);
        Take($$->blendSrcAlpha, $6);
        Take($$->blendDstAlpha, $7);
    }
  | state_commands BLEND blend_factor blend_factor {
        $$ = $1;
        $$->blendSrcAlpha = *$3;
        $$->blendDstAlpha = *$4;
        Take($$->blendSrc, $3);
        Take($$->blendDst, $4);
    }
  | state_commands BLEND OFF {
        $$ = $1;
        $$->blendSrc = $$->blendSrcAlpha = ParserValue{1, -1};
        $$->blendDst = $$->blendDstAlpha = ParserValue{0, -1};
    }
  | state_commands BLENDOP blend_op ',' blend_op { $$ = $1; Take($$->blendOp, $3); Take($$->blendOpAlpha, $5); }
  | state_commands BLENDOP blend_op { $$ = $1; $$->blendOpAlpha = *$3; Take($$->blendOp, $3); }
  | state_commands SEPARATESPECULAR flag { $$ = $1; $$->separateSpecular = $3; }
  | state_commands OFFSET value ',' value { $$ = $1; Take($$->offsetFactor, $3); Take($$->offsetUnits, $5); }
  | state_commands GPUPROGRAMID NUMBER { $$ = $1; $$->gpuProgramID = TruncateToInt($3); }
  | state_commands PROGRAM STRING '{' sub_programs '}' { $$ = $1; StoreProgram($3, $5); }
  ;

binding_list:
    BIND STRING ',' CHANNEL {
        $$ = new ParserChannelBindings;
        $$->Bind(VertexChannelFromName($2), $4, true, TintscriptLexer::errors);
        TintscriptLexer::ReleaseText($2);
    }
  | binding_list BIND STRING ',' CHANNEL {
        $$ = $1;
        $$->Bind(VertexChannelFromName($3), $5, true, TintscriptLexer::errors);
        TintscriptLexer::ReleaseText($3);
    }
  ;

material_commands:
    %empty { PushScope(); $$ = &Top(); }
  | material_commands AMBIENT colour { $$ = $1; Take($$->ambient, $3); }
  | material_commands DIFFUSE colour { $$ = $1; Take($$->diffuse, $3); }
  | material_commands SPECULAR colour { $$ = $1; Take($$->specular, $3); }
  | material_commands EMISSION colour { $$ = $1; Take($$->emission, $3); }
  | material_commands SHININESS value { $$ = $1; Take($$->shininess, $3); }
  ;

fog_commands:
    %empty { PushScope(); $$ = &Top(); }
  | fog_commands COLOR colour { $$ = $1; Take($$->fogColor, $3); }
  | fog_commands MODE FOG_MODE { $$ = $1; $$->fogMode = $3; }
  | fog_commands DENSITY value { $$ = $1; Take($$->fogDensity, $3); }
  | fog_commands RANGE value ',' value { $$ = $1; Take($$->fogStart, $3); Take($$->fogEnd, $5); }
  ;

stencil_commands:
    %empty { PushScope(); $$ = &Top(); }
  | stencil_commands REF value { $$ = $1; Take($$->stencilRef, $3); }
  | stencil_commands READMASK value { $$ = $1; Take($$->stencilReadMask, $3); }
  | stencil_commands WRITEMASK value { $$ = $1; Take($$->stencilWriteMask, $3); }
  | stencil_commands COMP compare { $$ = $1; Take($$->stencil.compare, $3); }
  | stencil_commands COMPFRONT compare { $$ = $1; Take($$->stencilFront.compare, $3); }
  | stencil_commands COMPBACK compare { $$ = $1; Take($$->stencilBack.compare, $3); }
  | stencil_commands STENCIL_PASS stencil_op { $$ = $1; Take($$->stencil.pass, $3); }
  | stencil_commands FAIL stencil_op { $$ = $1; Take($$->stencil.fail, $3); }
  | stencil_commands ZFAIL stencil_op { $$ = $1; Take($$->stencil.zFail, $3); }
  | stencil_commands PASSFRONT stencil_op { $$ = $1; Take($$->stencilFront.pass, $3); }
  | stencil_commands FAILFRONT stencil_op { $$ = $1; Take($$->stencilFront.fail, $3); }
  | stencil_commands ZFAILFRONT stencil_op { $$ = $1; Take($$->stencilFront.zFail, $3); }
  | stencil_commands PASSBACK stencil_op { $$ = $1; Take($$->stencilBack.pass, $3); }
  | stencil_commands FAILBACK stencil_op { $$ = $1; Take($$->stencilBack.fail, $3); }
  | stencil_commands ZFAILBACK stencil_op { $$ = $1; Take($$->stencilBack.zFail, $3); }
  ;

value:
    NUMBER { $$ = NewLiteral($1); }
  | BRACKET_NAME { $$ = NewPropertyValue($1); }
  ;
blend_factor:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | BLEND_FACTOR { $$ = NewLiteral(static_cast<float>($1)); }
  ;
blend_op:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | BLEND_OP_VALUE { $$ = NewLiteral(static_cast<float>($1)); }
  ;
compare:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | COMPARE_FUNC { $$ = NewLiteral(static_cast<float>($1)); }
  ;
stencil_op:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | STENCIL_OP { $$ = NewLiteral(static_cast<float>($1)); }
  ;
cull_mode:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | CULL_VALUE { $$ = NewLiteral(static_cast<float>($1)); }
  ;
mask:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | COLOR_MASK_VALUE { $$ = NewLiteral(static_cast<float>($1)); }
  | OFF { $$ = NewLiteral(0); }
  ;
switch:
    BRACKET_NAME { $$ = NewPropertyValue($1); }
  | ON { $$ = NewLiteral(1); }
  | OFF { $$ = NewLiteral(0); }
  ;
flag:
    ON { $$ = true; }
  | OFF { $$ = false; }
  ;

colour:
    '(' value ',' value ',' value ',' value ')' { $$ = NewColor($2, $4, $6, $8); }
  | '(' value ',' value ',' value ')' { $$ = NewColor($2, $4, $6, NewLiteral(1)); }
  | BRACKET_NAME {
        $$ = new ParserColor;
        $$->name = $1;
        $$->color.property = PropertyOf($1);
    }
  ;

vector4:
    '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new ParserVector4{$2, $4, $6, $8}; }
  | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new ParserVector4{$2, $4, $6, 1.0f}; }
  ;

texture_stages:
    %empty { $$ = new ParserStageList; }
  | texture_stages texture_stage { $$ = $1; $$->push_back(*$2); delete $2; }
  ;

texture_stage:
    SETTEXTURE BRACKET_NAME { $$ = new ParserTextureStage; $$->texture = PropertyOf($2); }
  | SETTEXTURE BRACKET_NAME '{' stage_commands '}' { $$ = $4; $$->texture = PropertyOf($2); }
  ;

stage_commands:
    %empty { $$ = new ParserTextureStage; }
  | stage_commands CONSTANTCOLOR colour { $$ = $1; Take($$->constantColor, $3); $$->hasConstantColor = true; }
  | stage_commands COMBINE combiner {
        $$ = $1;
        $$->colorCombiner = $$->alphaCombiner = static_cast<int32_t>($3);
    }
  | stage_commands COMBINE combiner ',' combiner {
        $$ = $1;
        $$->colorCombiner = static_cast<int32_t>($3);
        $$->alphaCombiner = static_cast<int32_t>($5 | 0x00040004u);
    }
  | stage_commands MATRIX BRACKET_NAME { $$ = $1; $$->matrix = PropertyOf($3); }
  ;

combiner:
    source scale { $$ = Combiner($1, 0, 0, $2); }
  | source operation source scale { $$ = Combiner($1, $2, $3, $4); }
  | source '*' source scale { $$ = Combiner($1, 1, $3, $4); }
  | source '*' source '+' source scale { $$ = Combiner($1, 0xA0u | $3, $5, $6); }
  | source '*' source '+' '-' source scale { $$ = Combiner($1, 0xC0u | $3, $6, $7); }
  | source '*' source '-' source scale { $$ = Combiner($1, 0xE0u | $3, $5, $6); }
  ;
source:
    COMBINER_SOURCE { $$ = static_cast<uint32_t>($1); }
  | COMBINE_ONE '-' COMBINER_SOURCE { $$ = static_cast<uint32_t>($3) | 8u; }
  ;
scale:
    %empty { $$ = 1; }
  | DOUBLE { $$ = 2; }
  | QUAD { $$ = 4; }
  ;
operation:
    '+' { $$ = 2; }
  | '+' '-' { $$ = 3; }
  | '-' { $$ = 4; }
  | DOT3 { $$ = 6; }
  | DOT3RGBA { $$ = 7; }
  | LERP '(' COMBINER_SOURCE ')' { $$ = 0x80u | static_cast<uint32_t>($3); }
  ;

sub_programs:
    %empty { $$ = new ParserProgram; }
  | sub_programs SUBPROGRAM STRING '{' {
        TintscriptParser::skipSubProgram = ShaderPlatformExcluded(TintscriptParser::renderer, $3);
    }
    sub_program_items '}' {
        $$ = $1;
        if ($6 != nullptr)
            $$->subPrograms.push_back($6);
        TintscriptLexer::ReleaseText($3);
        TintscriptParser::skipSubProgram = false;
    }
  | sub_programs SUBPROGRAM '{' sub_program_items '}' {
        $$ = $1;
        if ($4 != nullptr)
            $$->subPrograms.push_back($4);
        TintscriptParser::skipSubProgram = false;
    }
  ;

sub_program_items:
    %empty { $$ = TintscriptParser::skipSubProgram ? nullptr : new ParserSubProgram; }
  | sub_program_items STRING {
        $$ = $1;
        if ($$ != nullptr)
            $$->text = $2;
        TintscriptLexer::ReleaseText($2);
    }
  | sub_program_items BIND STRING CHANNEL {
        $$ = $1;
        if ($$ != nullptr)
            $$->channelBindings.Bind(VertexChannelFromName($3), $4, false, nullptr);
        TintscriptLexer::ReleaseText($3);
    }
  | sub_program_items FLOAT NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 0, $3, $4, 1); }
  | sub_program_items VECTOR NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 0, $3, $4, 4); }
  | sub_program_items VECTOR NUMBER BRACKET_NAME NUMBER { $$ = $1; AddParam($$, 0, $3, $4, TruncateToInt($5)); }
  | sub_program_items SCALARINT NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 1, $3, $4, 1); }
  | sub_program_items VECTORINT NUMBER BRACKET_NAME NUMBER { $$ = $1; AddParam($$, 1, $3, $4, TruncateToInt($5)); }
  | sub_program_items SCALARBOOL NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 2, $3, $4, 1); }
  | sub_program_items VECTORBOOL NUMBER BRACKET_NAME NUMBER { $$ = $1; AddParam($$, 2, $3, $4, TruncateToInt($5)); }
  | sub_program_items SCALARHALF NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 3, $3, $4, 1); }
  | sub_program_items VECTORHALF NUMBER BRACKET_NAME NUMBER { $$ = $1; AddParam($$, 3, $3, $4, TruncateToInt($5)); }
  | sub_program_items SCALARSHORT NUMBER BRACKET_NAME { $$ = $1; AddParam($$, 4, $3, $4, 1); }
  | sub_program_items VECTORSHORT NUMBER BRACKET_NAME NUMBER { $$ = $1; AddParam($$, 4, $3, $4, TruncateToInt($5)); }
  | sub_program_items MATRIX NUMBER BRACKET_NAME { $$ = $1; AddMatrix($$, 0, $3, $4, 4); }
  | sub_program_items MATRIX NUMBER BRACKET_NAME NUMBER { $$ = $1; AddMatrix($$, 0, $3, $4, TruncateToInt($5)); }
  | sub_program_items MATRIXHALF NUMBER BRACKET_NAME { $$ = $1; AddMatrix($$, 3, $3, $4, 4); }
  | sub_program_items MATRIXHALF NUMBER BRACKET_NAME NUMBER { $$ = $1; AddMatrix($$, 3, $3, $4, TruncateToInt($5)); }
  | sub_program_items SETTEXTURE NUMBER BRACKET_NAME TEXTURE_DIMENSION NUMBER {
        $$ = $1;
        AddTexture($$, TruncateToInt($3), $4, $5, TruncateToInt($6));
    }
  | sub_program_items SETTEXTURE NUMBER BRACKET_NAME TEXTURE_DIMENSION {
        $$ = $1;
        AddTexture($$, TruncateToInt($3), $4, $5, TruncateToInt($3));
    }
  | sub_program_items SETTEXTURE BRACKET_NAME TEXTURE_DIMENSION {
        $$ = $1;
        const int32_t unit = TextureCount($$);
        AddTexture($$, unit, $3, $4, unit);
    }
  | sub_program_items KEYWORDS '{' keyword_list '}' {
        $$ = $1;
        if ($$ != nullptr)
            SetSubProgramKeywords(*$$, *$4);
        delete $4;
    }
  | sub_program_items CONSTBUFFER STRING NUMBER {
        $$ = $1;
        if ($$ != nullptr)
            AddConstantBuffer(*$$, $3, TruncateToInt($4));
        TintscriptLexer::ReleaseText($3);
    }
  | sub_program_items BINDCB STRING NUMBER {
        $$ = $1;
        if ($$ != nullptr)
            AddConstantBufferBinding(*$$, $3, TruncateToInt($4));
        TintscriptLexer::ReleaseText($3);
    }
  | sub_program_items SETBUFFER NUMBER BRACKET_NAME {
        $$ = $1;
        if ($$ != nullptr)
            AddBuffer(*$$, TruncateToInt($3), $4);
        TintscriptLexer::ReleaseText($4);
    }
  ;

keyword_list:
    %empty { $$ = new ParserTextList; }
  | keyword_list STRING { $$ = $1; $$->push_back(TakeText($2)); }
  ;

%%

Tintscript::ParserShader* TintscriptParser::result = nullptr;
Tintscript::ParserStateStack* TintscriptParser::states = nullptr;
int TintscriptParser::renderer = 0;
Tintscript::ParserProgram* TintscriptParser::programSlots[Tintscript::kProgramTypeCount] = {};
bool TintscriptParser::skipSubProgram = false;

int TintscriptParser::Parse() { return tintscript_yyparse(); }

void TintscriptParser::ClearProgramSlots()
{
    for (ParserProgram*& program : programSlots) {
        delete program;
        program = nullptr;
    }
}
