#include "script/squirrel.h"

namespace Tavimora {

int CSquirrel::GetIntegerValue(const std::string& name, int& out) const {
    auto it = root_.find(name);
    if (it == root_.end() || !std::holds_alternative<int>(it->second)) return -1;
    out = std::get<int>(it->second);
    return 0;
}

int CSquirrel::GetStringValue(const std::string& name, std::string& out) const {
    auto it = root_.find(name);
    if (it == root_.end() || !std::holds_alternative<std::string>(it->second)) return -1;
    out = std::get<std::string>(it->second);
    return 0;
}

int CSquirrel::SetIntegerValue(const std::string& name, int value) {
    root_[name] = value;
    return 0;
}

int CSquirrel::SetStringValue(const std::string& name, const std::string& value) {
    root_[name] = value;
    return 0;
}

}  // namespace Tavimora
