// The heroine "LUMIRA": the one CModel that shows her and the books of what she wears. Callers queue
// changes by part kind; Remake applies the queue and rebuilds her look (hidden covered pieces, high-heel
// leggings, hip picture, skin tan). Also her skin, the physics variants of her bottoms, her reactions to a
// change of costume, the repeat penalty, and one outfit per take of a photo job.
//
// While no model is attached, everything that would reach the model does nothing and the queue is kept.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/heroine.h"
#include "heroine/costume_constants.h"
#include "korvo/math.h"

namespace Korvo {
class ITexture;
class IModel;
}  // namespace Korvo

namespace Tavimora {

class CAppModel : public CAppObject, public Gamelib::IHeroine {
public:
    using PartMap = std::map<int, PartRecord>;

    // One skin region of the skin pass: the picture file (below the heroine's folder), the loaded texture
    // (owned) and the texture-name pieces it replaces.
    class CSkin {
    public:
        CSkin() = default;
        CSkin(std::string file, std::vector<std::string> replaces)
            : file(std::move(file)), replaces(std::move(replaces)) {}
        virtual ~CSkin();
        CSkin(const CSkin& other) : file(other.file), texture(other.texture), replaces(other.replaces) {}
        CSkin& operator=(const CSkin&) = delete;

        std::string file;
        Korvo::ITexture* texture = nullptr;
        std::vector<std::string> replaces;
    };

    struct ImpressMotion {
        std::string name;
        int unused = 0;
        int wait = 0;
    };
    struct ImpressFace {
        std::string name;
        int duration = 0;
    };
    struct ImpressEffect {
        std::string name;
        unsigned duration = 0;
        float weight = 0.0f;
        int easing = 0;
        int delay = 0;
    };
    template <typename T>
    using ImpressTable = std::map<unsigned, std::vector<T>, std::greater<unsigned>>;

    CAppModel(CApp* app, const std::string& name);
    ~CAppModel() override;

    virtual void Update(const Korvo::Matrix4x4& parent);
    virtual void Render();

    // The heroine's model, or null before she is loaded.
    Gamelib::CModel* GetModel() const override { return model_; }
    // Releases any model held and takes a reference to `model` (null: none).
    void SetModel(Gamelib::CModel* model) override;

    // --- dressing ------------------------------------------------------------------------------------
    const PartMap& GetWornParts() const { return wornParts_; }
    const PartMap& GetPendingAttach() const { return pendingAttach_; }
    const PartMap& GetPendingRemoval() const { return pendingRemoval_; }
    const std::string& GetSkinTextureName() const { return skinTexture_; }

    static int GetPartKind(const std::string& path);
    static int GetAccessoryPartKind(const std::string& path);
    void AttachCoordinate(const std::string& path, const std::string& texture);
    void EraseMesh(const std::string& path);
    // A kind from 1 to 14, or 15 for every kind.
    void RemoveCoordinate(int kind);
    void GetWornPart(int kind, std::string& modelFile, std::string& texture) const;
    void WearPart(const std::string& path, const std::string& texture);
    void ApplyPartChanges();
    void Remake();

    // --- skin, physics variants, loaded motions ------------------------------------------------------------
    void AttachSkinColor(const std::string& name);
    void SetBottomsPhysics(int physxOff) override;
    int HasLoadedMotion(const std::string& path) const override { return loadedMotions_.count(path) ? 1 : 0; }
    void AddLoadedMotion(const std::string& path) override { loadedMotions_.insert(path); }
    // 0, or -1 when the path was not loaded.
    int RemoveLoadedMotion(const std::string& path) override { return loadedMotions_.erase(path) ? 0 : -1; }

    // --- impressions and the repeat penalty ---------------------------------------------------------
    void AddImpressMotion(unsigned threshold, const std::string& name, int unused, int wait);
    void AddImpressFace(unsigned threshold, const std::string& name, int duration);
    void AddImpressEffect(unsigned threshold, const std::string& name, int duration, float weight, int easing,
                          int delay);
    void ClearImpressAction();
    void ApplyImpressAction(unsigned value);
    void SetPartRepeatCount(int kind, int takes);
    int GetPartRepeatPenalty() const;

    // --- take outfits ---------------------------------------------------------------------------------
    void BeginCoordinate();
    void StoreTakeCoordinate(unsigned take);
    void LoadTakeCoordinate(unsigned take);
    int IsTakeCoordinateChanged(unsigned take) const;
    void QueueTakeRemoval(unsigned take);
    void ResetTakeCoordinates();
    void ChangeToTakeCoordinate(unsigned take);
    const std::map<unsigned, CoordinateSet>& GetTakeCoordinates() const { return takeCoordinates_; }
    const PartMap& GetEntryParts() const { return entryParts_; }

private:
    // The rebuild steps after the queue is applied.
    struct DressFacts;
    void ShowWornParts(Korvo::IModel* data, DressFacts& facts);
    void ApplyObjectRules(Korvo::IModel* data, const DressFacts& facts);
    void ApplyCoveringRules(Korvo::IModel* data);
    void ApplyHipTexture(Korvo::IModel* data, const char* object);
    void ApplySkin(Korvo::IModel* data, int skinLimit);
    // Loads the colour texture with the first extension that exists; null when none does.
    Korvo::ITexture* LoadColorTexture(const std::string& texture) const;
    void GetWornSkin(std::string& modelFile, std::string& texture) const;
    // Queues the worn part of `kind` for removal unless a removal is queued already.
    void QueueRemoval(int kind);

    Gamelib::CModel* model_ = nullptr;
    PartMap wornParts_;
    PartMap pendingAttach_;
    PartMap pendingRemoval_;
    std::map<unsigned, CoordinateSet> takeCoordinates_;
    std::string skinTexture_;
    PartMap entryParts_;
    std::set<std::string> loadedMotions_;
    std::map<int, int> repeatCounts_;
    ImpressTable<ImpressMotion> impressMotions_;
    ImpressTable<ImpressFace> impressFaces_;
    ImpressTable<ImpressEffect> impressEffects_;
};

}  // namespace Tavimora
