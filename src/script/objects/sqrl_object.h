// The base every script-bound object shares, and the rules all of them follow.
//
// A bound class derives from SqrlObject first and from its task-object part second:
//
//     class Sprite : public SqrlObject, public CTaskObject { ... };      // drawn, updated, may be busy
//     class TavimoraSys : public SqrlObject, public CTaskSysObject { ... };  // no child of any task
//
// Construction. Scripts create objects by name only (`Sprite("bg")`). The class's script constructor is
// `static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<Sprite>(name, vm); }`,
// registered as "constructor" (see script/api/script_api.cpp). ConstructBound builds the object with the
// application and the name: SqrlObject takes the script host's VM, the task-object part makes the top task
// (normally "ADV") the owning task and a CTaskObject adds itself to that task's children at priority 0. The
// object is then handed to the script instance, which owns it.
//
// Release. When the VM releases the instance (its last reference, a collected cycle, or the host's Reset
// closing the VM) the release hook deletes the object through its virtual destructor: the class's own
// destructor releases what it holds, the task-object part detaches it from its owning task, then
// SqrlObject's destructor runs. The owning task never holds a reference.
//
// Locked methods. A script method that its class marks as locked opens with `LockedCall call(*this);`:
// the object's lock is held for the whole body (every return path leaves it) and the call time is set to
// the application clock. Plain methods do neither. Time-based waits and tweens measure from GetCallTime().
//
// Busy protocol. A CTaskObject reports IsBusy() nonzero while the script must stay suspended (an armed
// wait, a tween started with its wait flag, a playing movie...). The adventure task asks every child in
// priority order each frame and wakes the script only when none is busy; the object tests again in every
// poll whatever ends its wait. A wait is armed by the method and the script then yields with `suspend()`.
#pragma once

#include <squirrel.h>

#include <string>

#include "app/app.h"
#include "app/object.h"
#include "script/binding/script_class.h"

namespace Tavimora::SquirrelBind {

class SqrlObject {
public:
    SqrlObject() = default;
    explicit SqrlObject(HSQUIRRELVM vm) : vm_(vm) {}
    SqrlObject(const SqrlObject&) = default;
    SqrlObject& operator=(const SqrlObject&) = default;
    virtual ~SqrlObject() { vm_ = nullptr; }

    // The VM the object was made in; null for a default-constructed object.
    HSQUIRRELVM GetVM() const { return vm_; }
    // Application ms of the last locked call; 0 until the first.
    unsigned GetCallTime() const { return callTime_; }
    void SetCallTime(unsigned time) { callTime_ = time; }

private:
    HSQUIRRELVM vm_ = nullptr;
    unsigned callTime_ = 0;
};

// The VM of the application's script host (null without one).
HSQUIRRELVM GetHostVM(CApp* app);

// The body of a locked script method: holds the object's lock and stamps the call time.
class LockedCall {
public:
    template <typename Bound>
    explicit LockedCall(Bound& object) : lock_(object.GetLock()) {
        object.SetCallTime(object.GetTime());
    }

private:
    Korvo::CAutoLock lock_;
};

// The script constructor of a bound class: makes T(app, name) and gives it to the new script instance.
// T's constructor takes (CApp*, const std::string&) and passes GetHostVM(app) to SqrlObject.
template <typename T>
int ConstructBound(const char* name, HSQUIRRELVM vm) {
    return static_cast<int>(AttachNativeObject<T>(vm, new T(GetApp(), name != nullptr ? name : "")));
}

}  // namespace Tavimora::SquirrelBind
