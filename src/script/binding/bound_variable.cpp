/*
 * Lets scripts read and write native variables as if they were ordinary slots. Binding stores a
 * VarRecord as user data under a hidden name and installs _get and _set handlers on the table's
 * delegate or in the class. Because the plain name has no slot of its own, Squirrel calls a
 * handler, which finds the record, works out the data address and passes both to getVar or setVar.
 * Those two convert between script values and native memory. Binding also notes the type's name in
 * a table kept in the root table.
 */
#include "script/binding/bound_variable.h"

#include "script/binding/call_dispatch.h"
#include "script/binding/script_class.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_error.h"

#include <cstring>

namespace Tavimora::SquirrelBind {
namespace {

constexpr const SQChar* kTypesSlot = "__SqTypes";

// Turns a type tag's address into an integer, so that it can serve as a table key. The type-name
// table and the lookup in an instance's "__ot" table both use this form.
SQInteger TagKey(const void* tag) { return static_cast<SQInteger>(reinterpret_cast<std::intptr_t>(tag)); }

// Creates the type-name table on first use. A type without a name is skipped, so binding it still
// succeeds.
void RegisterTypeName(const SqPlus::ClassTypeBase* varType)
{
    if (varType == nullptr || varType->TypeName() == nullptr) return;
    SquirrelObject& root = SquirrelContext::GetRootTable();
    SquirrelObject types = root.Slot(kTypesSlot);
    if (types.Type() != OT_TABLE) {
        types = SquirrelContext::CreateTable();
        root.SetSlot(kTypesSlot, types);
    }
    types.SetSlot(TagKey(varType), varType->TypeName());
}

// The record of a bound variable of the table (or member of the instance) at position 1, read
// without delegates on the calling VM.
VarRecord* FindRecord(const NativeStack& stack, const SQChar* name)
{
    // The key is the hidden name, since the plain one has no slot. A normal get on a missing
    // hidden name would call _get again; the raw get simply fails. The record pointer outlives the
    // stack entry because the slot still holds the user data.
    if (name == nullptr) return nullptr;
    HSQUIRRELVM vm = stack.VM();
    const std::string hidden = HiddenVarName(name);
    const SQInteger top = sq_gettop(vm);
    VarRecord* record = nullptr;
    sq_pushstring(vm, hidden.c_str(), static_cast<SQInteger>(hidden.size()));
    if (SQ_SUCCEEDED(sq_rawget(vm, 1)) && sq_gettype(vm, -1) == OT_USERDATA) {
        SQUserPointer data = nullptr;
        if (SQ_SUCCEEDED(sq_getuserdata(vm, -1, &data, nullptr))) record = static_cast<VarRecord*>(data);
    }
    // Drops whatever the lookup left behind, on success and failure alike, so the arguments keep
    // their positions for getVar and setVar.
    sq_settop(vm, top);
    return record;
}

// The variable's name for error texts. It turns null into an empty text because the result goes
// into a %s.
const SQChar* NameAt(const NativeStack& stack)
{
    const SQChar* name = stack.TextAt(2);
    return name != nullptr ? name : "";
}

}  // namespace

// "volume" becomes "_vvolume". Only the first kMaxVarName characters count, so names bound in one
// table must differ within them. Binding and lookup both build the key here and must stay in step.
std::string HiddenVarName(const SQChar* name)
{
    std::string hidden = "_v";
    hidden.append(name, strnlen(name, kMaxVarName));
    return hidden;
}

namespace {

// The record under the hidden name in the table or class, made when missing.
VarRecord& MakeRecord(SquirrelObject& holder, void* address, const SQChar* name, VarKind kind, SQUserPointer instanceType,
                      const SqPlus::ClassTypeBase* varType, std::int16_t size, VarAccess access)
{
    const std::string hidden = HiddenVarName(name);
    SQUserPointer data = nullptr;
    // Binding a name again reuses its user data and overwrites all fields, so the variable then
    // points at the new address.
    if (!holder.SlotUserData(hidden.c_str(), &data)) {
        holder.AddUserData(hidden.c_str(), sizeof(VarRecord));
        holder.SlotUserData(hidden.c_str(), &data);
    }
    // A hidden slot holding something other than a user data gives no record either.
    if (data == nullptr) throw SquirrelError("Could not create UserData.");
    VarRecord& record = *static_cast<VarRecord*>(data);
    record.address = address;
    record.kind = kind;
    record.instanceType = instanceType;
    record.varType = varType;
    record.size = size;
    record.access = access;
    record.ownedInteger = 0;
    RegisterTypeName(varType);
    return record;
}

}  // namespace

// Binds a variable at a fixed address in a table. The returned reference points into user data
// owned by the VM and is valid only while the hidden slot holds it.
VarRecord& BindVariableRecord(SquirrelObject& table, void* address, const SQChar* name, VarKind kind,
                              const SqPlus::ClassTypeBase* varType, std::int16_t size, VarAccess access)
{
    VarRecord& record = MakeRecord(table, address, name, kind, nullptr, varType, size, access);
    InstallVarHandlers(table);
    return record;
}

// Binds a member for all instances of a class: one record sits in the class, and for an ordinary
// member its address field holds the offset inside the object. With shared or constant access it
// is used as it stands.
VarRecord& BindInstanceRecord(const SquirrelObject& classObject, SQUserPointer instanceType, void* address, const SQChar* name,
                              VarKind kind, const SqPlus::ClassTypeBase* varType, std::int16_t size, VarAccess access)
{
    if (classObject.Type() != OT_CLASS) throw SquirrelError("Could not create UserData.");
    // MakeRecord needs a handle it may modify; the copy refers to the same class.
    SquirrelObject holder = classObject;
    VarRecord& record = MakeRecord(holder, address, name, kind, instanceType, varType, size, access);
    InstallInstanceVarHandlers(classObject);
    return record;
}

// Makes an integer that needs no native variable. The value lives in the record itself, so the
// address can be set only once the record exists, and both last equally long.
void BindTableInteger(SquirrelObject& table, const SQChar* name, int value, VarAccess access)
{
    VarRecord& record = BindVariableRecord(table, nullptr, name, VAR_KIND_INT, SqPlus::ClassType<int>::Get(),
                                           static_cast<std::int16_t>(sizeof(int)), access);
    record.ownedInteger = value;
    record.address = &record.ownedInteger;
}

void BindGlobalInteger(const SQChar* name, int value, VarAccess access)
{
    BindTableInteger(SquirrelContext::GetRootTable(), name, value, access);
}

// The value itself travels in the address field, and getVar reads it back without following a
// pointer. Going through a signed type keeps negatives intact: -1 fills the whole pointer with
// ones and comes back as -1.
void BindTableConstant(SquirrelObject& table, const SQChar* name, int value)
{
    void* bits = reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
    BindVariableRecord(table, bits, name, VAR_KIND_INT, SqPlus::ClassType<int>::Get(), sizeof(int), VAR_ACCESS_CONSTANT);
}

void BindTableConstant(SquirrelObject& table, const SQChar* name, float value)
{
    // Copies the bit pattern, not the numeric value: 1.0f is kept as 0x3F800000, and getVar copies
    // the low 32 bits back into a float.
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    void* bits = reinterpret_cast<void*>(static_cast<std::uintptr_t>(raw));
    BindVariableRecord(table, bits, name, VAR_KIND_FLOAT, SqPlus::ClassType<float>::Get(), sizeof(float), VAR_ACCESS_CONSTANT);
}

void BindTableConstant(SquirrelObject& table, const SQChar* name, bool value)
{
    void* bits = reinterpret_cast<void*>(static_cast<std::uintptr_t>(value ? 1 : 0));
    BindVariableRecord(table, bits, name, VAR_KIND_BOOL, SqPlus::ClassType<bool>::Get(), sizeof(bool), VAR_ACCESS_CONSTANT);
}

// Only the pointer is recorded, so the text must outlive the binding. The const_cast leads to no
// write, because setVar refuses constants.
void BindTableConstant(SquirrelObject& table, const SQChar* name, const SQChar* value)
{
    BindVariableRecord(table, const_cast<SQChar*>(value), name, VAR_KIND_CONST_TEXT, SqPlus::ClassType<const SQChar*>::Get(),
                       sizeof(const SQChar*), VAR_ACCESS_CONSTANT);
}

void InstallVarHandlers(SquirrelObject& table)
{
    // One pair of handlers serves all variables of a table, so later bindings stop here. A
    // delegate without _set is replaced by the new handler table.
    SquirrelObject delegate = table.DelegateTable();
    if (delegate.Type() == OT_TABLE && delegate.HasSlot("_set")) return;
    SquirrelObject handlers = SquirrelContext::CreateTable();
    // The masks accept a string as the name and a number, bool or string as the new value.
    CreateFunction(handlers, &SetVarHandler, "_set", "sn|b|s");
    CreateFunction(handlers, &GetVarHandler, "_get", "s");
    table.SetDelegateTable(handlers);
}

// Runs when a script reads a name the table lacks. Position 1 is the table that was indexed, not
// its delegate, and position 2 is the name. Guarded keeps C++ exceptions from passing through the
// VM and turns them into script errors.
SQInteger GetVarHandler(HSQUIRRELVM vm) noexcept
{
    return detail::Guarded(vm, [vm]() -> SQInteger {
        NativeStack stack(vm);
        if (stack.TypeAt(1) != OT_TABLE) return stack.ThrowError("getVar(): bound variables live in tables");
        VarRecord* record = FindRecord(stack, stack.TextAt(2));
        if (record == nullptr) return stack.ThrowError("getVarInfo: Could not retrieve UserData");
        const int pushed = getVar(stack, *record, record->address);
        if (pushed < 0) throw SquirrelError::Format("getVar(): Cannot read variable: %s", NameAt(stack));
        return pushed;
    });
}

SQInteger SetVarHandler(HSQUIRRELVM vm) noexcept
{
    return detail::Guarded(vm, [vm]() -> SQInteger {
        NativeStack stack(vm);
        if (stack.TypeAt(1) != OT_TABLE) return stack.ThrowError("setVar(): bound variables live in tables");
        VarRecord* record = FindRecord(stack, stack.TextAt(2));
        if (record == nullptr) return stack.ThrowError("getVarInfo: Could not retrieve UserData");
        const int pushed = setVar(stack, *record, record->address);
        if (pushed < 0) throw SquirrelError::Format("setVar(): Cannot write variable: %s", NameAt(stack));
        return pushed;
    });
}

// Squirrel looks for an instance's metamethods in its class, so the handlers go into the class
// itself and not into a delegate.
void InstallInstanceVarHandlers(const SquirrelObject& classObject)
{
    if (classObject.HasSlot("_set")) return;
    // An instance member may be assigned an instance (of a bound class) too.
    CreateFunction(classObject, &SetInstanceVarHandler, "_set", "sn|b|s|x");
    CreateFunction(classObject, &GetInstanceVarHandler, "_get", "s");
}

// Finds the record and the address its data has for the instance at position 1. Null means the
// name is not bound; a bound member without a native object throws.
VarRecord* getInstanceVarInfo(const NativeStack& stack, void*& data)
{
    data = nullptr;
    VarRecord* record = FindRecord(stack, stack.TextAt(2));
    if (record == nullptr) return nullptr;
    if ((record->access & (VAR_ACCESS_CONSTANT | VAR_ACCESS_SHARED)) != 0) {
        data = record->address;
        return record;
    }
    HSQUIRRELVM vm = stack.VM();
    SQUserPointer object = nullptr;
    SQUserPointer tag = nullptr;
    // When the instance's type tag is the one the member was bound with, its user pointer is the
    // object that the offset belongs to.
    if (SQ_SUCCEEDED(sq_gettypetag(vm, 1, &tag)) && tag == record->instanceType) {
        sq_getinstanceup(vm, 1, &object, nullptr);
    } else {
        // A script class deriving from the bound one: the instance's object table knows the object.
        const SQInteger top = sq_gettop(vm);
        sq_pushstring(vm, "__ot", 4);
        if (SQ_SUCCEEDED(sq_rawget(vm, 1)) && sq_gettype(vm, -1) == OT_TABLE) {
            // The key is pushed above the table, which puts the table at -2.
            sq_pushinteger(vm, TagKey(record->instanceType));
            if (SQ_SUCCEEDED(sq_rawget(vm, -2))) sq_getuserpointer(vm, -1, &object);
        }
        sq_settop(vm, top);
    }
    // An instance made without its constructor holds no object: there is no member to read either.
    if (object == nullptr) throw SquirrelError(kInvalidInstanceType);
    // With an object at 0x1000 and an offset of 8, data is 0x1008. The null test has to come
    // first, since null plus an offset would no longer look null.
    data = static_cast<char*>(object) + reinterpret_cast<std::intptr_t>(record->address);
    return record;
}

SQInteger GetInstanceVarHandler(HSQUIRRELVM vm) noexcept
{
    return detail::Guarded(vm, [vm]() -> SQInteger {
        NativeStack stack(vm);
        if (stack.TypeAt(1) != OT_INSTANCE) return stack.ThrowError("getVar(): bound members live in instances");
        void* data = nullptr;
        VarRecord* record = getInstanceVarInfo(stack, data);
        if (record == nullptr) return stack.ThrowError("getInstanceVarInfo: Could not retrieve UserData");
        const int pushed = getVar(stack, *record, data);
        if (pushed < 0) throw SquirrelError::Format("getVar(): Cannot read variable: %s", NameAt(stack));
        return pushed;
    });
}

SQInteger SetInstanceVarHandler(HSQUIRRELVM vm) noexcept
{
    return detail::Guarded(vm, [vm]() -> SQInteger {
        NativeStack stack(vm);
        if (stack.TypeAt(1) != OT_INSTANCE) return stack.ThrowError("setVar(): bound members live in instances");
        void* data = nullptr;
        VarRecord* record = getInstanceVarInfo(stack, data);
        if (record == nullptr) return stack.ThrowError("getInstanceVarInfo: Could not retrieve UserData");
        const int pushed = setVar(stack, *record, data);
        if (pushed < 0) throw SquirrelError::Format("setVar(): Cannot write variable: %s", NameAt(stack));
        return pushed;
    });
}

// Pushes the variable's value and returns the number of values pushed, or -1 when it cannot be
// read. Constants are taken from the record's address field, so data may be null for them.
int getVar(const NativeStack& stack, const VarRecord& record, void* data)
{
    const bool constant = (record.access & VAR_ACCESS_CONSTANT) != 0;
    const auto constantBits = reinterpret_cast<std::uintptr_t>(record.address);
    switch (record.kind) {
        case VAR_KIND_INT:
            if (constant) return stack.Return(static_cast<SQInteger>(static_cast<std::intptr_t>(constantBits)));
            if (data == nullptr) return -1;
            // Small integers are read as signed: a stored byte 0xFF reaches the script as -1.
            if (record.size == 1) return stack.Return(static_cast<int>(*static_cast<const signed char*>(data)));
            if (record.size == 2) return stack.Return(static_cast<int>(*static_cast<const short*>(data)));
            return stack.Return(*static_cast<const int*>(data));
        case VAR_KIND_UINT:
            if (constant) return stack.Return(static_cast<SQInteger>(static_cast<std::uint32_t>(constantBits)));
            if (data == nullptr) return -1;
            // Widening from the unsigned type keeps large values positive: 0xFFFFFFFF reads as
            // 4294967295.
            return stack.Return(static_cast<SQInteger>(*static_cast<const std::uint32_t*>(data)));
        case VAR_KIND_FLOAT:
            if (constant) {
                float value;
                const auto bits = static_cast<std::uint32_t>(constantBits);
                std::memcpy(&value, &bits, sizeof value);
                return stack.Return(value);
            }
            if (data == nullptr) return -1;
            return stack.Return(*static_cast<const float*>(data));
        case VAR_KIND_BOOL:
            if (constant) return stack.Return((constantBits & 0xFF) != 0);
            if (data == nullptr) return -1;
            return stack.Return(*static_cast<const unsigned char*>(data) != 0);
        case VAR_KIND_CONST_TEXT:
            if (constant) return stack.Return(static_cast<const SQChar*>(record.address));
            if ((record.access & VAR_ACCESS_READ_ONLY) == 0)
                throw SquirrelError("getVar(): Invalid type+access: 'const SQChar *' without VAR_ACCESS_CONSTANT");
            if (data == nullptr) return -1;
            // Here data is the address of a char pointer, so the text is whatever that pointer
            // refers to at the time of reading.
            return stack.Return(*static_cast<const SQChar* const*>(data));
        case VAR_KIND_TEXT_BUFFER:
            if (constant)
                throw SquirrelError(
                    "getVar(): Invalid type+access: 'ScriptStringVarBase' with VAR_ACCESS_CONSTANT (use VAR_ACCESS_READ_ONLY instead)");
            if (data == nullptr) return -1;
            // Byte 0 of the buffer holds its capacity, so the text starts at byte 1.
            return stack.Return(static_cast<const SQChar*>(data) + 1);
        case VAR_KIND_POINTER:
            // Hands out the address itself, not what is stored there, and so has no null test.
            return stack.Return(static_cast<SQUserPointer>(data));
        case VAR_KIND_INSTANCE: {
            const SQChar* typeName = record.varType != nullptr ? record.varType->TypeName() : nullptr;
            // A member that lives in the instance it was read from keeps that instance alive, so that writing
            // it after the script dropped the owner never reaches freed memory.
            const bool inOwner =
                stack.TypeAt(1) == OT_INSTANCE && (record.access & (VAR_ACCESS_SHARED | VAR_ACCESS_CONSTANT)) == 0;
            const bool wrapped = data != nullptr && typeName != nullptr &&
                                 (inOwner ? WrapMemberObject(stack.VM(), typeName, data, 1)
                                          : WrapNativeObject(stack.VM(), typeName, data));
            if (!wrapped)
                throw SquirrelError::Format("getVar(): Could not create instance: %s", typeName != nullptr ? typeName : "(unnamed)");
            return 1;
        }
        default:
            return -1;
    }
}

// Converts the script value at position 3 and stores it at data. Access and kind are tested before
// anything is written, and -1 reports a value that cannot be stored.
int setVar(const NativeStack& stack, VarRecord& record, void* data)
{
    if ((record.access & (VAR_ACCESS_READ_ONLY | VAR_ACCESS_CONSTANT)) != 0)
        throw SquirrelError::Format("setVar(): Cannot write to constant: %s", NameAt(stack));
    if (record.kind == VAR_KIND_POINTER)
        throw SquirrelError::Format("setVar(): Cannot write to an SQUserPointer: %s", NameAt(stack));
    if (data == nullptr) return -1;
    switch (record.kind) {
        case VAR_KIND_INT: {
            const int value = stack.IntAt(3);
            if (record.size == 1) {
                // The value is cut to the member's width and the stored result is returned: 300 in
                // one byte becomes 44.
                auto stored = static_cast<signed char>(value);
                *static_cast<signed char*>(data) = stored;
                return stack.Return(static_cast<int>(stored));
            }
            if (record.size == 2) {
                auto stored = static_cast<short>(value);
                *static_cast<short*>(data) = stored;
                return stack.Return(static_cast<int>(stored));
            }
            *static_cast<int*>(data) = value;
            return stack.Return(value);
        }
        case VAR_KIND_UINT: {
            // A negative number wraps into the unsigned range: -1 is stored and returned as
            // 4294967295.
            const auto value = static_cast<std::uint32_t>(stack.IntAt(3));
            *static_cast<std::uint32_t*>(data) = value;
            return stack.Return(static_cast<SQInteger>(value));
        }
        case VAR_KIND_FLOAT: {
            const float value = stack.FloatAt(3);
            *static_cast<float*>(data) = value;
            return stack.Return(value);
        }
        case VAR_KIND_BOOL: {
            const bool value = stack.BoolAt(3);
            *static_cast<unsigned char*>(data) = value ? 1 : 0;
            return stack.Return(value);
        }
        case VAR_KIND_TEXT_BUFFER: {
            const SQChar* text = stack.TextAt(3);
            if (text == nullptr) return -1;
            auto* buffer = static_cast<unsigned char*>(data);
            // Longer texts are cut to the capacity. With capacity 4, "abcdef" puts "abcd" in bytes
            // 1 to 4 and the terminator in byte 5, so the storage needs capacity plus two bytes.
            const std::size_t capacity = buffer[0];
            auto* characters = reinterpret_cast<SQChar*>(buffer + 1);
            const std::size_t length = strnlen(text, capacity);
            std::memcpy(characters, text, length);
            characters[length] = '\0';
            return stack.Return(static_cast<const SQChar*>(characters));
        }
        case VAR_KIND_INSTANCE: {
            // Only an object of the member's own class (or of a class deriving from it) is copied.
            SQUserPointer source = nullptr;
            const auto tag = static_cast<SQUserPointer>(const_cast<SqPlus::ClassTypeBase*>(record.varType));
            // With a tag, sq_getinstanceup fails for unrelated classes; a null tag would switch
            // that check off, so a missing varType is refused before the call.
            if (stack.TypeAt(3) != OT_INSTANCE || record.varType == nullptr ||
                SQ_FAILED(sq_getinstanceup(stack.VM(), 3, &source, tag)) || source == nullptr)
                throw SquirrelError("INSTANCE type assignment mismatch");
            // The destination comes first. The type's own copy function does the work, and 0 tells
            // the VM that no value was pushed.
            record.varType->CopyFunction()(data, source);
            return 0;
        }
        // A const text bound without read-only or constant access also ends here, as there is no
        // case for writing one.
        default:
            return -1;
    }
}

}  // namespace Tavimora::SquirrelBind
