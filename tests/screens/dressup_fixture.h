// The dress-up screen on the demo media: the heroine loaded and the demo wardrobe in the costume database;
// helpers open "COORDINATE" in a mode with a take count and click its controls with injected input.
#pragma once

#include <string>

#include "app/app_state.h"
#include "app/game_state.h"
#include "heroine/app_model_fixture.h"
#include "screens/dressup/category_menu.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_list.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora::Testing {

inline std::string CostumeModel(const std::string& key) { return PartPath(key); }
inline std::string CostumeColour(const std::string& key, const std::string& texture) {
    return kLumiraFolder + "coordinate/" + key + "/" + texture;
}

class DressupFixture : public HeroineFixture {
protected:
    enum Mode { kPlanning, kFree, kCostumeOnly };

    // Dresses her in the entry outfit the demo rows use: T-shirt, hot pants, normal hair, natural skin.
    void DressEntry() {
        heroine_->RemoveCoordinate(15);
        heroine_->AttachCoordinate(CostumeModel("in_tshirt"), CostumeColour("in_tshirt", "in_tshirt_00a"));
        heroine_->AttachCoordinate(CostumeModel("bo_pantshot"), CostumeColour("bo_pantshot", "bo_pantshot_00a"));
        heroine_->AttachCoordinate(CostumeModel("hair_normal"), CostumeColour("hair_normal", "hair_normal_00a"));
        heroine_->AttachSkinColor("skin_normal_00");
        heroine_->Remake();
    }

    CTaskCoordinate* Open(Mode mode, int takes) {
        CAppState* state = app_->GetAppState();
        state->SetCoordinateFromConfig(mode == kCostumeOnly ? 1 : 0);
        state->SetFreeFpsMode(mode == kFree ? 1 : 0);
        state->SetTermTakeNum(takes);
        EXPECT_EQ(app_->PushTask("COORDINATE"), 0);
        auto* task = dynamic_cast<CTaskCoordinate*>(app_->FindTask("COORDINATE"));
        return task;
    }
    CTaskCoordinate* Task() const { return dynamic_cast<CTaskCoordinate*>(app_->FindTask("COORDINATE")); }
    bool Open() const { return app_->IsTaskOnStack("COORDINATE") != 0; }

    // Lets the slides and fades settle.
    void Settle() { Frames(40); }

    void MoveTo(int x, int y) {
        Injector()->MoveMouse(x, y);
        Frames(1);
    }
    void Click(int x, int y, int button = 0) {
        MoveTo(x, y);
        Injector()->SetMouseButton(button, true);
        Frames(1);
        Injector()->SetMouseButton(button, false);
        Frames(1);
    }
    void DoubleClick(int x, int y) {
        MoveTo(x, y);
        for (int i = 0; i < 2; ++i) {
            Injector()->SetMouseButton(0, true);
            Frames(1);
            Injector()->SetMouseButton(0, false);
            Frames(1);
        }
    }
    // The centre of a control on the screen.
    static Korvo::Point2D<int> Centre(CUiControl* control) {
        const Korvo::Point2D<float> p = control->GetScreenPosition();
        return {static_cast<int>(p.x) + control->GetSize().x / 2, static_cast<int>(p.y) + control->GetSize().y / 2};
    }
    void ClickControl(CUiControl* control) {
        ASSERT_NE(control, nullptr);
        const Korvo::Point2D<int> c = Centre(control);
        Click(c.x, c.y);
    }
    void DoubleClickControl(CUiControl* control) {
        ASSERT_NE(control, nullptr);
        const Korvo::Point2D<int> c = Centre(control);
        DoubleClick(c.x, c.y);
    }
    // A row of a list, scrolled into view first.
    CUiControl* Row(CUiList* list, int id) {
        if (!list) return nullptr;
        CUiControl* row = list->FindChildById(id);
        if (row) list->ScrollIntoView(row);
        Frames(1);
        return row;
    }
};

}  // namespace Tavimora::Testing
