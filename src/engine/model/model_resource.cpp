/*
 * Merges the nodes and objects of loaded files into one model, keeps its motions, and changes
 * materials and visibility by name. LoadModelFile builds a model from one file through AddFile;
 * Attach passes another model's files through that same merge. Objects and joints refer to nodes
 * by index, so AddFile has to translate those indices before it stores a file. The name-based
 * calls go through Select and SelectMaterials, which return pointers into the stored files, good
 * until those files or objects are replaced or removed. The revision counter goes up with each
 * merge and removal, but not with a change of texture, colour or visibility.
 */
#include "model/model_resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "os/os.h"
#include "common/faults.h"

namespace Korvo::Engine {

namespace {

// Selectors read a null or empty name as "everything"; calls that need a definite name use the
// same test to turn the argument down.
bool All(const char* name) { return name == nullptr || *name == '\0'; }

// Returns the bytes written without the terminator, cutting the name to fit: "torso" into a buffer
// of 4 gives "tor" and 3. An empty name still writes the terminator, so the caller's old text does
// not linger.
int CopyName(const std::string& name, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// The file name of a path, without folders (either separator).
std::string BaseName(const std::string& path) {
    // Searching for both separators makes "a/b\\c.x" yield "c.x"; a path without either is
    // returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new texture gains its reference before the old one loses its own. When both are the same
// texture, the reverse order could drop the last reference and destroy it before it is stored
// again. A null texture empties the slot.
void Assign(TextureSlot& slot, ITexture* texture, const std::string& name) {
    if (texture) texture->AddRef();
    if (slot.texture) slot.texture->Release();
    slot.texture = texture;
    slot.name = name;
}

}  // namespace

int Material::GetName(char* buffer, int size) { return CopyName(colour.name, buffer, size); }

// The cast yields null for a null pointer and also for an IModel of another class, so callers need
// one check for both.
ModelResource* AsModelResource(IModel* model) { return dynamic_cast<ModelResource*>(model); }

int ModelResource::FindNode(const std::string& name) const {
    const auto it = nodeIndex_.find(name);
    return it == nodeIndex_.end() ? -1 : it->second;
}

// Takes the file by value because its node indices are rewritten and its contents moved into the
// model. The map holds, for each node index in the file, the matching index in nodes_, with -1 for
// not yet resolved.
void ModelResource::AddFile(LoadedFile loaded) {
    // Nodes join the skeleton by name; a node new to the model keeps its place under its (mapped) parent.
    std::vector<int> map(loaded.nodes.size(), -1);
    // Resolves the parent first, so a file may list children before parents while nodes_ gets the
    // parent at the lower index. With an empty model and the file order hand (parent 1), arm (no
    // parent), arm becomes 0 and hand 1, and the map reads 1, 0.
    std::function<int(int)> resolve = [&](int i) -> int {
        if (map[size_t(i)] >= 0) return map[size_t(i)];
        const Node& source = loaded.nodes[size_t(i)];
        const int existing = FindNode(source.name);
        // A name already in the skeleton wins: the file's node only maps to it, and its own data
        // and parent are dropped.
        if (existing >= 0) return map[size_t(i)] = existing;
        Node node = source;
        node.parent = source.parent >= 0 ? resolve(source.parent) : -1;
        nodes_.push_back(node);
        nodeIndex_[node.name] = int(nodes_.size() - 1);
        return map[size_t(i)] = int(nodes_.size() - 1);
    };
    for (size_t i = 0; i < loaded.nodes.size(); ++i) resolve(int(i));
    for (auto& object : loaded.file.objects) {
        // A negative node means the object hangs on none and is left so. Joints have no such case:
        // each must be a valid index into the file's nodes.
        if (object->node >= 0) object->node = map[size_t(object->node)];
        for (int& joint : object->joints) joint = map[size_t(joint)];
    }
    // A file of the same name is replaced in its old position, which keeps the file order that
    // GetPartNameAt counts by. Nodes the old file brought stay in the skeleton.
    const auto same = std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.name == loaded.file.name; });
    if (same != files_.end()) {
        *same = std::move(loaded.file);
    } else {
        files_.push_back(std::move(loaded.file));
    }
    ++revision_;
}

int ModelResource::Attach(IModel* other) {
    ModelResource* source = AsModelResource(other);
    // Attaching a model to itself is refused, as the loop below would walk files_ while AddFile
    // changes it.
    if (source == nullptr || source == this) {
        std::fprintf(stderr, "model: Attach needs another loaded model\n");
        return -1;
    }
    for (const File& file : source->files_) {
        LoadedFile copy;
        // The objects index the source's whole skeleton, so all its nodes go along with each file.
        // From the second file on, they simply map to those already merged.
        copy.nodes = source->nodes_;
        copy.file.name = file.name;
        // Each object is copied because AddFile rewrites its node and joints; sharing it would
        // spoil the indices of the source model.
        for (const auto& object : file.objects) copy.file.objects.push_back(std::make_shared<Object>(*object));
        AddFile(std::move(copy));
    }
    return 0;
}

int ModelResource::RegisterBone(const char* name) {
    if (All(name)) return -1;
    // Remembered only: the colliders of the spring chains come from the model files.
    bones_.emplace_back(name);
    // The name is kept either way; the result only tells whether the skeleton has such a node at
    // this moment.
    return FindNode(name) >= 0 ? 0 : -1;
}

int ModelResource::HasPhysics() {
    return std::any_of(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.spring; }) ? 1 : 0;
}

int ModelResource::LoadAnimation(const char* path) {
    if (All(path)) return -1;
    std::string name = BaseName(path);
    // Cuts at the first dot, so "walk.fast.x" becomes "walk". Two files that differ only after
    // that dot share a name, and the later one replaces the earlier.
    name = name.substr(0, name.find('.'));
    std::string bytes, error;
    auto motion = std::make_shared<Motion>();
    if (ShouldFail("LoadAnimation", path)) {
        error = "injected fault";
    } else if (context_->ReadFile(path, bytes, error)) {
        ReadMotionFile(name, bytes, *motion, error);
    }
    // The error text alone decides success here, for the injected fault, the reading and the
    // parsing alike. A failure leaves motions_ untouched, so a motion loaded earlier under this
    // name stays in use.
    if (!error.empty()) {
        std::fprintf(stderr, "model: cannot load the motion %s: %s\n", Os::ConsoleText(path).c_str(), error.c_str());
        return -1;
    }
    // Loading a motion again replaces it under the same handle.
    for (auto& slot : motions_)
        if (slot && slot->name == name) {
            slot = motion;
            return 0;
        }
    // Goes to the end even if an unloaded slot is free. With slots walk and an emptied run,
    // loading run again gives it slot 2 and leaves slot 1 empty.
    motions_.push_back(motion);
    return 0;
}

int ModelResource::UnloadAnimation(const char* name) {
    if (All(name)) return -1;
    for (auto& slot : motions_)
        if (slot && slot->name == name) {
            // Only the slot's share is dropped; the motion itself lives on while someone else
            // holds it. Erasing the slot would shift the handles after it.
            slot.reset();
            return 0;
        }
    return -1;
}

File* ModelResource::FindFile(const char* file) {
    if (All(file)) return nullptr;
    for (File& f : files_)
        if (f.name == file) return &f;
    return nullptr;
}

// Results come in file order, then object order; the callers that use front() rely on this to get
// the first match.
std::vector<Object*> ModelResource::Select(const char* file, const char* object) {
    std::vector<Object*> out;
    for (File& f : files_) {
        if (!All(file) && f.name != file) continue;
        for (auto& o : f.objects)
            if (All(object) || o->name == object) out.push_back(o.get());
    }
    return out;
}

std::vector<Material*> ModelResource::SelectMaterials(const char* file, const char* object, const char* material) {
    std::vector<Material*> out;
    for (Object* o : Select(file, object))
        for (auto& m : o->materials)
            if (All(material) || m->name == material) out.push_back(m.get());
    return out;
}

int ModelResource::GetPartCount() {
    int count = 0;
    for (const File& f : files_) count += int(f.objects.size());
    return count;
}

int ModelResource::GetPartNameAt(int index, char* buffer, int size) {
    for (const File& f : files_) {
        if (index >= 0 && index < int(f.objects.size())) return CopyName(f.objects[size_t(index)]->name, buffer, size);
        // Turns the running index into one relative to the next file. With files of 3 and 2
        // objects, index 4 becomes 1, the second file's last object. A negative index only sinks
        // further and ends in the empty name.
        index -= int(f.objects.size());
    }
    return CopyName("", buffer, size);
}

// Gives the name of the file that the first object of this name belongs to, not the object's own
// name.
int ModelResource::GetPartName(const char* object, char* buffer, int size) {
    const std::vector<Object*> found = Select(nullptr, object);
    return CopyName(found.empty() || All(object) ? std::string() : found.front()->file, buffer, size);
}

// The first match decides alone when several objects fit; no match counts as hidden.
int ModelResource::IsPartVisible(const char* file, const char* object) {
    const std::vector<Object*> found = Select(file, object);
    return !found.empty() && found.front()->visible ? 1 : 0;
}

void ModelResource::SetPartVisible(const char* object, int visible) {
    for (Object* o : Select(nullptr, object)) o->visible = visible != 0;
}

void ModelResource::SetPartVisibleByFile(const char* file, const char* object, int visible) {
    // An empty or unknown file changes nothing (a null file does not mean "every file" here).
    if (FindFile(file) == nullptr) return;
    for (Object* o : Select(file, object)) o->visible = visible != 0;
}

void ModelResource::SetFileMaterialVisible(const char* file, const char* object, const char* material, int visible) {
    if (FindFile(file) == nullptr) return;
    // Sets the objects' own flag as well as their materials', where SetMaterialVisible leaves the
    // objects' flag alone.
    for (Object* o : Select(file, object)) {
        o->visible = visible != 0;
        for (auto& m : o->materials)
            if (All(material) || m->name == material) m->visible = visible != 0;
    }
}

void ModelResource::SetMaterialVisible(const char* object, const char* material, int visible) {
    for (Material* m : SelectMaterials(nullptr, object, material)) m->visible = visible != 0;
}

int ModelResource::RemovePart(const char* file, const char* object) {
    File* f = FindFile(file);
    if (f == nullptr) return -1;
    if (All(object)) {
        // FindFile returned a pointer into the vector, so its distance from the start gives the
        // position to erase. The pointer is not used after this.
        files_.erase(files_.begin() + (f - files_.data()));
    } else {
        const auto before = f->objects.size();
        std::erase_if(f->objects, [&](const std::shared_ptr<Object>& o) { return o->name == object; });
        // An unchanged count means no object had the name, so the call fails without raising the
        // revision.
        if (f->objects.size() == before) return -1;
    }
    ++revision_;
    return 0;
}

int ModelResource::GetMeshCount(const char* file) {
    const File* f = FindFile(file);
    return f ? int(f->objects.size()) : 0;
}

int ModelResource::GetMeshName(const char* file, int index, char* buffer, int size) {
    const File* f = FindFile(file);
    if (f == nullptr || index < 0 || index >= int(f->objects.size())) return CopyName("", buffer, size);
    return CopyName(f->objects[size_t(index)]->name, buffer, size);
}

int ModelResource::GetMaterialCount(const char* file, const char* object) {
    if (FindFile(file) == nullptr || All(object)) return 0;
    const std::vector<Object*> found = Select(file, object);
    return found.empty() ? 0 : int(found.front()->materials.size());
}

int ModelResource::GetMaterialCountOf(const char* object) {
    if (All(object)) return 0;
    const std::vector<Object*> found = Select(nullptr, object);
    return found.empty() ? 0 : int(found.front()->materials.size());
}

// A null or empty file searches every file here, while GetMaterialCount needs a known one.
int ModelResource::GetMaterialName(const char* file, const char* object, int index, char* buffer, int size) {
    const std::vector<Object*> found = All(object) ? std::vector<Object*>() : Select(file, object);
    if (found.empty() || index < 0 || index >= int(found.front()->materials.size())) return CopyName("", buffer, size);
    return CopyName(found.front()->materials[size_t(index)]->name, buffer, size);
}

IMaterial* ModelResource::GetMaterial(const char* file, const char* object, const char* material) {
    if (All(object) || All(material)) return nullptr;
    for (Object* o : Select(file, object)) {
        const int i = o->FindMaterial(material);
        // An object without the material does not end the search; a later object of the same name
        // may have it.
        if (i < 0) continue;
        return o->materials[size_t(i)].get();
    }
    return nullptr;
}

int ModelResource::SetMaterialTexture(const char* file, const char* object, const char* material, int slot,
                                      ITexture* texture, float value, const ColorF* colour) {
    const std::vector<Material*> found = SelectMaterials(file, object, material);
    for (Material* m : found) {
        m->toonSlot = slot;
        // Passing the slot's own name back keeps it, so only the texture changes. A null colour
        // below likewise keeps the former colour.
        Assign(m->toon, texture, m->toon.name);
        m->toonValue = value;
        if (colour) m->toonColour = *colour;
    }
    return found.empty() ? -1 : 0;
}

int ModelResource::SetMaterialParameter(const char* file, const char* object, const char* material, int shadow,
                                        float value, const ColorF* colour) {
    const std::vector<Material*> found = SelectMaterials(file, object, material);
    for (Material* m : found) {
        m->shadow = shadow;
        m->shadowValue = value;
        if (colour) m->shadowColour = *colour;
    }
    return found.empty() ? -1 : 0;
}

int ModelResource::SetTexture(const char* file, const char* object, const char* material, ITexture* texture) {
    const std::vector<Material*> found = SelectMaterials(file, object, material);
    // The material keeps the texture name its file gave: the colour-variant and skin look-ups match on
    // those names, and they must still match after a texture was swapped.
    for (Material* m : found) Assign(m->colour, texture, m->colour.name);
    return found.empty() ? -1 : 0;
}

int ModelResource::SetPartTexture(const char* object, const char* material, ITexture* texture) {
    return SetTexture(nullptr, object, material, texture);
}

int ModelResource::SetLayerTexture(const char* file, const char* object, const char* material, const char* layer,
                                   ITexture* texture) {
    if (All(layer)) return -1;
    const std::vector<Material*> found = SelectMaterials(file, object, material);
    if (texture == nullptr) return found.empty() ? -1 : 0;  // a missing picture keeps the layer it had
    for (Material* m : found) Assign(m->layers[layer], texture, m->layers[layer].name);
    return found.empty() ? -1 : 0;
}

int ModelResource::SetDiffuse(const char* file, const char* object, float weight, const ColorF* colour) {
    if (colour == nullptr) return -1;
    // The weight scales red, green and blue but not alpha: 0.5 with (1, 0.8, 0.4, 1) gives (0.5,
    // 0.4, 0.2, 1). The result replaces the old diffuse colour, so repeated calls do not build up.
    const ColorF c(colour->r * weight, colour->g * weight, colour->b * weight, colour->a);
    for (Material* m : SelectMaterials(file, object, nullptr)) m->diffuse = c;
    // Success even if no material matched, unlike the texture setters.
    return 0;
}

IModel* LoadModelFile(const std::shared_ptr<ModelContext>& context, const char* path) {
    if (All(path)) return nullptr;
    std::string bytes, error;
    LoadedFile loaded;
    if (ShouldFail("LoadModel", path)) {
        error = "injected fault";
    } else if (context->ReadFile(path, bytes, error)) {
        ReadModelFile(BaseName(path), bytes, *context, "", loaded, error);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "model: cannot load the model %s: %s\n", Os::ConsoleText(path).c_str(), error.c_str());
        return nullptr;
    }
    auto* model = new ModelResource(context);
    // Moves only the parsed data; the raw bytes are still needed for the animation search below.
    model->AddFile(std::move(loaded));
    // A model file that carries an animation (a camera flight) brings it as its own motion, named after the
    // file like a motion file. Files without one are the rule, so only those that name animations are read again.
    if (bytes.find("\"animations\"") != std::string::npos) {
        std::string name = BaseName(path);
        name = name.substr(0, name.find('.'));
        auto motion = std::make_shared<Motion>();
        std::string motionError;
        if (ReadMotionFile(name, bytes, *motion, motionError)) {
            // A new model has no motions yet, so this one takes slot 0 and later loads follow it.
            model->AddOwnMotion(std::move(motion));
        } else {
            // A motion that cannot be read costs only the motion; the model is still returned.
            std::fprintf(stderr, "model: the motion of the model %s is left out: %s\n", Os::ConsoleText(path).c_str(),
                         motionError.c_str());
        }
    }
    return model;
}

}  // namespace Korvo::Engine
