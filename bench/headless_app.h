// A headless application on the demo media, in a scratch data folder, for the benchmarks.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "korvo/core.h"

class HeadlessApp {
public:
    HeadlessApp() {
        char pattern[] = "/tmp/tavimora-bench-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        if (chdir(TAVIMORA_MEDIA_ROOT) != 0) {
            std::perror(TAVIMORA_MEDIA_ROOT);
            return;
        }
        Korvo::EngineOptions options;
        options.headless = true;
        Korvo::SetEngineOptions(options);
        app_ = new Tavimora::CApp("タビモラ Version 1.0", nullptr);
        Tavimora::SetApp(app_);
        ok_ = app_->Initialize() == 0;
    }
    ~HeadlessApp() {
        if (app_) {
            app_->Shutdown();
            Tavimora::SetApp(nullptr);
            app_->Release();
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // The started application, or null when it did not start.
    Tavimora::CApp* Get() const { return ok_ ? app_ : nullptr; }

    // One pass of the frame loop, as CApp::Run makes it.
    void Frame() const {
        app_->GetCore()->ProcessMessages();
        app_->UpdateFrame();
        app_->RenderFrame();
        app_->TaskTransition();
    }

private:
    std::string root_;
    Tavimora::CApp* app_ = nullptr;
    bool ok_ = false;
};
