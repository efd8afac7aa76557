#pragma once
// NativeStack: access to the VM stack of one native call.
//
// Position 1 is this, the script arguments follow from 2, and the closure's free variables sit
// behind the last argument. Count() is the stack top at construction; it does not follow later
// pushes and pops. Reads outside 1..Count() give null, 0, 0.0, false or no text. Integers are
// read as the VM's 64-bit SQInteger and narrowed to a 32-bit int, the width the game works in.

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

class NativeStack {
public:
    explicit NativeStack(HSQUIRRELVM vm) : vm_(vm), count_(static_cast<int>(sq_gettop(vm))) {}

    HSQUIRRELVM VM() const { return vm_; }
    int Count() const { return count_; }
    bool Contains(int position) const { return position >= 1 && position <= count_; }

    // The type at a position, -1 outside the stack.
    int TypeAt(int position) const { return Contains(position) ? static_cast<int>(sq_gettype(vm_, position)) : -1; }

    // The memory of the user data at the position when its type tag is exactly the given one.
    SQUserPointer UserDataAt(int position, SQUserPointer typeTag) const
    {
        if (!Contains(position)) return nullptr;
        SQUserPointer data = nullptr;
        SQUserPointer tag = nullptr;
        if (SQ_FAILED(sq_getuserdata(vm_, position, &data, &tag)) || tag != typeTag) return nullptr;
        return data;
    }

    // The native pointer of the instance at the position. With a tag only an instance whose class
    // or one of its bases carries it qualifies. A failed query leaves the VM's own error text set.
    SQUserPointer InstanceAt(int position, SQUserPointer typeTag) const
    {
        if (!Contains(position)) return nullptr;
        SQUserPointer pointer = nullptr;
        if (SQ_FAILED(sq_getinstanceup(vm_, position, &pointer, typeTag))) return nullptr;
        return pointer;
    }

    HSQOBJECT ValueAt(int position) const
    {
        HSQOBJECT value;
        sq_resetobject(&value);
        if (Contains(position)) sq_getstackobj(vm_, position, &value);
        return value;
    }

    const SQChar* TextAt(int position) const
    {
        const SQChar* text = nullptr;
        if (TypeAt(position) != OT_STRING || SQ_FAILED(sq_getstring(vm_, position, &text))) return nullptr;
        return text;
    }

    // A float is cut toward zero.
    int IntAt(int position) const
    {
        SQInteger value = 0;
        if (!Contains(position) || SQ_FAILED(sq_getinteger(vm_, position, &value))) return 0;
        return static_cast<int>(value);
    }

    float FloatAt(int position) const
    {
        SQFloat value = 0.0f;
        if (!Contains(position) || SQ_FAILED(sq_getfloat(vm_, position, &value))) return 0.0f;
        return value;
    }

    // Bools only; every other type reads false.
    bool BoolAt(int position) const
    {
        SQBool value = SQFalse;
        if (TypeAt(position) != OT_BOOL || SQ_FAILED(sq_getbool(vm_, position, &value))) return false;
        return value != SQFalse;
    }

    // Push one result and return 1, the native result "one value on top".
    int Return(const SQChar* text) const
    {
        if (text != nullptr) sq_pushstring(vm_, text, -1);
        else sq_pushnull(vm_);
        return 1;
    }
    int Return(int value) const { return Return(static_cast<SQInteger>(value)); }
    int Return(SQInteger value) const
    {
        sq_pushinteger(vm_, value);
        return 1;
    }
    int Return(float value) const
    {
        sq_pushfloat(vm_, value);
        return 1;
    }
    int Return(bool value) const
    {
        sq_pushbool(vm_, value ? SQTrue : SQFalse);
        return 1;
    }
    int Return(SQUserPointer pointer) const
    {
        sq_pushuserpointer(vm_, pointer);
        return 1;
    }

    int ThrowError(const SQChar* text) const { return static_cast<int>(sq_throwerror(vm_, text)); }

private:
    HSQUIRRELVM vm_;
    int count_;
};

}  // namespace Tavimora::SquirrelBind
