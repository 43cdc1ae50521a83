/*
 * Runs short texts through the lexer and compares token kinds, values, line counts and messages.
 * The lexer keeps its state in static members, so the fixture plugs in an error collector and text
 * memory before a scan and unplugs them afterwards. Scan drives one text from BeginScan through
 * repeated NextToken calls to EndScan and copies out what each token left in tokenValue. Many
 * tables turn on modes: the same word is a keyword, a value or a plain identifier depending on
 * what came before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/tintscript/TintscriptLexer.h"
#include "Runtime/shading/tintscript/TintscriptTokens.h"

namespace {

// Tells whether a token of this kind carries an enumeration code. TokenValues uses it to pass over
// keywords and punctuation, whose code field has no meaning there. A new token kind with a code
// has to be added here, or its codes go uncompared.
bool IsEnumerationToken(int kind)
{
    for (int valued : {CULL_VALUE, BLEND_FACTOR, BLEND_OP_VALUE, TEXTURE_DIMENSION, COMBINER_SOURCE, TEXGEN_MODE,
                       FOG_MODE, COLOR_MATERIAL_MODE, COMPARE_FUNC, STENCIL_OP, CHANNEL, COLOR_MASK_VALUE})
        if (kind == valued)
            return true;
    return false;
}

// A copy of one token that outlives the scan. Only the field that fits the kind is filled: number
// for NUMBER, text for names and strings, code for the rest.
struct Token {
    int kind;
    int code = 0;
    float number = 0;
    std::string text;
};

// Scans a text the way the parse entry does, collecting every token up to the
// end of input.
class TintscriptLexerTest : public testing::Test {
protected:
    void SetUp() override
    {
        TintscriptLexer::errors = &m_Errors;
        TintscriptLexer::textMemory = &m_TextMemory;
    }
    // The lexer's pointers are static and would otherwise outlast the fixture members they point
    // to.
    void TearDown() override
    {
        TintscriptLexer::errors = nullptr;
        TintscriptLexer::textMemory = nullptr;
    }

    std::vector<Token> Scan(const std::string& text)
    {
        std::vector<Token> tokens;
        TintscriptLexer::BeginScan(text.data(), text.size());
        // The bound ends the loop even if the lexer stops advancing; a text in these tests has far
        // fewer than 1000 tokens.
        for (int guard = 0; guard < 1000; ++guard) {
            const int kind = TintscriptLexer::NextToken();
            // Zero is the end of input and is not recorded. A negative kind comes from a byte
            // above 0x7F; it also ends the scan but is kept so that a test can see it.
            if (kind <= 0) {
                if (kind < 0)
                    tokens.push_back({kind, 0, 0, {}});
                break;
            }
            Token token{kind, 0, 0, {}};
            if (kind == NUMBER) {
                token.number = TintscriptLexer::tokenValue.number;
            } else if (kind == IDENTIFIER || kind == STRING || kind == BRACKET_NAME) {
                token.text = TintscriptLexer::tokenValue.text;
                // The text lives in the lexer's stack memory, so it is copied first and released
                // straight after, before the next token can allocate.
                TintscriptLexer::ReleaseText(TintscriptLexer::tokenValue.text);
            } else {
                token.code = TintscriptLexer::tokenValue.code;
            }
            tokens.push_back(token);
        }
        // Read while the scan is still open, since the counter is static lexer state that EndScan
        // closes.
        m_Line = TintscriptLexer::lineNumber;
        TintscriptLexer::EndScan();
        return tokens;
    }

    std::vector<int> Kinds(const std::string& text)
    {
        std::vector<int> kinds;
        for (const Token& token : Scan(text))
            kinds.push_back(token.kind);
        return kinds;
    }

    // Joins all messages as "text@line;", with a "w" before the semicolon for a warning, so one
    // string comparison checks text, line, severity and order.
    std::string ErrorMessages() const
    {
        std::string all;
        for (const ShaderError& error : m_Errors.GetEntries())
            all += std::string(error.message) + "@" + std::to_string(error.line) + (error.warning ? "w;" : ";");
        return all;
    }

    ShaderErrors m_Errors;
    StackAllocator m_TextMemory{32768, "ALLOC_TEMP_STRINGS"};
    int m_Line = 0;
};

TEST_F(TintscriptLexerTest, KeywordsIdentifiersAndModes)
{
    struct Case {
        const char* text;
        std::vector<int> kinds;
    };
    // A value word counts only in the mode its keyword opens. After Bind the first Vertex is a
    // CHANNEL and the second an IDENTIFIER, because one channel ends the mode; inside SetTexture,
    // Bind does not open it at all. Closing braces end the Fog and Stencil modes, so Off and Pass
    // change their kind behind them. After "ZTest [_ZTest]", SetTexture and Float are identifiers
    // until Blend or Pass appears. In ColorMaterial mode the unknown words x and y yield no token.
    const Case cases[] = {
        {"Shader shader SHADER", {SHADER, SHADER, SHADER}},
        {"Shader1 Shaderx", {IDENTIFIER, IDENTIFIER}},
        {"Vertex", {IDENTIFIER}},
        {"Bind Vertex Vertex", {BIND, CHANNEL, IDENTIFIER}},
        {"Bind \"x\", color Color", {BIND, STRING, ',', CHANNEL, COLOR}},
        {"SetTexture Bind Vertex", {SETTEXTURE, BIND, IDENTIFIER}},
        {"# #foo #line7 #LINE\n", {IDENTIFIER, IDENTIFIER, IDENTIFIER}},
        {"ZTest [_ZTest] SetTexture Float Blend SetTexture", {ZTEST, BRACKET_NAME, IDENTIFIER, IDENTIFIER, BLEND, SETTEXTURE}},
        {"ZTest [_ZTest] SETTEXTURE Pass SetTexture", {ZTEST, BRACKET_NAME, IDENTIFIER, PASS, SETTEXTURE}},
        {"Fog { Color Mode Off } Off", {FOG, '{', COLOR, MODE, FOG_MODE, '}', OFF}},
        {"Stencil { Pass Keep } Pass", {STENCIL, '{', STENCIL_PASS, STENCIL_OP, '}', PASS}},
        {"ColorMaterial x\n y AmbientAndDiffuse Color", {COLORMATERIAL, COLOR_MATERIAL_MODE, COLOR}},
        {"2D \"\" Color", {TEXTURE_DIMENSION, STRING, IDENTIFIER}},
        {"SetTexture [_A] { TexGen SphereMap Combine } Combine", {SETTEXTURE, BRACKET_NAME, '{', TEXGEN, TEXGEN_MODE, COMBINE, '}', IDENTIFIER}},
        {"Int Float Vector", {FLOAT, FLOAT, VECTOR}},
        {"[ x] []", {'[', IDENTIFIER, ']', '[', ']'}},
        {"{}(),=*+-", {'{', '}', '(', ')', ',', '=', '*', '+', '-'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kinds(c.text), c.kinds) << c.text;
}

TEST_F(TintscriptLexerTest, TokenValues)
{
    struct Case {
        const char* text;
        std::vector<int> kinds;
        std::vector<int> codes;  // of the enumeration tokens, in order
    };
    // Numbered channels are an offset plus the digit: texcoord7 is 5 + 7 = 12 and ATTR15 is 13 +
    // 15 = 28. A combiner source adds 4 for alpha, so texture is 1 and "texture alpha" 5, but only
    // with exactly one space between the words; two spaces or a tab leave alpha as an identifier.
    // ConstantAlpha and OneMinusConstantColor give 1 and 0, the codes of One and Zero.
    const Case cases[] = {
        {"Bind \"v\", Vertex", {BIND, STRING, ',', CHANNEL}, {1}},
        {"Bind \"v\", texcoord7 Bind \"v\", ATTR15 Bind \"v\", attr9", {BIND, STRING, ',', CHANNEL, BIND, STRING, ',', CHANNEL, BIND, STRING, ',', CHANNEL}, {12, 28, 22}},
        {"ColorMask RGB", {COLORMASK, COLOR_MASK_VALUE}, {14}},
        {"ColorMask 0", {COLORMASK, COLOR_MASK_VALUE}, {0}},
        {"ColorMask rgba", {COLORMASK, COLOR_MASK_VALUE}, {15}},
        {"SetTexture texture alpha", {SETTEXTURE, COMBINER_SOURCE}, {5}},
        {"SetTexture texture  alpha", {SETTEXTURE, COMBINER_SOURCE, IDENTIFIER}, {1}},
        {"SetTexture texture\talpha", {SETTEXTURE, COMBINER_SOURCE, IDENTIFIER}, {1}},
        {"SetTexture PRIMARY ALPHA one", {SETTEXTURE, COMBINER_SOURCE, COMBINE_ONE}, {7}},
        {"Blend SrcAlpha OneMinusSrcAlpha ConstantAlpha OneMinusConstantColor", {BLEND, BLEND_FACTOR, BLEND_FACTOR, BLEND_FACTOR, BLEND_FACTOR}, {5, 10, 1, 0}},
        {"BlendOp RevSub LogicalOrInverted", {BLENDOP, BLEND_OP_VALUE, BLEND_OP_VALUE}, {2, 20}},
        {"ZTest LEqual Cull Front", {ZTEST, COMPARE_FUNC, CULL, CULL_VALUE}, {4, 1}},
        {"Fog { Mode Global Mode Exp2 }", {FOG, '{', MODE, FOG_MODE, MODE, FOG_MODE, '}'}, {-1, 3}},
        {"Stencil { Comp NotEqual ZFail DecrWrap }", {STENCIL, '{', COMP, COMPARE_FUNC, ZFAIL, STENCIL_OP, '}'}, {6, 7}},
        {"SetTexture Cube Rect Any 3D", {SETTEXTURE, TEXTURE_DIMENSION, TEXTURE_DIMENSION, TEXTURE_DIMENSION, TEXTURE_DIMENSION}, {4, 2, 5, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> kinds, codes;
        for (const Token& token : Scan(c.text)) {
            kinds.push_back(token.kind);
            // For "ColorMask 0" nothing passes this test, so that case rests on its token kinds.
            // Negative codes such as -1 for Global do pass.
            if (IsEnumerationToken(token.kind) && token.code != 0)
                codes.push_back(token.code);
        }
        EXPECT_EQ(kinds, c.kinds) << c.text;
        // Zero codes are left out above; compare the non-zero ones.
        std::vector<int> expected;
        for (int code : c.codes)
            if (code != 0)
                expected.push_back(code);
        EXPECT_EQ(codes, expected) << c.text;
    }
}

// A bracket name ends the ZTest mode but not the ColorMask mode, so RGB is still a mask value: 8 +
// 4 + 2 = 14.
TEST_F(TintscriptLexerTest, ColorMaskWithAPropertyStaysInColorMaskMode)
{
    const std::vector<Token> tokens = Scan("ColorMask [_M] RGB");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].kind, BRACKET_NAME);
    EXPECT_EQ(tokens[1].text, "_M");
    EXPECT_EQ(tokens[2].kind, COLOR_MASK_VALUE);
    EXPECT_EQ(tokens[2].code, 14);
}

TEST_F(TintscriptLexerTest, NumbersTextsAndBracketNames)
{
    const std::vector<Token> tokens =
        Scan("-1.5 - 1 .5 -.5 5. 1e5 [_MainTex] [Two words] \"a b\" _Name#1 [#x(1,2).y]");
    // Thirteen, because "- 1" and "1e5" are two tokens each: a minus belongs to a number only when
    // it touches it, and there is no exponent form, so 1e5 is the number 1 and the identifier e5.
    ASSERT_EQ(tokens.size(), 13u);
    // Indexed like the tokens; slot 1 only fills the place of the lone minus sign.
    const float numbers[] = {-1.5f, 0, 1, 0.5f, -0.5f, 5, 1};
    EXPECT_EQ(tokens[0].kind, NUMBER);
    EXPECT_EQ(tokens[0].number, numbers[0]);
    EXPECT_EQ(tokens[1].kind, '-');
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(tokens[i].kind, NUMBER) << i;
        EXPECT_FLOAT_EQ(tokens[i].number, numbers[i]) << i;
    }
    EXPECT_EQ(tokens[7].kind, IDENTIFIER);
    EXPECT_EQ(tokens[7].text, "e5");
    EXPECT_EQ(tokens[8].text, "_MainTex");
    EXPECT_EQ(tokens[9].text, "Two words");
    EXPECT_EQ(tokens[10].kind, STRING);
    EXPECT_EQ(tokens[10].text, "a b");
    EXPECT_EQ(tokens[11].text, "_Name#1");
    EXPECT_EQ(tokens[12].kind, BRACKET_NAME);
    EXPECT_EQ(tokens[12].text, "#x(1,2).y");
}

TEST_F(TintscriptLexerTest, HighBytesAndZeroBytesEndTheTokenStream)
{
    // The byte becomes the token kind as a signed char: 0xC3 is 195 - 256 = -61.
    EXPECT_EQ(Kinds("Pass \xC3 Pass"), (std::vector<int>{PASS, static_cast<signed char>('\xC3')}));
    // The explicit length of 11 carries the zero byte into the string; a bare literal would end
    // before it.
    EXPECT_EQ(Kinds(std::string("Pass \0 Pass", 11)), (std::vector<int>{PASS}));
}

TEST_F(TintscriptLexerTest, LineCounting)
{
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"a\nb\r\nc\n\rd\re", 5},
        {"\"one\ntwo\nthree\"", 3},
        {"#LINE 40\nx", 40},
        {"#line 40\n\n", 41},
        {"#LINE\nx", 0},
        {"#LINE 4 2\n", 42},
        {"// comment\nx", 2},
        {"/* a /* b */ still\n */\nx", 3},
        {"/* \r\r */", 3},
        {"/* \r\n */", 2},
        {"#warning careful\nx\n", 2},
    };
    for (const Case& c : cases) {
        Scan(c.text);
        EXPECT_EQ(m_Line, c.line) << c.text;
    }
    // Of all the texts above, only the #warning one reports anything.
    EXPECT_EQ(ErrorMessages(), "careful@1w;");
}

TEST_F(TintscriptLexerTest, NestedCommentsEndAtTheSecondClose)
{
    EXPECT_EQ(Kinds("/* a /* b */ Pass */ Shader"), (std::vector<int>{SHADER}));
    EXPECT_EQ(Kinds("/* a **/ Shader /**/ Pass"), (std::vector<int>{SHADER, PASS}));
    EXPECT_EQ(m_Errors.Size(), 0u);
}

TEST_F(TintscriptLexerTest, DirectiveAndCommentErrors)
{
    struct Case {
        std::string text;
        std::string errors;
    };
    // A directive needs a line end, and #warning and #error also need some text before it. Leading
    // blanks of the message are dropped, a lone CR ends it, and the line reported is the
    // directive's own. Inside a comment a zero byte counts as the end of input.
    const Case cases[] = {
        {"#LINE 40", "Parse error: EOF in #LINE directive@1;"},
        {"#warning msg", "Parse error: #warning not terminated@1;"},
        {"#warning\nx", "Parse error: #warning not terminated@1;"},
        {"#error x\n", "x@1;"},
        {"\n#error   two words\r", "two words@2;"},
        {"#error", "Parse error: #error not terminated@1;"},
        {"/* open", "Parse error: Block comment not closed (EOF in comment)@1;"},
        // The byte after an inner close is dropped unexamined, a line end too.
        {"/* a /* b */\n", "Parse error: Block comment not closed (EOF in comment)@1;"},
        {"/* a /* b */ \n", "Parse error: Block comment not closed (EOF in comment)@2;"},
        {"/* *", "Parse error: Block comment not closed (EOF in comment)@1;"},
        {"/* /", "Parse error: Block comment not closed (EOF in comment)@1;"},
        {std::string("/* \0 */", 7), "Parse error: Block comment not closed (EOF in comment)@1;"},
    };
    for (const Case& c : cases) {
        m_Errors.ClearTransient();
        Scan(c.text);
        EXPECT_EQ(ErrorMessages(), c.errors) << c.text;
    }
}

TEST_F(TintscriptLexerTest, ALineDirectiveNumberIsHeldToTheIntRange)
{
    Scan("#LINE " + std::string(300, '9') + "\n");
    // The directive's own line end adds nothing, so the counter stays at the limit instead of
    // passing it.
    EXPECT_EQ(m_Line, INT32_MAX);
}

}  // namespace
