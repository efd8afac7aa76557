#pragma once
// The script binding layer between the Squirrel 3.1 VM and the game's classes.
//
// Include this header for the whole layer, or the single headers below for one concern:
//   squirrel_context.h  SquirrelContext: open/close the VM, compile, run, suspend and wake up
//   squirrel_error.h    SquirrelError: the layer's one exception (a copy of the VM's error text)
//   squirrel_object.h   SquirrelObject: a counted handle on one script value
//   class_type.h        SqPlus::ClassType<T>: one type tag per native type
//   native_stack.h      NativeStack: typed access to the stack of one native call
//   call_dispatch.h     FunctionCallDispatcher / MemberCallDispatcher: strict argument checks
//   registration.h      RegisterGlobalFunction, RegisterStaticMethod, RegisterMethod
//   script_class.h      ScriptClassDef<T>, AttachNativeObject<T>, ReleaseNativeObject<T>
//   bound_variable.h    BindGlobalVariable, BindGlobalInteger: native variables as script slots
//   function_decl.h     declaration tables of plain natives (namespaces, classes)
//   saved_context.h     SavedContext: a reference on a VM's thread, taken and dropped on that VM
//
// What keeps a hostile script from bringing the game down with it:
//   script_memory.h     ScriptMemory: every byte the VM holds, counted, and the budget
//   checked_library.h   the library functions that take sizes or texts, checked first
//   source_nesting.h    texts nested deeper than the compiler's stack allows are refused
//   division_guard.h    -2^63 / -1 completes (wrapping) instead of killing the process
//   script_stack.h      a stack for the VM as deep as the deepest data the budget allows
//
// How the script host drives it (one VM at a time, one thread):
//
//   SquirrelContext::Init();                                   // new VM: stack 1024, print, std libs
//   RegisterGlobalFunction(&IsContinueGame, "IsContinueGame");  // int()
//   ScriptClassDef<Model>("Model")
//       .StaticMethod(&Model::Construct, "constructor")         // int(const char*, HSQUIRRELVM)
//       .Method(&Model::SetPosition, "SetPosition");            // void(float, float, float)
//   BindGlobalInteger("CommunicationMode", 0);                 // the VM owns the integer
//
//   SquirrelObject script = SquirrelContext::CompileText(text, "console_buffer");  // throws
//   SquirrelContext::Run(script);              // returns at the end or at the first suspend
//   while (SquirrelContext::IsSuspended())     // once per frame, in the host's own rhythm
//       SquirrelContext::WakeUp();             // a SquirrelError here ends the script
//
//   // termination: drop every SquirrelObject of the host first, then
//   HSQUIRRELVM vm = SquirrelContext::GetVM();
//   sq_collectgarbage(vm);
//   SquirrelContext::Release();
//   sq_close(vm);                              // release hooks destroy the remaining objects
//
// A class constructor of the host's kind creates its native object and hands it over:
//   int Model::Construct(const char* name, HSQUIRRELVM vm)
//   {
//       return AttachNativeObject<Model>(vm, new Model(app, name));  // the instance owns it now
//   }
// AttachNativeObject refuses (destroys the object and throws, which the dispatcher reports to the
// script) when the constructor is called on anything but a new instance of the class.
//
// Every native the VM calls through this layer catches every C++ exception and reports it to the
// script as an error with a text of its own; SquirrelError thrown inside a bound native therefore
// becomes a script error the script may catch.
//
// Squirrel 3.1 differences the layer absorbs: script integers are 64-bit and are narrowed to the
// 32-bit int of native signatures; the print function is also the error function, so compile and
// runtime reports reach standard output; a suspended script is resumed with the five-argument
// wake-up; slots are created with sq_newslot; the stack top noted before a run is restored once the
// script has ended, failed, or ended after suspending.

#include "script/binding/bound_variable.h"
#include "script/binding/call_dispatch.h"
#include "script/binding/class_type.h"
#include "script/binding/function_decl.h"
#include "script/binding/native_stack.h"
#include "script/binding/registration.h"
#include "script/binding/saved_context.h"
#include "script/binding/script_class.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_error.h"
#include "script/binding/squirrel_object.h"
