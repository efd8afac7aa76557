#pragma once
// Native call dispatch: how a script call reaches a bound native function or method.
//
// Every bound closure carries one free variable, a user data holding a byte copy of the bound
// function pointer (or pointer to member function). Its native function is the dispatcher made
// for exactly that signature at compile time:
//   FunctionCallDispatcher<Func>::Invoke          global functions and class constructors
//   MemberCallDispatcher<Callee, Func>::Invoke    methods of the bound class Callee
// The dispatcher checks every argument strictly before anything is read or called:
//   int, float, const char*, const std::string&   exactly their own script type (no int for float)
//   bool                                          any value (null, false, 0 and 0.0 read false)
//   HSQUIRRELVM                                   stands for no argument; pops the function data
// The first argument that does not match fails the call with "Incorrect function argument";
// arguments beyond the last parameter are ignored. A method whose this does not lead to a native
// Callee (another class's instance, the class itself, a table) fails with "Invalid Instance Type".
// Results may be void (null), int, float or const char* (a null pointer arrives as null).
//
// Script integers are 64-bit; they are narrowed to the 32-bit int of the native signature (2^32 + 5
// arrives as 5) and int results are widened again.
//
// No C++ exception leaves a dispatcher: whatever the native throws is reported to the script as an
// error with its text, and the dispatcher returns a negative result.

#include "script/binding/class_type.h"
#include "script/binding/native_stack.h"
#include "script/binding/squirrel_error.h"

#include <squirrel.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Tavimora::SquirrelBind {

inline constexpr const SQChar* kIncorrectFunctionArgument = "Incorrect function argument";
inline constexpr const SQChar* kInvalidInstanceType = "Invalid Instance Type";
inline constexpr const SQChar* kReadFailed = "sq_get*() failed (type error)";

// --- per-type operations ------------------------------------------------------------------------

template <typename T>
struct ArgumentTraits;  // only the parameter types below can be bound

template <>
struct ArgumentTraits<int> {
    using Stored = int;
    static bool Matches(HSQUIRRELVM vm, SQInteger position) { return sq_gettype(vm, position) == OT_INTEGER; }
    static int Read(HSQUIRRELVM vm, SQInteger position)
    {
        SQInteger value = 0;
        if (SQ_FAILED(sq_getinteger(vm, position, &value))) throw SquirrelError(kReadFailed);
        return static_cast<int>(value);
    }
};

template <>
struct ArgumentTraits<float> {
    using Stored = float;
    static bool Matches(HSQUIRRELVM vm, SQInteger position) { return sq_gettype(vm, position) == OT_FLOAT; }
    static float Read(HSQUIRRELVM vm, SQInteger position)
    {
        SQFloat value = 0.0f;
        if (SQ_FAILED(sq_getfloat(vm, position, &value))) throw SquirrelError(kReadFailed);
        return value;
    }
};

template <>
struct ArgumentTraits<const SQChar*> {
    using Stored = const SQChar*;
    static bool Matches(HSQUIRRELVM vm, SQInteger position) { return sq_gettype(vm, position) == OT_STRING; }
    static const SQChar* Read(HSQUIRRELVM vm, SQInteger position)
    {
        const SQChar* value = nullptr;
        if (SQ_FAILED(sq_getstring(vm, position, &value))) throw SquirrelError(kReadFailed);
        return value;
    }
};

template <>
struct ArgumentTraits<const std::string&> {
    using Stored = std::string;
    static bool Matches(HSQUIRRELVM vm, SQInteger position) { return sq_gettype(vm, position) == OT_STRING; }
    static std::string Read(HSQUIRRELVM vm, SQInteger position) { return ArgumentTraits<const SQChar*>::Read(vm, position); }
};

template <>
struct ArgumentTraits<bool> {
    using Stored = bool;
    static bool Matches(HSQUIRRELVM, SQInteger) { return true; }
    static bool Read(HSQUIRRELVM vm, SQInteger position)
    {
        switch (sq_gettype(vm, position)) {
            case OT_NULL:
                return false;
            case OT_BOOL: {
                SQBool value = SQFalse;
                sq_getbool(vm, position, &value);
                return value != SQFalse;
            }
            case OT_INTEGER: {
                SQInteger value = 0;
                sq_getinteger(vm, position, &value);
                return value != 0;
            }
            case OT_FLOAT: {
                SQFloat value = 0.0f;
                sq_getfloat(vm, position, &value);
                return value != 0.0f;  // a NaN compares unequal, so it reads true
            }
            default:
                return true;
        }
    }
};

template <>
struct ArgumentTraits<HSQUIRRELVM> {
    using Stored = HSQUIRRELVM;
    static bool Matches(HSQUIRRELVM, SQInteger) { return true; }
    // Reads run from the last parameter to the first, so this removes the closure's function data
    // before anything else is read: the native then sees this and the script's arguments only.
    static HSQUIRRELVM Read(HSQUIRRELVM vm, SQInteger)
    {
        sq_poptop(vm);
        return vm;
    }
};

inline void PushResult(HSQUIRRELVM vm, int value) { sq_pushinteger(vm, static_cast<SQInteger>(value)); }
inline void PushResult(HSQUIRRELVM vm, float value) { sq_pushfloat(vm, value); }
inline void PushResult(HSQUIRRELVM vm, const SQChar* value)
{
    if (value != nullptr) sq_pushstring(vm, value, -1);
    else sq_pushnull(vm);
}

template <typename R>
inline constexpr bool kBindableResult =
    std::is_void_v<R> || std::is_same_v<R, int> || std::is_same_v<R, float> || std::is_same_v<R, const SQChar*>;

template <typename T>
bool ArgumentMatches(HSQUIRRELVM vm, SQInteger position)
{
    // Positions above the top hold stale values, never a script argument.
    return position <= sq_gettop(vm) && ArgumentTraits<T>::Matches(vm, position);
}

template <typename T>
typename ArgumentTraits<T>::Stored ReadArgument(HSQUIRRELVM vm, SQInteger position)
{
    return ArgumentTraits<T>::Read(vm, position);
}

namespace detail {

// The VM parameter pops the function data when it is read, and reads run from the last parameter
// to the first, so it may only stand last.
template <typename... P>
constexpr bool VmParameterIsLast()
{
    constexpr bool isVm[] = {false, std::is_same_v<P, HSQUIRRELVM>...};
    for (std::size_t i = 1; i < sizeof...(P); ++i)
        if (isVm[i]) return false;
    return true;
}

// `top` is the stack top when the native was entered.
template <typename... P, std::size_t... I>
bool ArgumentsMatch([[maybe_unused]] HSQUIRRELVM vm, [[maybe_unused]] SQInteger first, [[maybe_unused]] SQInteger top,
                    std::index_sequence<I...>)
{
    // Left to right, stopping at the first mismatch.
    return ((first + static_cast<SQInteger>(I) <= top &&
             ArgumentTraits<P>::Matches(vm, first + static_cast<SQInteger>(I))) && ...);
}

template <typename... P, std::size_t... I>
std::tuple<typename ArgumentTraits<P>::Stored...> ReadArguments([[maybe_unused]] HSQUIRRELVM vm, [[maybe_unused]] SQInteger first,
                                                                std::index_sequence<I...>)
{
    using Params = std::tuple<P...>;
    constexpr std::size_t kCount = sizeof...(P);
    std::tuple<typename ArgumentTraits<P>::Stored...> values;
    // From the last parameter to the first.
    ((std::get<kCount - 1 - I>(values) = ArgumentTraits<std::tuple_element_t<kCount - 1 - I, Params>>::Read(
          vm, first + static_cast<SQInteger>(kCount - 1 - I))),
     ...);
    return values;
}

template <typename R, typename Call>
SQInteger Finish(HSQUIRRELVM vm, Call&& call)
{
    static_assert(kBindableResult<R>, "a bound native returns void, int, float or const char*");
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        PushResult(vm, call());
        return 1;
    }
}

// Decomposes pointers to member functions of every qualification the game binds.
template <typename F>
struct MemberSignature;
template <typename C, typename R, typename... P>
struct MemberSignature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <typename C, typename R, typename... P>
struct MemberSignature<R (C::*)(P...) const> : MemberSignature<R (C::*)(P...)> {};
template <typename C, typename R, typename... P>
struct MemberSignature<R (C::*)(P...) noexcept> : MemberSignature<R (C::*)(P...)> {};
template <typename C, typename R, typename... P>
struct MemberSignature<R (C::*)(P...) const noexcept> : MemberSignature<R (C::*)(P...)> {};

template <typename Callee, typename Method, typename R, typename... P>
SQInteger CallMemberWith(Callee& object, Method method, HSQUIRRELVM vm, SQInteger first, SQInteger top, std::tuple<P...>*)
{
    static_assert(VmParameterIsLast<P...>(), "an HSQUIRRELVM parameter must be the last one");
    if (!ArgumentsMatch<P...>(vm, first, top, std::index_sequence_for<P...>{})) return sq_throwerror(vm, kIncorrectFunctionArgument);
    auto values = ReadArguments<P...>(vm, first, std::index_sequence_for<P...>{});
    return Finish<R>(vm, [&]() -> R {
        return std::apply([&](auto&... arguments) -> R { return (object.*method)(arguments...); }, values);
    });
}

// Reports whatever a native threw as a script error; the VM must never be unwound through.
template <typename Body>
SQInteger Guarded(HSQUIRRELVM vm, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& error) {
        return sq_throwerror(vm, error.what());
    } catch (...) {
        return sq_throwerror(vm, "native function failed with an unknown exception");
    }
}

}  // namespace detail

// --- call steps ---------------------------------------------------------------------------------

// `top` defaults to the current stack top; the dispatchers pass the one they saw on entry.
template <typename R, typename... P>
SQInteger CallFunction(R (*function)(P...), HSQUIRRELVM vm, SQInteger first, SQInteger top = -1)
{
    static_assert(detail::VmParameterIsLast<P...>(), "an HSQUIRRELVM parameter must be the last one");
    if (top < 0) top = sq_gettop(vm);
    if (!detail::ArgumentsMatch<P...>(vm, first, top, std::index_sequence_for<P...>{}))
        return sq_throwerror(vm, kIncorrectFunctionArgument);
    auto values = detail::ReadArguments<P...>(vm, first, std::index_sequence_for<P...>{});
    return detail::Finish<R>(vm, [&]() -> R { return std::apply(function, values); });
}

template <typename Callee, typename Method>
SQInteger CallMember(Callee& object, Method method, HSQUIRRELVM vm, SQInteger first, SQInteger top = -1)
{
    using Signature = detail::MemberSignature<Method>;
    if (top < 0) top = sq_gettop(vm);
    return detail::CallMemberWith<Callee, Method, typename Signature::Result>(
        object, method, vm, first, top, static_cast<typename Signature::Params*>(nullptr));
}

// --- the instance behind this -------------------------------------------------------------------

// The native object of a method call and the closure's function data; either is null when missing.
// An instance of Callee's own class yields its native pointer; an instance of another class (a
// script class deriving from a bound one) yields what its "__ot" table records under Callee's tag;
// anything else (another bound class's instance, the class itself, a table, null) yields none.
template <typename Callee, typename Func>
struct InstanceLookup {
    explicit InstanceLookup(HSQUIRRELVM vm)
    {
        NativeStack stack(vm);
        top = stack.Count();
        function = static_cast<const Func*>(stack.UserDataAt(stack.Count(), nullptr));
        const SQUserPointer calleeTag = SqPlus::ClassType<Callee>::Tag();
        SQUserPointer tag = nullptr;
        SQUserPointer pointer = nullptr;
        if (SQ_SUCCEEDED(sq_gettypetag(vm, 1, &tag)) && tag == calleeTag) {
            // this is an instance of Callee's own class (or the class itself, which holds none).
            if (SQ_SUCCEEDED(sq_getinstanceup(vm, 1, &pointer, nullptr))) object = static_cast<Callee*>(pointer);
            return;
        }
        if (sq_gettype(vm, 1) != OT_INSTANCE) return;
        sq_pushstring(vm, "__ot", 4);
        if (SQ_SUCCEEDED(sq_rawget(vm, 1)) && sq_gettype(vm, -1) == OT_TABLE) {
            sq_pushinteger(vm, static_cast<SQInteger>(reinterpret_cast<std::intptr_t>(calleeTag)));
            if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && SQ_SUCCEEDED(sq_getuserpointer(vm, -1, &pointer)))
                object = static_cast<Callee*>(pointer);
        }
        sq_settop(vm, top);
    }

    Callee* object = nullptr;
    const Func* function = nullptr;
    SQInteger top = 0;  // the stack top on entry
};

// --- native entries -----------------------------------------------------------------------------

template <typename Func>
struct FunctionCallDispatcher {
    static_assert(std::is_pointer_v<Func> && std::is_function_v<std::remove_pointer_t<Func>>,
                  "global functions are bound by plain function pointer");

    static SQInteger Invoke(HSQUIRRELVM vm) noexcept
    {
        return detail::Guarded(vm, [vm]() -> SQInteger {
            NativeStack stack(vm);
            const void* data = stack.UserDataAt(stack.Count(), nullptr);
            if (data == nullptr) return sq_throwerror(vm, "Invalid function data");
            Func function;
            std::memcpy(&function, data, sizeof function);
            return CallFunction(function, vm, 2, stack.Count());
        });
    }
};

template <typename Callee, typename Func>
struct MemberCallDispatcher {
    static_assert(std::is_member_function_pointer_v<Func>, "methods are bound by pointer to member function");

    static SQInteger Invoke(HSQUIRRELVM vm) noexcept
    {
        return detail::Guarded(vm, [vm]() -> SQInteger {
            InstanceLookup<Callee, Func> lookup(vm);
            if (lookup.object == nullptr || lookup.function == nullptr) return sq_throwerror(vm, kInvalidInstanceType);
            Func method;
            std::memcpy(&method, lookup.function, sizeof method);
            return CallMember(*lookup.object, method, vm, 2, lookup.top);
        });
    }
};

// --- closures -----------------------------------------------------------------------------------

// Pushes a native closure for a plain function; `extraFreeVariables` values pushed before the call
// become free variables in front of the function data.
template <typename Func>
void PushFunctionClosure(HSQUIRRELVM vm, Func function, SQInteger extraFreeVariables = 0)
{
    void* data = sq_newuserdata(vm, sizeof(Func));
    std::memcpy(data, &function, sizeof(Func));
    sq_newclosure(vm, &FunctionCallDispatcher<Func>::Invoke, static_cast<SQUnsignedInteger>(extraFreeVariables + 1));
}

template <typename Callee, typename Func>
void PushMethodClosure(HSQUIRRELVM vm, Func method, SQInteger extraFreeVariables = 0)
{
    void* data = sq_newuserdata(vm, sizeof(Func));
    std::memcpy(data, &method, sizeof(Func));
    sq_newclosure(vm, &MemberCallDispatcher<Callee, Func>::Invoke, static_cast<SQUnsignedInteger>(extraFreeVariables + 1));
}

}  // namespace Tavimora::SquirrelBind
