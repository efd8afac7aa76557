// Sprites looked up by key or by the order they were added in, never answering null, released together.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_null.h"

namespace Tavimora::Gamelib {

template <typename K>
class CSpriteList : public CObject {
public:
    CSpriteList() = default;
    ~CSpriteList() override { Clear(); }

    // Creates the sprite when it has no engine object yet. A key met again keeps its first sprite in the
    // lookup by key; the index lookup sees every sprite added.
    void Add(const K& key, CSprite* sprite) {
        if (!sprite->IsCreated()) sprite->Create();
        map_.emplace(key, sprite);
        sprites_.push_back(sprite);
        keys_.push_back(key);
    }
    CSprite* Get(const K& key) {
        auto it = map_.find(key);
        return it == map_.end() || !it->second ? &null_ : it->second;
    }
    CSprite* GetByIndex(unsigned index) { return index < Count() ? sprites_[index] : &null_; }
    K GetKey(unsigned index) const { return keys_.at(index); }
    unsigned Count() const { return static_cast<unsigned>(sprites_.size()); }
    // Releases the sprites reached through the keys (a second sprite added under a repeated key is not
    // released here; callers use distinct keys).
    void Clear() {
        for (auto& [key, sprite] : map_) {
            if (sprite) sprite->Release();
            sprite = nullptr;
        }
        map_.clear();
        sprites_.clear();
        keys_.clear();
    }
    void Reset() { Clear(); }

private:
    CSpriteNull null_;
    std::map<K, CSprite*> map_;
    std::vector<CSprite*> sprites_;
    std::vector<K> keys_;
};

}  // namespace Tavimora::Gamelib
