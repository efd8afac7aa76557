#include "heroine/app_model.h"

#include "gamelib/model.h"

namespace Tavimora {

CAppModel::~CAppModel() { SafeRelease(model_); }

void CAppModel::SetModel(Gamelib::CModel* model) {
    if (model) model->AddRef();
    SafeRelease(model_);
    model_ = model;
}

}  // namespace Tavimora
