#pragma once
// SavedContext: a held reference on one VM (its thread object), taken and dropped on that VM.
//
// A reference on a value is counted in the reference table of the VM it is taken on, so a reference
// on another VM's thread must be taken and dropped with that VM current, not with whichever VM the
// binding layer treats as current at the time. Setting a SavedContext from a VM or from a handle on
// a thread, and destroying it, make that VM current for the moment and restore the previous current
// VM afterwards. It reads back as the VM handle. Destroy it before its VM is closed.
//
//   SavedContext other = otherVm;       // references otherVm on otherVm; the current VM stays current
//   HSQUIRRELVM vm = other;             // otherVm
//
// The game itself keeps no such references.

#include "script/binding/squirrel_object.h"

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

class SavedContext {
public:
    SavedContext() = default;
    SavedContext(HSQUIRRELVM vm) { *this = vm; }  // NOLINT: converts like the VM handle it holds
    SavedContext(const SavedContext& other) { *this = other.GetVM(); }
    ~SavedContext() { Drop(); }

    SavedContext& operator=(HSQUIRRELVM vm);
    // A handle on a thread object; anything else leaves the context empty.
    SavedContext& operator=(const SquirrelObject& thread);
    SavedContext& operator=(const SavedContext& other) { return *this = other.GetVM(); }

    HSQUIRRELVM GetVM() const { return thread_.Type() == OT_THREAD ? thread_.GetObjectHandle()._unVal.pThread : nullptr; }
    operator HSQUIRRELVM() const { return GetVM(); }  // NOLINT: reads back as the VM handle

private:
    // Drops the reference on its own VM.
    void Drop();

    SquirrelObject thread_;
};

}  // namespace Tavimora::SquirrelBind
