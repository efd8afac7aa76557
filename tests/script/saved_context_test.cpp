// A saved context holds a reference on another VM's thread, taken and dropped on that VM while the current VM
// stays current.

#include "script/binding/saved_context.h"
#include "script_vm.h"

namespace Tavimora::SquirrelBind::Testing {
namespace {

class SavedContextTest : public ScriptVm {
protected:
    void SetUp() override
    {
        ScriptVm::SetUp();
        other_ = sq_open(64);
        ASSERT_NE(other_, nullptr);
        sq_resetobject(&otherThread_);
        otherThread_._type = OT_THREAD;
        otherThread_._unVal.pThread = other_;
    }
    void TearDown() override
    {
        sq_close(other_);
        ScriptVm::TearDown();
    }

    // The references held on the other VM's thread in its own reference table (the count a reference taken on the
    // wrong VM would miss). Asking another VM would make it hold the thread.
    SQUnsignedInteger References() { return sq_getrefcount(other_, &otherThread_); }

    HSQUIRRELVM other_ = nullptr;
    HSQOBJECT otherThread_;
};

TEST_F(SavedContextTest, TheReferenceIsTakenAndDroppedOnItsOwnVm)
{
    {
        SavedContext saved = other_;
        EXPECT_EQ(SquirrelContext::GetVM(), vm) << "the current VM is current again";
        EXPECT_EQ(static_cast<HSQUIRRELVM>(saved), other_);
        EXPECT_EQ(References(), 1u);

        SavedContext copy = saved;
        EXPECT_EQ(References(), 2u);
        copy = vm;  // the old reference goes back to its own VM, the new one is taken on the current VM
        EXPECT_EQ(References(), 1u);
        EXPECT_EQ(copy.GetVM(), vm);

        SquirrelObject handle;
        handle = vm;
        saved = handle;  // from a handle on a thread
        EXPECT_EQ(saved.GetVM(), vm);
        EXPECT_EQ(References(), 0u);
        saved = other_;
        EXPECT_EQ(References(), 1u);
    }
    EXPECT_EQ(References(), 0u);
    EXPECT_EQ(SquirrelContext::GetVM(), vm);
    EXPECT_EQ(SavedContext().GetVM(), nullptr);
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
