#pragma once
// A fresh script VM per test, opened and closed the way the script host does it.

#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_object.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavimora::SquirrelBind::Testing {

class ScriptVm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SquirrelContext::Init());
        vm = SquirrelContext::GetVM();
    }

    void TearDown() override { CloseVm(); }

    void CloseVm()
    {
        if (vm == nullptr) return;
        sq_collectgarbage(vm);
        SquirrelContext::Release();
        sq_close(vm);
        vm = nullptr;
    }

    // Compiles and runs a script; SquirrelError on failure.
    SquirrelObject Run(const std::string& text)
    {
        SquirrelObject closure = SquirrelContext::CompileText(text.c_str());
        return SquirrelContext::Run(closure);
    }

    // Runs statements inside try/catch: "ok", or the text the script caught.
    std::string Try(const std::string& statements)
    {
        SquirrelObject result =
            Run("try { " + statements + "; return \"ok\"; } catch (e) { return typeof e == \"string\" ? e : \"<\" + typeof e + \">\"; }");
        return result.AsText() != nullptr ? result.AsText() : "<no text>";
    }

    HSQUIRRELVM vm = nullptr;
};

}  // namespace Tavimora::SquirrelBind::Testing
