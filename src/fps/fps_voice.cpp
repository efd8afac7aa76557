/*
 * Each frame Update either handles the special voice or plays the set of the pose, while events
 * come in through PlayVoice; both lead to CFpsVoice::Play, which tries its players in name order.
 * A player asks its host, the manager itself, for the clock, frame and motion type, picks an entry
 * and hands the file back through StartVoice. All players share the manager's one voice sound, and
 * while it plays, entries that may not interrupt are held back. Entries and motion types must be
 * set before PrepareVoices, which sums the weights and copies the exclusion windows.
 */
#include "fps/fps_voice.h"

#include <cstdio>

#include "app/app.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"

namespace Tavimora {

namespace {

// The layer of the heroine's pose motion.
constexpr unsigned kPoseLayer = 99;
// The normal voices fall silent this long before the special voice's trigger.
constexpr int kSpecialQuiet = 8000;
// Motion types 0 to 3 get an empty window list when a set is built; Prepare adds a list for a type
// beyond them.
constexpr int kMotionTypes = 4;

}  // namespace

// --- players -------------------------------------------------------------------------------------------

void CFpsVoicePlayBase::Prepare() {
    for (const VoiceEntry& entry : entries_) totalWeight_ += entry.weight;
}

// Walks the entries, drawing each against the weight still left. With weights 50, 30 and 20 the
// draws run up to 100, then 50, then 20, and an entry wins when its draw is below its own weight.
// The last choice cannot win, but its weight still leaves the total. lastIndex_ records the choice
// even if the caller then starts no voice.
int CFpsVoicePlayBase::ChooseVoice() {
    const int count = int(entries_.size());
    if (count == 0) return -1;
    unsigned remaining = totalWeight_;
    Korvo::CRandom random;
    const unsigned now = host_->GetVoiceClock();
    // Voices added after the shoot was prepared have no total: they are taken in turn.
    for (int i = 0; remaining > 0 && i < count; ++i) {
        random.Seed(now + unsigned(i));
        const unsigned r = unsigned(random.GetInt(0, int(remaining)));
        const unsigned weight = entries_[size_t(i)].weight;
        if (r < weight && lastIndex_ != i) {
            lastIndex_ = i;
            return i;
        }
        remaining = remaining > weight ? remaining - weight : 0;
    }
    // From the initial -1 this gives entry 0, and after the last entry it wraps to 0. A lone entry
    // is therefore chosen again and again, and two entries strictly alternate, whatever their
    // weights.
    lastIndex_ = lastIndex_ + 1 >= count ? 0 : lastIndex_ + 1;
    return lastIndex_;
}

// Motion type 0 on the player means no condition. Both Play methods test this first, which also
// keeps the -1 of ChooseVoice from being used as an index.
bool CFpsVoicePlayBase::Silent() const {
    return entries_.empty() || (motionType_ != 0 && motionType_ != host_->GetVoiceMotionType());
}

bool CFpsVoicePlayBase::DrawPasses() const {
    Korvo::CRandom random(host_->GetVoiceClock());
    return random.GetFloat(0.0f, 1.0f) < probability_;
}

int CFpsVoicePlay_Fixed::Play() {
    if (Silent()) return 0;
    const int frame = host_->GetVoiceMotionFrame();
    const int i = ChooseVoice();
    const VoiceEntry& entry = entries_[size_t(i)];
    const bool inside = playFirst_ <= frame && frame <= playLast_;
    // A voice that may not be cut leaves armed_ alone, so the try is only put off. With a window
    // of 10 to 20 and a voice that ends at frame 14, the try comes at 14, frames 15 to 20 do
    // nothing, and frame 21 clears armed_ for the next pass.
    if (inside && (!host_->IsVoicePlaying() || entry.interrupt)) {
        if (armed_) return 0;
        // One try per pass: a failed draw also uses it up.
        armed_ = 1;
        if (DrawPasses()) host_->StartVoice(entry.file);
    } else if (!inside) {
        armed_ = 0;
    }
    return 0;
}

int CFpsVoicePlay_Auto::Play() {
    if (Silent()) return 0;
    const int i = ChooseVoice();
    const VoiceEntry& entry = entries_[size_t(i)];
    const unsigned now = host_->GetVoiceClock();
    const bool playing = host_->IsVoicePlaying();
    // The unsigned difference stays right when the clock wraps. With an interval of 3000 and a
    // voice last seen playing at 10000, the next try comes at 13000 or later.
    if (now - last_ < interval_ || (playing && !entry.interrupt)) {
        if (playing) last_ = now;
        return 0;
    }
    // Set before the draw, so a failed draw also costs a whole interval.
    last_ = now;
    if (!DrawPasses()) return 0;
    host_->StartVoice(entry.file);
    return 1;
}

// --- one set -------------------------------------------------------------------------------------------

CFpsVoice::CFpsVoice(IFpsVoiceHost* host) : host_(host) {
    for (int type = 0; type < kMotionTypes; ++type) windows_[type];
}

// Takes over the caller's reference to the player. A duplicate name releases the new player and
// keeps the old one with its entries; otherwise Clear releases it later.
int CFpsVoice::Add(const std::string& name, CFpsVoicePlayBase* player) {
    if (players_.count(name)) {
        player->Release();
        return -1;
    }
    player->SetName(name);
    players_[name] = player;
    ++(player->IsFixed() ? fixedCount_ : autoCount_);
    return 0;
}

int CFpsVoice::AddFixed(const std::string& name, float probability, int playFirst, int playLast, int excludeFirst,
                        int excludeLast) {
    return Add(name, new CFpsVoicePlay_Fixed(host_, probability, playFirst, playLast, excludeFirst, excludeLast));
}

int CFpsVoice::AddAuto(const std::string& name, float probability, unsigned interval) {
    return Add(name, new CFpsVoicePlay_Auto(host_, probability, interval));
}

CFpsVoicePlayBase* CFpsVoice::Find(const std::string& name) const {
    const auto it = players_.find(name);
    return it == players_.end() ? nullptr : it->second;
}

void CFpsVoice::Clear() {
    for (auto& [name, player] : players_) player->Release();
    players_.clear();
    for (auto& [type, list] : windows_) list.clear();
    autoCount_ = fixedCount_ = 0;
}

void CFpsVoice::Prepare() {
    for (auto& [name, player] : players_) {
        player->Prepare();
        if (player->IsFixed()) {
            const auto* fixed = static_cast<CFpsVoicePlay_Fixed*>(player);
            // Filed under the motion type the player has now; a later SetMotionType does not move
            // the window. A second Prepare without Clear would add each window again.
            windows_[player->GetMotionType()].emplace_back(fixed->GetExcludeFirst(), fixed->GetExcludeLast());
        }
    }
}

void CFpsVoice::Play(int tension, int forced) {
    if (!forced) {
        if (fixedCount_)
            for (auto& [name, player] : players_)
                if (player->IsFixed() && player->GetTension() == tension && player->Play()) break;
        if (!autoCount_) return;
        const int frame = host_->GetVoiceMotionFrame();
        const auto windows = windows_.find(host_->GetVoiceMotionType());
        if (windows != windows_.end())
            for (const auto& [first, last] : windows->second)
                if (first <= frame && frame <= last) return;
    }
    // Forced calls skip the windows but not the interval or the probability, so an event may stay
    // without a voice. The first player to start ends the loop, which gives names that sort
    // earlier the first chance; tension 0 fits every level.
    for (auto& [name, player] : players_)
        if (!player->IsFixed() && (player->GetTension() == 0 || player->GetTension() == tension) && player->Play()) break;
}

// --- manager -------------------------------------------------------------------------------------------

CFpsVoiceManager::CFpsVoiceManager(CTaskFPS* owner) : owner_(owner) {
    for (int kind = 1; kind <= kKinds; ++kind) sets_[kind] = new CFpsVoice(this);
}

CFpsVoiceManager::~CFpsVoiceManager() {
    // Players and sets hold a plain pointer to this manager as their host, so they are let go
    // while it still exists.
    ClearPlayVoice();
    for (auto& [kind, set] : sets_) set->Release();
    sets_.clear();
    ReleaseVoice();
}

void CFpsVoiceManager::ReleaseVoice() { SafeRelease(voice_); }

CFpsVoice* CFpsVoiceManager::GetSet(int kind) const {
    const auto it = sets_.find(kind);
    return it == sets_.end() ? nullptr : it->second;
}

CFpsVoicePlayBase* CFpsVoiceManager::FindPlayer(int kind, const std::string& name) const {
    const CFpsVoice* set = GetSet(kind);
    return set ? set->Find(name) : nullptr;
}

void CFpsVoiceManager::ClearPlayVoice() {
    for (auto& [kind, set] : sets_) set->Clear();
}

int CFpsVoiceManager::AddFixedPlayVoice(int kind, const std::string& name, float probability, int playFirst,
                                        int playLast, int excludeFirst, int excludeLast) {
    CFpsVoice* set = GetSet(kind);
    return set ? set->AddFixed(name, probability, playFirst, playLast, excludeFirst, excludeLast) : -1;
}

int CFpsVoiceManager::AddAutoPlayVoice(int kind, const std::string& name, float probability, int interval) {
    CFpsVoice* set = GetSet(kind);
    return set ? set->AddAuto(name, probability, unsigned(interval)) : -1;
}

int CFpsVoiceManager::AddPlayVoiceDetails(int kind, const std::string& name, const std::string& file, int interrupt,
                                          int weight) {
    CFpsVoicePlayBase* player = FindPlayer(kind, name);
    if (!player) return -1;
    player->AddDetail(file, interrupt, unsigned(weight));
    return 0;
}

int CFpsVoiceManager::SetPlayVoiceTension(int kind, const std::string& name, int tension) {
    CFpsVoicePlayBase* player = FindPlayer(kind, name);
    if (!player) return -1;
    player->SetTension(tension);
    return 0;
}

int CFpsVoiceManager::SetPlayVoiceMotionType(int kind, const std::string& name, int type) {
    CFpsVoicePlayBase* player = FindPlayer(kind, name);
    if (!player) return -1;
    player->SetMotionType(type);
    return 0;
}

int CFpsVoiceManager::PrepareVoices() {
    for (auto& [kind, set] : sets_) set->Prepare();
    return 0;
}

void CFpsVoiceManager::PlayVoice(int kind, int tension) {
    if (CFpsVoice* set = GetSet(kind)) set->Play(tension, 1);
}

void CFpsVoiceManager::Update(int level, int pose) {
    // The play time compared here counts down. With a trigger time of 5000, the normal voices stop
    // at 13000 and the special voice starts once the time is below 5000. The triggered flag keeps
    // it to one start, and the normal voices stay silent afterwards too.
    if (owner_ && owner_->GetSpecialMode() &&
        owner_->GetPlayTime() <= owner_->GetSpecialTriggerTime() + kSpecialQuiet) {
        if (owner_->GetPlayTime() < owner_->GetSpecialTriggerTime() && !owner_->IsSpecialTriggered()) {
            PlayVoiceFile(owner_->GetSpecialVoice());
            owner_->SetSpecialTriggered(1);
        }
    } else if (CFpsVoice* set = pose >= 1 && pose <= 3 ? GetSet(pose) : nullptr) {
        set->Play(level, 0);
    }
    if (voice_) voice_->Update();
}

bool CFpsVoiceManager::Stream(const std::string& name) {
    if (name.empty() || !owner_ || !owner_->GetApp()) return false;
    if (!voice_) voice_ = new Gamelib::CSound(owner_->GetApp(), "voice", 1);
    if (voice_->LoadStream(1, 1.0f, "media/" + name + ".ogg") < 0) {
        std::fprintf(stderr, "FPS: the voice \"%s\" cannot be played\n", Os::ConsoleText(name).c_str());
        return false;
    }
    voice_->SetType(1);
    voice_->Play();
    return true;
}

void CFpsVoiceManager::PlayVoiceFile(const std::string& name) {
    Stream(name);
    // The result of Stream is not looked at, so the face set goes on even when the file cannot be
    // loaded.
    if (owner_) owner_->ApplyFaceSet(name);
}

void CFpsVoiceManager::StartVoice(const std::string& name) {
    if (owner_) owner_->ApplyFaceSet(name);
    Stream(name);
}

unsigned CFpsVoiceManager::GetVoiceClock() { return owner_ && owner_->GetApp() ? owner_->GetApp()->GetTime() : GetAppTime(); }

int CFpsVoiceManager::GetVoiceMotionFrame() {
    CFpsModel* heroine = owner_ ? owner_->GetHeroine() : nullptr;
    // Without a heroine or a model the frame is 0, which still counts as inside a window that
    // begins at 0.
    return heroine && heroine->GetModel() ? heroine->GetModel()->GetMotionFrame(kPoseLayer) : 0;
}

int CFpsVoiceManager::GetVoiceMotionType() { return owner_ ? owner_->GetMotionType() : 0; }

bool CFpsVoiceManager::IsVoicePlaying() { return voice_ && voice_->IsPlaying(); }

}  // namespace Tavimora
