#pragma once
// Bound variables: native variables that scripts read and write like ordinary slots of a table.
//
// A binding stores a VarRecord in a user data under the hidden slot "_v" + name of the table and
// gives the table a delegate whose _get and _set metamethods find the record and read or write the
// native memory. A script that creates a real slot of the same name (x <- 5) hides the binding.
//
//   BindGlobalVariable(&nativeInt, "x");            the native int must outlive every script access
//   BindGlobalInteger("x", 0);                      the VM owns the int (it lives in the record)
//
// Inside a method of a script class, and in functions called from one (they run with the instance
// as this), scripts write a bound global as ::name: Squirrel sends an unqualified write there to the
// instance and then to the root table without its delegate, where no binding can see it.
//
// Writes convert: 2.9 stores 2 in an int, a string stores 0. Read-only and constant variables
// refuse writes with "setVar(): Cannot write to constant: <name>". The handlers work on the VM that
// calls them and never change which VM SquirrelContext treats as current, so a script thread
// touching a bound variable cannot take over the process-wide VM.
//
// Members of a bound class work the same way through its instances: the record is a field of the
// script class (so every instance sees it) and the class's _get and _set find the member in the
// native object the instance holds. Bind them before the class's first instance is made:
//
//   ScriptClassDef<Gauge> gauge("Gauge");
//   BindInstanceVariable(gauge.GetClass(), &Gauge::level, "level");          // g.level = 3
//   BindInstanceVariable(gauge.GetClass(), &Gauge::limit, "limit", VAR_ACCESS_READ_ONLY);
//   BindInstanceObject(gauge.GetClass(), &Gauge::colour, "colour", "Colour"); // a bound class's object
//
// A member that is an object of a bound class is read as an instance of that class that points into
// the owner and holds it: the owner's object lives as long as any such instance does, so
// `local c = Gauge().colour; c.red = 1;` writes a live object. The member is written by copying an
// instance onto it.

#include "script/binding/class_type.h"
#include "script/binding/native_stack.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_object.h"

#include <squirrel.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Tavimora::SquirrelBind {

enum VarKind : std::int32_t {
    VAR_KIND_INT = 0,
    VAR_KIND_UINT = 1,
    VAR_KIND_FLOAT = 2,
    VAR_KIND_BOOL = 3,
    VAR_KIND_CONST_TEXT = 4,
    VAR_KIND_TEXT_BUFFER = 5,
    VAR_KIND_POINTER = 6,
    VAR_KIND_INSTANCE = 7,
};

enum VarAccess : std::uint16_t {
    VAR_ACCESS_DEFAULT = 0,
    VAR_ACCESS_READ_ONLY = 1,
    VAR_ACCESS_CONSTANT = 2,  // the address field is the value itself
    VAR_ACCESS_SHARED = 4,
};

struct VarRecord {
    void* address;  // the variable; for a constant, the value itself
    std::int32_t kind;
    SQUserPointer instanceType;
    const SqPlus::ClassTypeBase* varType;
    std::int16_t size;
    std::uint16_t access;
    // Storage of an integer the binding owns (BindTableInteger); address then points here.
    std::int32_t ownedInteger;
};

// A text buffer scripts can write: one byte of capacity, then the characters and the terminator.
template <std::size_t Capacity>
struct ScriptStringVar {
    static_assert(Capacity >= 1 && Capacity <= 255, "the capacity is kept in one byte");
    unsigned char capacity = static_cast<unsigned char>(Capacity);
    SQChar text[Capacity + 1] = {};
};
struct ScriptStringVarBase {};  // type-tag stand-in for all text buffers

inline constexpr int kMaxVarName = 254;

// "_v" followed by the name cut to its first 254 characters.
std::string HiddenVarName(const SQChar* name);

// What the binding derives from the native type.
template <typename T>
struct VarTraits;
template <>
struct VarTraits<int> {
    static constexpr VarKind kKind = VAR_KIND_INT;
    using Tag = int;
};
template <>
struct VarTraits<short> {
    static constexpr VarKind kKind = VAR_KIND_INT;
    using Tag = short;
};
template <>
struct VarTraits<signed char> {
    static constexpr VarKind kKind = VAR_KIND_INT;
    using Tag = signed char;
};
template <>
struct VarTraits<unsigned int> {
    static constexpr VarKind kKind = VAR_KIND_UINT;
    using Tag = unsigned int;
};
template <>
struct VarTraits<float> {
    static constexpr VarKind kKind = VAR_KIND_FLOAT;
    using Tag = float;
};
template <>
struct VarTraits<bool> {
    static constexpr VarKind kKind = VAR_KIND_BOOL;
    using Tag = bool;
};
template <>
struct VarTraits<const SQChar*> {
    static constexpr VarKind kKind = VAR_KIND_CONST_TEXT;
    using Tag = const SQChar*;
};
template <>
struct VarTraits<SQUserPointer> {
    static constexpr VarKind kKind = VAR_KIND_POINTER;
    using Tag = SQUserPointer;
};
template <std::size_t N>
struct VarTraits<ScriptStringVar<N>> {
    static constexpr VarKind kKind = VAR_KIND_TEXT_BUFFER;
    using Tag = ScriptStringVarBase;
};

// Creates or reuses the record of the name in the table, fills it and installs the handlers.
// Throws SquirrelError "Could not create UserData." when no record can be made.
VarRecord& BindVariableRecord(SquirrelObject& table, void* address, const SQChar* name, VarKind kind,
                              const SqPlus::ClassTypeBase* varType, std::int16_t size, VarAccess access);

template <typename T>
void BindTableVariable(SquirrelObject& table, T* address, const SQChar* name, VarAccess access = VAR_ACCESS_DEFAULT)
{
    using Traits = VarTraits<T>;
    BindVariableRecord(table, address, name, Traits::kKind, SqPlus::ClassType<typename Traits::Tag>::Get(),
                       static_cast<std::int16_t>(sizeof(T)), access);
}

template <typename T>
void BindGlobalVariable(T* address, const SQChar* name, VarAccess access = VAR_ACCESS_DEFAULT)
{
    BindTableVariable(SquirrelContext::GetRootTable(), address, name, access);
}

// A 32-bit integer whose storage the binding owns: it lives in the record, inside the VM, for as
// long as the table holds the binding, and starts with the given value.
void BindTableInteger(SquirrelObject& table, const SQChar* name, int value, VarAccess access = VAR_ACCESS_DEFAULT);
void BindGlobalInteger(const SQChar* name, int value, VarAccess access = VAR_ACCESS_DEFAULT);

// Constants: the value itself is kept in the record; scripts can read but never write them. A text
// constant keeps the pointer, so the text must live as long as the VM (a literal, typically).
void BindTableConstant(SquirrelObject& table, const SQChar* name, int value);
void BindTableConstant(SquirrelObject& table, const SQChar* name, float value);
void BindTableConstant(SquirrelObject& table, const SQChar* name, bool value);
void BindTableConstant(SquirrelObject& table, const SQChar* name, const SQChar* value);

// Gives the table the _get/_set delegate unless its delegate already has _set.
void InstallVarHandlers(SquirrelObject& table);

// The metamethods behind _get and _set of tables with bound variables.
SQInteger GetVarHandler(HSQUIRRELVM vm) noexcept;
SQInteger SetVarHandler(HSQUIRRELVM vm) noexcept;

// --- members of bound classes -------------------------------------------------------------------

// Where a data member lies in its object: a pointer to a data member holds just that offset.
template <typename T, typename V>
std::ptrdiff_t MemberOffset(V T::*member)
{
    static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "a pointer to a data member is its offset");
    std::ptrdiff_t offset = 0;
    std::memcpy(&offset, &member, sizeof offset);
    return offset;
}

// Creates or reuses the record of the member in the class (a field, seen by every instance), fills
// it and gives the class its _get and _set. `address` is the member's offset in an object of the
// class tagged `instanceType`, or, with VAR_ACCESS_SHARED or VAR_ACCESS_CONSTANT, the variable or
// value itself. Throws SquirrelError "Could not create UserData." when no record can be made (the
// class already has instances, for example).
VarRecord& BindInstanceRecord(const SquirrelObject& classObject, SQUserPointer instanceType, void* address, const SQChar* name,
                              VarKind kind, const SqPlus::ClassTypeBase* varType, std::int16_t size, VarAccess access);

template <typename T, typename V>
void BindInstanceVariable(const SquirrelObject& classObject, V T::*member, const SQChar* name, VarAccess access = VAR_ACCESS_DEFAULT)
{
    using Traits = VarTraits<V>;
    BindInstanceRecord(classObject, SqPlus::ClassType<T>::Tag(), reinterpret_cast<void*>(MemberOffset(member)), name,
                       Traits::kKind, SqPlus::ClassType<typename Traits::Tag>::Get(), static_cast<std::int16_t>(sizeof(V)),
                       access);
}

// A member whose type is a bound class, named `typeName` in the root table.
template <typename T, typename V>
void BindInstanceObject(const SquirrelObject& classObject, V T::*member, const SQChar* name, const SQChar* typeName,
                        VarAccess access = VAR_ACCESS_DEFAULT)
{
    SqPlus::ClassType<V>::Get()->SetTypeName(typeName);
    BindInstanceRecord(classObject, SqPlus::ClassType<T>::Tag(), reinterpret_cast<void*>(MemberOffset(member)), name,
                       VAR_KIND_INSTANCE, SqPlus::ClassType<V>::Get(), static_cast<std::int16_t>(std::min<std::size_t>(sizeof(V), INT16_MAX)),
                       access);
}

// Gives the class its _get and _set unless it has a _set already.
void InstallInstanceVarHandlers(const SquirrelObject& classObject);

// The class members behind _get and _set of instances with bound members; position 1 must be an
// instance.
SQInteger GetInstanceVarHandler(HSQUIRRELVM vm) noexcept;
SQInteger SetInstanceVarHandler(HSQUIRRELVM vm) noexcept;

// The record of the instance member named at position 2 and where its value lives: null (no record)
// when the instance has none; SquirrelError "Invalid Instance Type" when the instance holds no native
// object of the class that declares the member.
VarRecord* getInstanceVarInfo(const NativeStack& stack, void*& data);

// Read and write one variable; the number of values pushed (0 after copying an object onto an
// instance member), or -1 when it cannot be done. Refused writes, invalid kind/access pairs, an
// object that cannot be handed out and an object of the wrong class throw SquirrelError.
int getVar(const NativeStack& stack, const VarRecord& record, void* data);
int setVar(const NativeStack& stack, VarRecord& record, void* data);

}  // namespace Tavimora::SquirrelBind

