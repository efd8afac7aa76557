// The dress-up screen "COORDINATE" and the client's order sheet "ORDER".
#pragma once

#include <string>

#include "app/pending_task.h"
#include "screens/dressup/task_coordinate.h"

namespace Tavimora {

class CTaskOrder : public CPendingScreenTask {
public:
    explicit CTaskOrder(CApp* app) : CPendingScreenTask(app, "ORDER", 0) {}
    // What the scenario sets before it opens the sheet.
    void SetEpisodeTexture(const std::string& path) { episodeTexture_ = path; }
    void SetTitleTexture(const std::string& path) { titleTexture_ = path; }
    void SetDetailText(const std::string& text) { detailText_ = text; }
    const std::string& GetEpisodeTexture() const { return episodeTexture_; }
    const std::string& GetTitleTexture() const { return titleTexture_; }
    const std::string& GetDetailText() const { return detailText_; }

private:
    std::string episodeTexture_, titleTexture_, detailText_;
};

}  // namespace Tavimora
