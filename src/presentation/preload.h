// Preloading: the files a project or screen names in "preload" are read before they are needed and kept in
// three caches (bytes, pictures, sounds), which the file layer, the picture loader and the sound loader look in
// first. Cached data is never freed by its users; unloading or the end of play frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantora {

class Object;

// The object is a project or a screen. 1 when every file was preloaded, 0 at the first failure.
std::int32_t PreloadProjectFiles(Object& object);
void UnloadPreloadedFiles(Object& object);
std::int32_t PreloadFile(std::string_view name);
std::int32_t UnloadPreloadedFile(std::string_view name);
void FreeAllPreloads();

}  // namespace vantora
