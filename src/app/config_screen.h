// What the settings keep asking of the settings screen ("CONFIG"), declared here so that the application core
// reaches it without knowing the screen: the screen's value table filled from the settings before it opens,
// read back into them after it ends, and a quality preset written onto its graphics page. The screen's task
// implements it; CAppState finds it by the task's name.
#pragma once

namespace Tavimora {

class CAppState;

class IConfigScreen {
public:
    virtual ~IConfigScreen() = default;
    // The settings (and graphics values) into the screen's table.
    virtual void ExportConfig(const CAppState& state) = 0;
    // The screen's table back into the settings.
    virtual void ImportConfig(CAppState& state) const = 0;
    // The cells of the graphics page for one of the four quality buttons (kinds 3 to 6; others write nothing).
    virtual void SetConfigGraphicsPreset(int kind) = 0;
};

}  // namespace Tavimora
