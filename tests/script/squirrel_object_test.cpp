// The value handle: references, slot reads and writes, arrays and iteration, all on the real VM.

#include "script_vm.h"

#include <gmock/gmock.h>

#include <map>
#include <string>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Each test gets values from a short script or from SquirrelContext, works on them through
// SquirrelObject, and compares the result with what the VM holds. Handles own references, so
// several tests drop one handle or the whole VM and look at what remains. Where reads or iteration
// use the VM stack, its top is compared before and after, since a leftover value would shift
// everything pushed later.
class SquirrelObjectTest : public ScriptVm {
protected:
    SquirrelObject Global(const char* name) { return SquirrelContext::GetRootTable().Slot(name); }
};

TEST_F(SquirrelObjectTest, TypedSlotReadsConvertLikeTheVm)
{
    SquirrelObject table = Run("return { whole = 3, real = 2.9, one = 1, yes = true, text = \"t\", big = 4294967301 };");
    const SQInteger top = sq_gettop(vm);
    // Reading a float as an integer cuts off the fraction: 2.9 gives 2.
    EXPECT_EQ(table.SlotInteger("real"), 2);
    EXPECT_FLOAT_EQ(table.SlotFloat("whole"), 3.0f);
    // The integer 1 is not taken for true; the slot has to hold a bool.
    EXPECT_FALSE(table.SlotBool("one"));
    EXPECT_TRUE(table.SlotBool("yes"));
    EXPECT_STREQ(table.SlotText("text"), "t");
    EXPECT_EQ(table.SlotText("whole"), nullptr);
    // 4294967301 is 2^32 + 5, and the read keeps the low 32 bits, which are 5.
    EXPECT_EQ(table.SlotInteger("big"), 5);
    EXPECT_TRUE(table.Slot("missing").IsNull());
    // A missing slot reads as 0, the same as a stored 0, so HasSlot is needed to tell them apart.
    EXPECT_EQ(table.SlotInteger("missing"), 0);
    EXPECT_FALSE(table.HasSlot("missing"));
    EXPECT_TRUE(table.HasSlot("whole"));
    EXPECT_EQ(sq_gettop(vm), top);
}

TEST_F(SquirrelObjectTest, SlotWritesAreRawAndReportRefusal)
{
    SquirrelObject table = SquirrelContext::CreateTable();
    EXPECT_TRUE(table.SetSlot("i", 4));
    EXPECT_TRUE(table.SetSlot("f", 1.5f));
    EXPECT_TRUE(table.SetSlot("s", "text"));
    EXPECT_TRUE(table.SetSlot("b", true));
    EXPECT_TRUE(table.SetSlot(SQInteger{7}, "seven"));
    EXPECT_TRUE(table.SetSlotPointer("p", &table));
    // Six different keys were written: i, f, s, b, the integer 7 and p.
    EXPECT_EQ(table.Size(), 6);
    EXPECT_STREQ(table.SlotText(SQInteger{7}), "seven");
    EXPECT_EQ(table.SlotPointer("p"), &table);

    Run("class Point { x = 0; } point <- Point();");
    SquirrelObject point = Global("point");
    EXPECT_TRUE(point.SetSlot("x", 3));
    EXPECT_FALSE(point.SetSlot("y", 3)) << "an instance only changes existing members";
    EXPECT_EQ(Run("return point.x;").AsInteger(), 3);
}

TEST_F(SquirrelObjectTest, ReferencesKeepValuesAlive)
{
    SquirrelObject table = Run("return { value = 1 };");
    SquirrelObject copy = table;
    table = table;  // assigning a handle to itself keeps the value
    // Clearing drops this handle's reference alone; copy still holds the table, so it survives the
    // collection below.
    table.Clear();
    sq_collectgarbage(vm);
    EXPECT_EQ(copy.SlotInteger("value"), 1);
    EXPECT_TRUE(table.IsNull());
    EXPECT_TRUE(copy.IsSameValue(SquirrelObject(copy)));
    SquirrelObject other = Run("return { value = 1 };");
    // Sameness goes by identity: two tables with equal contents are still different values.
    EXPECT_FALSE(copy.IsSameValue(other));
    SquirrelObject number;
    number = SQInteger{5};
    EXPECT_TRUE(number.IsNumber());
    EXPECT_EQ(number.Size(), 0);
    EXPECT_TRUE(number.Equals(Run("return 5;")));
}

TEST_F(SquirrelObjectTest, HandleOutlivingTheVmReportsOnce)
{
    // Allocated with new so that the destructors can be run by hand after the VM has closed.
    auto* kept = new SquirrelObject(SquirrelContext::CreateTable());
    auto* empty = new SquirrelObject();
    CloseVm();
    CaptureStdout();
    delete kept;
    // An empty handle holds no reference, so it adds nothing to the output and the message appears
    // once.
    delete empty;
    EXPECT_EQ(GetCapturedStdout(), "SquirrelObject::~SquirrelObject - Cannot release\n");
}

TEST_F(SquirrelObjectTest, ArraysAndIteration)
{
    SquirrelObject array = SquirrelContext::CreateArray(0);
    for (int i = 1; i <= 3; ++i) {
        SquirrelObject value;
        value = SQInteger{i};
        EXPECT_TRUE(array.Append(value));
    }
    // The array goes from 1, 2, 3 to 3, 2, 1; PopBack then takes the 1, and Extend adds two nulls,
    // giving 3, 2, null, null.
    EXPECT_TRUE(array.Reverse());
    EXPECT_EQ(array.SlotInteger(SQInteger{0}), 3);
    EXPECT_EQ(array.PopBack(true).AsInteger(), 1);
    EXPECT_TRUE(array.Extend(2));
    EXPECT_EQ(array.Size(), 4);
    EXPECT_TRUE(array.Slot(SQInteger{3}).IsNull());
    EXPECT_FALSE(SquirrelContext::CreateTable().Append(array));

    SquirrelObject table = Run("return { a = 1, b = 2, c = 3 };");
    const SQInteger top = sq_gettop(vm);
    // A sorted map, because a table promises no order for its pairs.
    std::map<std::string, int> seen;
    ASSERT_TRUE(table.StartIteration());
    SquirrelObject key;
    SquirrelObject value;
    while (table.NextPair(key, value)) seen[key.AsText()] = value.AsInteger();
    // Ends what StartIteration began; the stack top is compared after this call.
    table.StopIteration();
    EXPECT_EQ(sq_gettop(vm), top);
    EXPECT_EQ(seen, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}}));
    // Whether value still holds the last number or was cleared, it is nothing that can be
    // iterated.
    EXPECT_FALSE(value.StartIteration());
}

TEST_F(SquirrelObjectTest, ClassesInstancesAndDelegates)
{
    Run("class Base {} class Derived extends Base { </ note = \"x\" /> member = 1; } thing <- Derived();");
    SquirrelObject derived = Global("Derived");
    EXPECT_TRUE(derived.BaseClass().IsSameValue(Global("Base")));
    EXPECT_TRUE(Global("Base").BaseClass().IsNull());
    EXPECT_STREQ(derived.Attributes("member").SlotText("note"), "x");
    SquirrelObject thing = Global("thing");
    // An instance of a pure script class starts without a native pointer.
    EXPECT_EQ(thing.InstancePointer(), nullptr);
    int marker = 0;
    EXPECT_TRUE(thing.SetInstancePointer(&marker));
    EXPECT_EQ(thing.InstancePointer(), &marker);
    EXPECT_EQ(thing.InstancePointer(&marker), nullptr) << "no class in the hierarchy carries that tag";
    // marker ends with this function while the instance lives on until TearDown, so the pointer is
    // taken out first.
    EXPECT_TRUE(thing.SetInstancePointer(nullptr));

    SquirrelObject table = SquirrelContext::CreateTable();
    SquirrelObject parent = Run("return { inherited = 8 };");
    EXPECT_TRUE(table.SetDelegateTable(parent));
    EXPECT_TRUE(table.DelegateTable().IsSameValue(parent));
    // The table has no such slot itself; the read finds it through the delegate.
    EXPECT_EQ(table.SlotInteger("inherited"), 8);
    EXPECT_FALSE(table.SetDelegateTable(SquirrelContext::CreateArray(1)));
    SquirrelObject copy = table.ShallowCopy();
    EXPECT_FALSE(copy.IsSameValue(table));
    // An instance is not copied; the result is a null handle.
    EXPECT_TRUE(thing.ShallowCopy().IsNull());
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
