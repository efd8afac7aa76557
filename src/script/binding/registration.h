#pragma once
// Registration: puts native functions and methods into the VM as dispatching closures.
//
//   RegisterGlobalFunction(&Function, "Name");                 root table
//   RegisterStaticMethod(vm, classHandle, &Function, "Name");  plain function in a class
//   RegisterMethod<Callee>(vm, classHandle, &Callee::Method, "Name");
//
// Each closure gets the dispatcher of exactly its signature (see call_dispatch.h), one free
// variable holding a byte copy of the pointer, no VM parameter check and no debug name. A name that
// already exists in the table or class is replaced. Every registration leaves the stack as it
// found it. ScriptClassDef<T> (script_class.h) offers Method and StaticMethod on top of these.

#include "script/binding/call_dispatch.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_object.h"

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

// With the target table or class on top of the stack.
template <typename Func>
void RegisterFunctionIn(HSQUIRRELVM vm, Func function, const SQChar* name)
{
    sq_pushstring(vm, name, -1);
    PushFunctionClosure(vm, function, 0);
    sq_newslot(vm, -3, SQFalse);
}

template <typename Func>
void RegisterGlobalFunction(HSQUIRRELVM vm, Func function, const SQChar* name)
{
    sq_pushroottable(vm);
    RegisterFunctionIn(vm, function, name);
    sq_poptop(vm);
}

template <typename Func>
void RegisterGlobalFunction(Func function, const SQChar* name)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) throw SquirrelError("no script VM is open");
    RegisterGlobalFunction(vm, function, name);
}

template <typename Func>
void RegisterStaticMethod(HSQUIRRELVM vm, const SquirrelObject& classObject, Func function, const SQChar* name)
{
    sq_pushobject(vm, classObject.GetObjectHandle());
    RegisterFunctionIn(vm, function, name);
    sq_poptop(vm);
}

// Callee is the bound class whose instances the method is called on; the member function may be
// declared by one of its bases.
template <typename Callee, typename Func>
void RegisterMethod(HSQUIRRELVM vm, const SquirrelObject& classObject, Func method, const SQChar* name)
{
    sq_pushobject(vm, classObject.GetObjectHandle());
    sq_pushstring(vm, name, -1);
    PushMethodClosure<Callee>(vm, method, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
}

}  // namespace Tavimora::SquirrelBind
