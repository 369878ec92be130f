// Preloading: the files a project or screen names in "preload_names" are read before they are needed and kept
// in three caches (bytes, pictures, sounds), which the file layer, the picture loader and the sound loader look
// in first, by the file-name part of what they are asked for (exact case). Cached data is shared: unloading
// takes an entry out of its cache at once, and the data lives on until its last borrower gives it back.
//
// While a list loads, "preload_message" shows a progress box whose Cancel stops that list only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file_access.h"
#include "graphics/image_files.h"
#include "script/objects/ref.h"

namespace vantora {

class Bitmap;
class Object;
class Script;

// What the media layer contributes: loading sounds, and the animations of XDO files. Without one, "wav" and
// "xdo" files are kept as bytes, from which their loaders read them later without touching the disk.
class PreloadMediaLoader {
 public:
  virtual ~PreloadMediaLoader() = default;
  // The sound of the file, or null after the loader reported.
  virtual Ref<Object> LoadSound(std::string_view name) = 0;
  // Caches every animation of the file through CachePreloadedPicture; false after the loader reported.
  virtual bool PreloadXdoFile(std::string_view name) = 0;
};
// Not owned; null removes it.
void SetPreloadMediaLoader(PreloadMediaLoader* loader);

// The object is a project or a screen. 1 when every file was preloaded, 0 at the first failure (the files
// done stay cached). Nothing happens, and 1 comes back, when its "preload_enable" is 0.
std::int32_t PreloadProjectFiles(Object& object);
// Unloads the object's list when its "preload_enable" is set.
void UnloadPreloadedFiles(Object& object);
// Keeps the file's bytes ("flc", "avi" and "mov" are streamed: only the warning "Cannot preload: " + name).
// 0 when the file cannot be read.
std::int32_t PreloadFile(std::string_view name);
// The first cache that holds the exact name loses it; another name is ignored. Always 1.
std::int32_t UnloadPreloadedFile(std::string_view name);
// Keeps a picture under its own name, replacing one of the same name.
std::int32_t CachePreloadedPicture(const Ref<Bitmap>& picture);
void FreeAllPreloads();

// Lookups by the file-name part of the path.
std::optional<WholeFile> FindPreloadedFile(std::string_view path);
Ref<Bitmap> FindPreloadedPicture(std::string_view path);
Ref<Object> FindPreloadedSound(std::string_view path);
// IsPreloadedData (core/file_access.h) is true for a cached byte block (its first byte), picture or sound,
// once the caches are installed.
// The number of entries in the three caches together.
std::size_t PreloadedEntryCount();

// Makes the caches the file layer's preload source, and the picture lookup of the picture loader; decoders
// (may be null) makes the pictures of the formats the graphics layer does not read itself.
void InstallPreloads(ImageFormats* decoders);

// "preload &filename" and "unload &filename".
void CmdPreload(Script& script);
void CmdUnload(Script& script);

}  // namespace vantora
