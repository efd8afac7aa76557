/*
 * Wraps the VM's stack-based C API in a reference-counted handle: an operation typically pushes
 * the held value, makes one VM call, and lets a StackGuard drop what is left. Slot writes hand
 * small push functions for key and value to RawSet; slot reads go through PushSlot, mostly by way
 * of ReadSlot, which adds the guard and a fallback. Results that become handles pass through
 * TakeFromStack, and from there through the HSQOBJECT assignment, which does the counting.
 * Iteration is the exception to the balanced stack: its state stays there from StartIteration to
 * StopIteration.
 */
#include "script/binding/squirrel_object.h"

#include "script/binding/bound_variable.h"
#include "script/binding/squirrel_context.h"

#include <cstdio>

namespace Tavimora::SquirrelBind {
namespace {

HSQOBJECT NullValue()
{
    // An HSQOBJECT starts out uninitialized; the reset gives it the null type and zero raw bits,
    // which Clear, AsBool and IsSameValue all look at.
    HSQOBJECT value;
    sq_resetobject(&value);
    return value;
}

// Restores the stack top of the VM when it goes out of scope.
class StackGuard {
public:
    // The absolute depth is kept, so the destructor works however many values an early return or a
    // failed call left. Create the guard before the first push, and do not pop below that depth
    // while it lives.
    explicit StackGuard(HSQUIRRELVM vm) : vm_(vm), top_(sq_gettop(vm)) {}
    ~StackGuard() { sq_settop(vm_, top_); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    HSQUIRRELVM vm_;
    SQInteger top_;
};

// Type tags are addresses; as integers they can serve as keys of the type name table that TypeName
// reads.
SQInteger TagKey(SQUserPointer tag) { return static_cast<SQInteger>(reinterpret_cast<intptr_t>(tag)); }

}  // namespace

SquirrelObject::SquirrelObject() : value_(NullValue()) {}

// The bits are copied first and then counted, so both handles own a reference and each destructor
// releases its own. For plain values sq_addref does nothing.
SquirrelObject::SquirrelObject(const SquirrelObject& other) : value_(other.value_)
{
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) sq_addref(vm, &value_);
}

SquirrelObject::SquirrelObject(const HSQOBJECT& value) : value_(value)
{
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) sq_addref(vm, &value_);
}

SquirrelObject::~SquirrelObject() { Clear(); }

SquirrelObject& SquirrelObject::operator=(const SquirrelObject& other) { return *this = other.value_; }

SquirrelObject& SquirrelObject::operator=(const HSQOBJECT& value)
{
    // Add first, then release, so that assigning a value to the handle holding it keeps it alive.
    HSQOBJECT newValue = value;
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) {
        sq_addref(vm, &newValue);
        sq_release(vm, &value_);
    }
    value_ = newValue;
    return *this;
}

SquirrelObject& SquirrelObject::operator=(SQInteger value)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) {
        Clear();
        value_._type = OT_INTEGER;
        value_._unVal.nInteger = value;
        return *this;
    }
    // Going over the stack lets TakeFromStack release the old value and store the new one in a
    // single path.
    sq_pushinteger(vm, value);
    TakeFromStack(-1);
    sq_poptop(vm);
    return *this;
}

SquirrelObject& SquirrelObject::operator=(HSQUIRRELVM vm)
{
    HSQUIRRELVM current = SquirrelContext::GetVM();
    if (vm == nullptr || current == nullptr) {
        Clear();
        return *this;
    }
    // A VM is itself a thread object, so its pointer with the type OT_THREAD makes a valid value.
    // It is pushed on the current VM's stack, not on that of the thread being held; the handle
    // then has its own reference, and the pop drops only the stack's.
    HSQOBJECT thread;
    sq_resetobject(&thread);
    thread._type = OT_THREAD;
    thread._unVal.pThread = vm;
    sq_pushobject(current, thread);
    TakeFromStack(-1);
    sq_poptop(current);
    return *this;
}

void SquirrelObject::Clear()
{
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) {
        sq_release(vm, &value_);
    } else if (value_._type != OT_NULL && value_._unVal.raw != 0) {
        std::fputs("SquirrelObject::~SquirrelObject - Cannot release\n", stdout);
    }
    // Resetting after the release keeps the same reference from being dropped twice, as when the
    // destructor runs after an explicit Clear.
    value_ = NullValue();
}

void SquirrelObject::TakeFromStack(SQInteger position)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return;
    HSQOBJECT value;
    sq_resetobject(&value);
    // sq_getstackobj copies the value without counting it; the assignment below adds the
    // reference, so the handle stays valid once the stack slot is popped. Without a VM the handle
    // keeps its old value.
    sq_getstackobj(vm, position, &value);
    *this = value;
}

bool SquirrelObject::Equals(const SquirrelObject& other) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // sq_cmp compares the two topmost values by the script's rules, so integer 1 equals float 1.0
    // here, while IsSameValue tells them apart by type.
    sq_pushobject(vm, other.value_);
    return sq_cmp(vm) == 0;
}

bool SquirrelObject::IsSameValue(const SquirrelObject& other) const
{
    // Compares identity, not content: two tables with equal slots differ. Strings with the same
    // text match, since the VM keeps one copy of each.
    return value_._type == other.value_._type && value_._unVal.raw == other.value_._unVal.raw;
}

SQInteger SquirrelObject::Size() const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return 0;
    // Other types have no element count and give 0 instead of reaching sq_getsize.
    if (value_._type != OT_ARRAY && value_._type != OT_TABLE && value_._type != OT_STRING) return 0;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    return sq_getsize(vm, -1);
}

const SQChar* SquirrelObject::AsText() const
{
    // The pointer leads into the VM's string, so it is good only while this handle or another
    // owner keeps that string alive.
    return value_._type == OT_STRING ? sq_objtostring(&value_) : nullptr;
}

int SquirrelObject::AsInteger() const
{
    // Narrowing keeps the low 32 bits, so 4294967301 (2^32 + 5) reads as 5. A float loses its
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    if (value_._type == OT_INTEGER) return static_cast<int>(value_._unVal.nInteger);
    if (value_._type == OT_FLOAT) return static_cast<int>(value_._unVal.fFloat);
    return 0;
}

float SquirrelObject::AsFloat() const
{
    if (value_._type == OT_FLOAT) return value_._unVal.fFloat;
    if (value_._type == OT_INTEGER) return static_cast<float>(value_._unVal.nInteger);
    return 0.0f;
}

// Tests the raw bits whatever the type, so integer 0 and null are false while a held string or
// table is true. SlotBool is stricter and accepts only a real bool.
bool SquirrelObject::AsBool() const { return value_._unVal.raw != 0; }

bool SquirrelObject::TypeTag(SQUserPointer* tag) const
{
    // Only these three types carry a tag; an instance reports the tag of its class. The object is
    // queried directly, so this needs neither the stack nor a current VM.
    if (value_._type != OT_CLASS && value_._type != OT_INSTANCE && value_._type != OT_USERDATA) return false;
    return SQ_SUCCEEDED(sq_getobjtypetag(&value_, tag));
}

const SQChar* SquirrelObject::TypeName() const
{
    SQUserPointer tag = nullptr;
    if (!TypeTag(&tag) || tag == nullptr) return nullptr;
    // The root table's "__SqTypes" maps tags, turned into integers by TagKey, to names. The
    // returned text belongs to that table and outlives the local handle only as long as the entry
    // stays.
    SquirrelObject types = SquirrelContext::GetRootTable().Slot("__SqTypes");
    if (types.Type() != OT_TABLE) return nullptr;
    return types.SlotText(TagKey(tag));
}

const SQChar* SquirrelObject::TypeName(const SQChar* key) const
{
    if (key == nullptr) return nullptr;
    SQUserPointer data = nullptr;
    // A true result only says that the key exists; data stays null when its value is no user data,
    // hence the second test. The cast below relies on user data under a hidden name being a
    // VarRecord.
    if (!RawSlotUserData(HiddenVarName(key).c_str(), &data) || data == nullptr) return nullptr;
    const VarRecord* record = static_cast<const VarRecord*>(data);
    return record->varType != nullptr ? record->varType->TypeName() : nullptr;
}

const SQChar* SquirrelObject::TypeName(SQInteger key) const
{
    // Names the type of the value stored under the key, unlike the text overload, which asks the
    // variable's record.
    SquirrelObject value = Slot(key);
    return value.IsNull() ? nullptr : value.TypeName();
}

SquirrelObject SquirrelObject::ShallowCopy() const
{
    SquirrelObject copy;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || (value_._type != OT_TABLE && value_._type != OT_ARRAY)) return copy;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // Only the outer container is cloned: a table nested in it is shared, so a change to it shows
    // in both copies.
    if (SQ_SUCCEEDED(sq_clone(vm, -1))) copy.TakeFromStack(-1);
    return copy;
}

// --- slots --------------------------------------------------------------------------------------

template <typename PushKey, typename PushValue>
bool SquirrelObject::RawSet(PushKey pushKey, PushValue pushValue)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return false;
    StackGuard guard(vm);
    // The order of the pushes is fixed: sq_rawset expects the key at -2 and the value on top,
    // which puts the object at -3. An array does not grow here; an index outside it makes the call
    // fail.
    sq_pushobject(vm, value_);
    pushKey(vm);
    pushValue(vm);
    return SQ_SUCCEEDED(sq_rawset(vm, -3));
}

// The caller must have checked that a VM is current and must hold a StackGuard, because this
// neither tests the VM nor pops what it pushed.
template <typename PushKey>
bool SquirrelObject::PushSlot(PushKey pushKey, bool raw) const
{
    // On success the value is on top and the object below it; on failure only the object is left.
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    sq_pushobject(vm, value_);
    pushKey(vm);
    const SQRESULT result = raw ? sq_rawget(vm, -2) : sq_get(vm, -2);
    return SQ_SUCCEEDED(result);
}

namespace {
auto TextKey(const SQChar* key)
{
    return [key](HSQUIRRELVM vm) { sq_pushstring(vm, key, -1); };
}
auto IntegerKey(SQInteger key)
{
    return [key](HSQUIRRELVM vm) { sq_pushinteger(vm, key); };
}
auto ObjectValue(const HSQOBJECT& value)
{
    // Captured by reference, without a count of its own; RawSet runs the push before SetSlot
    // returns, while the caller's handle still holds the value.
    return [&value](HSQUIRRELVM vm) { sq_pushobject(vm, value); };
}
auto IntegerValue(SQInteger value)
{
    return [value](HSQUIRRELVM vm) { sq_pushinteger(vm, value); };
}
auto FloatValue(float value)
{
    return [value](HSQUIRRELVM vm) { sq_pushfloat(vm, value); };
}
auto TextValue(const SQChar* value)
{
    return [value](HSQUIRRELVM vm) {
        // A null pointer is stored as script null. In a table the key then exists, so HasSlot is
        // true although SlotText gives null.
        if (value != nullptr) sq_pushstring(vm, value, -1);
        else sq_pushnull(vm);
    };
}
auto BoolValue(bool value)
{
    return [value](HSQUIRRELVM vm) { sq_pushbool(vm, value ? SQTrue : SQFalse); };
}
auto PointerValue(SQUserPointer value)
{
    return [value](HSQUIRRELVM vm) { sq_pushuserpointer(vm, value); };
}
}  // namespace

// The overloads differ only in the push functions they choose. SetSlot("hp", 5), for example,
// pushes the object, then "hp", then integer 5, and stores 5 under "hp".
bool SquirrelObject::SetSlot(const SQChar* key, const SquirrelObject& value) { return RawSet(TextKey(key), ObjectValue(value.value_)); }
bool SquirrelObject::SetSlot(const SQChar* key, SQInteger value) { return RawSet(TextKey(key), IntegerValue(value)); }
bool SquirrelObject::SetSlot(const SQChar* key, float value) { return RawSet(TextKey(key), FloatValue(value)); }
bool SquirrelObject::SetSlot(const SQChar* key, const SQChar* value) { return RawSet(TextKey(key), TextValue(value)); }
bool SquirrelObject::SetSlot(const SQChar* key, bool value) { return RawSet(TextKey(key), BoolValue(value)); }
bool SquirrelObject::SetSlot(SQInteger key, const SquirrelObject& value) { return RawSet(IntegerKey(key), ObjectValue(value.value_)); }
bool SquirrelObject::SetSlot(SQInteger key, SQInteger value) { return RawSet(IntegerKey(key), IntegerValue(value)); }
bool SquirrelObject::SetSlot(SQInteger key, float value) { return RawSet(IntegerKey(key), FloatValue(value)); }
bool SquirrelObject::SetSlot(SQInteger key, const SQChar* value) { return RawSet(IntegerKey(key), TextValue(value)); }
bool SquirrelObject::SetSlot(SQInteger key, bool value) { return RawSet(IntegerKey(key), BoolValue(value)); }
// ObjectValue serves for the key as well, so a key can be a float, a table or an instance.
bool SquirrelObject::SetSlot(const SquirrelObject& key, const SquirrelObject& value) { return RawSet(ObjectValue(key.value_), ObjectValue(value.value_)); }
// The VM stores the bare address and neither owns nor counts what it points to, so the target must
// outlive its use through the slot. SlotPointer reads it back.
bool SquirrelObject::SetSlotPointer(const SQChar* key, SQUserPointer value) { return RawSet(TextKey(key), PointerValue(value)); }
bool SquirrelObject::SetSlotPointer(SQInteger key, SQUserPointer value) { return RawSet(IntegerKey(key), PointerValue(value)); }

bool SquirrelObject::AddUserData(const SQChar* key, SQInteger size, SQUserPointer typeTag)
{
    return RawSet(TextKey(key), [size, typeTag](HSQUIRRELVM vm) {
        // The VM owns this block and frees it with the user data. It stays on top of the stack as
        // the value to store, and the tag is set before the slot refers to it. RawSlotUserData
        // gets the address later.
        sq_newuserdata(vm, static_cast<SQUnsignedInteger>(size));
        if (typeTag != nullptr) sq_settypetag(vm, -1, typeTag);
    });
}

bool SquirrelObject::HasSlot(const SQChar* key) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || key == nullptr) return false;
    StackGuard guard(vm);
    // Presence is what counts: a key that holds null gives true, whereas Slot returns a null
    // handle both for that and for a missing key.
    return PushSlot(TextKey(key), false);
}

SquirrelObject SquirrelObject::Slot(const SQChar* key) const
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || key == nullptr) return result;
    StackGuard guard(vm);
    if (PushSlot(TextKey(key), false)) result.TakeFromStack(-1);
    return result;
}

SquirrelObject SquirrelObject::Slot(SQInteger key) const
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return result;
    StackGuard guard(vm);
    // The handle takes its reference before the guard drops the stack's, so the result is valid
    // after the return.
    if (PushSlot(IntegerKey(key), false)) result.TakeFromStack(-1);
    return result;
}

namespace {
int ReadInteger(HSQUIRRELVM vm)
{
    SQInteger value = 0;
    // Numbers convert: a float 2.9 in the slot gives 2, and a value that cannot be converted gives
    // 0, the same as a missing key.
    return SQ_SUCCEEDED(sq_getinteger(vm, -1, &value)) ? static_cast<int>(value) : 0;
}
float ReadFloat(HSQUIRRELVM vm)
{
    SQFloat value = 0.0f;
    return SQ_SUCCEEDED(sq_getfloat(vm, -1, &value)) ? value : 0.0f;
}
bool ReadBool(HSQUIRRELVM vm)
{
    SQBool value = SQFalse;
    // No conversion here: integer 1 in the slot reads as false.
    return sq_gettype(vm, -1) == OT_BOOL && SQ_SUCCEEDED(sq_getbool(vm, -1, &value)) && value != SQFalse;
}
const SQChar* ReadText(HSQUIRRELVM vm)
{
    // The text stays alive while the object that holds it in a slot does.
    const SQChar* value = nullptr;
    return sq_gettype(vm, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -1, &value)) ? value : nullptr;
}
SQUserPointer ReadPointer(HSQUIRRELVM vm)
{
    SQUserPointer value = nullptr;
    return sq_gettype(vm, -1) == OT_USERPOINTER && SQ_SUCCEEDED(sq_getuserpointer(vm, -1, &value)) ? value : nullptr;
}
}  // namespace

// The reader runs while the value is still on top; its result is formed before the guard's
// destructor restores the stack.
template <typename PushKey, typename Result, typename Read>
Result SquirrelObject::ReadSlot(PushKey pushKey, Result fallback, Read read) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return fallback;
    StackGuard guard(vm);
    if (!PushSlot(pushKey, false)) return fallback;
    return read(vm);
}

int SquirrelObject::SlotInteger(const SQChar* key) const { return ReadSlot(TextKey(key), 0, ReadInteger); }
int SquirrelObject::SlotInteger(SQInteger key) const { return ReadSlot(IntegerKey(key), 0, ReadInteger); }
float SquirrelObject::SlotFloat(const SQChar* key) const { return ReadSlot(TextKey(key), 0.0f, ReadFloat); }
float SquirrelObject::SlotFloat(SQInteger key) const { return ReadSlot(IntegerKey(key), 0.0f, ReadFloat); }
bool SquirrelObject::SlotBool(const SQChar* key) const { return ReadSlot(TextKey(key), false, ReadBool); }
bool SquirrelObject::SlotBool(SQInteger key) const { return ReadSlot(IntegerKey(key), false, ReadBool); }
const SQChar* SquirrelObject::SlotText(const SQChar* key) const
{
    // The text is not copied, so copy it before the slot is overwritten or the holding object is
    // released.
    return ReadSlot(TextKey(key), static_cast<const SQChar*>(nullptr), ReadText);
}
const SQChar* SquirrelObject::SlotText(SQInteger key) const
{
    return ReadSlot(IntegerKey(key), static_cast<const SQChar*>(nullptr), ReadText);
}
SQUserPointer SquirrelObject::SlotPointer(const SQChar* key) const
{
    return ReadSlot(TextKey(key), static_cast<SQUserPointer>(nullptr), ReadPointer);
}
SQUserPointer SquirrelObject::SlotPointer(SQInteger key) const
{
    return ReadSlot(IntegerKey(key), static_cast<SQUserPointer>(nullptr), ReadPointer);
}

namespace {
bool ReadUserData(HSQUIRRELVM vm, SQUserPointer* data, SQUserPointer* typeTag)
{
    // Still true, because the result reports that the key exists. The outputs are left untouched,
    // so callers should set them to null first, as TypeName does.
    if (sq_gettype(vm, -1) != OT_USERDATA) return true;
    SQUserPointer memory = nullptr;
    SQUserPointer tag = nullptr;
    if (SQ_SUCCEEDED(sq_getuserdata(vm, -1, &memory, &tag))) {
        if (data != nullptr) *data = memory;
        if (typeTag != nullptr) *typeTag = tag;
    }
    return true;
}
}  // namespace

bool SquirrelObject::SlotUserData(const SQChar* key, SQUserPointer* data, SQUserPointer* typeTag) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || key == nullptr) return false;
    StackGuard guard(vm);
    return PushSlot(TextKey(key), false) && ReadUserData(vm, data, typeTag);
}

bool SquirrelObject::RawSlotUserData(const SQChar* key, SQUserPointer* data, SQUserPointer* typeTag) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || key == nullptr) return false;
    StackGuard guard(vm);
    // The raw read skips delegates and _get, so only the object's own slot is found. The && keeps
    // ReadUserData from looking at the object itself when the lookup failed.
    return PushSlot(TextKey(key), true) && ReadUserData(vm, data, typeTag);
}

SQUserPointer SquirrelObject::InstancePointer(SQUserPointer typeTag) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return nullptr;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    SQUserPointer pointer = nullptr;
    // With a tag, the instance's class or one of its bases must carry it, so an instance of a
    // derived class passes for its base; a null tag skips that test.
    if (SQ_FAILED(sq_getinstanceup(vm, -1, &pointer, typeTag))) {
        // A mismatch is an ordinary answer here; left in place, its error could be picked up by a
        // later SquirrelError as the last error.
        sq_reseterror(vm);
        return nullptr;
    }
    return pointer;
}

bool SquirrelObject::SetInstancePointer(SQUserPointer pointer)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_INSTANCE) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    return SQ_SUCCEEDED(sq_setinstanceup(vm, -1, pointer));
}

SquirrelObject SquirrelObject::Attributes(const SQChar* key) const
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return result;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // A null key asks for the attributes of the class itself, a text key for those of one member.
    // Either way the key is on top and the class at -2.
    if (key != nullptr) sq_pushstring(vm, key, -1);
    else sq_pushnull(vm);
    if (SQ_SUCCEEDED(sq_getattributes(vm, -2))) result.TakeFromStack(-1);
    return result;
}

SquirrelObject SquirrelObject::BaseClass() const
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_CLASS) return result;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // For a class without a base the VM pushes null, so the result is a null handle, as it is for
    // a value that is no class.
    if (SQ_SUCCEEDED(sq_getbase(vm, -1))) result.TakeFromStack(-1);
    return result;
}

bool SquirrelObject::SetDelegateTable(const SquirrelObject& table)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return false;
    // A null handle is allowed and removes the current delegate. The VM refuses a table that would
    // close a cycle of delegates, which gives false.
    if (table.Type() != OT_TABLE && table.Type() != OT_NULL) return false;
    if (value_._type != OT_TABLE && value_._type != OT_USERDATA) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    sq_pushobject(vm, table.value_);
    return SQ_SUCCEEDED(sq_setdelegate(vm, -2));
}

SquirrelObject SquirrelObject::DelegateTable() const
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || (value_._type != OT_TABLE && value_._type != OT_USERDATA)) return result;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    if (SQ_SUCCEEDED(sq_getdelegate(vm, -1))) result.TakeFromStack(-1);
    return result;
}

// --- arrays -------------------------------------------------------------------------------------

bool SquirrelObject::Append(const SquirrelObject& value)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_ARRAY) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    sq_pushobject(vm, value.value_);
    return SQ_SUCCEEDED(sq_arrayappend(vm, -2));
}

bool SquirrelObject::Resize(SQInteger size)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_ARRAY || size < 0) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // Growing fills the new places with null; shrinking drops the elements at the end.
    return SQ_SUCCEEDED(sq_arrayresize(vm, -1, size));
}

// With 3 elements, a count of 2 gives 5 and a count of -1 gives 2; -4 would give -1, which Resize
// refuses. It also refuses a table or string, though Size counts those.
bool SquirrelObject::Extend(SQInteger count) { return Resize(Size() + count); }

bool SquirrelObject::Reverse()
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_ARRAY) return false;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    return SQ_SUCCEEDED(sq_arrayreverse(vm, -1));
}

SquirrelObject SquirrelObject::PopBack(bool returnValue)
{
    SquirrelObject result;
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr || value_._type != OT_ARRAY) return result;
    StackGuard guard(vm);
    sq_pushobject(vm, value_);
    // Without returnValue nothing is pushed and the array itself is on top, so the handle must not
    // take it. An empty array makes the pop fail and gives a null handle.
    if (SQ_SUCCEEDED(sq_arraypop(vm, -1, returnValue ? SQTrue : SQFalse)) && returnValue) result.TakeFromStack(-1);
    return result;
}

// --- iteration ----------------------------------------------------------------------------------

bool SquirrelObject::StartIteration() const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return false;
    if (value_._type != OT_TABLE && value_._type != OT_ARRAY && value_._type != OT_CLASS) return false;
    // No StackGuard here: the object and the null that starts the iterator must stay for NextPair.
    // Code between the calls has to leave the stack as it found it.
    sq_pushobject(vm, value_);
    sq_pushnull(vm);
    return true;
}

bool SquirrelObject::NextPair(SquirrelObject& key, SquirrelObject& value) const
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) return false;
    // sq_next reads the iterator on top and the object at -2, advances the iterator in place and
    // pushes key and value. At the end it fails, leaving just the pair from StartIteration.
    if (SQ_FAILED(sq_next(vm, -2))) return false;
    key.TakeFromStack(-2);
    value.TakeFromStack(-1);
    // Brings the iterator back to the top for the next call; both handles already own their
    // references.
    sq_pop(vm, 2);
    return true;
}

void SquirrelObject::StopIteration() const
{
    // Call this once after each StartIteration that returned true, also when the loop is left
    // early. After a false one it would pop two values that belong to someone else.
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) sq_pop(vm, 2);
}

}  // namespace Tavimora::SquirrelBind
