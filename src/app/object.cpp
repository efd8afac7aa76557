/*
 * Counts references, and keeps the application alive for the objects that point to it: the
 * constructors take a reference and the destructor gives it back.
 */
#include "app/object.h"

#include "app/app.h"

namespace Tavimora {

int CObject::Release() {
    const int left = --refCount_;
    if (left == 0) delete this;
    return left;
}

CAppObject::CAppObject(CApp* app) : app_(app) {
    if (app_) app_->AddRef();
}

CAppObject::CAppObject(CApp* app, const std::string& name) : CObject(name), app_(app) {
    if (app_) app_->AddRef();
}

CAppObject::~CAppObject() {
    if (app_) {
        // Cleared first, since Release may destroy the application while this object is still
        // being taken down.
        CApp* app = app_;
        app_ = nullptr;
        app->Release();
    }
}

unsigned CAppObject::GetTime() const { return app_ ? app_->GetTime() : 0; }

CAppState* CAppObject::GetAppState() const { return app_ ? app_->GetAppState() : nullptr; }

}  // namespace Tavimora
