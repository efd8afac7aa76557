// IModel: a model resource made of merged files, one skeleton matched by node name, and its motions. Shared
// by every scene model made from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "korvo/model.h"
#include "model/model_data.h"

namespace Korvo::Engine {

class ModelResource final : public RefCounted<IModel> {
public:
    explicit ModelResource(std::shared_ptr<ModelContext> context) : context_(std::move(context)) {}

    // Merges a file read from disk: its nodes join the skeleton by name, a file of the same name is replaced.
    void AddFile(LoadedFile file);
    // A motion that came inside the model file itself.
    void AddOwnMotion(std::shared_ptr<Motion> motion) { motions_.push_back(std::move(motion)); }

    int Attach(IModel* other) override;
    int RegisterBone(const char* name) override;
    int HasPhysics() override;
    int LoadAnimation(const char* path) override;
    int UnloadAnimation(const char* name) override;
    int GetPartCount() override;
    int GetPartNameAt(int index, char* buffer, int size) override;
    int GetPartName(const char* object, char* buffer, int size) override;
    int IsPartVisible(const char* file, const char* object) override;
    void SetPartVisible(const char* object, int visible) override;
    void SetPartVisibleByFile(const char* file, const char* object, int visible) override;
    void SetFileMaterialVisible(const char* file, const char* object, const char* material, int visible) override;
    void SetMaterialVisible(const char* object, const char* material, int visible) override;
    int RemovePart(const char* file, const char* object) override;
    int GetMeshCount(const char* file) override;
    int GetMeshName(const char* file, int index, char* buffer, int size) override;
    int GetMaterialCount(const char* file, const char* object) override;
    int GetMaterialCountOf(const char* object) override;
    int GetMaterialName(const char* file, const char* object, int index, char* buffer, int size) override;
    IMaterial* GetMaterial(const char* file, const char* object, const char* material) override;
    int SetMaterialTexture(const char* file, const char* object, const char* material, int slot, ITexture* texture,
                           float value, const ColorF* colour) override;
    int SetMaterialParameter(const char* file, const char* object, const char* material, int shadow, float value,
                             const ColorF* colour) override;
    int SetTexture(const char* file, const char* object, const char* material, ITexture* texture) override;
    int SetPartTexture(const char* object, const char* material, ITexture* texture) override;
    int SetLayerTexture(const char* file, const char* object, const char* material, const char* layer,
                        ITexture* texture) override;
    int SetDiffuse(const char* file, const char* object, float weight, const ColorF* colour) override;

    // For the scene models.
    const ModelContext& Context() const { return *context_; }
    const std::vector<Node>& Nodes() const { return nodes_; }
    int FindNode(const std::string& name) const;
    const std::vector<File>& Files() const { return files_; }
    // Slots by handle; an unloaded motion leaves an empty slot so that stale handles stay harmless.
    const std::vector<std::shared_ptr<Motion>>& Motions() const { return motions_; }
    // Changes whenever nodes or objects are added or removed.
    unsigned Revision() const { return revision_; }
    const std::vector<std::string>& RegisteredBones() const { return bones_; }

private:
    ~ModelResource() override = default;

    File* FindFile(const char* file);
    // The objects addressed by (file, object); null or "" selects all.
    std::vector<Object*> Select(const char* file, const char* object);
    std::vector<Material*> SelectMaterials(const char* file, const char* object, const char* material);

    std::shared_ptr<ModelContext> context_;
    std::vector<Node> nodes_;
    std::map<std::string, int> nodeIndex_;
    std::vector<File> files_;
    std::vector<std::shared_ptr<Motion>> motions_;
    std::vector<std::string> bones_;
    unsigned revision_ = 0;
};

// The engine's own model behind an interface pointer; null for null.
ModelResource* AsModelResource(IModel* model);

// IGraphics::LoadModel: a model resource from one file, or null with a message.
IModel* LoadModelFile(const std::shared_ptr<ModelContext>& context, const char* path);

}  // namespace Korvo::Engine
