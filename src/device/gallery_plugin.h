// The photo gallery plugin, stood in: media permissions, saving images into a gallery folder on
// disk, and the media picker, whose choice tests script. Answers with callbacks come on the main
// thread in a later frame, as the plugin's do. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace device {

class GalleryPlugin {
 public:
  // The plugin's own codes.
  enum Permission { Denied = 0, Granted = 1, ShouldAsk = 2 };
  enum MediaType { Image = 1, Video = 2, Audio = 4 };
  enum PermissionType { Read = 0, Write = 1 };

  using SaveCallback = std::function<void(bool success, const std::string& path)>;
  // The picked path; none when the user cancels.
  using PickCallback = std::function<void(const std::optional<std::string>& path)>;
  using PickManyCallback = std::function<void(const std::vector<std::string>& paths)>;

  static GalleryPlugin& Get();
  void Reset();

  // Scripted state.
  int permission = Granted;      // what CheckPermission answers
  int requestAnswer = Granted;   // what RequestPermission answers (and then keeps)
  std::string galleryFolder;     // where saved media go; default: "gallery" under the temp folder
  std::vector<std::string> pickAnswer;  // what the user picks; empty: the user cancels
  int settingsOpened = 0;

  int CheckPermission(int permissionType, int mediaTypes) const;
  int RequestPermission(int permissionType, int mediaTypes);
  void OpenSettings() { ++settingsOpened; }

  // Writes the bytes as galleryFolder/album/filename; without write permission nothing is saved.
  int SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& album, const std::string& filename,
                         SaveCallback done);
  int SaveImageToGallery(const std::string& existingMediaPath, const std::string& album, const std::string& filename,
                         SaveCallback done);

  // One pick at a time: a pick while another waits is refused with Denied.
  int Pick(int mediaTypes, const std::string& title, const std::string& mime, PickCallback done);
  int PickMany(const std::string& title, const std::string& mime, PickManyCallback done);
  bool IsMediaPickerBusy() const { return busy_; }

  // Saves a texture's encoded picture; a texture without readable bytes is not saved.
  int SaveImageToGallery(const engine::Texture& image, const std::string& album, const std::string& filename,
                         SaveCallback done);

  // Reads an image file into a texture, which lives (held here) until it is destroyed, as engine
  // assets made at run time do; throws std::runtime_error with the reason when it cannot.
  // Nothing is decoded (nothing is drawn), so the size, mipmap and colour-space options change
  // nothing here; maxSize only bounds what the phone would decode.
  std::shared_ptr<engine::Texture> LoadImageAtPath(const std::string& imagePath, int maxSize,
                                                   bool markTextureNonReadable);
  // The same, answered in a later frame: the texture, or none and the reason.
  void LoadImageAtPathAsync(const std::string& imagePath, int maxSize, bool markTextureNonReadable,
                            std::function<void(std::shared_ptr<engine::Texture>, const std::string& error)> done);

  // What the game asked to pick: media types, title and mime, in order.
  struct PickRequest {
    int mediaTypes;
    std::string title, mime;
  };
  std::vector<PickRequest> picks;

 private:
  int Save(const std::string& bytes, const std::string& album, const std::string& filename, SaveCallback done);
  bool busy_ = false;
  std::vector<std::shared_ptr<engine::Texture>> textures_;
};

}  // namespace device
