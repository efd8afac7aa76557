#pragma once
// SquirrelObject: native code's handle on one script value.
//
// A handle holds exactly one reference on a counted value (string, table, array, closure, class,
// instance, user data, thread) and none on a plain one (null, integer, float, bool, user pointer).
// Every operation works on the current VM of SquirrelContext; a handle does not remember a VM, so
// counted handles may only be copied while a VM is current. No operation throws: a failed lookup
// gives a null handle, 0, 0.0, false or no text, and every operation leaves the VM stack as it
// found it.
//
// Integers are 64-bit inside the VM; the typed readers narrow them to the 32-bit int the game uses.

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

class SquirrelObject {
public:
    SquirrelObject();
    SquirrelObject(const SquirrelObject& other);
    explicit SquirrelObject(const HSQOBJECT& value);
    virtual ~SquirrelObject();

    SquirrelObject& operator=(const SquirrelObject& other);
    SquirrelObject& operator=(const HSQOBJECT& value);
    SquirrelObject& operator=(SQInteger value);
    // Holds the thread object of the given VM; clears the handle when there is no VM.
    SquirrelObject& operator=(HSQUIRRELVM vm);

    // Drops the reference. With no current VM nothing can be released; a counted value then
    // reports "SquirrelObject::~SquirrelObject - Cannot release" on standard output.
    void Clear();
    // Holds the value at a stack position of the current VM; the stack is unchanged.
    void TakeFromStack(SQInteger position);

    // The held value, for code that pushes it with sq_pushobject.
    const HSQOBJECT& GetObjectHandle() const { return value_; }
    HSQOBJECT& GetObjectHandle() { return value_; }

    // --- inspection ---------------------------------------------------------------------------
    SQObjectType Type() const { return value_._type; }
    bool IsNull() const { return value_._type == OT_NULL; }
    bool IsNumber() const { return value_._type == OT_INTEGER || value_._type == OT_FLOAT; }
    bool Equals(const SquirrelObject& other) const;
    bool IsSameValue(const SquirrelObject& other) const;
    SQInteger Size() const;
    const SQChar* AsText() const;
    int AsInteger() const;
    float AsFloat() const;
    bool AsBool() const;
    bool TypeTag(SQUserPointer* tag) const;
    const SQChar* TypeName() const;
    const SQChar* TypeName(const SQChar* key) const;
    const SQChar* TypeName(SQInteger key) const;
    SquirrelObject ShallowCopy() const;

    // --- slots --------------------------------------------------------------------------------
    // Writes are raw: no delegates, no metamethods; an instance only changes an existing member.
    bool SetSlot(const SQChar* key, const SquirrelObject& value);
    bool SetSlot(const SQChar* key, SQInteger value);
    bool SetSlot(const SQChar* key, int value) { return SetSlot(key, static_cast<SQInteger>(value)); }
    bool SetSlot(const SQChar* key, float value);
    bool SetSlot(const SQChar* key, const SQChar* value);
    bool SetSlot(const SQChar* key, bool value);
    bool SetSlot(SQInteger key, const SquirrelObject& value);
    bool SetSlot(SQInteger key, SQInteger value);
    bool SetSlot(SQInteger key, int value) { return SetSlot(key, static_cast<SQInteger>(value)); }
    bool SetSlot(SQInteger key, float value);
    bool SetSlot(SQInteger key, const SQChar* value);
    bool SetSlot(SQInteger key, bool value);
    bool SetSlot(const SquirrelObject& key, const SquirrelObject& value);
    bool SetSlotPointer(const SQChar* key, SQUserPointer value);
    bool SetSlotPointer(SQInteger key, SQUserPointer value);
    // Adds a new user data of the given size under the key, tagged when a tag is given.
    bool AddUserData(const SQChar* key, SQInteger size, SQUserPointer typeTag = nullptr);

    // Reads go through delegates and the _get metamethod (sq_get).
    bool HasSlot(const SQChar* key) const;
    SquirrelObject Slot(const SQChar* key) const;
    SquirrelObject Slot(SQInteger key) const;
    int SlotInteger(const SQChar* key) const;
    int SlotInteger(SQInteger key) const;
    float SlotFloat(const SQChar* key) const;
    float SlotFloat(SQInteger key) const;
    bool SlotBool(const SQChar* key) const;
    bool SlotBool(SQInteger key) const;
    const SQChar* SlotText(const SQChar* key) const;
    const SQChar* SlotText(SQInteger key) const;
    SQUserPointer SlotPointer(const SQChar* key) const;
    SQUserPointer SlotPointer(SQInteger key) const;
    // True when the key exists; the outputs are written only when the value is a user data.
    bool SlotUserData(const SQChar* key, SQUserPointer* data, SQUserPointer* typeTag = nullptr) const;
    bool RawSlotUserData(const SQChar* key, SQUserPointer* data, SQUserPointer* typeTag = nullptr) const;

    SQUserPointer InstancePointer(SQUserPointer typeTag = nullptr) const;
    bool SetInstancePointer(SQUserPointer pointer);
    SquirrelObject Attributes(const SQChar* key = nullptr) const;
    SquirrelObject BaseClass() const;
    bool SetDelegateTable(const SquirrelObject& table);
    SquirrelObject DelegateTable() const;

    // --- arrays -------------------------------------------------------------------------------
    bool Append(const SquirrelObject& value);
    bool Resize(SQInteger size);
    bool Extend(SQInteger count);
    bool Reverse();
    SquirrelObject PopBack(bool returnValue);

    // --- iteration over a table, an array or a class ------------------------------------------
    // StartIteration pushes the object and an iterator; StopIteration pops them again.
    bool StartIteration() const;
    bool NextPair(SquirrelObject& key, SquirrelObject& value) const;
    void StopIteration() const;

private:
    template <typename PushKey, typename PushValue>
    bool RawSet(PushKey pushKey, PushValue pushValue);
    template <typename PushKey>
    bool PushSlot(PushKey pushKey, bool raw) const;
    template <typename PushKey, typename Result, typename Read>
    Result ReadSlot(PushKey pushKey, Result fallback, Read read) const;

    HSQOBJECT value_;
};

}  // namespace Tavimora::SquirrelBind
