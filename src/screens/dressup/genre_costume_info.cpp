/*
 * Lists the costumes of one part kind and converts worn items between names and file paths.
 * SetKind comes first: it loads the category's names, puts the none or bare-skin entry in front
 * and rewinds a cursor on one costume and one design. Many lookups move that cursor, so even a
 * getter can change what a later GetColor reads. SetWornItem fills a record from names,
 * FindByTexture goes back from paths to names, and ApplyToModel puts the record on the heroine.
 */
#include "screens/dressup/genre_costume_info.h"

#include <algorithm>

#include "app/app.h"
#include "app/app_state.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"

namespace Tavimora {

namespace {

const CoordinateCostume& EmptyCostume() {
    static const CoordinateCostume empty;
    return empty;
}

}  // namespace

CGenreCostumeInfo::CGenreCostumeInfo(CApp* app) : app_(app), db_(app ? app->GetCoordinateParameter() : nullptr) {
    none_.name = kCostumeNotUsed;
}

CGenreCostumeInfo::~CGenreCostumeInfo() = default;

// An unlisted kind falls back to row 0, which keeps the index valid for GetCategoryKey and
// OffersNone.
int CGenreCostumeInfo::FindGenreRow() const {
    for (int i = 0; i < kGenreRowCount; ++i)
        if (kGenreTable[i].partKind == kind_) return i;
    return 0;
}

std::string CGenreCostumeInfo::GetCategoryKey() const { return kGenreTable[FindGenreRow()].categoryKey; }

int CGenreCostumeInfo::OffersNone() const { return kGenreTable[FindGenreRow()].mayBeEmpty; }

void CGenreCostumeInfo::SetKind(int kind) {
    if (kind == kind_) return;
    kind_ = kind;
    costumes_.clear();
    if (db_) db_->GetCostumeNames(GetCategoryKey(), costumes_, 0);
    // The none entry must sit at index 0, because GetCostume answers that index with none_ and not
    // from the database.
    if (OffersNone()) costumes_.insert(costumes_.begin(), kCostumeNotUsed);
    const auto eraseFirstSkin = [this] {
        auto it = std::find(costumes_.begin(), costumes_.end(), std::string(kCostumeSkin));
        if (it != costumes_.end()) costumes_.erase(it);
    };
    if (kind == kPartLeggings) {
        // Leg wear starts with bare skin, shown with the none entry's picture.
        if (db_) none_ = db_->GetEnabledCostume(GetCategoryKey(), kCostumeSkin);
        // With a none entry in front, [none, a, skin, b] becomes [none, a, b] here and [skin, a,
        // b] on the next line. Index 0 is then still answered by none_, which now holds the skin's
        // record.
        eraseFirstSkin();
        if (!costumes_.empty()) costumes_.front() = kCostumeSkin;
    } else if (kind == kPartShoes) {
        eraseFirstSkin();
    }
    none_.nameImage = kCostumeNotUsed;
    // Cleared after the leg wear copy, so that a new mark on the skin record does not count in the
    // scan below.
    none_.enabled = none_.isNew = none_.newSummary = 0;
    // The cursor must be rewound before the scan. If index 0 had been selected for the old kind,
    // SelectCostume(0) would return early and designs_ would keep that kind's designs.
    selectedCostume_ = selectedDesign_ = -1;
    hasNew_ = 0;
    // The scan leaves the cursor on the last costume it looked at.
    for (int i = 0; i < GetCostumeCount(); ++i) {
        if (GetCostume(i)->newSummary != 0) {
            hasNew_ = 1;
            break;
        }
    }
}

int CGenreCostumeInfo::FindCostumeIndex(const std::string& name) const {
    auto it = std::find(costumes_.begin(), costumes_.end(), name);
    return it == costumes_.end() ? -1 : static_cast<int>(it - costumes_.begin());
}

std::string CGenreCostumeInfo::GetCostumeName(int i) const {
    return i >= 0 && i < GetCostumeCount() ? costumes_[static_cast<size_t>(i)] : std::string();
}

// Keeps designs_ matched to selectedCostume_. Selecting the same index again changes nothing, not
// even the design cursor; another index reloads the list and sets the design to -1.
void CGenreCostumeInfo::SelectCostume(int i) {
    if (i == selectedCostume_) return;
    selectedCostume_ = i;
    designs_.clear();
    if (db_) db_->GetDesignNames(GetCategoryKey(), GetCostumeName(i), designs_, 0);
    selectedDesign_ = -1;
}

const CoordinateCostume* CGenreCostumeInfo::GetCostume(int i) {
    SelectCostume(i);
    if (OffersNone() && i == 0) return &none_;
    if (!db_) return &EmptyCostume();
    return &db_->GetEnabledCostume(GetCategoryKey(), GetCostumeName(selectedCostume_));
}

// Leaves the cursor alone. Both special names return none_, which for leg wear carries the skin's
// model path that SetWornItem reads.
const CoordinateCostume* CGenreCostumeInfo::FindCostume(const std::string& name) const {
    if (IsSpecialCostume(name)) return &none_;
    if (!db_) return &EmptyCostume();
    return &db_->GetEnabledCostume(GetCategoryKey(), name);
}

int CGenreCostumeInfo::IsSpecialCostume(const std::string& name) {
    return name == kCostumeNotUsed || name == kCostumeSkin ? 1 : 0;
}

int CGenreCostumeInfo::GetDesignCount(const std::string& costume) {
    SelectCostumeByName(costume);
    return static_cast<int>(designs_.size());
}

int CGenreCostumeInfo::FindDesignIndex(const std::string& costume, const std::string& design) {
    SelectCostumeByName(costume);
    auto it = std::find(designs_.begin(), designs_.end(), design);
    return it == designs_.end() ? -1 : static_cast<int>(it - designs_.begin());
}

std::string CGenreCostumeInfo::GetDesignName(int i, int j) {
    SelectCostume(i);
    return j >= 0 && j < static_cast<int>(designs_.size()) ? designs_[static_cast<size_t>(j)] : std::string();
}

void CGenreCostumeInfo::SelectDesign(const std::string& costume, int j) {
    SelectCostumeByName(costume);
    selectedDesign_ = j;
}

void CGenreCostumeInfo::SelectDesignByName(const std::string& costume, const std::string& design) {
    // The costume is selected first, so that the index is the design's own in that costume's list (taken in
    // the list of the costume selected before, it named another costume's design or none).
    SelectCostumeByName(costume);
    auto it = std::find(designs_.begin(), designs_.end(), design);
    selectedDesign_ = it == designs_.end() ? -1 : static_cast<int>(it - designs_.begin());
}

// Leaves the cursor on this costume and design, so GetColor can follow directly. A j out of range
// looks up an empty design name.
const CoordinateDesign* CGenreCostumeInfo::GetDesign(const std::string& costume, int j) {
    SelectDesign(costume, j);
    static const CoordinateDesign empty;
    if (!db_) return &empty;
    const std::string design =
        j >= 0 && j < static_cast<int>(designs_.size()) ? designs_[static_cast<size_t>(j)] : std::string();
    return &db_->GetEnabledDesign(GetCategoryKey(), GetCostumeName(selectedCostume_), design);
}

int CGenreCostumeInfo::GetColorCount(const std::string& costume, const std::string& design) {
    SelectDesignByName(costume, design);
    return db_ ? db_->GetColorCount(GetCategoryKey(), costume, design, 0) : 0;
}

// The two names are ignored: the colour comes from the cursor's costume and design, so GetDesign
// or GetColorCount must have selected them first. A negative k gives the empty record.
const CoordinateColor* CGenreCostumeInfo::GetColor(const std::string&, const std::string&, int k) const {
    static const CoordinateColor empty;
    if (!db_ || k < 0) return &empty;
    const std::string design = selectedDesign_ >= 0 && selectedDesign_ < static_cast<int>(designs_.size())
                                   ? designs_[static_cast<size_t>(selectedDesign_)]
                                   : std::string();
    return &db_->GetColor(GetCategoryKey(), GetCostumeName(selectedCostume_), design, static_cast<unsigned>(k), 0);
}

int CGenreCostumeInfo::IsAllowedWith(const std::string& setCostumeKey) const {
    if (kind_ == kPartExtra) return 1;
    return db_ ? db_->GetCoordinateRule(setCostumeKey, kind_) : 0;
}

// The skin kind only attaches a colour and ignores removeFirst. For an item with no costume,
// removeFirst 0 leaves the model as it was. The changed flag is cleared even without a model.
void CGenreCostumeInfo::ApplyToModel(WornItem& item, int removeFirst) {
    CAppModel* model = app_ ? app_->GetModel() : nullptr;
    if (model) {
        if (kind_ == kPartSkin) {
            model->AttachSkinColor(item.colorTexture);
        } else if (item.costume.empty() || item.costume == kCostumeNotUsed) {
            if (removeFirst) model->RemoveCoordinate(kind_);
        } else {
            if (removeFirst) model->RemoveCoordinate(kind_);
            model->AttachCoordinate(item.modelPath, item.colorTexture);
        }
    }
    item.changed = 0;
}

void CGenreCostumeInfo::RemoveFromModel() {
    if (CAppModel* model = app_ ? app_->GetModel() : nullptr) model->RemoveCoordinate(kind_);
}

void CGenreCostumeInfo::SetWornItem(WornItem& item, const std::string& costume, const std::string& design,
                                    int colorIndex) {
    // The flag is raised but not cleared in this method, and the comparison must come before the
    // new name is written.
    if (costume != item.costume) item.changed = 1;
    item.costume = costume;
    item.color.enabled = 0;
    if (costume == kCostumeSkin) {
        // GetDesign moves the cursor to the skin and its first design, which the GetColor call
        // below relies on.
        item.design = GetDesign(kCostumeSkin, 0)->key;
        item.colorIndex = 0;
        item.modelPath = FindCostume(kCostumeSkin)->modelPath;
        const CoordinateColor* color = GetColor(kCostumeSkin, item.design, 0);
        item.color = *color;
        item.colorTexture = color->texturePath;
    } else if (costume.empty() || costume == kCostumeNotUsed) {
        item.costume = kCostumeNotUsed;
        item.design.clear();
        item.modelPath.clear();
        item.colorTexture.clear();
        item.colorIndex = 0;
        item.color.enabled = 0;
    } else {
        if (design != item.design || colorIndex != item.colorIndex) item.changed = 1;
        item.design = design;
        item.colorIndex = colorIndex;
        item.modelPath = FindCostume(costume)->modelPath;
        // Selects the costume and the design before the colour is read.
        GetColorCount(costume, design);
        const CoordinateColor* color = GetColor(costume, design, colorIndex);
        item.color = *color;
        item.colorTexture = color->texturePath;
    }
}

// Searches the costumes by model path, then the designs and colours of a match by texture path. On
// success the cursor stays on the match. On 0, costume, costumeKey and design may hold a partial
// match whose texture did not fit, so test the result before using them.
int CGenreCostumeInfo::FindByTexture(WornItem& item) {
    for (int i = 0; i < GetCostumeCount(); ++i) {
        const CoordinateCostume* costume = GetCostume(i);
        if (costume->modelPath != item.modelPath) continue;
        const std::string name = costume->name;
        item.costume = name;
        item.costumeKey = costume->key;
        for (int j = 0; j < GetDesignCount(name); ++j) {
            item.design = GetDesign(name, j)->key;
            const int colours = GetColorCount(name, item.design);
            for (int k = 0; k < colours; ++k) {
                const CoordinateColor* color = GetColor(name, item.design, k);
                if (color->texturePath == item.colorTexture) {
                    item.colorIndex = k;
                    item.color = *color;
                    return 1;
                }
            }
        }
    }
    return 0;
}

// A negative slot reads what the model wears now, 0 and above a saved outfit. An empty model path
// is a success with nothing worn; 0 means the paths match nothing in this kind's list.
int CGenreCostumeInfo::FillFromSaved(WornItem& item, int slot) {
    item.costume = kCostumeNotUsed;
    item.changed = 0;
    item.color.enabled = 0;
    if (slot < 0) {
        if (CAppModel* model = app_ ? app_->GetModel() : nullptr)
            model->GetWornPart(kind_, item.modelPath, item.colorTexture);
    } else if (CAppState* state = app_ ? app_->GetAppState() : nullptr) {
        state->GetMyCoordinatePart(slot, kind_, item.modelPath, item.colorTexture);
    }
    if (item.modelPath.empty()) return 1;
    return FindByTexture(item);
}

}  // namespace Tavimora
