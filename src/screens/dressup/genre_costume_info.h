// One part kind of the costume database as the dress-up screen lists it: the kind's category, its costume
// names (with the none and bare-skin entries the screen offers), a cursor on one costume and one design, and
// the worn-item records of that kind: filled from the model or a saved outfit, resolved from their paths,
// and put on the heroine.
#pragma once

#include <string>
#include <vector>

#include "app/object.h"
#include "heroine/costume_database.h"
#include "screens/dressup/worn_item.h"

namespace Tavimora {

class CApp;

class CGenreCostumeInfo : public CObject {
public:
    explicit CGenreCostumeInfo(CApp* app);
    ~CGenreCostumeInfo() override;

    void SetKind(int kind);
    int GetKind() const { return kind_; }
    int OffersNone() const;
    int GetCostumeCount() const { return static_cast<int>(costumes_.size()); }
    int FindCostumeIndex(const std::string& name) const;
    const CoordinateCostume* GetCostume(int i);
    const CoordinateCostume* FindCostume(const std::string& name) const;
    static int IsSpecialCostume(const std::string& name);
    int GetDesignCount(const std::string& costume);
    int FindDesignIndex(const std::string& costume, const std::string& design);
    const CoordinateDesign* GetDesign(const std::string& costume, int j);
    int GetColorCount(const std::string& costume, const std::string& design);
    const CoordinateColor* GetColor(const std::string& costume, const std::string& design, int k) const;
    int IsAllowedWith(const std::string& setCostumeKey) const;
    int HasNew() const { return hasNew_; }
    void ApplyToModel(WornItem& item, int removeFirst);
    void RemoveFromModel();
    void SetWornItem(WornItem& item, const std::string& costume, const std::string& design, int colorIndex);
    int FindByTexture(WornItem& item);
    int FillFromSaved(WornItem& item, int slot);
    int FindGenreRow() const;
    std::string GetCategoryKey() const;
    std::string GetCostumeName(int i) const;
    void SelectCostume(int i);
    void SelectCostumeByName(const std::string& name) { SelectCostume(FindCostumeIndex(name)); }
    std::string GetDesignName(int i, int j);
    void SelectDesign(const std::string& costume, int j);
    void SelectDesignByName(const std::string& costume, const std::string& design);

    int GetSelectedCostume() const { return selectedCostume_; }
    int GetSelectedDesign() const { return selectedDesign_; }
    const std::vector<std::string>& GetCostumeNames() const { return costumes_; }

private:
    CApp* app_;
    CAppCoordianteParameter* db_;
    int kind_ = 0;
    int selectedCostume_ = -1;
    int selectedDesign_ = -1;
    int hasNew_ = 0;
    CoordinateCostume none_;
    std::vector<std::string> costumes_;
    std::vector<std::string> designs_;
};

}  // namespace Tavimora
