// The heroine's reactions to a change of costume (a motion, a face and a face effect chosen by how well the
// outfit fits the client's wishes) and the penalty for wearing the same kind of part in several takes.
#include "gamelib/model.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {

// Penalty points per take a part kind is repeated in; the extra costume costs more.
constexpr int kRepeatPenalty = 5;
constexpr int kExtraRepeatPenalty = 35;

// The list of the largest threshold that is not above value (tables run from the largest down).
template <typename T>
const std::vector<T>* ListAtOrBelow(const CAppModel::ImpressTable<T>& table, unsigned value) {
    for (const auto& [threshold, list] : table)
        if (threshold <= value) return &list;
    return nullptr;
}

}  // namespace

void CAppModel::AddImpressMotion(unsigned threshold, const std::string& name, int unused, int wait) {
    impressMotions_[threshold].push_back({name, unused, wait});
}

void CAppModel::AddImpressFace(unsigned threshold, const std::string& name, int duration) {
    impressFaces_[threshold].push_back({name, duration});
}

void CAppModel::AddImpressEffect(unsigned threshold, const std::string& name, int duration, float weight, int easing,
                                 int delay) {
    impressEffects_[threshold].push_back({name, static_cast<unsigned>(duration), weight, easing, delay});
}

void CAppModel::ClearImpressAction() {
    impressMotions_.clear();
    impressFaces_.clear();
    impressEffects_.clear();
}

void CAppModel::ApplyImpressAction(unsigned value) {
    if (!model_) return;
    if (const auto* motions = ListAtOrBelow(impressMotions_, value)) {
        for (std::size_t i = 0; i < motions->size(); ++i) {
            const ImpressMotion& motion = (*motions)[i];
            if (i == 0)
                model_->SetMotion(motion.name);
            else
                model_->AddMotion(motion.name, motion.wait);
        }
    }
    if (const auto* faces = ListAtOrBelow(impressFaces_, value)) {
        for (std::size_t i = 0; i < faces->size(); ++i) {
            const ImpressFace& face = (*faces)[i];
            if (i == 0)
                model_->SetFace(face.name);
            else
                model_->AddFace(face.name, face.duration);
        }
    }
    // Effects follow another rule: only the largest threshold plays, and only when it reaches the value.
    if (!impressEffects_.empty() && impressEffects_.begin()->first >= value) {
        const std::vector<ImpressEffect>& effects = impressEffects_.begin()->second;
        for (std::size_t i = 0; i < effects.size(); ++i) {
            const ImpressEffect& e = effects[i];
            if (i == 0)
                model_->FaceEffect(e.name, e.duration, e.weight, e.easing, static_cast<unsigned>(e.delay));
            else
                model_->AddFaceEffect(e.name, e.duration, e.weight, e.easing, e.delay);
        }
    }
}

void CAppModel::SetPartRepeatCount(int kind, int takes) {
    // A part worn in fewer than two takes is no repeat; a negative count would pay the player back.
    repeatCounts_[kind] = takes > 1 ? takes - 1 : 0;
}

int CAppModel::GetPartRepeatPenalty() const {
    int penalty = 0;
    for (const auto& [kind, count] : repeatCounts_)
        if (count != 0) penalty += count * (kind == kPartExtra ? kExtraRepeatPenalty : kRepeatPenalty);
    return penalty;
}

}  // namespace Tavimora
