// The costume database: everything the heroine can wear (category > costume > design > colour), what the
// player has unlocked and already looked at, and two small rule tables of the dress-up screens. Its unlock
// and seen state is kept in "costume.dat".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/object.h"

namespace Tavimora {

class CApp;

struct CoordinateColor {
    int enabled = 0;
    int isNew = 0;
    int seen = 0;
    int fromExtension = 0;
    int mainstream = 0;
    int subculture = 0;
    int active = 0;
    int passive = 0;
    float client[4] = {0, 0, 0, 0};
    std::string texturePath;
    std::string swatchImage;
};

struct CoordinateDesign {
    int enabled = 0;
    int isNew = 0;
    int seen = 0;
    int fromExtension = 0;
    std::string key;  // the name of the design's model
    std::string image;
    std::vector<CoordinateColor> colors;  // in the order they were added
};

// NEW summary bits: the costume, one of its designs, one of their colours is NEW.
enum NewSummaryBit { kNewCostume = 1, kNewDesign = 2, kNewColor = 4 };

struct CoordinateCostume {
    int enabled = 0;
    int isNew = 0;
    int newSummary = 0;
    int seen = 0;
    int fromExtension = 0;
    std::string name;
    std::string key;  // asset key, or the pack name of an extension costume
    std::string modelPath;
    std::string nameImage;
    std::string thumbnail;
    std::string textImage;
    std::map<std::string, CoordinateDesign> designs;
};

struct CoordinateCategory {
    std::string key;
    std::map<std::string, CoordinateCostume> costumes;
};

// What a take earns when nothing of a part kind is worn.
struct RemovedPartParameter {
    int mainstream = 0;
    int subculture = 0;
    int active = 0;
    int passive = 0;
    float client[3] = {0, 0, 0};
};

class CAppCoordianteParameter : public CSerializeObject {
public:
    explicit CAppCoordianteParameter(CApp* app);

    // "costume.dat". Load: 0; -1 when absent (the database is then new in this run); -2 when damaged.
    // Save: 0, or -1 when it cannot be written. Save writes only once Load has run in this run, so a run
    // that never loaded the player's unlocks cannot replace them.
    int Save() override;
    int Load() override;
    int IsStateLoaded() const { return stateLoaded_; }

    // The model and colour texture paths the filling operations store (kept in "costume.dat" and in saved
    // outfits), so that a name can be checked against those files before it is registered.
    static std::string CostumeModelPath(const std::string& key);
    static std::string ExCostumeModelPath(const std::string& pack);
    static std::string ColorTexturePath(const std::string& folder, const std::string& file);
    static std::string ExColorTexturePath(const std::string& pack, const std::string& file);

    // Filling, by the scripts.
    void AddCostumeParameter(const std::string& category, const std::string& name, const std::string& key);
    void AddExCostumeParameter(const std::string& category, const std::string& name, const std::string& pack);
    void AddCostumeParameterDesign(const std::string& category, const std::string& name, const std::string& design);
    void AddExCostumeParameterDesign(const std::string& category, const std::string& name, const std::string& design,
                                     const std::string& pack);
    void AddCostumeParameterColor(const std::string& category, const std::string& name, const std::string& design,
                                  const std::string& folder, const std::string& file);
    void AddExCostumeParameterColor(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& pack, const std::string& file);
    void AddCostumeParameterMainstream(const std::string& category, const std::string& name, const std::string& design,
                                       const std::string& part, int value);
    void AddCostumeParameterSubculture(const std::string& category, const std::string& name, const std::string& design,
                                       const std::string& part, int value);
    void AddCostumeParameterActive(const std::string& category, const std::string& name, const std::string& design,
                                   const std::string& part, int value);
    void AddCostumeParameterPassive(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& part, int value);
    void AddCostumeParameterClient1(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& part, float value);
    void AddCostumeParameterClient2(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& part, float value);
    void AddCostumeParameterClient3(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& part, float value);
    void AddCostumeParameterClient4(const std::string& category, const std::string& name, const std::string& design,
                                    const std::string& part, float value);
    int SetEnabledCostume(const std::string& category, const std::string& name, const std::string& design,
                          const std::string& part);
    void ClearCostumeParameter() { categories_.clear(); }
    void SetCoordinateRule(const std::string& costumeKey, const std::string& categoryKey, int value);
    void SetRemovedCoordinateParameter(int kind, int mainstream, int subculture, int active, int passive,
                                       float client1, float client2, float client3);

    // Lookups; a missing key gives the shared empty record.
    const CoordinateCategory& FindCategory(const std::string& category) const;
    const CoordinateCostume& FindCostume(const std::string& category, const std::string& name) const;
    const CoordinateCostume& GetEnabledCostume(const std::string& category, const std::string& name) const;
    const CoordinateDesign& GetEnabledDesign(const std::string& category, const std::string& name,
                                             const std::string& design) const;
    const CoordinateColor& GetColor(const std::string& category, const std::string& name, const std::string& design,
                                    unsigned index, int all) const;
    int GetColorCount(const std::string& category, const std::string& name, const std::string& design, int all) const;
    void GetCostumeNames(const std::string& category, std::vector<std::string>& out, int all) const;
    void GetDesignNames(const std::string& category, const std::string& name, std::vector<std::string>& out,
                        int all) const;
    int GetCoordinateRule(const std::string& costumeKey, int kind) const;
    int IsExclusiveCostume(const std::string& costumeKey) const;
    RemovedPartParameter GetRemovedCoordinateParameter(int kind) const;

    // Changes of state.
    int EnableDesign(const std::string& category, const std::string& name, const std::string& design);
    // The first locked design named `modelName` in the category of the model's part kind: 1 when found (and,
    // unless testOnly, enabled), else 0.
    int UnlockDesign(const std::string& modelName, int testOnly);
    int EnableExtensionCostumes();
    void MarkAllSeen();
    void UpdateNewFlags();

private:
    CoordinateCostume* FindCostumeToChange(const std::string& category, const std::string& name);
    CoordinateDesign* FindDesignToChange(const std::string& category, const std::string& name,
                                         const std::string& design);
    template <typename Set>
    void SetColorValue(const std::string& category, const std::string& name, const std::string& design,
                       const std::string& part, Set set);
    void AddCostume(const std::string& category, const std::string& name, CoordinateCostume costume);
    void AddDesign(const std::string& category, const std::string& name, CoordinateDesign design);
    void AddColor(const std::string& category, const std::string& name, const std::string& design,
                  CoordinateColor color);

    CApp* app_;
    std::map<std::string, CoordinateCategory> categories_;
    std::map<std::string, std::map<int, int>> coordinateRules_;
    std::map<int, RemovedPartParameter> removedParts_;
    int stateLoaded_ = 0;
};

}  // namespace Tavimora
