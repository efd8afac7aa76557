// The heroine's books and change queue: construction, part kinds, queuing attaches and removals, and
// applying the queue to her model.
#include "heroine/app_model.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "gamelib/model.h"

namespace Tavimora {

namespace {

// The books get one entry per kind from 1 to 14. 15 is no part kind: RemoveCoordinate takes it to
// mean the whole outfit.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 14;
constexpr int kEveryKind = 15;

// Part-file prefixes in the order they are tested; "acs_" hands over to the accessory prefixes.
struct KindPrefix {
    const char* prefix;
    int kind;
};
constexpr KindPrefix kKindPrefixes[] = {{"out_", kPartOuter},   {"in_", kPartTops},    {"bo_", kPartBottoms},
                                        {"leg_", kPartLeggings}, {"foot_", kPartShoes}, {"ex_", kPartExtra}};
constexpr const char* kAccessoryPrefix = "acs_";
constexpr const char* kHairPrefix = "hair_";
constexpr KindPrefix kAccessoryPrefixes[] = {{"acs_head", kPartHead}, {"acs_face", kPartFace}, {"acs_neck", kPartNeck},
                                             {"acs_arm", kPartArm},   {"acs_body", kPartWaist}};

// Curled front hair comes with a front-hair file of its own that replaces the normal one while worn.
constexpr const char* kCurlMark = "hair_curl";
// Name and path must stay in step: LoadMesh takes the path, while erasing, texturing and showing
// address the loaded file by its bare name.
constexpr const char* kCurlFront = "hair_front_curl.mdl";
constexpr const char* kCurlFrontPath = "media/3d/st/lumira/coordinate/hair_front_curl/hair_front_curl.mdl";
constexpr const char* kNormalFront = "hair_front.mdl";

constexpr const char* kTextureExtensions[] = {".png", ".dds", ".tga"};

// Searching backwards from position 0 tests the very start of the text only, so a prefix further
// in does not count.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
using OutfitNames::Contains;

std::string PartFileOf(const std::string& path) {
    std::string file;
    Gamelib::ExtractFileName(path, file, 0);
    return file;
}

}  // namespace

CAppModel::CAppModel(CApp* app, const std::string& name) : CAppObject(app, name) {
    // The entries must exist from the start: QueueRemoval refuses a kind missing from wornParts_,
    // and ApplyPartChanges finds queued work by walking wornParts_, so a kind without an entry
    // there would not be applied.
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        wornParts_[kind] = PartRecord();
        pendingAttach_[kind] = PartRecord();
        pendingRemoval_[kind] = PartRecord();
        repeatCounts_[kind] = 0;
    }
}

CAppModel::~CAppModel() { SafeRelease(model_); }

void CAppModel::SetModel(Gamelib::CModel* model) {
    // The new reference is taken before the old one is dropped, so passing the model already held
    // cannot destroy it in between.
    if (model) model->AddRef();
    SafeRelease(model_);
    model_ = model;
}

void CAppModel::Update(const Korvo::Matrix4x4& parent) {
    if (model_) model_->Update(parent);
}

void CAppModel::Render() {
    if (model_) model_->RenderPass(0);
}

int CAppModel::GetAccessoryPartKind(const std::string& path) {
    const std::string file = PartFileOf(path);
    for (const KindPrefix& row : kAccessoryPrefixes)
        if (StartsWith(file, row.prefix)) return row.kind;
    return 0;
}

// The folder is cut off first, so only the file name decides: "bo_minipolo" gives kPartBottoms and
// "acs_neck" goes on to the accessory table and gives kPartNeck. An "acs_" name without a row
// there, like any unknown prefix, gives 0.
int CAppModel::GetPartKind(const std::string& path) {
    const std::string file = PartFileOf(path);
    for (const KindPrefix& row : kKindPrefixes)
        if (StartsWith(file, row.prefix)) return row.kind;
    if (StartsWith(file, kAccessoryPrefix)) return GetAccessoryPartKind(file);
    if (StartsWith(file, kHairPrefix)) return kPartHair;
    return 0;
}

// Only fills the queue; the model changes in ApplyPartChanges. A second call for the same kind
// overwrites the first. To swap a part, queue the removal before the attach, because QueueRemoval
// clears the attach waiting for that kind.
void CAppModel::AttachCoordinate(const std::string& path, const std::string& texture) {
    PartRecord& record = pendingAttach_[GetPartKind(path)];
    record.key = PartFileOf(path);
    record.modelFile = path;
    record.colorTexture = texture;
}

void CAppModel::QueueRemoval(int kind) {
    // Only the kinds the outfit holds can be taken off; any other kind (a file without a known prefix)
    // has nothing worn to remove and must not become a kind of its own.
    auto worn = wornParts_.find(kind);
    if (worn == wornParts_.end()) return;
    PartRecord& removal = pendingRemoval_[kind];
    // The first removal stands until the queue is applied. Returning here also keeps an attach
    // queued since then, so remove, attach, remove still ends with the attach waiting.
    if (!removal.modelFile.empty()) return;
    removal = worn->second;
    pendingAttach_[kind].Clear();
}

void CAppModel::EraseMesh(const std::string& path) { QueueRemoval(GetPartKind(path)); }

void CAppModel::RemoveCoordinate(int kind) {
    if (kind != kEveryKind) {
        QueueRemoval(kind);
        return;
    }
    for (auto& [wornKind, record] : wornParts_) QueueRemoval(wornKind);
}

void CAppModel::GetWornPart(int kind, std::string& modelFile, std::string& texture) const {
    if (kind == kPartSkin) {
        GetWornSkin(modelFile, texture);
        return;
    }
    auto it = wornParts_.find(kind);
    modelFile = it == wornParts_.end() ? std::string() : it->second.modelFile;
    texture = it == wornParts_.end() ? std::string() : it->second.colorTexture;
}

void CAppModel::WearPart(const std::string& path, const std::string& texture) {
    const std::string key = PartFileOf(path);
    const int kind = GetPartKind(key);
    // Besides unknown files this catches the empty path, which ApplyPartChanges passes for a kind
    // with nothing to attach. The method only writes the record and loads nothing.
    if (kind == 0) return;
    PartRecord& record = wornParts_[kind];
    record.flag = 1;
    record.key = key;
    record.modelFile = path;
    record.colorTexture = texture;
}

// The name comes without an extension: "x" is tried as "x.png", "x.dds", then "x.tga". The caller
// owns the texture returned and must release it.
Korvo::ITexture* CAppModel::LoadColorTexture(const std::string& texture) const {
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    if (!graphics || texture.empty()) return nullptr;
    for (const char* extension : kTextureExtensions) {
        if (Korvo::ITexture* loaded = graphics->LoadTexture((texture + extension).c_str(), 1, 0)) return loaded;
    }
    return nullptr;
}

void CAppModel::ApplyPartChanges() {
    // Before the heroine is loaded the queue waits for her.
    if (!model_ || !model_->GetModelData()) return;
    Korvo::IModel* data = model_->GetModelData();
    bool changed = false;
    for (auto& [kind, worn] : wornParts_) {
        PartRecord& removal = pendingRemoval_[kind];
        PartRecord& attach = pendingAttach_[kind];
        // Equal records mean that nothing is queued for this kind or that the same part was taken
        // off and put on again; either way the loaded mesh stays. Otherwise the old part goes
        // first, and with curled hair its special front goes too and the normal front returns.
        if (!(removal == attach)) {
            if (Contains(removal.modelFile, kCurlMark)) {
                model_->EraseMesh(kCurlFront);
                data->SetPartVisibleByFile(kNormalFront, nullptr, 1);
            }
            // An empty name would address every file of the model.
            if (!removal.modelFile.empty()) model_->EraseMesh(PartFileOf(removal.modelFile));
            worn.Clear();
            changed = true;
        }
        if (!attach.modelFile.empty() && !(attach == worn)) {
            // A file that is already worn is not loaded again and only gets its texture. A failed
            // load ends the whole pass: this kind and the later ones stay queued for the next
            // call, and no reaction plays.
            if (attach.modelFile != worn.modelFile && model_->LoadMesh(attach.modelFile) < 0) return;
            Korvo::ITexture* texture = LoadColorTexture(attach.colorTexture);
            if (texture) model_->SetMeshTexture(attach.modelFile, texture, attach.colorTexture, 0, 0, 0);
            if (Contains(attach.modelFile, kCurlMark)) {
                if (model_->LoadMesh(kCurlFrontPath) < 0) {
                    if (texture) texture->Release();
                    return;
                }
                model_->SetMeshTexture(kCurlFront, texture, attach.colorTexture, 0, 0, 0);
                data->SetPartVisibleByFile(kCurlFront, nullptr, 1);
                data->SetPartVisibleByFile(kNormalFront, nullptr, 0);
            }
            // Gives back the reference from LoadColorTexture once both possible users, the part
            // and the curled front, have been given the texture.
            if (texture) texture->Release();
            changed = true;
        }
        // With nothing to attach this leaves the record alone: cleared after a removal, unchanged
        // if nothing was queued. The queue entries are emptied only now, when the kind is done.
        WearPart(attach.modelFile, attach.colorTexture);
        attach.Clear();
        removal.Clear();
    }
    CAppState* state = GetAppState();
    CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
    // She reacts once per pass, however many parts changed, and not while the state reports an
    // outfit that comes from the configuration.
    if (changed && (!state || state->IsCoordinateFromConfig() == 0) && game)
        ApplyImpressAction(static_cast<unsigned>(game->GetClientDistance()));
}

}  // namespace Tavimora
