// The script host: runs the scenario scripts and holds the values of the script root table.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "app/object.h"

namespace Tavimora {

class CSquirrel : public CAppObject {
public:
    explicit CSquirrel(CApp* app) : CAppObject(app) {}
    ~CSquirrel() override = default;

    // Drops every loaded script and starts afresh.
    void Reset() { root_.clear(); }
    int GetIntegerValue(const std::string& name, int& out) const;
    int GetStringValue(const std::string& name, std::string& out) const;
    int SetIntegerValue(const std::string& name, int value);
    int SetStringValue(const std::string& name, const std::string& value);

private:
    std::map<std::string, std::variant<int, std::string>> root_;
};

}  // namespace Tavimora
