// orvane-test: game-scripts
// The sound designer data: weight normalisation, the variant choice modes,
// random choice without repeat, and category volumes through parent chains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace SoundDataTests {

using AudioToolkit::SoundCategory;
using AudioToolkit::SoundItem;
using AudioToolkit::SoundVariant;

// Builds variants, items and categories in code and checks the rules that need no playing sound:
// how weights become running shares, which variants each mode takes, and how volumes multiply up a
// parent chain. Variant and Item prepare the data, with weights normalised before the first
// choice, and ChooseOne reduces a choice to an index that can be compared. The memory of the last
// choice sits in the item's lastVariantIndex or in an index passed by the caller, so repeated
// calls on one item depend on each other. The category tests link parents by pointer or by name,
// with no controller set up here.
ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

// A variant referring to another item (valid), or an invalid clip variant.
SoundVariant* Variant(float weight, bool valid = true, bool exclusive = false)
{
    SoundVariant* variant = SoundVariant::New();
    variant->weight = weight;
    variant->exclusive = exclusive;
    if (valid)
    {
        // A reference needs only a text that is not empty to be valid, so the tests get by without
        // any audio clip.
        variant->kind = SoundVariant::kItemReference;
        variant->itemReference = Text("other");
    }
    return variant;
}

SoundItem* Item(std::vector<SoundVariant*> variants, int32_t choice = AudioToolkit::kChooseRandomNoRepeat)
{
    SoundItem* item = SoundItem::New();
    item->id = Text("item");
    item->variantChoice = choice;
    item->variants = Array<SoundVariant*>::New(static_cast<intptr_t>(variants.size()));
    for (size_t i = 0; i < variants.size(); ++i)
        (*item->variants)[i] = variants[i];
    // Runs last, when the array is full: the tests rely on the running weights, and on each
    // variant's index and link to its item, being set from here on. A variant put in later would
    // have none of them until the next call.
    item->NormaliseVariants();
    return item;
}

// Reads the running weights in item order, including those of variants left out of the choice,
// which show as -1.
std::vector<float> Cumulative(SoundItem* item)
{
    std::vector<float> weights;
    for (int32_t i = 0; i < item->VariantCount(); ++i)
        weights.push_back(item->VariantAt(i)->cumulativeWeight);
    return weights;
}

// The index of the single variant chosen.
int32_t ChooseOne(SoundItem* item, int32_t* objectLast = nullptr)
{
    // With a null objectLast the item's own lastVariantIndex serves as the memory of the last
    // choice; otherwise the caller's index does and the item's stays as it was. A null array, or
    // one that doesn't hold exactly one variant, gives -100, which is no index and also differs
    // from the -1 for "none yet", so a comparison fails visibly.
    Array<SoundVariant*>* chosen = item->ChooseVariants(objectLast);
    if (chosen == nullptr || chosen->Count() != 1)
        return -100;
    return (*chosen)[0]->index;
}

class SoundData : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
};

// The vectors run in parallel, one entry per variant, and must have the same length within a case.
struct WeightCase {
    const char* name;
    std::vector<float> weights;
    std::vector<bool> valid;
    std::vector<bool> exclusive;
    // Each entry is the sum of the weights up to and including that variant, divided by the sum
    // over all that take part; -1 marks a variant that received no share.
    std::vector<float> expected;
};

TEST_F(SoundData, NormalisationGivesRunningSharesOfTheTakingPartVariants)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For 1, 1, 2 the sum is 4, so the running shares are 1/4, 2/4 and 4/4. As soon as one variant
    // is exclusive, the others add nothing: with 1, 1, 3 and the last two exclusive the sum is
    // again 4, giving 0, 1/4 and 4/4. Note the difference between 0 for a variant that is valid
    // but adds nothing and -1 for an invalid one, which is skipped and keeps its old value.
    const WeightCase cases[] = {
        {"1, 1, 2", {1, 1, 2}, {true, true, true}, {false, false, false}, {0.25f, 0.5f, 1.0f}},
        {"invalid keeps its value", {1, 5, 1}, {true, false, true}, {false, false, false}, {0.5f, -1.0f, 1.0f}},
        {"exclusive only", {1, 1, 3}, {true, true, true}, {false, true, true}, {0.0f, 0.25f, 1.0f}},
        {"negative counts as 0", {1, -4, 1}, {true, true, true}, {false, false, false}, {0.5f, 0.5f, 1.0f}},
        {"NaN counts as 0", {nan, 1, 1}, {true, true, true}, {false, false, false}, {0.0f, 0.5f, 1.0f}},
        {"zero after the last ends at 1", {2, 0}, {true, true}, {false, false}, {1.0f, 1.0f}},
        {"all invalid: no weights", {1, 1}, {false, false}, {false, false}, {-1.0f, -1.0f}},
        {"sum 0: no weights", {0, -1}, {true, true}, {false, false}, {-1.0f, -1.0f}},
    };
    for (const WeightCase& c : cases)
    {
        std::vector<SoundVariant*> variants;
        for (size_t i = 0; i < c.weights.size(); ++i)
            variants.push_back(Variant(c.weights[i], c.valid[i], c.exclusive[i]));
        SoundItem* item = Item(variants);
        const std::vector<float> actual = Cumulative(item);
        // Stops here on a mismatch, as the loop below indexes both vectors with the same counter.
        ASSERT_EQ(actual.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            // A NaN let into the sum would spread to the shares after it; this check names that
            // case apart from a merely wrong number.
            EXPECT_FALSE(std::isnan(actual[i])) << c.name << " #" << i;
            EXPECT_NEAR(actual[i], c.expected[i], 1e-6f) << c.name << " #" << i;
            // The index and the link back to the item are expected on invalid variants too, since
            // both go by position and not by weight.
            EXPECT_EQ(item->VariantAt(static_cast<int32_t>(i))->index, static_cast<int32_t>(i)) << c.name;
            EXPECT_EQ(item->VariantAt(static_cast<int32_t>(i))->item, item) << c.name;
        }
    }
}

// The item remembers its last choice between calls, so each draw must differ from the one before.
// With two variants this forces strict alternation; with three or five there is still a real
// choice left.
TEST_F(SoundData, RandomChoiceWithoutRepeatNeverRepeatsEqualVariants)
{
    for (int32_t count : {2, 3, 5})
    {
        std::vector<SoundVariant*> variants;
        for (int32_t i = 0; i < count; ++i)
            variants.push_back(Variant(1.0f));
        SoundItem* item = Item(variants);
        std::set<int32_t> seen;
        int32_t previous = ChooseOne(item);
        for (int32_t round = 0; round < 2000; ++round)
        {
            const int32_t chosen = ChooseOne(item);
            ASSERT_NE(chosen, previous) << count << " variants, round " << round;
            // Also catches the -100 that ChooseOne gives when no single variant was chosen.
            ASSERT_GE(chosen, 0);
            ASSERT_LT(chosen, count);
            EXPECT_EQ(item->lastVariantIndex, chosen);
            seen.insert(chosen);
            previous = chosen;
        }
        // Not repeating isn't enough: a choice that swings between two of five variants would pass
        // the loop. Over 2000 rounds a fair draw leaves none out, save by a negligible chance.
        EXPECT_EQ(seen.size(), static_cast<size_t>(count)) << count << " variants";
    }
}

// The default no-repeat mode has to give way when only one variant can be taken. The exclusive one
// is tried at the start, in the middle and at the end, since a search that steps away from the
// last index could go wrong at either edge.
TEST_F(SoundData, TheSoleExclusiveVariantRepeats)
{
    for (int32_t exclusiveAt : {0, 1, 2})
    {
        std::vector<SoundVariant*> variants;
        for (int32_t i = 0; i < 3; ++i)
            variants.push_back(Variant(1.0f, true, i == exclusiveAt));
        SoundItem* item = Item(variants);
        for (int32_t round = 0; round < 200; ++round)
            ASSERT_EQ(ChooseOne(item), exclusiveAt) << "exclusive at " << exclusiveAt;
    }
}

TEST_F(SoundData, RandomChoiceOverInvalidVariantsAnswersTheLastIndex)
{
    SoundItem* item = Item({Variant(1, false), Variant(1, false), Variant(1, false)});
    // With no valid variant there is no weight to draw against, and the answer is the last index,
    // 2 of three, whether or not repeats are allowed and whatever was chosen before.
    for (bool repeats : {true, false})
        for (int32_t last : {-1, 0, 2})
            EXPECT_EQ(item->ChooseRandomVariant(repeats, last), 2) << repeats << " " << last;
}

TEST_F(SoundData, RandomChoiceFollowsTheWeights)
{
    SoundItem* item = Item({Variant(1), Variant(3)}, AudioToolkit::kChooseRandom);
    int32_t second = 0;
    const int32_t rounds = 8000;
    for (int32_t round = 0; round < rounds; ++round)
        second += item->ChooseRandomVariant(true, -1) == 1 ? 1 : 0;
    EXPECT_NEAR(second / static_cast<double>(rounds), 0.75, 0.03);
}

TEST_F(SoundData, InOrderFromARandomStartWraps)
{
    std::set<int32_t> starts;
    for (int32_t run = 0; run < 200; ++run)
    {
        // A new item for each run, because the random start applies only while nothing has been
        // chosen yet; after that the order is fixed.
        SoundItem* item = Item({Variant(1), Variant(1), Variant(1), Variant(1)},
                               AudioToolkit::kChooseInOrderRandomStart);
        const int32_t start = ChooseOne(item);
        starts.insert(start);
        // Six steps over four variants pass the end from any start: from 2 the choices go 3, 0, 1,
        // 2, 3, 0.
        for (int32_t step = 1; step <= 6; ++step)
            ASSERT_EQ(ChooseOne(item), (start + step) % 4);
    }
    // Two different starts are enough to rule out a fixed one; how evenly they fall isn't tested.
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(SoundData, ChoiceModesPickTheirVariants)
{
    struct Case {
        int32_t choice;
        // Whether the choice is remembered in an index of the caller, as for one playing object,
        // or in the item.
        bool onObject;
        std::vector<int32_t> expected;  // one chosen index per play
    };
    // kChooseInOrderRestarting begins at 0 on every play without an object index, but with one it
    // goes on 0, 1, 2 and wraps to 0. The bare numbers 8 and 42 are expected to give the first
    // variant each time.
    const Case cases[] = {
        {AudioToolkit::kChooseInOrder, false, {0, 1, 2, 0, 1}},
        {AudioToolkit::kChooseInOrderRestarting, false, {0, 0, 0}},
        {AudioToolkit::kChooseInOrderRestarting, true, {0, 1, 2, 0}},
        {8, false, {0, 0, 0}},
        {42, true, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SoundItem* item = Item({Variant(1), Variant(1), Variant(1)}, c.choice);
        // Starts at -1 for "nothing chosen yet" and lives outside the play loop, so that each play
        // continues from the one before.
        int32_t objectLast = -1;
        for (size_t play = 0; play < c.expected.size(); ++play)
            EXPECT_EQ(ChooseOne(item, c.onObject ? &objectLast : nullptr), c.expected[play])
                << "mode " << c.choice << " play " << play;
        if (c.onObject)
            EXPECT_EQ(item->lastVariantIndex, -1) << "an object's choice leaves the item's index";
    }
}

// The chosen array is the item's own, reused: each choice still holds exactly
// the variants it takes, as the count or the choice changes.
TEST_F(SoundData, EachChoiceHoldsItsOwnVariantsOnly)
{
    SoundItem* item = Item({Variant(1), Variant(1), Variant(1)}, AudioToolkit::kChooseInOrder);
    // The index is checked before the next call, because that call may refill the very array this
    // pointer refers to.
    Array<SoundVariant*>* first = item->ChooseVariants();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Count(), 1);
    EXPECT_EQ((*first)[0]->index, 0);
    Array<SoundVariant*>* second = item->ChooseVariants();
    ASSERT_EQ(second->Count(), 1);
    EXPECT_EQ((*second)[0]->index, 1);

    // The counts now go from 1 to 3, then 2, then 1. On the way down, variants left over from the
    // larger choice must not show up in the smaller one.
    item->variantChoice = AudioToolkit::kChooseAll;
    Array<SoundVariant*>* all = item->ChooseVariants();
    ASSERT_EQ(all->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*all)[static_cast<uintptr_t>(i)]->index, i);
    item->variantChoice = AudioToolkit::kChooseTwo;
    Array<SoundVariant*>* two = item->ChooseVariants();
    ASSERT_EQ(two->Count(), 2);
    EXPECT_NE((*two)[0], (*two)[1]);
    item->variantChoice = AudioToolkit::kChooseInOrder;
    Array<SoundVariant*>* one = item->ChooseVariants();
    ASSERT_EQ(one->Count(), 1);
    // Compared with the item's own index and not with a number, since the random pair before it
    // decides where the order goes on.
    EXPECT_EQ((*one)[0]->index, (item->lastVariantIndex));
}

TEST_F(SoundData, NothingAllAndTwoAtOnce)
{
    // Two variants are needed here: a single one is chosen even in this mode, as the end of the
    // test shows.
    SoundItem* silent = Item({Variant(1), Variant(1)}, AudioToolkit::kChooseNothing);
    EXPECT_EQ(silent->ChooseVariants(), nullptr);
    // An item without variants gives null, not an empty array.
    EXPECT_EQ(Item({}, AudioToolkit::kChooseRandom)->ChooseVariants(), nullptr);

    SoundItem* all = Item({Variant(1), Variant(1), Variant(1)}, AudioToolkit::kChooseAll);
    // Set by hand to a value other than -1, so that the later check can tell that taking all
    // variants neither moves nor resets it.
    all->lastVariantIndex = 1;
    Array<SoundVariant*>* every = all->ChooseVariants();
    ASSERT_NE(every, nullptr);
    ASSERT_EQ(every->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*every)[static_cast<uintptr_t>(i)]->index, i);
    EXPECT_EQ(all->lastVariantIndex, 1);

    // The first of the pair avoids the last variant of the previous round, the second avoids the
    // first, and the second is what gets remembered. After a round ending in 2, the pair 0, 2 is
    // allowed but 2, 0 is not.
    SoundItem* two = Item({Variant(1), Variant(1), Variant(1)}, AudioToolkit::kChooseTwo);
    for (int32_t round = 0; round < 100; ++round)
    {
        const int32_t before = two->lastVariantIndex;
        Array<SoundVariant*>* pair = two->ChooseVariants();
        ASSERT_NE(pair, nullptr);
        ASSERT_EQ(pair->Count(), 2);
        const int32_t first = (*pair)[0]->index;
        const int32_t second = (*pair)[1]->index;
        EXPECT_NE(first, before);
        EXPECT_NE(second, first);
        EXPECT_EQ(two->lastVariantIndex, second);
    }

    // With one variant, every mode but "nothing" chooses it.
    SoundItem* single = Item({Variant(1)}, AudioToolkit::kChooseNothing);
    // A lone variant is taken even under kChooseNothing: the result is index 0, not the -100 that
    // a null array would give.
    EXPECT_EQ(ChooseOne(single), 0);
}

TEST_F(SoundData, LoopModesAndSequenceReset)
{
    // Of the modes 0 to 5 only 1 and 3 make the source itself loop.
    const struct {
        int32_t mode;
        bool loops;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, false}};
    for (const auto& c : cases)
    {
        SoundItem* item = Item({Variant(1)});
        item->loopMode = c.mode;
        EXPECT_EQ(item->LoopsOnSource(), c.loops) << c.mode;
    }
    SoundItem* item = Item({Variant(1)});
    item->loopMode = AudioToolkit::kLoopSequenceOfLoops;
    // Need not fit the single variant; it only has to differ from -1 so that the reset shows.
    // After the reset an in-order choice starts at index 0 again.
    item->lastVariantIndex = 2;
    item->ResetSequenceState();
    EXPECT_EQ(item->loopMode, AudioToolkit::kLoopSequence);
    EXPECT_EQ(item->lastVariantIndex, -1);
}

TEST_F(SoundData, VariantValidityAndText)
{
    SoundVariant* reference = Variant(1);
    EXPECT_TRUE(reference->IsValid());
    EXPECT_EQ(ScriptString::ToUtf8(reference->ToString()), "Item reference: other");
    // The kind is unchanged, so the empty reference alone makes the variant invalid.
    reference->itemReference = Text("");
    EXPECT_FALSE(reference->IsValid());
    SoundVariant* clipless = Variant(1, false);
    EXPECT_FALSE(clipless->IsValid());
    EXPECT_EQ(ScriptString::ToUtf8(clipless->ToString()), "Clip: (none)");
    SoundVariant* odd = Variant(1);
    // The reference text is still there; an unknown kind is enough to make the variant invalid and
    // leave it without a controller.
    odd->kind = 7;
    EXPECT_FALSE(odd->IsValid());
    EXPECT_EQ(odd->GetController(nullptr), nullptr);
}

// Sets the parent by name only. Such a name has to be looked up through a controller, whereas
// SetParent links the object directly and fills in the name as well.
SoundCategory* Category(const char* name, float volume, const char* parent = nullptr)
{
    SoundCategory* category = SoundCategory::New();
    category->name = Text(name);
    category->volume = volume;
    if (parent != nullptr)
        category->parentName = Text(parent);
    return category;
}

TEST_F(SoundData, TotalVolumeMultipliesTheParentChain)
{
    SoundCategory* grandparent = Category("music", 0.8f);
    SoundCategory* parent = Category("ambience", 0.5f);
    parent->SetParent(grandparent);
    SoundCategory* own = Category("wind", 0.7f);
    own->SetParent(parent);
    EXPECT_EQ(ScriptString::ToUtf8(own->parentName), "ambience");
    // 0.8 * 0.5 * 0.7 = 0.28: each category on the chain counts once, its own volume included.
    EXPECT_NEAR(own->GetTotalVolume(), 0.4f * 0.7f, 1e-6f);
    EXPECT_TRUE(own->BelongsTo(Text("music")));
    EXPECT_TRUE(own->BelongsTo(Text("wind")));
    EXPECT_FALSE(own->BelongsTo(Text("effects")));
    EXPECT_TRUE(own->IsSelfOrAncestor(own));
    EXPECT_TRUE(own->IsSelfOrAncestor(grandparent));
    // The relation runs upwards only: a category isn't its child's descendant.
    EXPECT_FALSE(grandparent->IsSelfOrAncestor(own));
}

TEST_F(SoundData, AParentNameWithoutControllerWarnsAndCountsAsNone)
{
    SoundCategory* orphan = Category("wind", 0.5f, "ambience");
    // Must exist before GetParent is called, or the warning would go by uncaught.
    ConsoleCapture console;
    EXPECT_EQ(orphan->GetParent(), nullptr);
    // The unresolved parent counts as none, so the total is the category's own 0.5 and not 0.
    EXPECT_NEAR(orphan->GetTotalVolume(), 0.5f, 1e-6f);
    EXPECT_NE(console.Text().find("ambience"), std::string::npos) << console.Text();
}

// A walk up the parents must end even when the chain closes on itself, either directly or over two
// categories. Each member then counts once: 0.5 for the self-parent, 0.5 * 0.5 = 0.25 for the
// pair.
TEST_F(SoundData, ParentCyclesEndWithAWarning)
{
    SoundCategory* self = Category("loop", 0.5f);
    self->SetParent(self);
    SoundCategory* a = Category("a", 0.5f);
    SoundCategory* b = Category("b", 0.5f);
    a->SetParent(b);
    b->SetParent(a);
    ConsoleCapture console;
    EXPECT_NEAR(self->GetTotalVolume(), 0.5f, 1e-6f);
    EXPECT_NEAR(a->GetTotalVolume(), 0.25f, 1e-6f);
    // Looking for a category outside the cycle is the hard case, as no match ever ends the walk
    // early.
    EXPECT_FALSE(a->BelongsTo(Text("c")));
    EXPECT_FALSE(a->IsSelfOrAncestor(Category("c", 1.0f)));
    EXPECT_NE(console.Text().find("own ancestor"), std::string::npos) << console.Text();
    // Taken after all the walks above, so that one more walk over the same cycle must leave the
    // count as it is.
    const size_t warnings = ConsoleCapture::Count("own ancestor");
    EXPECT_NEAR(a->GetTotalVolume(), 0.25f, 1e-6f);
    EXPECT_EQ(ConsoleCapture::Count("own ancestor"), warnings) << "reported once per category";
}

}  // namespace SoundDataTests
