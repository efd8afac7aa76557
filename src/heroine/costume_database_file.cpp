// "costume.dat": the unlock and seen state of the registered costumes.
#include "app/record_io.h"
#include "heroine/costume_database.h"
#include "heroine/costume_database_format.h"

namespace Tavimora {

namespace {

constexpr const char* kCostumeFile = "costume.dat";
constexpr int kSystemFolder = -1;

}  // namespace

int CAppCoordianteParameter::Save() {
    // Until the stored state was read in this run, the file holds unlocks this run does not know.
    if (!stateLoaded_) return 0;
    std::vector<CostumeDatRecord> records;
    for (const auto& [categoryKey, category] : categories_) {
        for (const auto& [name, costume] : category.costumes) {
            if (!costume.enabled) continue;
            for (const auto& [designKey, design] : costume.designs) {
                if (!design.enabled) continue;
                for (const CoordinateColor& color : design.colors) {
                    records.push_back({categoryKey, name, std::uint32_t(costume.enabled), std::uint32_t(costume.seen),
                                       designKey, std::uint32_t(design.enabled), std::uint32_t(design.seen),
                                       color.texturePath, std::uint32_t(color.enabled), std::uint32_t(color.seen)});
                }
            }
        }
    }
    return WriteRecordFile(kCostumeFile, kSystemFolder, WriteCostumeDat(records)) < 0 ? -1 : 0;
}

int CAppCoordianteParameter::Load() {
    RecordBytes bytes;
    const int result = ReadRecordFile(kCostumeFile, kSystemFolder, bytes);
    if (result == -1) {
        stateLoaded_ = 1;  // a first run: the database starts here
        return -1;
    }
    if (result < 0) {
        stateLoaded_ = 1;  // the unreadable file was set aside as costume.dat.bad
        return -2;
    }
    std::vector<CostumeDatRecord> records;
    std::string why;
    if (!ReadCostumeDat(bytes, records, why)) {
        KeepDamagedFile(kCostumeFile, kSystemFolder, bytes, why);
        stateLoaded_ = 1;
        return -2;
    }
    // Records too long for the file were passed over: the file is kept aside and the others are taken.
    const bool partly = !why.empty();
    if (partly) KeepDamagedFile(kCostumeFile, kSystemFolder, bytes, why, true);
    // Records of costumes, designs or colours no script registered are passed over.
    for (const CostumeDatRecord& r : records) {
        CoordinateCostume* costume = FindCostumeToChange(r.category, r.costume);
        if (!costume) continue;
        costume->enabled = static_cast<int>(r.costumeEnabled);
        costume->seen = static_cast<int>(r.costumeSeen);
        auto design = costume->designs.find(r.design);
        if (design == costume->designs.end()) continue;
        design->second.enabled = static_cast<int>(r.designEnabled);
        design->second.seen = static_cast<int>(r.designSeen);
        for (CoordinateColor& color : design->second.colors) {
            if (color.texturePath == r.texturePath) {
                color.enabled = static_cast<int>(r.colorEnabled);
                color.seen = static_cast<int>(r.colorSeen);
                break;
            }
        }
    }
    stateLoaded_ = 1;
    return partly ? -2 : 0;
}

}  // namespace Tavimora
