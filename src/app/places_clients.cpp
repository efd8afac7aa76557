// Places by time of day, the place of each take, clients and their best results, endings, and the
// position chart.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "heroine/costume_database.h"

namespace Tavimora {

namespace {

// The order fixes the place ids: an id is the index plus 1, so "beach" is 1 and "studio" is 8.
constexpr const char* kPlaceNames[] = {"beach", "cafe", "event", "livestage", "park", "room", "school", "studio"};
// One bit for each time of day, in the order of the time ids: index 2 holds code 4, which is time
// id 3.
constexpr int kTimeCodes[] = {1, 2, 4, 8};
constexpr const char* kLiveStage = "livestage";
constexpr int kLiveStageFreePlayOpenCount = 100;

struct RankCode {
    const char* letter;
    std::uint32_t code;
};
// A smaller code is a better rank, which lets AddAchievedCliant keep the better of two with min.
// Code 0 is left free to mean an unknown letter.
constexpr RankCode kRankCodes[] = {{"SS", 1}, {"S", 2}, {"A", 3}, {"B", 4}, {"C", 5}, {"D", 6}};

// Chart geometry: the centre is (167, 167) from the origin and the axes reach 151 pixels.
constexpr float kChartCentre = 167.0f;
constexpr float kChartRadius = 151.0f;

// Matches one code exactly: 4 gives 3, while a mix such as 1 | 2 = 3 gives 0, which
// SetTakeLocation takes as no time.
int TimeIdOfCode(int code) {
    for (int i = 0; i < 4; ++i) {
        if (kTimeCodes[i] == code) return i + 1;
    }
    return 0;
}

}  // namespace

const char* CAppState::GetPlaceName(int placeId) {
    return placeId >= 1 && placeId <= 8 ? kPlaceNames[placeId - 1] : nullptr;
}

int CAppState::GetPlaceId(const std::string& name) {
    for (int i = 0; i < 8; ++i) {
        if (name == kPlaceNames[i]) return i + 1;
    }
    return 0;
}

// Opens a registered place for this turn at the times given as non-zero; an unknown name answers
// -1. Calls with four zeros open nothing, so a later call in the same turn can still do it.
int CAppState::SetLocationPlaceTime(const std::string& name, int t1, int t2, int t4, int t8) {
    auto it = locations_.find(name);
    if (it == locations_.end()) return -1;
    LocationRecord& place = it->second;
    // The first opening in a turn stands until ClearLocationPlaceTime; without this, a second call
    // would raise openCount twice in one turn.
    if (place.timesThisTurn != 0) return 0;
    place.timesThisTurn = t1 | t2 | t4 | t8;
    if (place.timesThisTurn != 0) ++place.openCount;
    place.newFlag = place.timesThisTurn != 0 && place.openCount == 1 ? 1 : 0;
    // A non-zero t1 is the only time added to the lasting bits. With t1 = 1 and t4 = 4,
    // timesThisTurn becomes 5 but timeBits gains only 1.
    if (t1 != 0) {
        place.timeBits |= 1;
    } else {
        if (t2 != 0) place.timeBits |= 2;
        if (t4 != 0) place.timeBits |= 4;
        if (t8 != 0) place.timeBits |= 8;
    }
    // Flags are set here and not cleared, so they gather the times of earlier turns too.
    for (int i = 0; i < 4; ++i) {
        if (place.timeBits & kTimeCodes[i]) place.timeFlags[i] = 1;
    }
    return 0;
}

void CAppState::ClearLocationPlaceTime() {
    for (auto& [name, place] : locations_) place.timesThisTurn = 0;
}

// Has to run before ClearLocationPlaceTime, which wipes the times it looks at. A place first
// opened this turn goes from 1 to 2, so the next UpdateNewMarks takes its new mark away.
void CAppState::CommitPublicLocation() {
    for (auto& [name, place] : locations_) {
        if (place.timesThisTurn != 0) ++place.openCount;
    }
}

// Answers from the gathered flags, so a time opened in an earlier turn still counts. The index is
// 0 to 3; a negative one turns into a large unsigned value and gives 0.
int CAppState::IsPublicLocation(const std::string& name, unsigned index) const {
    auto it = locations_.find(name);
    if (it == locations_.end() || index > 3) return 0;
    return it->second.timeFlags[index];
}

void CAppState::UpdateNewMarks() {
    for (auto& [name, place] : locations_) {
        place.newFlag = place.timesThisTurn != 0 && place.openCount == 1 ? 1 : 0;
    }
    if (CAppCoordianteParameter* costumes = app_ ? app_->GetCoordinateParameter() : nullptr) {
        costumes->UpdateNewFlags();
    }
}

void CAppState::MarkCostumesSeen() {
    if (CAppCoordianteParameter* costumes = app_ ? app_->GetCoordinateParameter() : nullptr) {
        costumes->MarkAllSeen();
    }
}

// The changes for the live stage are made on the caller's copy only. In free play an open live
// stage is given a count of 100; otherwise it is listed as closed with a count of 0, whatever the
// record says.
void CAppState::GetLocationList(LocationTable& out) const {
    out = locations_;
    auto live = out.find(kLiveStage);
    if (live == out.end()) return;
    if (freePlay_) {
        if (live->second.timesThisTurn != 0) live->second.openCount = kLiveStageFreePlayOpenCount;
    } else {
        live->second.timesThisTurn = 0;
        live->second.openCount = 0;
    }
}

// The name is stored as given, but placeId changes only for a registered place that has an id, and
// timeId only for a single time code. Otherwise each keeps its earlier value.
void CAppState::SetTakeLocation(int take, const std::string& name, int code) {
    TakeLocation& location = takeLocations_[take];
    location.place = name;
    if (locations_.count(name)) {
        if (const int id = GetPlaceId(name)) location.placeId = id;
    }
    if (const int timeId = TimeIdOfCode(code)) location.timeId = timeId;
}

// Each half is checked by itself: place 0 with time 3 leaves the place alone and sets the code to
// 4.
void CAppState::SetDefaultLocation(int placeId, int timeId) {
    if (const char* name = GetPlaceName(placeId)) defaultPlace_ = name;
    if (timeId >= 1 && timeId <= 4) defaultTimeCode_ = kTimeCodes[timeId - 1];
}

void CAppState::GetDefaultLocation(std::string& name, int& code) const {
    name = defaultPlace_;
    code = defaultTimeCode_;
}

void CAppState::AddCliant(int id, const std::string& text1, const std::string& text2, const std::string& text3,
                          const std::string& text4, const std::string& text5, const std::string& text6) {
    // emplace leaves an existing entry as it is, so the old record must go first. Its values and
    // base score go with it, and AddClientParameter has to be called after this, not before.
    clients_.erase(id);
    ClientRecord client;
    client.id = id;
    const std::string* texts[] = {&text1, &text2, &text3, &text4, &text5, &text6};
    for (int i = 0; i < 6; ++i) client.texts[i] = *texts[i];
    clients_.emplace(id, std::move(client));
}

int CAppState::AddClientParameter(int id, int value1, int value2, int value3, int baseScore) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return 0;
    it->second.values[0] = value1;
    it->second.values[1] = value2;
    it->second.values[2] = value3;
    it->second.baseScore = baseScore;
    return 1;
}

int CAppState::SetClient(int id) {
    if (!clients_.count(id)) return 0;
    currentClient_ = id;
    return 1;
}

// Adds an empty record for an unknown id; FindClient looks without adding.
ClientRecord& CAppState::GetClient(int id) {
    auto [it, added] = clients_.try_emplace(id);
    if (added) it->second.id = id;
    return it->second;
}

const ClientRecord* CAppState::FindClient(int id) const {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : &it->second;
}

// An unknown id gives a default record, so ask IsClientAchieved whether there is a result at all.
AchievedClientRecord CAppState::GetAchievedClient(int id) const {
    for (const AchievedClientRecord& record : achievedClients_) {
        if (record.id == static_cast<std::uint32_t>(id)) return record;
    }
    return AchievedClientRecord{};
}

int CAppState::IsClientAchieved(int id) const {
    for (const AchievedClientRecord& record : achievedClients_) {
        if (record.id == static_cast<std::uint32_t>(id)) return 1;
    }
    return 0;
}

// Each best is kept by itself, so a record can mix runs: combo 40 with score 900, then combo 30
// with score 1200, leaves 40 and 1200.
void CAppState::AddAchievedCliant(int id, unsigned combo, unsigned clientScore, unsigned score,
                                  const std::string& letter) {
    std::uint32_t code = 0;
    for (const RankCode& rank : kRankCodes) {
        if (letter == rank.letter) code = rank.code;
    }
    bool known = false;
    for (AchievedClientRecord& record : achievedClients_) {
        if (record.id != static_cast<std::uint32_t>(id)) continue;
        record.combo = std::max(record.combo, combo);
        record.clientScore = std::max(record.clientScore, clientScore);
        record.score = std::max(record.score, score);
        // Code 0 would win every min, so an unknown letter leaves the rank alone. A (3) followed
        // by S (2) becomes 2.
        if (code != 0) record.rank = std::min(record.rank, code);
        known = true;
        break;
    }
    // A first result is recorded whatever its rank, "D" included; only a letter without a rank code
    // records nothing.
    if (!known && code != 0)
        achievedClients_.push_back({static_cast<std::uint32_t>(id), combo, clientScore, score, code});
    // Kept on the disk at once: the client list shows it from the next start, whatever ends this run.
    if (app_) WriteClientFile();
}

// insert reports whether the name was new, so clearing the same ending again does not write the
// file.
void CAppState::AddClearEnding(const std::string& name) {
    // The title's free modes open with it: kept on the disk at once, whatever ends this run.
    if (clearedEndings_.insert(name).second && app_) WriteEndingFile();
}

// The first registration of an id wins; later ones are ignored, even with another name or text.
void CAppState::AddEnding(int id, const std::string& name, const std::string& text) {
    for (const EndingRecord& ending : endings_) {
        if (ending.id == id) return;
    }
    endings_.push_back({id, name, text});
}

// A set menuLock_ answers 0 before anything is counted. With no ending registered nothing is
// missing, and the answer is 1.
int CAppState::IsAllEndingsCleared() const {
    if (menuLock_) return 0;
    // Only the endings the scripts registered in this run count; names cleared in older runs that no
    // script registers any more do not make up for a registered ending not yet cleared.
    for (const EndingRecord& ending : endings_) {
        if (!clearedEndings_.count(ending.name)) return 0;
    }
    return 1;
}

// A non-zero force skips the need for a cleared ending.
int CAppState::SetEnabledExtensionCoordiante(int force) {
    if (force == 0 && clearedEndings_.empty()) return 0;
    CAppCoordianteParameter* costumes = app_ ? app_->GetCoordinateParameter() : nullptr;
    return costumes ? costumes->EnableExtensionCostumes() : 0;
}

Korvo::Vector2D CAppState::CalcPositionPoint(const Korvo::Vector2D& origin) const {
    float m = 0, s = 0, a = 0, p = 0;
    if (CAppGameState* game = app_ ? app_->GetGameState() : nullptr) {
        m = static_cast<float>(game->GetParameter_Mainstream());
        s = static_cast<float>(game->GetParameter_Subculture());
        a = static_cast<float>(game->GetParameter_Active());
        p = static_cast<float>(game->GetParameter_Passive());
        // The gains of takes 1 to 3 are added to the stored parameters, so the point shows them
        // together; a take without a record adds nothing.
        for (int take = 1; take <= 3; ++take) {
            const TakeParameter* gains = game->FindTakeParameter(take);
            if (!gains) continue;
            m += static_cast<float>(gains->gainMainstream);
            s += static_cast<float>(gains->gainSubculture);
            a += static_cast<float>(gains->gainActive);
            p += static_cast<float>(gains->gainPassive);
        }
    }
    // Both maxima are divisors and must not be 0. The clamp holds each axis within -1 to 1 however
    // large the difference is.
    const float x = std::clamp((s - m) / maxMainstreamSubculture_, -1.0f, 1.0f);
    const float y = std::clamp((a - p) / maxActivePassive_, -1.0f, 1.0f);
    const float angle = std::atan2(y, x);
    // Each axis is scaled by the direction's cosine or sine, which keeps the point inside the
    // circle even when both are 1. For x = 0.6 and y = 0.8 the offset is 151 * 0.36 = 54.36 and
    // -151 * 0.64 = -96.64. The minus moves a higher active value up the screen.
    return origin + Korvo::Vector2D(kChartCentre, kChartCentre) +
           Korvo::Vector2D(kChartRadius * std::fabs(x) * std::cos(angle), -kChartRadius * std::fabs(y) * std::sin(angle));
}

}  // namespace Tavimora
