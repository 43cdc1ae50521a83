/*
 * Checks how a program picks a variant for a keyword set, caches that choice and reports validity
 * and compile failures. The fixture's device keeps the variants it is given, so tests can compare
 * a returned pointer with the one they added. One test uses a recording device instead, to see
 * failing variants dropped.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/shading/Program.h"
#include "devices/RecordingGfxDevice.h"

using namespace Tintscript;

namespace {

// The null device (renderer 4) keeps variants whether or not they compiled.
class ProgramTest : public testing::Test {
protected:
    ProgramTest() { SetCurrentGfxDevice(&m_Device); }
    // This body runs before m_Device is destroyed, so the current device does not end up pointing
    // at a dead object.
    ~ProgramTest() override { SetCurrentGfxDevice(nullptr); }

    // A program of kept variants with the sets; variants[i] is the i-th.
    Program* MakeProgram(std::initializer_list<KeywordSet> sets)
    {
        Program* program = new Program(static_cast<int>(sets.size()), 1);
        for (KeywordSet set : sets) {
            // The cast selects the constructor that takes a GpuProgram rather than the one that
            // takes program text.
            variants.push_back(new SubProgram(static_cast<GpuProgram*>(nullptr)));
            program->AddVariant(variants.back(), set);
        }
        return program;
    }

    std::vector<SubProgram*> variants;

private:
    GfxDeviceNull m_Device{GfxRenderer::None};
};

constexpr KeywordSet A = 1u << 0;
constexpr KeywordSet B = 1u << 1;
constexpr KeywordSet C = 1u << 2;

}  // namespace

// For the request A | C, both A | B and A share one keyword with it; plain A wins because B was
// not asked for. The direct search has to agree with GetVariant.
TEST_F(ProgramTest, TheBestScoringVariantWinsAndTheFirstOfEqualScores)
{
    struct Case {
        std::initializer_list<KeywordSet> sets;
        KeywordSet request;
        int expected;
    };
    const Case cases[] = {
        {{0, A}, A, 1},
        {{0, A}, 0, 0},
        {{A | B, A}, A | C, 1},
        {{A, B}, C, 0},        // equal scores: the first
        {{A | B, A, B}, A | B, 0},
    };
    for (const Case& c : cases) {
        variants.clear();
        Program* program = MakeProgram(c.sets);
        EXPECT_EQ(program->GetVariant(nullptr, c.request), variants[c.expected]);
        EXPECT_EQ(program->FindBestVariant(c.request), variants[c.expected]);
        program->Release();
    }
}

// Asking for A twice and B once caches two sets, while the all-ones set is answered but not
// stored. The 400 shifted sets share no bit with A, so the variant without keywords wins, and the
// count becomes 2 + 400 = 402. Repeating them adds nothing.
TEST_F(ProgramTest, ChoicesAreCachedExceptForTheAllOnesSet)
{
    Program* program = MakeProgram({0, A});
    EXPECT_EQ(program->GetCachedSetCount(), 0u);
    program->GetVariant(nullptr, A);
    program->GetVariant(nullptr, A);
    program->GetVariant(nullptr, B);
    EXPECT_EQ(program->GetCachedSetCount(), 2u);
    EXPECT_EQ(program->GetVariant(nullptr, ~KeywordSet{0}), variants[1]);
    EXPECT_EQ(program->GetCachedSetCount(), 2u);
    // Many sets: the cache grows and keeps every answer.
    for (KeywordSet set = 4; set < 404; ++set)
        EXPECT_EQ(program->GetVariant(nullptr, set << 8), variants[0]);
    for (KeywordSet set = 4; set < 404; ++set)
        EXPECT_EQ(program->GetVariant(nullptr, set << 8), variants[0]);
    EXPECT_EQ(program->GetCachedSetCount(), 402u);
    EXPECT_EQ(program->GetVariant(nullptr, A), variants[1]);
    program->Release();
}

// A variant or a program ID is enough for validity. With the ID alone GetVariant returns null, so
// a valid program may still have no variant to give.
TEST_F(ProgramTest, ValidityFollowsVariantsAndProgramID)
{
    Program* empty = new Program(0, 2);
    EXPECT_FALSE(empty->IsValid());
    empty->SetGpuProgramID(7);
    EXPECT_TRUE(empty->IsValid());
    EXPECT_EQ(empty->GetVariant(nullptr, A), nullptr);
    empty->AddVariant(nullptr, A);
    EXPECT_FALSE(empty->HasVariants());
    empty->Release();

    // The null device keeps a variant that did not compile.
    Program* kept = MakeProgram({A});
    EXPECT_TRUE(kept->IsValid());
    EXPECT_EQ(kept->GetVariantCount(), 1);
    kept->Release();
}

// Skips the fixture, whose device would keep these variants. HasVariants stays true after both are
// dropped, so only the count tells how many are left.
TEST(Program, VariantsThatDoNotCompileAreDroppedAndMarkTheProgramFailed)
{
    RecordingGfxDevice device;  // an OpenGL ES 3.0 device: no program from these texts
    Program* program = new Program(2, 1);
    program->AddVariant(new SubProgram(CoreString("!!GLES\nvoid main() {}")), A);
    program->AddVariant(new SubProgram(CoreString("nonsense")), B);
    EXPECT_TRUE(program->HasVariants());
    EXPECT_TRUE(program->HasVariantFailed());
    EXPECT_EQ(program->GetVariantCount(), 0);
    EXPECT_FALSE(program->IsValid());
    program->Release();
}

TEST_F(ProgramTest, ShadowKeywordsMarkShadowVariants)
{
    Program* program = MakeProgram({A, KeywordBit(GetShaderKeywordIndex("SHADOWS_SCREEN"))});
    program->DetectShadowVariants();
    EXPECT_TRUE(program->HasShadowVariants());
    program->Release();
    Program* plain = MakeProgram({A, KeywordBit(GetShaderKeywordIndex("SHADOWS_OFF"))});
    plain->DetectShadowVariants();
    EXPECT_FALSE(plain->HasShadowVariants());
    plain->Release();
}
