#include "platform/shared_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vantora::host {

namespace {

char FoldAscii(char character) { return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

link_map* LinkMapOf(void* handle) {
  link_map* map = nullptr;
  if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

// The dynamic symbol table of a loaded object, read from its dynamic section.
struct SymbolTable {
  const ElfW(Sym) * symbols = nullptr;
  const char* names = nullptr;
  std::size_t namesSize = 0;
  std::size_t count = 0;
};

// The number of dynamic symbols is not recorded as such: the classic hash table has it as its chain count, the
// GNU hash table only implicitly, as one past the last symbol its chains reach.
std::size_t CountFromGnuHash(const std::uint32_t* table) {
  const std::uint32_t bucketCount = table[0];
  const std::uint32_t firstHashed = table[1];
  const std::uint32_t bloomWords = table[2];
  const auto* buckets =
      reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const ElfW(Addr)*>(table + 4) + bloomWords);
  const std::uint32_t* chains = buckets + bucketCount;
  std::uint32_t last = 0;
  for (std::uint32_t bucket = 0; bucket < bucketCount; ++bucket) last = std::max(last, buckets[bucket]);
  if (last < firstHashed) return firstHashed;
  while ((chains[last - firstHashed] & 1) == 0) ++last;
  return last + 1;
}

std::optional<SymbolTable> ReadSymbolTable(const link_map* map) {
  if (!map || !map->l_ld) return std::nullopt;
  // Most loaders rewrite these entries as addresses; where the dynamic section is read-only they stay offsets.
  const auto address = [map](ElfW(Addr) value) {
    // The loader's tables hold addresses as integers; there is no pointer to derive them from.
    return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
        value < map->l_addr ? value + map->l_addr : value);
  };
  SymbolTable table;
  const std::uint32_t* hash = nullptr;
  const std::uint32_t* gnuHash = nullptr;
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    switch (entry->d_tag) {
      case DT_SYMTAB:
        table.symbols = static_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
        break;
      case DT_STRTAB:
        table.names = static_cast<const char*>(address(entry->d_un.d_ptr));
        break;
      case DT_STRSZ:
        table.namesSize = entry->d_un.d_val;
        break;
      case DT_HASH:
        hash = static_cast<const std::uint32_t*>(address(entry->d_un.d_ptr));
        break;
      case DT_GNU_HASH:
        gnuHash = static_cast<const std::uint32_t*>(address(entry->d_un.d_ptr));
        break;
      default:
        break;
    }
  }
  if (!table.symbols || !table.names) return std::nullopt;
  if (hash)
    table.count = hash[1];
  else if (gnuHash)
    table.count = CountFromGnuHash(gnuHash);
  else
    return std::nullopt;
  return table;
}

// The symbol-info macros are the same for both ELF classes.
bool IsOwnExport(const ElfW(Sym) & symbol) {
  if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0) return false;
  const unsigned binding = ELF64_ST_BIND(symbol.st_info);
  const unsigned type = ELF64_ST_TYPE(symbol.st_info);
  const bool visible = binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE;
  const bool named = type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC || type == STT_NOTYPE;
  return visible && named && ELF64_ST_VISIBILITY(symbol.st_other) != STV_HIDDEN;
}

std::optional<std::string> ExecutableHostPath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path.string();
}

}  // namespace

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& path, std::string* error) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* reason = dlerror();
      *error = reason ? reason : "cannot load " + path;
    }
    return std::nullopt;
  }
  return SharedLibrary(handle, path);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::Symbol(std::string_view name) const {
  if (!handle_) return nullptr;
  const std::string spelled(name);
  void* address = dlsym(handle_, spelled.c_str());
  if (!address) return nullptr;
  // dlsym also searches the libraries this one needs; only the library's own exports count as its exports.
  Dl_info info{};
  link_map* owner = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP)) return nullptr;
  return owner == LinkMapOf(handle_) ? address : nullptr;
}

void* SharedLibrary::SymbolIgnoringCase(std::string_view name) const {
  if (void* exact = Symbol(name)) return exact;
  for (const std::string& exported : ExportedNames()) {
    if (EqualIgnoringCase(exported, name)) return Symbol(exported);
  }
  return nullptr;
}

std::vector<std::string> SharedLibrary::ExportedNames() const {
  std::vector<std::string> names;
  const auto table = ReadSymbolTable(LinkMapOf(handle_));
  if (!table) return names;
  for (std::size_t index = 0; index < table->count; ++index) {
    const ElfW(Sym)& symbol = table->symbols[index];
    if (!IsOwnExport(symbol) || (table->namesSize && symbol.st_name >= table->namesSize)) continue;
    names.emplace_back(table->names + symbol.st_name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::optional<std::string> FindLibraryNear(const std::string& executablePath, std::string_view fileName) {
  namespace fs = std::filesystem;
  const fs::path directory = fs::path(executablePath).parent_path();
  // The build tree puts the program in bin/ and libraries in lib/; an installation puts them in its own bin and
  // library directories, which are known when the program is built.
  const std::array<fs::path, 4> places = {directory, directory / ".." / "lib", directory / VANTORA_LIBDIR_FROM_BINDIR,
                                          fs::path(VANTORA_INSTALL_LIBDIR)};
  for (const fs::path& place : places) {
    std::error_code error;
    const fs::path candidate = place / fs::path(fileName);
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

std::optional<std::string> FindProgramLibrary(std::string_view fileName) {
  const auto executable = ExecutableHostPath();
  if (!executable) return std::nullopt;
  return FindLibraryNear(*executable, fileName);
}

std::optional<std::string> FindTimingLibrary() { return FindProgramLibrary("libvantsync.so"); }

}  // namespace vantora::host
