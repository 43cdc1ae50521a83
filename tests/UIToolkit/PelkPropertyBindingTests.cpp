// orvane-test: game-scripts
// Property bindings between members of two components: the conversions
// (text, integers, floats rounded halves to even, no integer to float),
// the directions and update points, the two-way rule, and the members a
// reference reaches (registered public fields and get_/set_ properties of
// game script classes only).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/PelkPropertyBinding.h"
#include "Scripts/UIToolkit/Internal/PelkPropertyReference.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkPropertyBindingTests {

namespace OE = OrvaneEngine;

// A component with members of each kind a binding converts between.
struct BoundGauge : OE::ScriptBehaviour {
    // BoundGauge's public fields cover an integer, a float, text and an object reference, so one
    // class serves as either end of every pairing in these tests.
    int32_t count = 0;
    float level = 0.0f;
    ScriptString* caption = nullptr;
    OE::GameObject* owner = nullptr;
    // Registered below as a private field. The starting 9 is a marker: the test of unreachable
    // members tries to write 1 and then checks that 9 still stands.
    int32_t hidden = 9;
    // Written through set_percent only.
    float percentStore = 0.0f;
    // Counts calls of set_percent, so a test can tell that a write went through the setter, and
    // how often it did.
    int32_t writes = 0;

    // Together with set_percent this forms the property that references call "percent", without
    // the prefix.
    float get_percent() { return percentStore; }
    void set_percent(float value)
    {
        percentStore = value;
        ++writes;
    }
    // A getter with no matching setter, which makes "fixedCount" a read-only property.
    int32_t get_fixedCount() { return 17; }
};

}  // namespace PelkPropertyBindingTests

// This registration decides what a reference can reach: a FIELD is reachable by its name, a
// PRIVATE_FIELD is not, and the get_/set_ methods make the properties. Turning hidden or
// percentStore into a FIELD would break the tests that expect them to stay out of reach.
ORVANE_SCRIPT_CLASS(PelkPropertyBindingTests::BoundGauge, OrvaneEngine::ScriptBehaviour, FIELD(count), FIELD(level),
                    FIELD(caption), FIELD(owner), PRIVATE_FIELD(hidden), PRIVATE_FIELD(percentStore),
                    PRIVATE_FIELD(writes), METHOD(get_percent), METHOD(set_percent), METHOD(get_fixedCount));

namespace PelkPropertyBindingTests {

using Binding = Pelk::PelkPropertyBinding;
using Reference = Pelk::PelkPropertyReference;
using Direction = Binding::BindingDirection;
using UpdatePoint = Binding::BindingUpdate;

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }
std::string Utf8(ScriptString* text) { return text == nullptr ? "<null>" : ScriptString::ToUtf8(text); }

template <class T>
ScriptObject* Boxed(T value)
{
    // The class and the address must describe the same type. Both come from T, so the literal's
    // type matters: Boxed<int32_t>(1) and Boxed<bool>(true) take different rows of the conversion
    // rules.
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

size_t ErrorCount()
{
    size_t errors = 0;
    // The mode is compared with the whole mask, not just tested for a common bit, so an entry that
    // carries only part of the script error mask is not counted.
    for (const LoggedEntry& entry : LogRecorder::Entries())
        if ((entry.mode & kLogModeScriptError) == kLogModeScriptError)
            ++errors;
    return errors;
}

class PelkBindingScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        from = RaceTests::Add<BoundGauge>(Root("From"));
        to = RaceTests::Add<BoundGauge>(Root("To"));
    }
    // A binding on its own object, between members of `from` and `to`.
    Binding* Bind(const char* sourceMember, const char* targetMember, Direction direction = Direction::SourceToTarget,
                  UpdatePoint update = UpdatePoint::EachUpdate)
    {
        // The references are filled in before any frame runs, so the binding's Start already finds
        // them. The source member is on `from` and the target member on `to` whatever the
        // direction; with TargetToSource the value therefore travels from `to` to `from`.
        auto* binding = RaceTests::Add<Binding>(Root("Binding"));
        binding->source = Reference::New(from, Text(sourceMember));
        binding->target = Reference::New(to, Text(targetMember));
        binding->direction = direction;
        binding->update = update;
        return binding;
    }

    BoundGauge* from = nullptr;
    BoundGauge* to = nullptr;
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding halves up would give
// 3 and 4.
TEST_F(PelkBindingScene, FloatsBecomeIntegersRoundedHalvesToEven)
{
    struct Case {
        float level;
        int32_t count;
    };
    // Values beyond the integers' range stop at its ends; NaN gives 0.
    const Case cases[] = {{2.5f, 2},  {3.5f, 4},          {-2.5f, -2},         {0.49f, 0},
                          {7.51f, 8}, {-0.5f, 0},         {1e30f, INT32_MAX},  {-1e30f, INT32_MIN},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    // One binding serves all rows, so the count keeps the previous row's result. The NaN row
    // follows INT32_MIN, and its 0 therefore has to be written, not merely left over.
    Binding* binding = Bind("level", "count");
    for (const Case& c : cases)
    {
        from->level = c.level;
        binding->PushValue();
        EXPECT_EQ(to->count, c.count) << c.level;
    }
}

TEST_F(PelkBindingScene, IntegersDoNotBecomeFloatsAndTheFailureIsLogged)
{
    LogRecorder log;
    // A value that no conversion of 3 could produce, so an unchanged level shows that the failed
    // push wrote nothing.
    to->level = 1.25f;
    from->count = 3;
    Binding* binding = Bind("count", "level");
    binding->PushValue();
    EXPECT_EQ(to->level, 1.25f);
    // Asserted rather than expected, because the next check indexes the first entry.
    ASSERT_EQ(ErrorCount(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("unable to convert System.Int32 to System.Single"),
              std::string::npos)
        << LogRecorder::Entries()[0].message;
    // The binding keeps running: its Start and first update try again.
    Frame();
    // One error from the push above, one from the copy in Start and one from the first update make
    // 3.
    EXPECT_EQ(ErrorCount(), 3u);
    EXPECT_TRUE(binding->get_enabled());
}

TEST_F(PelkBindingScene, IntegersAndTextConvertBothWaysAndBadTextLeavesTheIntegerAlone)
{
    from->count = -42;
    Bind("count", "caption")->PushValue();
    EXPECT_EQ(Utf8(to->caption), "-42");

    struct Case {
        const char* text;
        int32_t count;
        bool logged;
    };
    // The order of the rows matters. A failed row expects the number left by the last good one:
    // "+5" stores 5, which "abc", "12x" and "2147483648" (one more than INT32_MAX) leave alone,
    // until "-2147483648" fits exactly and replaces it. That value then survives "1.5", which is
    // not read as an integer.
    const Case cases[] = {{"17", 17, false},          {" 8 ", 8, false},          {"+5", 5, false},
                          {"abc", 5, true},           {"", 5, true},              {"12x", 5, true},
                          {"2147483648", 5, true},    {"-2147483648", INT32_MIN, false}, {"1.5", INT32_MIN, true}};
    // The members are bound the other way round here: the text sits in the target's caption and
    // the parsed number is written to the source's count.
    Binding* parse = Bind("count", "caption", Direction::TargetToSource);
    for (const Case& c : cases)
    {
        // A recorder for each row keeps the error count to that row's push.
        LogRecorder log;
        to->caption = Text(c.text);
        parse->PushValue();
        EXPECT_EQ(from->count, c.count) << c.text;
        EXPECT_EQ(ErrorCount(), c.logged ? 1u : 0u) << c.text;
    }
}

TEST_F(PelkBindingScene, TextBecomesAFloatAndFloatsBecomeText)
{
    struct Case {
        const char* text;
        float level;
    };
    // "nope" and "0x10" fail and keep the 1000 that "1e3" stored. Hexadecimal text is thus
    // refused, not read as 16.
    const Case cases[] = {{"2.5", 2.5f}, {"-0.125", -0.125f}, {"1e3", 1000.0f}, {"nope", 1000.0f}, {"0x10", 1000.0f}};
    Binding* binding = Bind("caption", "level");
    for (const Case& c : cases)
    {
        LogRecorder log;
        from->caption = Text(c.text);
        binding->PushValue();
        EXPECT_EQ(to->level, c.level) << c.text;
    }
    from->level = 2.5f;
    Bind("level", "caption")->PushValue();
    EXPECT_EQ(Utf8(to->caption), "2.5");
}

TEST_F(PelkBindingScene, NullCopiesIntoReferencesAndTextReadsNull)
{
    // The target starts out non-null, as otherwise a push that did nothing would pass as well. The
    // source's owner was never set and is null.
    to->owner = to->get_gameObject();
    Bind("owner", "owner")->PushValue();
    EXPECT_EQ(to->owner, nullptr);

    // A null reference becomes text through the null literal; into an
    // integer field a null is that field's default.
    from->caption = nullptr;
    // Convert takes the value by reference and replaces it: null goes in and the text object comes
    // out in the same variable.
    ScriptObject* value = nullptr;
    EXPECT_TRUE(Reference::Convert(value, ScriptClassOf<OE::GameObject*>(), ScriptClassOf<ScriptString*>()));
    EXPECT_EQ(Utf8(static_cast<ScriptString*>(value)), Reference::kNullText);
    to->count = 4;
    // Set reports success here: null is a usable value for an integer field and resets the 4 to 0,
    // unlike null text, which the static conversion to an integer refuses.
    EXPECT_TRUE(Reference::New(to, Text("count"))->Set(nullptr));
    EXPECT_EQ(to->count, 0);
}

TEST_F(PelkBindingScene, PropertiesAreReadAndWrittenThroughTheirMethods)
{
    from->level = 0.75f;
    Bind("level", "percent")->PushValue();
    EXPECT_EQ(to->percentStore, 0.75f);
    // One push calls the setter exactly once; a second call could repeat side effects that a real
    // setter has.
    EXPECT_EQ(to->writes, 1);

    // A read-only property gives its value and takes none.
    Bind("fixedCount", "count")->PushValue();
    EXPECT_EQ(to->count, 17);
    Reference* readOnly = Reference::New(to, Text("fixedCount"));
    // The box already has the property's type, so the refusal comes from the absent setter and not
    // from a conversion.
    EXPECT_FALSE(readOnly->Set(Boxed<int32_t>(3)));
    // The getter alone is enough to tell the type.
    EXPECT_EQ(readOnly->GetPropertyType(), ScriptClassOf<int32_t>());
}

TEST_F(PelkBindingScene, OnlyRegisteredPublicMembersOfScriptClassesAreReached)
{
    struct Case {
        const char* member;
        bool reached;
    };
    // "get_percent" fails although the method is registered, because a property goes by its name
    // without the prefix. "enabled" and "name" come from the engine's base classes, not from a
    // registered member of BoundGauge.
    const Case cases[] = {{"count", true},       {"percent", true}, {"hidden", false}, {"percentStore", false},
                          {"get_percent", false}, {"missing", false}, {"enabled", false}, {"name", false}};
    for (const Case& c : cases)
    {
        Reference* reference = Reference::New(to, Text(c.member));
        EXPECT_EQ(reference->Cache(), c.reached) << c.member;
        if (!c.reached)
        {
            EXPECT_EQ(reference->Get(), nullptr) << c.member;
            EXPECT_FALSE(reference->Set(Boxed<int32_t>(1))) << c.member;
            // A member that is not reached has the type void rather than a null class, so callers
            // can compare the result without a null check.
            EXPECT_EQ(reference->GetPropertyType(), ScriptClassOf<void>()) << c.member;
        }
    }
    EXPECT_EQ(to->hidden, 9);
    // Members of the engine's own components are not reached either.
    EXPECT_FALSE(Reference::New(to->get_transform(), Text("position"))->Cache());
}

TEST_F(PelkBindingScene, ATwoWayBindingCopiesWhicheverSideChangedAndTheSourceWinsATie)
{
    Binding* binding = Bind("count", "count", Direction::BothWays);
    // The binding compares each side with what it last copied. Here only the source moved, from 0
    // to 5.
    from->count = 5;
    binding->PushValue();
    EXPECT_EQ(to->count, 5);

    // Both sides stood at 5 after the last push. Only the target differs now, so its 8 travels
    // back to the source.
    to->count = 8;
    binding->PushValue();
    EXPECT_EQ(from->count, 8);
    // Nothing changed since the last push, so both sides stay at 8.
    binding->PushValue();
    EXPECT_EQ(from->count, 8);
    EXPECT_EQ(to->count, 8);

    // Both sides moved away from 8, and the source's 1 overwrites the target's 2.
    from->count = 1;
    to->count = 2;
    binding->PushValue();
    EXPECT_EQ(to->count, 1);
    EXPECT_EQ(from->count, 1);

    // Members of different types are never bound both ways; an unknown
    // direction counts as both ways.
    Binding* mixed = Bind("count", "level", static_cast<Direction>(7));
    // An integer and a float cannot be copied back again, as integers do not become floats. The
    // push leaves both members alone, even in the direction that would convert.
    from->count = 3;
    to->level = 0.5f;
    mixed->PushValue();
    EXPECT_EQ(from->count, 3);
    EXPECT_EQ(to->level, 0.5f);
    Binding* odd = Bind("level", "level", static_cast<Direction>(7));
    from->level = 4.0f;
    odd->PushValue();
    EXPECT_EQ(to->level, 4.0f);
}

TEST_F(PelkBindingScene, EachBindingCopiesAtItsOwnPointOfTheFrame)
{
    // The three bindings use different members, so each field of `to` shows the work of one
    // binding only.
    Binding* once = Bind("count", "count", Direction::SourceToTarget, UpdatePoint::StartOnly);
    Binding* late = Bind("level", "level", Direction::SourceToTarget, UpdatePoint::EachLateUpdate);
    Binding* fixed = Bind("caption", "caption", Direction::SourceToTarget, UpdatePoint::EachFixedUpdate);
    from->count = 6;
    from->level = 1.5f;
    from->caption = Text("fixed");
    Frame();
    EXPECT_EQ(to->count, 6);
    // Start makes the single copy and then switches the component off, which is why the later
    // change to 7 does not arrive.
    EXPECT_FALSE(once->get_enabled());
    EXPECT_EQ(to->level, 1.5f);
    from->count = 7;
    from->level = 2.5f;
    Frame();
    EXPECT_EQ(to->count, 6);
    EXPECT_EQ(to->level, 2.5f);
    // No fixed step ran in these frames except through Start's first copy.
    EXPECT_EQ(Utf8(to->caption), "fixed");
    from->caption = Text("later");
    // Called by hand because the frames of this test run no fixed step.
    fixed->FixedUpdate();
    EXPECT_EQ(Utf8(to->caption), "later");
    // Each binding copies only at its own point.
    from->level = 9.0f;
    // The level binding must ignore both calls: 2.5 from the last late update stays although the
    // source already holds 9.
    late->Update();
    late->FixedUpdate();
    EXPECT_EQ(to->level, 2.5f);
}

TEST_F(PelkBindingScene, BindingsWithoutUsableReferencesDoNothing)
{
    Binding* binding = Bind("count", "count");
    from->count = 3;
    // The source alone would deliver 3. A target reference that has lost its object, and after it
    // a missing source, must each end the push before anything is written.
    binding->target->set_target(nullptr);
    binding->PushValue();
    binding->source = nullptr;
    binding->PushValue();
    binding->target = Reference::New(to, Text(""));
    binding->PushValue();
    EXPECT_EQ(to->count, 0);
}

TEST_F(PelkBindingScene, AReferenceLooksItsMemberUpAgainAfterAChange)
{
    Reference* reference = Reference::New(to, Text("count"));
    to->count = 2;
    // Unbox gives an untyped pointer, so the cast has to match the member that the reference names
    // at that moment: int32_t for count, float for level.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(reference->Get())), 2);
    // The lookup of count was cached by the Get above. If the new name did not drop it, Get would
    // go on returning the integer box.
    reference->set_name(Text("level"));
    to->level = 0.5f;
    EXPECT_EQ(*static_cast<float*>(ScriptRuntime::Unbox(reference->Get())), 0.5f);
    // Both objects have the same class, so only the value tells them apart: 3.0 comes from `from`,
    // while `to` still holds 0.5.
    reference->set_target(from);
    from->level = 3.0f;
    EXPECT_EQ(*static_cast<float*>(ScriptRuntime::Unbox(reference->Get())), 3.0f);
    reference->Clear();
    EXPECT_FALSE(reference->get_isValid());
    EXPECT_EQ(reference->Get(), nullptr);
}

TEST_F(PelkBindingScene, ReferencesCompareByTargetAndNameAndNameThemselves)
{
    Reference* a = Reference::New(to, Text("count"));
    // Two separate reference objects are equal when target and name agree; identity plays no part.
    EXPECT_TRUE(a->Equals(Reference::New(to, Text("count"))));
    EXPECT_FALSE(a->Equals(Reference::New(from, Text("count"))));
    EXPECT_FALSE(a->Equals(Reference::New(to, Text("level"))));
    EXPECT_FALSE(a->Equals(Text("count")));
    EXPECT_FALSE(a->Equals(nullptr));
    // A reference without a target counts as equal to null.
    EXPECT_TRUE(Reference::New()->Equals(nullptr));
    // A filled and an empty reference share one hash code, so equal hashes say nothing here and
    // Equals has to decide.
    EXPECT_EQ(a->GetHashCode(), Reference::New()->GetHashCode());

    EXPECT_EQ(Utf8(a->ToString()), "BoundGauge.count");
    EXPECT_EQ(Utf8(Reference::ToString(to, nullptr)), std::string("BoundGauge") + Reference::kEmptyNameSuffix);
    EXPECT_EQ(Reference::ToString(nullptr, Text("count")), nullptr);

    EXPECT_TRUE(a->get_isEnabled());
    // The enabled state is that of the target component. A transform, which cannot be switched
    // off, counts as enabled.
    to->set_enabled(false);
    EXPECT_FALSE(a->get_isEnabled());
    EXPECT_TRUE(Reference::New(to->get_transform(), Text("x"))->get_isEnabled());
    // The reference still holds the destroyed component, yet from here on it behaves as if the
    // target were null.
    OE::Object::DestroyImmediate(to);
    EXPECT_FALSE(a->get_isEnabled());
    EXPECT_FALSE(a->get_isValid());
    EXPECT_TRUE(a->Equals(nullptr));
}

TEST_F(PelkBindingScene, TheStaticConversionsFollowTheirTable)
{
    ScriptClass* text = ScriptClassOf<ScriptString*>();
    ScriptClass* integer = ScriptClassOf<int32_t>();
    ScriptClass* real = ScriptClassOf<float>();
    ScriptClass* object = ScriptClassOf<ScriptObject*>();
    ScriptClass* go = ScriptClassOf<OE::GameObject*>();
    struct Case {
        ScriptClass* from;
        ScriptClass* to;
        bool converts;
    };
    // Null values: only what the target type accepts as it is, and text.
    const Case nulls[] = {{integer, integer, true}, {integer, text, true}, {text, integer, false},
                          {real, integer, false},   {go, object, true},     {integer, real, false},
                          {go, integer, false}};
    for (const Case& c : nulls)
        EXPECT_EQ(Reference::Convert(c.from, c.to), c.converts) << c.from->FullName() << " " << c.to->FullName();
    EXPECT_TRUE(Reference::Convert(Boxed<int32_t>(1), object));
    EXPECT_FALSE(Reference::Convert(Boxed<int32_t>(1), real));
    EXPECT_FALSE(Reference::Convert(Boxed<bool>(true), integer));
    // The cast picks the overload that takes a value; a bare nullptr would also match the one that
    // takes two classes.
    EXPECT_TRUE(Reference::Convert(static_cast<ScriptObject*>(nullptr), text));
}

}  // namespace PelkPropertyBindingTests
