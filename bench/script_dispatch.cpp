// One million script calls of a bound native method through the dispatcher, against the same call
// through a hand-written native function that does the same checks by hand.

#include "script/binding/registration.h"
#include "script/binding/script_class.h"
#include "script/binding/squirrel_context.h"

#include <benchmark/benchmark.h>

using namespace Tavimora::SquirrelBind;

namespace {

// Times a million script calls to native code, once through the binding's dispatcher and once
// through functions that read the Squirrel stack themselves. The fixture opens a VM and registers
// both variants of a method and of a free function; RunMillion then compiles a loop around one
// call expression and times its runs. The empty loop gives the cost of the loop alone, to be
// subtracted from the others.
struct Counter {
    int total = 0;
    void Add(int amount) { total += amount; }
};

int g_sum = 0;
void AddToSum(int amount) { g_sum += amount; }

// Slot 1 of the stack holds the instance and slot 2 the first argument. The type tag is checked
// before the cast below, since the user pointer itself carries no type. A failed check returns
// sq_throwerror's result, which raises a script error; returning 0 means that the call has no
// result value.
SQInteger AddByHand(HSQUIRRELVM vm)
{
    SQUserPointer pointer = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, 1, &pointer, SqPlus::ClassType<Counter>::Tag())) || pointer == nullptr)
        return sq_throwerror(vm, "Invalid Instance Type");
    if (sq_gettop(vm) < 2 || sq_gettype(vm, 2) != OT_INTEGER) return sq_throwerror(vm, "Incorrect function argument");
    SQInteger amount = 0;
    sq_getinteger(vm, 2, &amount);
    static_cast<Counter*>(pointer)->Add(static_cast<int>(amount));
    return 0;
}

SQInteger AddToSumByHand(HSQUIRRELVM vm)
{
    // Slot 1 is taken by `this` even for a free function, so the argument is in slot 2 here too.
    if (sq_gettop(vm) < 2 || sq_gettype(vm, 2) != OT_INTEGER) return sq_throwerror(vm, "Incorrect function argument");
    SQInteger amount = 0;
    sq_getinteger(vm, 2, &amount);
    AddToSum(static_cast<int>(amount));
    return 0;
}

// Works for a class as well as a table. With target, name and closure pushed, the target is at -3;
// sq_newslot pops the name and the closure, and the last pop takes the target, leaving the stack
// as it was.
void PushPlainNative(HSQUIRRELVM vm, const SquirrelObject& target, SQFUNCTION function, const char* name)
{
    sq_pushobject(vm, target.GetObjectHandle());
    sq_pushstring(vm, name, -1);
    sq_newclosure(vm, function, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
}

class ScriptFixture {
public:
    ScriptFixture()
    {
        SquirrelContext::Init();
        vm_ = SquirrelContext::GetVM();
        ScriptClassDef<Counter> counter("Counter");
        counter.Method(&Counter::Add, "Add");
        // Squirrel refuses new members on a class that has been instantiated, so both methods go
        // in before any script creates a Counter.
        PushPlainNative(vm_, counter.GetClass(), &AddByHand, "AddByHand");
        RegisterGlobalFunction(&AddToSum, "AddToSum");
        PushPlainNative(vm_, SquirrelContext::GetRootTable(), &AddToSumByHand, "AddToSumByHand");
    }
    ~ScriptFixture()
    {
        // The VM is closed last, through the handle saved in the constructor. RunMillion's script
        // object is a local and is gone by now.
        sq_collectgarbage(vm_);
        SquirrelContext::Release();
        sq_close(vm_);
    }

    void RunMillion(benchmark::State& state, const char* call)
    {
        // "c.Add(1)" becomes the body of the for loop. `c` is a local of the script, so each timed
        // run makes a fresh Counter and then a million calls on it. Compilation stays outside the
        // timing.
        const std::string text = std::string("local c = Counter(); for (local i = 0; i < 1000000; i++) ") + call + ";";
        SquirrelObject script = SquirrelContext::CompileText(text.c_str());
        for (auto _ : state) SquirrelContext::Run(script);
        state.SetItemsProcessed(state.iterations() * 1000000);
    }

private:
    HSQUIRRELVM vm_ = nullptr;
};

// The temporary fixture lives until the end of the full expression, so its VM stays open
// throughout RunMillion, and every benchmark gets a VM of its own.
void BM_MethodThroughDispatcher(benchmark::State& state) { ScriptFixture().RunMillion(state, "c.Add(1)"); }
void BM_MethodHandWritten(benchmark::State& state) { ScriptFixture().RunMillion(state, "c.AddByHand(1)"); }
void BM_FunctionThroughDispatcher(benchmark::State& state) { ScriptFixture().RunMillion(state, "AddToSum(1)"); }
void BM_FunctionHandWritten(benchmark::State& state) { ScriptFixture().RunMillion(state, "AddToSumByHand(1)"); }
void BM_EmptyLoop(benchmark::State& state) { ScriptFixture().RunMillion(state, "c"); }

}  // namespace

BENCHMARK(BM_MethodThroughDispatcher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionThroughDispatcher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);
