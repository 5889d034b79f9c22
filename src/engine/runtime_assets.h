// Assets made by the program at run time (textures, sprites, materials, fonts made from Lua) have
// no bundle or scene to own them: they are kept here until unused ones are unloaded (only this
// list still holds them) or the world is reset. Main thread.
#pragma once

#include <memory>

#include "engine/object.h"

namespace engine {

class RuntimeAssets {
 public:
  template <class T>
  static std::shared_ptr<T> Keep(std::shared_ptr<T> asset) {
    if (asset) Add(asset);
    return asset;
  }
  // Drops the assets nothing else holds; returns how many.
  static int UnloadUnused();
  static void Clear();
  static size_t count();

 private:
  static void Add(std::shared_ptr<Object> asset);
};

}  // namespace engine
