/*
 * Builds a fixed set of sprites per achieved client once in Init, then only fades them in and out.
 * Init pushes one portrait and one row of hidden details together, so the same index in portraits_
 * and rows_ belongs to one client. Update hit-tests the portraits and fades the matching row, and
 * Render draws the tasks below, then the background, the rows and the portraits. Both pass over
 * the screen's own objects while close_ is null. Term and the destructor share ReleaseAll.
 */
#include "screens/title/task_clientlist.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "screens/title/effect_sounds.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/text.h"
#include "screens/title/clientlist_atlas.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds and fades alike.
namespace ClientListScreen {

constexpr unsigned kHoverFadeMs = 250;
const EffectSound kSounds[] = {
    {"se_sys_cos_over", "media/sound/se/se_sys_cos_over.ogg"},
    {"se_sys_cos_over2", "media/sound/se/se_sys_cos_over2.ogg"},
};

}  // namespace ClientListScreen

constexpr const char* kRequestFormat = "media/cg/sys/cos/client/request%03d.png";
constexpr int kDigitPitch = 17;
constexpr int kDigitY = 340;
// Digits adds at least one pitch to these, so the leftmost combo digit stands at 302 + 17 = 319.
constexpr int kComboBase = 302, kClientScoreBase = 497, kScoreBase = 674;

// Calls f on the row's sprites and skips the null ones, which stand for pictures that could not be
// made. The comment is a CText, so callers handle it separately. The pointers are copied into the
// loops, so f cannot change the row's fields.
template <typename F>
void ForEachSprite(ClientListRow& row, F f) {
    for (Gamelib::CSprite* s : {row.frame, row.order, row.request, row.grade}) {
        if (s) f(s);
    }
    for (auto* list : {&row.comboDigits, &row.clientScoreDigits, &row.scoreDigits}) {
        for (Gamelib::CSprite* s : *list) {
            if (s) f(s);
        }
    }
}

}  // namespace

CTaskClientlist::CTaskClientlist(CApp* app) : CTask(app) {
    SetName("CLIENTLIST");
    SetUpdateAll(1);
}

CTaskClientlist::~CTaskClientlist() { ReleaseAll(); }

// Both bounds are tested before indexing, so 0 does not wrap round in grade - 1; it gives "D", as
// does 6 or more.
const char* CTaskClientlist::GradeText(unsigned grade) {
    static const char* const kGrades[] = {"SS", "S", "A", "B", "C"};
    return grade >= 1 && grade <= 5 ? kGrades[grade - 1] : "D";
}

// Cuts a named piece from its sheet. The lookup uses find so that an unknown name returns null and
// adds no empty row to atlas_. The sprite is made by texture key, so the sheets must be loaded
// first.
Gamelib::CSprite* CTaskClientlist::Piece(const std::string& name, int x, int y) {
    auto it = atlas_.find(name);
    if (it == atlas_.end()) return nullptr;
    const AtlasRow& r = it->second;
    return CreateSpriteByKey(r.file, {float(x), float(y)}, Rect<int>(r.x, r.y, r.w, r.h));
}

// Collects the characters from right to left and places them so that the number starts at the same
// x whatever its length. For 305 at base 302 the names are 5, 0, 3 and n is 3, giving x = 353, 336
// and 319. The percent sign goes in first and so stands rightmost.
std::vector<Gamelib::CSprite*> CTaskClientlist::Digits(unsigned value, int base, bool percent) {
    std::vector<std::string> names;
    if (percent) names.push_back("リザルト数字_％");
    // The do loop runs once even for 0, so a zero score still shows a digit.
    do {
        names.push_back("リザルト数字_" + std::to_string(value % 10));
        value /= 10;
    } while (value > 0);
    std::vector<Gamelib::CSprite*> sprites;
    const int n = static_cast<int>(names.size());
    // A digit missing from the atlas stays in the list as null; ForEachSprite passes over it.
    for (int j = 0; j < n; ++j) sprites.push_back(Piece(names[j], base + kDigitPitch * (n - j), kDigitY));
    return sprites;
}

int CTaskClientlist::Init() {
    CApp* app = GetApp();
    CAppState* state = app->GetAppState();
    const std::vector<AtlasRow> rows = ClientlistAtlas();
    // Must come before the first Piece call, which reads atlas_.
    Gamelib::BuildAtlasMap(rows.data(), static_cast<unsigned>(rows.size()), atlas_);
    if (LoadTexture(kClientSheet0, kClientSheet0Path) < 0 || LoadTexture(kClientSheet1, kClientSheet1Path) < 0) {
        std::fprintf(stderr, "tavimora: the client list cannot load its sheets\n");
        return -1;
    }
    CreateEffectSounds(*this, ClientListScreen::kSounds, sounds_);
    background_ = Piece("背景ベース", 0, 0);
    // operator[] may insert into the map, but references to std::map elements stay valid, so the
    // earlier ones survive the later lookups.
    const AtlasRow &off = atlas_["bt_閉じるoff"], &over = atlas_["bt_閉じるover"], &on = atlas_["bt_閉じるon"];
    close_ = CreateButton(kClientSheet0, {465, 547}, Rect<int>(off.x, off.y, off.w, off.h),
                          Rect<int>(over.x, over.y, over.w, over.h), Rect<int>(on.x, on.y, on.w, on.h), 1);
    if (!background_ || !close_) return -1;
    close_->SetPixelHitTest(0);
    // count is asked first because operator[] alone would add a null sound under a missing name.
    if (sounds_.count("se_sys_cos_over2")) close_->SetOverSound(sounds_["se_sys_cos_over2"]);

    for (int k = 1; k <= kClientCount; ++k) {
        if (!state->IsClientAchieved(k)) continue;
        const AchievedClientRecord record = state->GetAchievedClient(k);
        const ClientCellPosition cell = ClientCell(k - 1);
        const AtlasRow& face = atlas_[ClientPieceName("client", k)];
        Korvo::ITexture* sheet = app->FindTexture(face.file);
        auto* portrait = new Gamelib::CSprite(app, sheet, {cell.x, cell.y},
                                              Rect<float>(float(face.x), float(face.y), float(face.w), float(face.h)), 1, 1);
        portrait->Create();
        portrait->SetPixelHitTest(1);
        portrait->SetAlphaThreshold(16);
        // Nothing between here and rows_.push_back skips a client, which keeps both vectors in
        // step. The index is not the client number: if only clients 2 and 5 are achieved they take
        // indexes 0 and 1, but keep the cells of their own numbers.
        portraits_.push_back(portrait);

        ClientListRow row;
        row.clientId = k;
        row.order = Piece(ClientPieceName("order", k), kClientOrderStripAt.x, kClientOrderStripAt.y);
        row.frame = Piece("アイコン選択_over", cell.x, cell.y);
        char path[64];
        std::snprintf(path, sizeof path, kRequestFormat, k);
        // Client 7 reads request007.png. A picture that fails to load leaves row.request null and
        // the rest of the row still works.
        if (Korvo::ITexture* request = app->GetGraphics()->LoadTexture(path, 1, 0)) {
            row.request = CreateSprite(request, {kClientRequestAt.x, kClientRequestAt.y}, Rect<int>(-1, -1, -1, -1));
            request->Release();
        }
        row.grade = Piece(std::string("評価") + GradeText(record.rank), 859, 366);
        row.comment = new Gamelib::CText(app, "system28", {1024, 576}, 0, 0);
        row.comment->SetFont("system28");
        row.comment->SetCharacterInterval(-6);
        row.comment->SetScale(0.9f);
        row.comment->SetTextBoxSize(580, 120);
        const ClientRecord* client = state->FindClient(k);
        // The text object exists even without a text to set, so the loops over rows_ use
        // row.comment without a null test.
        if (client && !client->texts[2].empty()) row.comment->SetText(client->texts[2], {218, 384});
        row.comment->ShowAll();
        row.comboDigits = Digits(record.combo, kComboBase, false);
        row.clientScoreDigits = Digits(record.clientScore, kClientScoreBase, true);
        row.scoreDigits = Digits(record.score, kScoreBase, false);
        rows_.push_back(row);
    }
    // Zero-length fades hide the details at once, matching the hover value of 0 that each row
    // starts with.
    for (ClientListRow& row : rows_) {
        ForEachSprite(row, [](Gamelib::CSprite* s) { s->Fade(0, 0, 0, 0, 0); });
        row.comment->Fade(0, 0, 0);
    }
    end_ = 0;
    return 0;
}

// Fades the whole row over 250 ms; callers pass 1000 to show it and 0 to hide it.
void CTaskClientlist::FadeRow(ClientListRow& row, unsigned alpha) {
    ForEachSprite(row, [alpha](Gamelib::CSprite* s) { s->Fade(alpha, ClientListScreen::kHoverFadeMs, 0, 0, 0); });
    row.comment->Fade(alpha, ClientListScreen::kHoverFadeMs, 0);
}

int CTaskClientlist::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (!close_) return 0;
    background_->Update();
    close_->Update();
    for (Gamelib::CSprite* portrait : portraits_) portrait->Update();
    for (ClientListRow& row : rows_) {
        ForEachSprite(row, [](Gamelib::CSprite* s) { s->Update(); });
        row.comment->Update();
    }
    for (std::size_t i = 0; i < portraits_.size(); ++i) {
        ClientListRow& row = rows_[i];
        const int hit = portraits_[i]->HitTest(0);
        // row.hover remembers the last result, so the sound and the fade start once when the
        // pointer enters, not on each update. Moving straight to another portrait fades one row
        // out while the other fades in.
        if (hit && !row.hover) {
            if (sounds_.count("se_sys_cos_over")) sounds_["se_sys_cos_over"]->Play();
            row.hover = 1;
            FadeRow(row, 1000);
        } else if (!hit && row.hover) {
            row.hover = 0;
            FadeRow(row, 0);
        }
    }
    if (GetApp()->IsRightButtonPushed() || close_->IsClicked()) end_ = 1;
    return 0;
}

int CTaskClientlist::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    GetApp()->RenderTasksBelow(this);
    if (close_) {
        background_->Render();
        close_->Render();
        for (ClientListRow& row : rows_) {
            ForEachSprite(row, [](Gamelib::CSprite* s) { s->Render(); });
            row.comment->Render();
        }
        // Portraits come after all the rows, so a row's frame, placed at the same cell, lies
        // beneath its portrait.
        for (Gamelib::CSprite* portrait : portraits_) portrait->Render();
    }
    DrawFps();
    return 0;
}

// Runs from Term and again from the destructor; the containers are emptied so that the second run
// finds nothing left in them.
void CTaskClientlist::ReleaseAll() {
    for (Gamelib::CSprite*& portrait : portraits_) SafeRelease(portrait);
    portraits_.clear();
    for (ClientListRow& row : rows_) {
        SafeRelease(row.frame);
        SafeRelease(row.order);
        SafeRelease(row.request);
        SafeRelease(row.grade);
        SafeRelease(row.comment);
        for (auto* list : {&row.comboDigits, &row.clientScoreDigits, &row.scoreDigits}) {
            for (Gamelib::CSprite*& s : *list) SafeRelease(s);
        }
    }
    rows_.clear();
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
    SafeRelease(background_);
    SafeRelease(close_);
    atlas_.clear();
}

void CTaskClientlist::Term() {
    ReleaseAll();
    CApp* app = GetApp();
    if (!app) return;
    // The sprites are released before their sheets. The FindTexture test covers an Init that
    // stopped before both sheets were loaded.
    for (const char* key : {kClientSheet0, kClientSheet1}) {
        if (app->FindTexture(key)) ReleaseTexture(key);
    }
}

}  // namespace Tavimora
