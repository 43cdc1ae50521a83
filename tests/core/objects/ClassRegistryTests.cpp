/*
 * Checks the class records behind the object system: which classes exist, how name, base and
 * derivation queries answer, and how records get in. One fixture starts the runtime with the full
 * class list, the other passes false and lets each test fill the tables. There a class arrives in
 * two stages: a list function stores a register callback under the class id, and running that
 * callback adds the record and those of its bases. The derivation matrix is a separate, later
 * stage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "core/memory/LogCapture.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// Copies the result out of the temporary-memory array into a plain vector, so tests can compare it
// with a literal list, order included.
std::vector<ClassID> Collect(ClassID base, bool onlyConcrete)
{
    LabeledArray<ClassID> out{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(base, out, onlyConcrete);
    return std::vector<ClassID>(out.begin(), out.end());
}

// Counts the ids that have a register callback. Tests take the difference of two counts, as the
// table accumulates across lists.
int CountCallbackEntries()
{
    int count = 0;
    for (ClassID id = 0; id < kClassIDCount; ++id)
        count += GetClassRegisterCallback(id) != nullptr;
    return count;
}

class ClassListTest : public testing::Test {
protected:
    ClassListTest() { StartObjectRuntime(); }
};

// Passing false leaves the runtime without class records or register callbacks, so the counts in
// these tests start from zero.
class ClassTablesTest : public testing::Test {
protected:
    ClassTablesTest() { StartObjectRuntime(false); }
};

// The class callbacks are plain functions without arguments, so they can only report through a
// global.
std::vector<std::string> g_Calls;

}  // namespace

TEST_F(ClassListTest, RecordsExactlyTheClassListWithNamesAndBases)
{
    EXPECT_EQ(CountRecordedClasses(), 158);
    int abstractCount = 0;
    for (ClassID id = 0; id < kClassIDCount; ++id)
        if (const ClassRecord* record = Object::FindClassRecord(id))
        {
            abstractCount += record->isAbstract;
            EXPECT_EQ(record->classID, id);
            // The round trip from id to name and back also catches two classes that share a name,
            // since a name leads to just one id.
            EXPECT_EQ(Object::FindClassIDByName(record->name), id) << record->name;
            // Object alone has no factory. Abstract classes do have one, so a null factory can't
            // be used to tell whether a class is abstract.
            EXPECT_EQ(record->factory == nullptr, id == ClassIDs::Object) << id;
        }
    EXPECT_EQ(abstractCount, 21);

    EXPECT_EQ(Object::FindClassIDByName("Transform"), 4);
    // Lookup by name is case-sensitive, and -1 means not found.
    EXPECT_EQ(Object::FindClassIDByName("transform"), -1);
    EXPECT_EQ(Object::FindClassIDByName(""), -1);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::EllipsoidParticleEmitter), "EllipsoidParticleEmitter");
    // An id without a record yields an empty string, not null.
    EXPECT_STREQ(Object::GetClassNameByID(7), "");
    EXPECT_EQ(Object::FindClassRecord(ClassIDs::Object)->base, nullptr);

    struct Base {
        ClassID classID;
        ClassID superClassID;
    };
    // Object is its own superclass here (0 gives 0), although its record has a null base. Code
    // that climbs by superclass id must stop at 0 rather than wait for an invalid id.
    for (Base b : {Base{224, 4}, Base{9, 0}, Base{0, 0}, Base{18, 0}, Base{15, 88}, Base{185, 21}, Base{235, 229},
                   Base{160, 183}, Base{91, 93}})
        EXPECT_EQ(Object::GetSuperClassID(b.classID), b.superClassID) << b.classID;
}

TEST_F(ClassListTest, TheDerivationMatrixFollowsTheBaseChains)
{
    EXPECT_TRUE(Object::IsDerivedFrom(224, 4));
    // 224 derives from 4, and 4 from 2, so this needs the whole chain and not just the direct
    // base.
    EXPECT_TRUE(Object::IsDerivedFrom(224, 2));
    EXPECT_FALSE(Object::IsDerivedFrom(4, 224));
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::SliderJoint2D, ClassIDs::Behaviour));
    EXPECT_FALSE(Object::IsDerivedFrom(ClassIDs::SliderJoint2D, ClassIDs::Joint));
    // Ids outside the range, on either side of the question, answer false.
    EXPECT_FALSE(Object::IsDerivedFrom(-1, 0));
    EXPECT_FALSE(Object::IsDerivedFrom(0, kClassIDCount));

    for (ClassID c = 0; c < kClassIDCount; ++c)
    {
        const bool recorded = Object::FindClassRecord(c) != nullptr;
        EXPECT_EQ(ClassExists(c), recorded) << c;
        if (recorded)
        {
            EXPECT_TRUE(Object::IsDerivedFrom(c, c)) << c;
            EXPECT_TRUE(Object::IsDerivedFrom(c, 0)) << c;
            continue;
        }
        // An id without a record is related to nothing, not even itself, as other also takes the
        // value of c.
        for (ClassID other = 0; other < kClassIDCount; ++other)
            ASSERT_FALSE(Object::IsDerivedFrom(c, other) || Object::IsDerivedFrom(other, c)) << c << " " << other;
    }
}

TEST_F(ClassListTest, CollectingDerivedClassesGivesAscendingIds)
{
    // The base itself belongs to the result, but 56 is abstract and appears only when abstract
    // classes are asked for too.
    EXPECT_EQ(Collect(56, true), (std::vector<ClassID>{64, 65, 135, 136, 140, 143, 146, 154}));
    EXPECT_EQ(Collect(56, false), (std::vector<ClassID>{56, 64, 65, 135, 136, 140, 143, 146, 154}));
    EXPECT_EQ(Collect(ClassIDs::AnchoredJoint2D, true), (std::vector<ClassID>{231, 232, 233, 234, 235}));
    EXPECT_EQ(Collect(7, false), std::vector<ClassID>{});
}

TEST_F(ClassListTest, EveryConcreteClassCreatesAnInstanceOfItsOwnClass)
{
    // Every recorded class derives from Object, so collecting from it with abstract classes
    // included visits the whole list.
    for (ClassID id : Collect(ClassIDs::Object, false))
    {
        const ClassRecord* record = Object::FindClassRecord(id);
        Object* object = Object::CreateByClassID(id, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        // Abstract classes and Object must give null instead of an instance, and there is nothing
        // to destroy for them.
        if (record->isAbstract || record->factory == nullptr)
        {
            EXPECT_EQ(object, nullptr) << id;
            continue;
        }
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->GetClassID(), id);
        // The walks read the traits through the cached class id: each object
        // must get those of its own record.
        EXPECT_EQ(object->GetClassCallbackTraits(), Object::ClassCallbackTraits(id)) << id;
        // Creation in Register mode must make the object findable by its instance id.
        EXPECT_EQ(Object::FindInstanceID(object->GetInstanceID()), object);
        EXPECT_EQ(object->GetMemoryLabel(), MemoryLabel::BaseObject);
        DestroyObjectAndFree(object);
    }
}

TEST_F(ClassTablesTest, EachListRegistersTheCallbacksOfItsClasses)
{
    struct List {
        const char* name;
        void (*registerList)();
        int count;
    };
    const List lists[] = {
        {"physics", RegisterPhysicsModuleClasses, 23},     {"2D physics", RegisterPhysics2DModuleClasses, 16},
        {"audio", RegisterAudioModuleClasses, 14},         {"animation", RegisterAnimationModuleClasses, 8},
        {"navigation", RegisterNavigationModuleClasses, 6}, {"canvas", RegisterCanvasModuleClasses, 4},
        {"terrain", RegisterTerrainModuleClasses, 2},
    };
    int modules = 0;
    for (const List& list : lists)
    {
        // Earlier lists stay registered, so each list is measured by the growth it causes. The
        // seven add up to 23 + 16 + 14 + 8 + 6 + 4 + 2 = 73.
        const int before = CountCallbackEntries();
        list.registerList();
        EXPECT_EQ(CountCallbackEntries() - before, list.count) << list.name;
        modules += list.count;
    }
    EXPECT_EQ(modules, 73);
}

TEST_F(ClassTablesTest, TheWholeClassListRegistersEachClassOnce)
{
    LogCapture log;
    RegisterClassList();
    EXPECT_EQ(CountCallbackEntries(), 157) << "84 core classes and 73 of the modules; Object has no entry";
    EXPECT_EQ(GetClassRegisterCallback(ClassIDs::Object), nullptr);
    // Registering an id twice logs a message, so an empty log shows that no class appears in two
    // lists.
    EXPECT_TRUE(LogCapture::Entries().empty());
    RegisterAllClasses();
    // One more than the callbacks: Object's record comes in as the base of the others.
    EXPECT_EQ(CountRecordedClasses(), 158);
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST_F(ClassTablesTest, DeclaringAClassDeclaresItsBasesFirstAndOnlyOnce)
{
    RegisterClassList();
    // Records the chain Transform, Component, EditorExtension and Object, hence four records from
    // one call.
    GetClassRegisterCallback(ClassIDs::Transform)();
    EXPECT_EQ(CountRecordedClasses(), 4);
    const ClassRecord* component = Object::FindClassRecord(ClassIDs::Component);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(Object::FindClassRecord(ClassIDs::Transform)->base, component);
    EXPECT_EQ(component->base, Object::FindClassRecord(ClassIDs::EditorExtension));
    EXPECT_EQ(component->base->base, Object::FindClassRecord(ClassIDs::Object));

    GetClassRegisterCallback(ClassIDs::Component)();
    EXPECT_EQ(CountRecordedClasses(), 4);
    EXPECT_EQ(Object::FindClassRecord(ClassIDs::Component), component);

    // The id is taken, so the call changes nothing: the old name stays and the new one can't be
    // found.
    Object::AddClassRecord(ClassIDs::Component, ClassIDs::Object, "Other", 8, nullptr, true);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::Component), "Component");
    EXPECT_EQ(Object::FindClassIDByName("Other"), -1);

    // Not in the matrix until it is built.
    EXPECT_FALSE(Object::IsDerivedFrom(ClassIDs::Transform, ClassIDs::Component));
}

TEST_F(ClassTablesTest, CallbackTraitsBelongToTheRecordThatIsKept)
{
    constexpr uint8_t kTraits = 0x5;
    Object::AddClassRecord(ClassIDs::Object, kNoClassID, "Object", sizeof(Object), nullptr, true);
    // For a repeated id the first record wins, traits included. 200 keeps its traits although the
    // second call passes 0, and 203 stays at 0 although the second call passes some.
    Object::AddClassRecord(200, ClassIDs::Object, "First", 8, nullptr, true, kTraits);
    Object::AddClassRecord(200, ClassIDs::Object, "Second", 8, nullptr, true, 0);
    Object::AddClassRecord(201, ClassIDs::Object, "Plain", 8, nullptr, true);
    Object::AddClassRecord(203, ClassIDs::Object, "Late", 8, nullptr, true, 0);
    Object::AddClassRecord(203, ClassIDs::Object, "Later", 8, nullptr, true, kTraits);
    Object::AddClassRecord(5000, ClassIDs::Object, "Outside", 8, nullptr, true, kTraits);
    struct Case {
        ClassID classID;
        uint8_t traits;
    };
    for (Case c : {Case{200, kTraits}, Case{201, 0}, Case{202, 0}, Case{203, 0}, Case{5000, 0}, Case{-1, 0},
                   Case{kClassIDCount, 0}})
        EXPECT_EQ(Object::ClassCallbackTraits(c.classID), c.traits) << c.classID;
    // The record for 5000 holds its traits, yet the lookup by id above answers 0 for it.
    EXPECT_EQ(Object::FindClassRecord(5000)->callbackTraits, kTraits);

    // A later set-up records its own classes under the same ids.
    RunRuntimeCleanupCallbacks();
    StartObjectRuntime(false);
    EXPECT_EQ(Object::ClassCallbackTraits(200), 0);
}

TEST_F(ClassTablesTest, ClassCallbacksRunInClassIdOrderAndALaterRegistrationWins)
{
    struct Recorder {
        static void Init5() { g_Calls.push_back("init 5"); }
        static void Init5Again() { g_Calls.push_back("init 5 again"); }
        static void Init2() { g_Calls.push_back("init 2"); }
        static void Gfx9() { g_Calls.push_back("graphics 9"); }
        static void Clean9() { g_Calls.push_back("cleanup 9"); }
        static void Clean2() { g_Calls.push_back("cleanup 2"); }
    };
    LogCapture log;
    // The last three arguments are the init, graphics init and clean-up callbacks; null leaves a
    // stage empty. Ids are set in the order 5, 9, 2 so that a run in id order differs from a run
    // in registration order.
    SetClassCallbacks(5, nullptr, Recorder::Init5, nullptr, nullptr);
    SetClassCallbacks(9, nullptr, nullptr, Recorder::Gfx9, Recorder::Clean9);
    SetClassCallbacks(2, nullptr, Recorder::Init2, nullptr, Recorder::Clean2);
    EXPECT_TRUE(LogCapture::Entries().empty());
    // The repeated id is reported, but the new callback still replaces the old one.
    SetClassCallbacks(5, nullptr, Recorder::Init5Again, nullptr, nullptr);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "ClassID: 5 is already registered. ClassID's have to be unique");

    CallClassInitCallbacks();
    CallClassGraphicsInitCallbacks();
    CallClassCleanupCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init 2", "init 5 again", "graphics 9", "cleanup 2", "cleanup 9"}));

    g_Calls.clear();
    CallClassInitCallbacks();
    EXPECT_TRUE(g_Calls.empty()) << "the clean-up run frees the table";
}
