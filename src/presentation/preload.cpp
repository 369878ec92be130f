/*
 * Keeps files, pictures and sounds in memory under their names, so that later opens need not read
 * them again. Project lists and script commands fill the three caches; the file layer and the
 * picture loader look into them through the two adapters that InstallPreloads registers. The
 * optional media loader decides where sounds and "xdo" files go. Lookups hand out shares, so
 * removing an entry does not pull data from under a borrower.
 */
#include "presentation/preload.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/file_name.h"
#include "core/file_source.h"
#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/dialog_engine.h"
#include "graphics/bitmap.h"
#include "platform/window_system.h"
#include "script/objects/object.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::int32_t kProgressText = 1379;
constexpr std::int32_t kProgressGauge = 1380;
constexpr std::int32_t kCancelButton = 2;

struct ByteEntry {
  std::string name;
  WholeFile bytes;
};
struct PictureEntry {
  std::string name;
  Ref<Bitmap> picture;
};
struct SoundEntry {
  std::string name;
  Ref<Object> sound;
};

// The caches hold one share of each entry; a borrower's share keeps the data alive after the entry is gone.
struct PreloadStore {
  std::vector<ByteEntry> bytes;
  std::vector<PictureEntry> pictures;
  std::vector<SoundEntry> sounds;
  // Not owned. While it is null, "wav" and "xdo" files are kept as plain bytes.
  PreloadMediaLoader* media = nullptr;
};

PreloadStore& Store() {
  static PreloadStore* store = new PreloadStore;  // lives to the end, as the file layer may ask at exit
  return *store;
}

template <typename List>
auto FindByName(List& list, std::string_view name) {
  // Compares names exactly, case included, although extensions are compared without regard to
  // case.
  return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.name == name; });
}

bool ExtensionIs(std::string_view name, std::string_view extension) {
  return TextsEqualNoCase(GetPathExtension(name), extension);
}

bool HasPictureExtension(std::string_view name) {
  static constexpr std::string_view kPictures[] = {"bmp", "gif", "fif", "jpg", "vdo", "wdo", "tga"};
  return std::any_of(std::begin(kPictures), std::end(kPictures),
                     [&](std::string_view extension) { return ExtensionIs(name, extension); });
}

bool StoreHolds(const void* pointer) {
  // Null is refused first, as it would match an entry whose data pointer is null.
  if (!pointer) return false;
  const PreloadStore& store = Store();
  // Only the start of an entry's data counts as a match; a pointer into the middle of it is not
  // recognised.
  return std::any_of(store.bytes.begin(), store.bytes.end(),
                     [&](const ByteEntry& e) { return e.bytes.Data() == pointer; }) ||
         std::any_of(store.pictures.begin(), store.pictures.end(),
                     [&](const PictureEntry& e) { return e.picture.Get() == pointer; }) ||
         std::any_of(store.sounds.begin(), store.sounds.end(),
                     [&](const SoundEntry& e) { return e.sound.Get() == pointer; });
}

// The file layer's view of the caches.
class StoreSource : public PreloadSource {
 public:
  std::optional<WholeFile> FindPreloadedFile(std::string_view bareName) override {
    auto& bytes = Store().bytes;
    // Takes the name as it comes, while the free function of the same name strips a path first.
    auto found = FindByName(bytes, bareName);
    if (found == bytes.end()) return std::nullopt;
    return found->bytes;
  }
  bool IsPreloadedData(const void* pointer) const override { return StoreHolds(pointer); }
};

// The picture loader's view: preloaded pictures first, the decoders of the other formats behind.
class StoreImageFormats : public ImageFormats {
 public:
  // The qualifier selects the free function; without it the method would call itself.
  Ref<Bitmap> FindPreloadedPicture(std::string_view name) override { return vantora::FindPreloadedPicture(name); }
  Ref<Bitmap> CreatePicture(std::int32_t fileType) override {
    // Null when no decoders are installed, the same answer as for a picture that could not be
    // made.
    return decoders_ ? decoders_->CreatePicture(fileType) : Ref<Bitmap>();
  }
  void SetDecoders(ImageFormats* decoders) { decoders_ = decoders; }

 private:
  ImageFormats* decoders_ = nullptr;
};

bool PreloadXdo(std::string_view name) {
  // With a media loader the file is its business alone, and the byte cache is neither searched nor
  // filled.
  if (PreloadMediaLoader* media = Store().media) return media->PreloadXdoFile(name);
  auto& bytes = Store().bytes;
  if (FindByName(bytes, name) != bytes.end()) return true;
  std::optional<WholeFile> file = ReadWholeFile(name);
  if (!file) return false;
  bytes.push_back({std::string(name), std::move(*file)});
  return true;
}

// One name of a list; false when it failed.
bool PreloadListedFile(const String& name, bool pictures) {
  PreloadStore& store = Store();
  if (ExtensionIs(name, "xdo")) return PreloadXdo(name);
  if (pictures) {
    // A name of another kind, or one already cached, is no failure: false would end the whole
    // list.
    if (!HasPictureExtension(name) || FindByName(store.pictures, name) != store.pictures.end()) return true;
    Ref<Bitmap> picture = OpenImageFile(name, 0);
    if (!picture) return false;
    store.pictures.push_back({std::string(name), std::move(picture)});
    return true;
  }
  if (ExtensionIs(name, "wav") && store.media) {
    if (FindByName(store.sounds, name) != store.sounds.end()) return true;
    Ref<Object> sound = store.media->LoadSound(name);
    if (!sound) return false;
    store.sounds.push_back({std::string(name), std::move(sound)});
    return true;
  }
  return PreloadFile(name) != 0;
}

std::vector<String> PreloadNames(const Object& object) {
  // The number is read through a non-const method; the cast only lets a const object be asked.
  Object& readable = const_cast<Object&>(object);
  // The fraction is dropped, and a count of zero or less gives an empty list.
  const auto count = static_cast<std::int32_t>(readable.ReadNumberProperty("preload_count"));
  std::vector<String> names;
  // Not reserved: the count is the project's word, not to be trusted with an allocation.
  // NOLINTNEXTLINE(performance-inefficient-vector-operation)
  for (std::int32_t i = 0; i < count; ++i) names.push_back(object.GetTextItem("preload_names", i));
  return names;
}

// The progress box of one list. Its values belong to the list being loaded; the dialog engine deletes its
// descriptor when the box goes, by Cancel or at the end of the list.
struct PreloadProgress {
  std::int32_t done = 0;
  std::int32_t total = 0;
  bool cancelled = false;
  host::WindowId window = 0;

  void Open() {
    auto descriptor = std::make_unique<DialogClass>();
    descriptor->BindStaticText(kProgressText, "Preloading files...");
    // The gauge keeps the addresses of done and total, and the button below captures this object.
    // It must therefore stay where it is while the box is open.
    descriptor->BindGauge(kProgressGauge, &done, &total, GaugeRect{5, 22, 117, 29});
    // Cancel stops this list only: a close or an exit requested meanwhile, and the timers, are left alone.
    descriptor->BindButton(
        kCancelButton, nullptr,
        [this](const ButtonCall&) {
          cancelled = true;
          // Forgets the window at once: this ends the message loop in Show and keeps the
          // destructor from destroying a box that is already closing.
          window = 0;
          return -1;
        },
        nullptr, -1);
    window = RunModelessDialog("PLEASE_WAIT_PROGRESS", 0, std::move(descriptor));
  }

  void Show(std::int32_t index, std::int32_t count) {
    if (window == 0) return;
    done = index;
    total = count;
    if (DialogClass* dialog = FindDialogClass(window)) dialog->FillControls();
    // The box's own messages, so that its Cancel can be pressed between files.
    while (window != 0) {
      // The window is tested again before each peek because the message just dispatched may have
      // been the Cancel press.
      auto message = host::PeekHostMessage({.window = window});
      if (!message) break;
      host::TranslateHostMessage(*message);
      host::DispatchHostMessage(*message);
    }
  }

  ~PreloadProgress() {
    // The box may have gone without Cancel, which leaves the number set, so the host is asked
    // first.
    if (window != 0 && host::IsHostWindow(window)) host::DestroyHostWindow(window);
  }
};

}  // namespace

void SetPreloadMediaLoader(PreloadMediaLoader* loader) { Store().media = loader; }

std::int32_t PreloadProjectFiles(Object& object) {
  // Preloading switched off counts as success; PlayProject would take 0 as a failed preparation.
  if (object.ReadNumberProperty("preload_enable") == 0) return 1;
  const bool pictures = object.ReadNumberProperty("preload_bitmaps") != 0;
  PreloadProgress progress;
  if (object.ReadNumberProperty("preload_message") != 0) progress.Open();
  // Copied out before the loading starts, as the box dispatches messages between files and the
  // list should not change under the loop.
  const std::vector<String> names = PreloadNames(object);
  const auto count = static_cast<std::int32_t>(names.size());
  std::int32_t result = 1;
  // A stop request or Cancel ends the loop with the result still 1, so play goes on with what has
  // been loaded. Only a file that fails gives 0, and even then the earlier entries stay cached.
  for (std::int32_t i = 0; i < count && !ScriptsMustStop() && !progress.cancelled; ++i) {
    if (!PreloadListedFile(names[static_cast<std::size_t>(i)], pictures)) {
      result = 0;
      break;
    }
    progress.Show(i, count);
  }
  return result;
}

void UnloadPreloadedFiles(Object& object) {
  if (object.ReadNumberProperty("preload_enable") == 0) return;
  // The names are read from the project again, so this removes what the list says now.
  for (const String& name : PreloadNames(object)) UnloadPreloadedFile(name);
}

std::int32_t PreloadFile(std::string_view name) {
  if (ExtensionIs(name, "flc") || ExtensionIs(name, "avi") || ExtensionIs(name, "mov")) {
    ReportWarning(std::string("Cannot preload: ") + std::string(name));
    // A warning and a success, so a list with a film in it carries on to the next file.
    return 1;
  }
  if (ExtensionIs(name, "xdo")) {
    PreloadXdo(name);
    return 1;
  }
  auto& bytes = Store().bytes;
  // The first copy stays: a file changed on disk is read again only after it has been unloaded.
  if (FindByName(bytes, name) != bytes.end()) return 1;
  std::optional<WholeFile> file = ReadWholeFile(name);
  if (!file) return 0;
  bytes.push_back({std::string(name), std::move(*file)});
  return 1;
}

// Removes one entry, searching bytes, then pictures, then sounds. A name held as bytes and as a
// picture needs two calls. An unknown name also gives 1.
std::int32_t UnloadPreloadedFile(std::string_view name) {
  PreloadStore& store = Store();
  // Taken out of the list before the share is dropped, so that whatever the release runs sees a consistent
  // cache.
  if (auto found = FindByName(store.bytes, name); found != store.bytes.end()) {
    WholeFile gone = std::move(found->bytes);
    store.bytes.erase(found);
  } else if (auto picture = FindByName(store.pictures, name); picture != store.pictures.end()) {
    Ref<Bitmap> gone = std::move(picture->picture);
    store.pictures.erase(picture);
  } else if (auto sound = FindByName(store.sounds, name); sound != store.sounds.end()) {
    Ref<Object> gone = std::move(sound->sound);
    store.sounds.erase(sound);
  }
  return 1;
}

std::int32_t CachePreloadedPicture(const Ref<Bitmap>& picture) {
  if (!picture) return 1;
  auto& pictures = Store().pictures;
  const std::string name(picture->GetName());
  auto found = FindByName(pictures, name);
  if (found == pictures.end()) {
    pictures.push_back({name, picture});
  } else {
    // The old picture is held until the new one is in place, so its release finds a complete
    // entry.
    Ref<Bitmap> old = std::move(found->picture);
    found->picture = picture;
  }
  return 1;
}

void FreeAllPreloads() {
  PreloadStore& store = Store();
  // The lists move into locals that are destroyed on return, when the caches are already empty;
  // code run by a release may then use them again.
  std::vector<ByteEntry> bytes = std::move(store.bytes);
  std::vector<PictureEntry> pictures = std::move(store.pictures);
  std::vector<SoundEntry> sounds = std::move(store.sounds);
  store.bytes.clear();
  store.pictures.clear();
  store.sounds.clear();
}

std::optional<WholeFile> FindPreloadedFile(std::string_view path) {
  auto& bytes = Store().bytes;
  // Only the file name is compared, so a path that ends in "logo.bmp" finds the entry "logo.bmp"
  // whatever directory it names.
  auto found = FindByName(bytes, GetFileNamePart(path));
  if (found == bytes.end()) return std::nullopt;
  return found->bytes;
}

Ref<Bitmap> FindPreloadedPicture(std::string_view path) {
  auto& pictures = Store().pictures;
  auto found = FindByName(pictures, GetFileNamePart(path));
  return found == pictures.end() ? Ref<Bitmap>() : found->picture;
}

Ref<Object> FindPreloadedSound(std::string_view path) {
  auto& sounds = Store().sounds;
  auto found = FindByName(sounds, GetFileNamePart(path));
  return found == sounds.end() ? Ref<Object>() : found->sound;
}

std::size_t PreloadedEntryCount() {
  const PreloadStore& store = Store();
  // Counts entries, not names: one name held as bytes and as a picture counts twice.
  return store.bytes.size() + store.pictures.size() + store.sounds.size();
}

void InstallPreloads(ImageFormats* decoders) {
  // Made once and never deleted, since the layers they are installed in keep using them. A later
  // call only exchanges the decoders, which may be null and are not owned.
  static StoreSource* source = new StoreSource;
  static StoreImageFormats* formats = new StoreImageFormats;
  formats->SetDecoders(decoders);
  InstallPreloadSource(source);
  SetImageFormats(formats);
}

// The result is dropped, so the script goes on even when the file could not be read.
void CmdPreload(Script& script) { PreloadFile(script.Frame().strings[0]); }

void CmdUnload(Script& script) { UnloadPreloadedFile(script.Frame().strings[0]); }

}  // namespace vantora
