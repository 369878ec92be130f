// The download cache: files read from "http:" addresses, kept in the per-user cache folder ("netcache" and its
// index "vantora.wci" beside it). A cached copy is checked again with a conditional request and downloaded
// again only when the server has a newer one; in player mode each address is checked once per run. Entries
// not used for some runs, and when a size limit is set the oldest generations beyond it, are deleted.
//
// Several running copies of the program may share the cache: each change is made under a lock on the index,
// merged with what the others wrote meanwhile, and files and index are replaced whole.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

class Script;

struct CacheEntry {
  std::string url;  // as written in the index: ';' and control characters as %XX
  std::string file;
  std::string modified;
  std::int32_t generation = 0;  // -1: retained, never removed
  std::int64_t size = 0;
};

// The index text: one line per entry, its fields separated by ';', ending in CR LF. Reading drops every line
// that is cut off or names a file other than "c" + digits + ".tmp".
std::vector<CacheEntry> ParseCacheIndex(std::string_view text);
std::string FormatCacheIndex(const std::vector<CacheEntry>& entries);
std::string EscapeIndexUrl(std::string_view url);
bool IsCacheFileName(std::string_view name);

class NetCache {
 public:
  // folder: the Linux folder that holds "netcache" and the index.
  explicit NetCache(std::string folder);

  // At program start: reads the index and begins a new generation.
  void LoadIndex();
  void SaveIndex();
  // Brings the cached copy up to date: a download, or a conditional request.
  void Fetch(std::string_view url);
  // The cached file whole; nothing when the address is not cached, after "File not found: " when its file
  // has gone.
  std::optional<std::string> Open(std::string_view url);
  // The Linux path of the cached copy, when it exists.
  std::optional<std::string> CachedPath(std::string_view url);
  // False after "Cannot create cache directory".
  bool Store(std::string_view url, std::string_view data, std::string_view modified);
  void Remove(std::size_t index);
  void Prune(std::int32_t defaultAge, std::optional<std::size_t> storing = std::nullopt);

  void Retain(std::string_view url);
  void RemoveUrl(std::string_view url);
  void RemoveAll();

  std::int32_t Generation() const { return generation_; }
  const std::vector<CacheEntry>& Entries() const { return entries_; }
  std::string FilePath(const CacheEntry& entry) const;

 private:
  std::optional<std::size_t> Find(std::string_view url) const;
  std::string Directory() const { return folder_ + "/netcache"; }
  std::string IndexPath() const { return folder_ + "/vantora.wci"; }
  void MergeFromDisk();

  std::string folder_;
  std::vector<CacheEntry> entries_;
  std::int32_t generation_ = 0;
  std::set<std::string> checked_;  // addresses (as in the index, lower case) checked in this run
  std::set<std::string> removed_;  // addresses this run removed, which a merge must not bring back
};

// The program's cache, in the per-user cache folder.
NetCache& GetNetCache();

void CmdNetcacheRetain(Script& script);
void CmdNetcacheUpdate(Script& script);
void CmdNetcacheRemove(Script& script);
void CmdNetcacheRemoveAll(Script& script);

}  // namespace vantora
