#pragma once
// Script classes: native classes declared to the VM as classes in the root table.
//
// A class carries the type tag SqPlus::ClassType<T>::Tag(), an object table "__ot" and a class
// array "__ca" (the bound classes of its hierarchy, bases first). Each instance gets its own "__ot"
// table mapping the tag of every bound class of its hierarchy (as an integer key) to the native
// object, so that a script class deriving from a bound class still reaches the native object.
// The instance owns its native object: its release hook destroys it exactly once, when the VM
// frees the instance (reference count, garbage collection of a cycle, or VM close). A VM that cannot
// be closed any more hands the objects its instances still own back to ReleaseOwnedObjects, which
// releases each of them once and detaches it from its instance.
//
// Typical use by the script host, once per VM:
//   ScriptClassDef<Model>("Model")
//       .StaticMethod(&Model::Construct, "constructor")   // int(const char*, HSQUIRRELVM)
//       .Method(&Model::SetPosition, "SetPosition");
// where Model::Construct creates the object and returns AttachNativeObject<Model>(vm, object).

#include "script/binding/class_type.h"
#include "script/binding/registration.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_object.h"

#include <squirrel.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

namespace Tavimora::SquirrelBind {

inline constexpr const SQChar* kNotANewInstance = "constructor called on something that is not a new instance of its class";

// Creates the class in the root table with the tag, derived from the named root-table class when a
// base name is given. The handle takes the class; false when the base is missing or the VM refuses.
bool NewRootClass(HSQUIRRELVM vm, SquirrelObject& classObject, SQUserPointer typeTag, const SQChar* name,
                  const SQChar* baseName);
// Gives the class its "__ot" table (unless inherited) and appends it to its "__ca" array.
void PrepareClassTables(SquirrelObject classObject);
// A class whose "constructor" is the given native; no object table or class array.
SquirrelObject CreateScriptClassWithConstructor(HSQUIRRELVM vm, const SQChar* name, SQUserPointer typeTag,
                                                SQFUNCTION constructor);
// Instantiates the named root-table class, running its constructor with no arguments; on success
// the new instance is left on top of the stack.
bool ConstructByClassName(HSQUIRRELVM vm, const SQChar* className);

// Pushes a new instance of the named root-table class that points at an existing native object,
// without running its constructor; the release hook (none: the instance does not own the object)
// runs when the VM frees the instance. False, with the stack as it was, when the class is missing.
bool WrapNativeObject(HSQUIRRELVM vm, const SQChar* className, SQUserPointer object, SQRELEASEHOOK releaseHook = nullptr);
// The same for an object that lives inside another script instance (a bound member), with that owner at
// `owner` on the stack: the new instance's object table also holds the owner (under "__owner"), so the owner
// and the object in it live at least as long as the new instance does. False, with the stack as it was,
// when the class is missing or keeps no object table to hold the owner in.
bool WrapMemberObject(HSQUIRRELVM vm, const SQChar* className, SQUserPointer object, SQInteger owner);

// True when position 1 is an instance of a class carrying the tag (or deriving from one) that does
// not hold a native object yet.
bool IsNewInstance(HSQUIRRELVM vm, SQUserPointer typeTag);
// Builds the "__ot" table of the instance at position 1 for a native object of the given tag.
void FillObjectTable(HSQUIRRELVM vm, SQUserPointer typeTag, SQUserPointer object);

// Gives the native object to the instance at `instance`, which then owns it: `releaseHook` runs once,
// when the VM frees the instance or when ReleaseOwnedObjects hands the object back.
void OwnByInstance(HSQUIRRELVM vm, SQInteger instance, SQUserPointer object, SQRELEASEHOOK releaseHook);
// Releases every native object that an instance of `vm` still owns (through OwnByInstance), for a VM
// that is left open instead of closed: the instances keep no object and no hook, so nothing releases
// an object twice, and the objects do not wait for a close that never comes. The count released.
std::size_t ReleaseOwnedObjects(HSQUIRRELVM vm);

// The release hook of bound instances: destroys the native object.
template <typename T>
SQInteger ReleaseNativeObject(SQUserPointer pointer, SQInteger /*size*/)
{
    delete static_cast<T*>(pointer);
    return 0;
}

template <typename T>
void FillObjectTable(HSQUIRRELVM vm, T* object)
{
    FillObjectTable(vm, SqPlus::ClassType<T>::Tag(), object);
}

// Hands the native object to the script instance at position 1, which then owns it; returns 1.
// Refused (the object is given to the release hook at once, and SquirrelError is thrown) when
// position 1 is not a new instance of T's class: the class itself, another table, or an instance
// that already holds a native object would otherwise leave an object nobody owns. Call it from a
// constructor the dispatcher runs (registered with StaticMethod), which reports the error to the
// script; a hand-written SQFUNCTION must catch it itself.
template <typename T>
SQInteger AttachNativeObject(HSQUIRRELVM vm, T* object, SQRELEASEHOOK releaseHook = &ReleaseNativeObject<T>)
{
    if (!IsNewInstance(vm, SqPlus::ClassType<T>::Tag())) {
        if (releaseHook != nullptr && object != nullptr) releaseHook(object, 0);
        throw SquirrelError(kNotANewInstance);
    }
    FillObjectTable(vm, object);
    OwnByInstance(vm, 1, object, releaseHook);
    return 1;
}

template <typename T>
SQInteger DefaultConstructor(HSQUIRRELVM vm) noexcept
{
    return detail::Guarded(vm, [vm]() -> SQInteger {
        if constexpr (std::is_default_constructible_v<T>) {
            if (!IsNewInstance(vm, SqPlus::ClassType<T>::Tag())) return sq_throwerror(vm, kNotANewInstance);
            return AttachNativeObject<T>(vm, new T());
        } else {
            return sq_throwerror(vm, "this class has no default constructor");
        }
    });
}

template <typename T>
SquirrelObject CreateScriptClass(HSQUIRRELVM vm, const SQChar* name, const SQChar* baseName = nullptr)
{
    const SQInteger top = sq_gettop(vm);
    SquirrelObject classObject;
    if (NewRootClass(vm, classObject, SqPlus::ClassType<T>::Tag(), name, baseName)) {
        CreateFunction(classObject, &DefaultConstructor<T>, "constructor");
        PrepareClassTables(classObject);
    }
    sq_settop(vm, top);
    return classObject;
}

// The native side of one script class while it is being registered.
template <typename T>
class ScriptClassDef {
public:
    explicit ScriptClassDef(const SQChar* name, const SQChar* baseName = nullptr)
        : vm_(SquirrelContext::GetVM()), name_(name != nullptr ? name : "")
    {
        if (vm_ == nullptr) throw SquirrelError("no script VM is open");
        if (baseName != nullptr) baseName_ = baseName;
        class_ = CreateScriptClass<T>(vm_, name_.c_str(), baseName != nullptr ? baseName_.c_str() : nullptr);
        if (class_.IsNull()) std::fprintf(stderr, "script class %s could not be created\n", name_.c_str());
    }

    template <typename Func>
    ScriptClassDef& Method(Func method, const SQChar* name)
    {
        if (Usable(name)) RegisterMethod<T>(vm_, class_, method, name);
        return *this;
    }

    template <typename Func>
    ScriptClassDef& StaticMethod(Func function, const SQChar* name)
    {
        if (Usable(name)) RegisterStaticMethod(vm_, class_, function, name);
        return *this;
    }

    const SquirrelObject& GetClass() const { return class_; }
    bool IsCreated() const { return !class_.IsNull(); }

private:
    bool Usable(const SQChar* name) const
    {
        if (!class_.IsNull()) return true;
        std::fprintf(stderr, "%s.%s not registered: the class was not created\n", name_.c_str(), name);
        return false;
    }

    HSQUIRRELVM vm_;
    std::string name_;
    std::string baseName_;
    SquirrelObject class_;
};

}  // namespace Tavimora::SquirrelBind
