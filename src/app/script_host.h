// What the application core asks of the script host and of the scenario task, declared here so that the core
// reaches them without knowing the script layer: the host is made where the game is assembled
// (CApp::CreateScriptHost), and the "ADV" task implements IScenarioTask.
#pragma once

#include <string>

namespace Tavimora {

// The script host's root-table values as the play state reads and writes them. The default goes to the
// application's script host; tests put a double behind it.
class IScriptValues {
public:
    virtual ~IScriptValues() = default;
    // 0 and the value, or negative when the variable cannot be read as that type.
    virtual int GetIntegerValue(const std::string& name, int& out) = 0;
    virtual int GetStringValue(const std::string& name, std::string& out) = 0;
    virtual int SetIntegerValue(const std::string& name, int value) = 0;
    virtual int SetStringValue(const std::string& name, const std::string& value) = 0;
};

// The script host: its values, and a reset that drops every script when the task set is rebuilt.
class IScriptHost : public IScriptValues {
public:
    virtual void Reset() = 0;
};

// The task that runs the scenario scripts: the script a continued game resumes at.
class IScenarioTask {
public:
    virtual ~IScenarioTask() = default;
    virtual void SetNextScript(const std::string& name) = 0;
};

}  // namespace Tavimora
