// Declaration tables: namespaces and classes of plain natives with the VM's own parameter check.

#include "script/binding/function_decl.h"
#include "script_vm.h"

namespace Tavimora::SquirrelBind::Testing {
namespace {

SQInteger Sum(HSQUIRRELVM vm)
{
    SQInteger a = 0;
    SQInteger b = 0;
    // Index 1 holds `this`, so the script's own arguments start at 2.
    sq_getinteger(vm, 2, &a);
    sq_getinteger(vm, 3, &b);
    sq_pushinteger(vm, a + b);
    return 1;
}

SQInteger Describe(HSQUIRRELVM vm)
{
    sq_pushstring(vm, "described", -1);
    return 1;
}

// The count 3 includes `this`, which "." lets be of any type; the two "i" demand integers. The
// empty entry ends the table, which is handed over without a length.
const FunctionDecl kFunctions[] = {{"Sum", &Sum, 3, ".ii"}, {}};
const FunctionDecl kDelegateFunctions[] = {{"Describe", &Describe, 1, "."}, {}};
// The type in each row selects which of the three values after it counts.
const ConstantDecl kConstants[] = {
    {"Answer", OT_INTEGER, 42, 0.0f, nullptr},
    {"Ratio", OT_FLOAT, 0, 0.5f, nullptr},
    {"Title", OT_STRING, 0, 0.0f, "tool"},
    {},
};

class FunctionDeclTest : public ScriptVm {};

TEST_F(FunctionDeclTest, NamespaceHoldsFunctionsConstantsAndDelegate)
{
    const SQInteger top = sq_gettop(vm);
    ASSERT_TRUE(CreateDeclaredNamespace(vm, {"Tools", kFunctions, kConstants, kDelegateFunctions}));
    EXPECT_EQ(sq_gettop(vm), top);
    EXPECT_EQ(Run("return Tools.Sum(2, 3);").AsInteger(), 5);
    // Without the mask, sq_getinteger would cut 3.5 down to 3 and the call would quietly return 5.
    EXPECT_NE(Try("Tools.Sum(2, 3.5)"), "ok") << "the VM checks the declared mask";
    EXPECT_EQ(Run("return Tools.Answer;").AsInteger(), 42);
    EXPECT_FLOAT_EQ(Run("return Tools.Ratio;").AsFloat(), 0.5f);
    EXPECT_STREQ(Run("return Tools.Title;").AsText(), "tool");
    // Describe is absent from kFunctions, so the lookup gets to it through the delegate of Tools.
    EXPECT_STREQ(Run("return Tools.Describe();").AsText(), "described");
}

TEST_F(FunctionDeclTest, ClassIsTaggedWithItsDeclarationAndNeedsItsBase)
{
    // The class keeps the declaration's address as its type tag, compared below, so the
    // declarations are static.
    static const ClassDecl kBase{"Shape", nullptr, kFunctions};
    static const ClassDecl kDerived{"Circle", "Shape", nullptr};
    static const ClassDecl kOrphan{"Orphan", "NoSuchShape", nullptr};
    ASSERT_TRUE(CreateDeclaredClass(vm, kBase));
    ASSERT_TRUE(CreateDeclaredClass(vm, kDerived));
    // Taken after both successes, so it measures the failing call alone.
    const SQInteger top = sq_gettop(vm);
    EXPECT_FALSE(CreateDeclaredClass(vm, kOrphan));
    EXPECT_EQ(sq_gettop(vm), top);
    SQUserPointer tag = nullptr;
    ASSERT_TRUE(SquirrelContext::GetRootTable().Slot("Shape").TypeTag(&tag));
    EXPECT_EQ(tag, &kBase);
    // Circle declares no functions; Sum comes from Shape.
    EXPECT_EQ(Run("return Circle().Sum(1, 1);").AsInteger(), 2);
    EXPECT_FALSE(SquirrelContext::GetRootTable().HasSlot("Orphan"));
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
