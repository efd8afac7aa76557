/*
 * Both assignments end in the VM overload, which drops the old reference before taking the new
 * one, each step with the VM concerned switched in.
 */
#include "script/binding/saved_context.h"

#include "script/binding/squirrel_context.h"

namespace Tavimora::SquirrelBind {

SavedContext& SavedContext::operator=(HSQUIRRELVM vm)
{
    // Dropping first on self-assignment could free the thread before it is referenced again.
    if (vm == GetVM()) return *this;
    Drop();
    if (vm == nullptr) return *this;
    const HSQUIRRELVM previous = SquirrelContext::SwitchTemporarily(vm);
    thread_ = vm;
    SquirrelContext::RestoreCurrent(previous);
    return *this;
}

SavedContext& SavedContext::operator=(const SquirrelObject& thread)
{
    return *this = thread.Type() == OT_THREAD ? thread.GetObjectHandle()._unVal.pThread : nullptr;
}

void SavedContext::Drop()
{
    // Read before the clear, which empties the handle it comes from.
    const HSQUIRRELVM vm = GetVM();
    if (vm == nullptr) return;
    const HSQUIRRELVM previous = SquirrelContext::SwitchTemporarily(vm);
    thread_.Clear();
    SquirrelContext::RestoreCurrent(previous);
}

}  // namespace Tavimora::SquirrelBind
