#include "script/binding/script_class.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Tavimora::SquirrelBind {
namespace {

// Where an instance made for a member keeps the member's owner: a name, so no type tag's key can take it.
constexpr const SQChar* kOwnerSlot = "__owner";

// The native objects instances own, by object: the VM that holds the instance (the root of its threads), the instance (no reference:
// an entry leaves before the VM frees its instance) and the hook that releases the object.
struct Owned {
    HSQUIRRELVM vm;
    HSQOBJECT instance;
    SQRELEASEHOOK release;
    unsigned long long order;  // when it was given
};
std::unordered_map<SQUserPointer, Owned>& OwnedObjects()
{
    static auto* owned = new std::unordered_map<SQUserPointer, Owned>();  // outlives every VM
    return *owned;
}

// The release hook of every owning instance: the object leaves the registry, then its own hook runs.
SQInteger ReleaseOwned(SQUserPointer object, SQInteger size)
{
    auto& owned = OwnedObjects();
    const auto it = owned.find(object);
    if (it == owned.end()) return 0;
    const SQRELEASEHOOK release = it->second.release;
    owned.erase(it);
    return release(object, size);
}

SQInteger TagKey(SQUserPointer tag) { return static_cast<SQInteger>(reinterpret_cast<std::intptr_t>(tag)); }

// Gives the instance at the position a fresh "__ot" table: the object under the first tag and
// under the tag of every bound class of the hierarchy but the last (the class itself).
void BuildObjectTable(HSQUIRRELVM vm, SQInteger instance, SQUserPointer firstTag, SQUserPointer object)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushstring(vm, "__ot", 4);
    sq_newtable(vm);
    const SQInteger table = sq_gettop(vm);
    sq_pushinteger(vm, TagKey(firstTag));
    sq_pushuserpointer(vm, object);
    sq_rawset(vm, table);

    sq_pushstring(vm, "__ca", 4);
    if (SQ_SUCCEEDED(sq_get(vm, instance)) && sq_gettype(vm, -1) == OT_ARRAY) {
        const SQInteger classes = sq_gettop(vm);
        const SQInteger count = sq_getsize(vm, classes);
        for (SQInteger i = 0; i + 1 < count; ++i) {
            sq_pushinteger(vm, i);
            if (SQ_FAILED(sq_rawget(vm, classes))) continue;
            SQUserPointer tag = nullptr;
            const bool tagged = SQ_SUCCEEDED(sq_gettypetag(vm, -1, &tag));
            sq_poptop(vm);
            if (!tagged) continue;
            sq_pushinteger(vm, TagKey(tag));
            sq_pushuserpointer(vm, object);
            sq_rawset(vm, table);
        }
    }
    sq_settop(vm, table);
    sq_rawset(vm, instance);  // a class without "__ot" keeps none
    sq_settop(vm, top);
}

}  // namespace

bool NewRootClass(HSQUIRRELVM vm, SquirrelObject& classObject, SQUserPointer typeTag, const SQChar* name,
                  const SQChar* baseName)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, name, -1);
    const bool hasBase = baseName != nullptr;
    if (hasBase) {
        sq_pushstring(vm, baseName, -1);
        if (SQ_FAILED(sq_get(vm, -3)) || sq_gettype(vm, -1) != OT_CLASS) {
            sq_settop(vm, top);
            return false;
        }
    }
    if (SQ_FAILED(sq_newclass(vm, hasBase ? SQTrue : SQFalse))) {
        sq_settop(vm, top);
        return false;
    }
    classObject.TakeFromStack(-1);
    sq_settypetag(vm, -1, typeTag);
    sq_newslot(vm, -3, SQFalse);
    sq_settop(vm, top);
    return true;
}

void PrepareClassTables(SquirrelObject classObject)
{
    if (!classObject.HasSlot("__ot")) classObject.SetSlot("__ot", SquirrelContext::CreateTable());
    SquirrelObject classes = classObject.Slot("__ca");
    if (classes.Type() != OT_ARRAY) {
        classes = SquirrelContext::CreateArray(0);
        classObject.SetSlot("__ca", classes);
    }
    classes.Append(classObject);
}

SquirrelObject CreateScriptClassWithConstructor(HSQUIRRELVM vm, const SQChar* name, SQUserPointer typeTag,
                                                SQFUNCTION constructor)
{
    SquirrelContext::Init(vm);
    const SQInteger top = sq_gettop(vm);
    SquirrelObject classObject;
    if (NewRootClass(vm, classObject, typeTag, name, nullptr)) CreateFunction(classObject, constructor, "constructor");
    sq_settop(vm, top);
    return classObject;
}

bool ConstructByClassName(HSQUIRRELVM vm, const SQChar* className)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, className, -1);
    if (SQ_FAILED(sq_rawget(vm, -2))) {
        sq_settop(vm, top);
        return false;
    }
    sq_remove(vm, -2);
    sq_pushroottable(vm);
    if (SQ_FAILED(sq_call(vm, 1, SQTrue, SQTrue))) {
        sq_settop(vm, top);
        return false;
    }
    sq_remove(vm, -2);
    return true;
}

bool WrapNativeObject(HSQUIRRELVM vm, const SQChar* className, SQUserPointer object, SQRELEASEHOOK releaseHook)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, className, -1);
    if (SQ_FAILED(sq_rawget(vm, -2)) || sq_gettype(vm, -1) != OT_CLASS || SQ_FAILED(sq_createinstance(vm, -1))) {
        sq_settop(vm, top);
        return false;
    }
    const SQInteger instance = sq_gettop(vm);

    BuildObjectTable(vm, instance, SqPlus::ClassType<void>::Tag(), object);

    // Leave only the instance on top.
    sq_remove(vm, instance - 1);
    sq_remove(vm, instance - 2);
    if (SQ_FAILED(sq_setinstanceup(vm, -1, object))) {
        sq_settop(vm, top);
        return false;
    }
    sq_setreleasehook(vm, -1, releaseHook);
    return true;
}

bool WrapMemberObject(HSQUIRRELVM vm, const SQChar* className, SQUserPointer object, SQInteger owner)
{
    const SQInteger top = sq_gettop(vm);
    if (owner < 0) owner += top + 1;
    if (!WrapNativeObject(vm, className, object)) return false;
    // The instance reaches its owner through its own object table, which the VM sees: a cycle through the
    // owner is collected like any other, and the owner goes when the last such instance does.
    sq_pushstring(vm, "__ot", 4);
    if (SQ_FAILED(sq_rawget(vm, -2)) || sq_gettype(vm, -1) != OT_TABLE) {
        sq_settop(vm, top);
        return false;
    }
    sq_pushstring(vm, kOwnerSlot, -1);
    sq_push(vm, owner);
    sq_rawset(vm, -3);
    sq_poptop(vm);
    return true;
}

void OwnByInstance(HSQUIRRELVM vm, SQInteger instance, SQUserPointer object, SQRELEASEHOOK releaseHook)
{
    sq_setinstanceup(vm, instance, object);
    if (releaseHook == nullptr || object == nullptr) return;
    HSQOBJECT handle;
    sq_resetobject(&handle);
    sq_getstackobj(vm, instance, &handle);
    static unsigned long long given = 0;
    // A script runs on a thread of its own: the VM that owns the instance is the open one, the thread's root.
    HSQUIRRELVM root = SquirrelContext::GetVM();
    OwnedObjects()[object] = Owned{root != nullptr ? root : vm, handle, releaseHook, ++given};
    sq_setreleasehook(vm, instance, &ReleaseOwned);
}

std::size_t ReleaseOwnedObjects(HSQUIRRELVM vm)
{
    std::vector<std::pair<SQUserPointer, Owned>> objects;
    for (auto it = OwnedObjects().begin(); it != OwnedObjects().end();) {
        if (it->second.vm != vm) {
            ++it;
            continue;
        }
        objects.emplace_back(*it);
        it = OwnedObjects().erase(it);
    }
    for (const auto& [object, owned] : objects) {
        // The instance forgets the object first: whatever the VM does with it later, it reaches neither.
        const SQInteger top = sq_gettop(vm);
        sq_pushobject(vm, owned.instance);
        sq_setreleasehook(vm, -1, nullptr);
        sq_setinstanceup(vm, -1, nullptr);
        sq_settop(vm, top);
    }
    // Then the objects go, the newest first, as a closing VM walks its objects.
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.second.order > b.second.order; });
    for (const auto& [object, owned] : objects) owned.release(object, 0);
    return objects.size();
}

bool IsNewInstance(HSQUIRRELVM vm, SQUserPointer typeTag)
{
    if (sq_gettop(vm) < 1 || sq_gettype(vm, 1) != OT_INSTANCE) return false;
    SQUserPointer pointer = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, 1, &pointer, typeTag))) return false;
    return pointer == nullptr;
}

void FillObjectTable(HSQUIRRELVM vm, SQUserPointer typeTag, SQUserPointer object)
{
    BuildObjectTable(vm, 1, typeTag, object);
}

}  // namespace Tavimora::SquirrelBind
