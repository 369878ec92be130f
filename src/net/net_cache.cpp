#include "net/net_cache.h"

#include <algorithm>
#include <charconv>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "core/string.h"
#include "net/http_client.h"
#include "net/net_session.h"
#include "platform/cache_files.h"
#include "presentation/play_state.h"
#include "presentation/project.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::int64_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < (std::int64_t{1} << 40); ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The project's number property, 0 without a project.
double ProjectNumber(std::string_view name) {
  Project* project = GetCurrentProject();
  return project ? project->ReadNumberProperty(name) : 0.0;
}

}  // namespace

std::string EscapeIndexUrl(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == ';') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool IsCacheFileName(std::string_view name) {
  if (name.size() < 6 || name[0] != 'c' || name.substr(name.size() - 4) != ".tmp") return false;
  const std::string_view digits = name.substr(1, name.size() - 5);
  return digits.size() <= 9 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<CacheEntry> ParseCacheIndex(std::string_view text) {
  std::vector<CacheEntry> entries;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) break;  // a line cut off counts for nothing
    std::string_view line = text.substr(at, end - at);
    at = end + 2;
    std::string_view fields[5];
    bool whole = true;
    for (int i = 0; i < 4 && whole; ++i) {
      const std::size_t semicolon = line.find(';');
      if (semicolon == std::string_view::npos) {
        whole = false;
        break;
      }
      fields[i] = line.substr(0, semicolon);
      line.remove_prefix(semicolon + 1);
    }
    fields[4] = line;
    if (!whole || !IsCacheFileName(fields[1]) || fields[0].empty()) continue;
    entries.push_back(
        {.url = std::string(fields[0]),
         .file = std::string(fields[1]),
         .modified = std::string(fields[2]),
         .generation = static_cast<std::int32_t>(std::clamp<std::int64_t>(ReadDecimal(fields[3]), -1, 1 << 30)),
         .size = std::max<std::int64_t>(ReadDecimal(fields[4]), 0)});
  }
  return entries;
}

std::string FormatCacheIndex(const std::vector<CacheEntry>& entries) {
  std::string text;
  for (const CacheEntry& entry : entries) {
    text += entry.url;
    text += ';';
    text += entry.file;
    text += ';';
    text += entry.modified;
    text += ';';
    text += std::to_string(entry.generation);
    text += ';';
    text += std::to_string(entry.size);
    text += "\r\n";
  }
  return text;
}

NetCache::NetCache(std::string folder) : folder_(std::move(folder)) {}

std::string NetCache::FilePath(const CacheEntry& entry) const { return Directory() + "/" + entry.file; }

std::optional<std::size_t> NetCache::Find(std::string_view url) const {
  const std::string escaped = EscapeIndexUrl(url);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (TextsEqualNoCase(entries_[i].url, escaped)) return i;
  }
  return std::nullopt;
}

void NetCache::LoadIndex() {
  entries_.clear();
  generation_ = 0;
  const auto text = host::ReadHostFile(IndexPath());
  if (!text) return;
  entries_ = ParseCacheIndex(*text);
  for (const CacheEntry& entry : entries_) generation_ = std::max(generation_, entry.generation);
  ++generation_;
}

void NetCache::SaveIndex() { host::ReplaceFile(IndexPath(), FormatCacheIndex(entries_)); }

// What another copy of the program wrote since: its entries join ours. Where both name one file for different
// addresses, the file was given out again after ours went, so the index on disk is right.
void NetCache::MergeFromDisk() {
  const auto text = host::ReadHostFile(IndexPath());
  if (!text) return;
  std::vector<CacheEntry> merged;
  for (CacheEntry& entry : ParseCacheIndex(*text)) {
    if (!removed_.contains(Lower(entry.url))) merged.push_back(std::move(entry));
  }
  for (CacheEntry& ours : entries_) {
    auto sameUrl = std::find_if(merged.begin(), merged.end(),
                                [&](const CacheEntry& e) { return TextsEqualNoCase(e.url, ours.url); });
    if (sameUrl != merged.end()) {
      if (sameUrl->file == ours.file) *sameUrl = std::move(ours);
      continue;
    }
    const bool fileTaken =
        std::any_of(merged.begin(), merged.end(), [&](const CacheEntry& e) { return e.file == ours.file; });
    if (!fileTaken) merged.push_back(std::move(ours));
  }
  entries_ = std::move(merged);
}

void NetCache::Fetch(std::string_view url) {
  const WebAddress address = SplitWebAddress(url);
  ShowBusyStatus("Downloading ...");
  const std::shared_ptr<NetSession> session = GetNetSession();
  if (!session || !CheckWebScheme(*session, address)) {
    EndBusyStatus();
    return;
  }
  const std::string key = Lower(EscapeIndexUrl(url));
  if (const auto found = Find(url)) {
    CacheEntry& entry = entries_[*found];
    if (host::FileExists(FilePath(entry))) {
      if (IsPlayerMode() && checked_.contains(key)) {
        EndBusyStatus();
        return;
      }
      session->SetIfModifiedSince(entry.modified);
    }
    if (entry.generation != -1) entry.generation = generation_;
  }
  checked_.insert(key);
  if (auto body = HttpGet(*session, address.host, address.path)) Store(url, *body, session->IfModifiedSince());
  EndBusyStatus();
}

bool NetCache::Store(std::string_view url, std::string_view data, std::string_view modified) {
  if (!host::FileExists(Directory()) && !host::MakeFolders(Directory())) {
    entries_.clear();
    ReportWarning("Cannot create cache directory");
    return false;
  }
  const host::FileLock lock(IndexPath() + ".lock");
  MergeFromDisk();
  // The modified text goes into the index as one field.
  const std::string_view field = modified.substr(0, modified.find(';'));
  std::string cleanModified;
  for (const char c : field) {
    if (static_cast<unsigned char>(c) >= 32) cleanModified += c;
  }
  std::size_t index;
  if (const auto found = Find(url)) {
    index = *found;
    entries_[index].modified = cleanModified;
    entries_[index].size = static_cast<std::int64_t>(data.size());
  } else {
    std::string name;
    for (std::size_t n = 0;; ++n) {
      // Built piece by piece: one compiler warns falsely about the joined temporaries.
      name.assign(1, 'c');
      name += std::to_string(n);
      name += ".tmp";
      const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const CacheEntry& e) {
        return e.file == name && host::FileExists(FilePath(e));
      });
      if (!listed && !host::FileExists(Directory() + "/" + name)) break;
    }
    // An entry whose file has vanished gives its name up.
    std::erase_if(entries_, [&](const CacheEntry& e) { return e.file == name; });
    entries_.push_back({.url = EscapeIndexUrl(url),
                        .file = name,
                        .modified = cleanModified,
                        .generation = generation_,
                        .size = static_cast<std::int64_t>(data.size())});
    index = entries_.size() - 1;
  }
  removed_.erase(Lower(entries_[index].url));
  const std::string path = FilePath(entries_[index]);
  Prune(10, index);
  host::ReplaceFile(path, data);
  SaveIndex();
  return true;
}

void NetCache::Remove(std::size_t index) {
  if (index >= entries_.size()) return;
  host::DeleteHostFile(FilePath(entries_[index]));
  removed_.insert(Lower(entries_[index].url));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void NetCache::Prune(std::int32_t defaultAge, std::optional<std::size_t> storing) {
  std::int64_t age = defaultAge;
  if (const double time = ProjectNumber("cache_time"); time != 0) age = static_cast<std::int64_t>(time);
  // The entry being stored counts as retained here; it is tracked by its address as the others go.
  const std::string kept = storing ? entries_[*storing].url : std::string();
  auto isKept = [&](const CacheEntry& e) { return e.generation == -1 || (storing && e.url == kept); };
  for (;;) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (!isKept(entries_[i]) && entries_[i].generation < generation_ - age) Remove(i);
    }
    const double limitMillions = ProjectNumber("cache_size");
    if (limitMillions == 0) return;
    const auto limit = static_cast<std::int64_t>(limitMillions * 1'000'000);
    std::int64_t total = 0;
    for (const CacheEntry& e : entries_) total += e.size;
    if (total <= limit) return;
    if (std::all_of(entries_.begin(), entries_.end(), isKept)) return;
    --age;
  }
}

std::optional<std::string> NetCache::Open(std::string_view url) {
  const auto found = Find(url);
  if (!found) return std::nullopt;
  if (auto bytes = host::ReadHostFile(FilePath(entries_[*found]))) return bytes;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*found));
  BeginError("File not found: ");
  AppendAndShow(url);
  return std::nullopt;
}

std::optional<std::string> NetCache::CachedPath(std::string_view url) {
  const auto found = Find(url);
  if (!found) return std::nullopt;
  std::string path = FilePath(entries_[*found]);
  if (!host::FileExists(path)) return std::nullopt;
  return path;
}

void NetCache::Retain(std::string_view url) {
  if (const auto found = Find(url)) entries_[*found].generation = -1;
}

void NetCache::RemoveUrl(std::string_view url) {
  if (const auto found = Find(url)) Remove(*found);
}

void NetCache::RemoveAll() {
  for (std::size_t i = entries_.size(); i-- > 0;) Remove(i);
}

NetCache& GetNetCache() {
  static NetCache cache(host::UserCacheFolder());
  return cache;
}

namespace {
std::string ResolvedArgument(Script& script) { return ResolveProjectPath(script.Frame().strings[0].View()); }
}  // namespace

void CmdNetcacheRetain(Script& script) { GetNetCache().Retain(ResolvedArgument(script)); }
void CmdNetcacheUpdate(Script& script) { GetNetCache().Fetch(ResolvedArgument(script)); }
void CmdNetcacheRemove(Script& script) { GetNetCache().RemoveUrl(ResolvedArgument(script)); }
void CmdNetcacheRemoveAll(Script& /*script*/) { GetNetCache().RemoveAll(); }

}  // namespace vantora
