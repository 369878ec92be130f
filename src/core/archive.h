// Archives: many member files packed into one archive file and found through its directory. While an archive
// is mounted, the file layer finds its members by bare name (any case) before it looks on the web or the disk.
// Three forms, told apart by the archive's extension: "exe" (an archive appended to a program), "vta" (plain)
// and "vtz" (packed: members may be ZIP records, expanded when read). Nothing here writes archives.
//
// Every member opened is a stream of its own that ends with the member, expanded when it is compressed, and
// stays readable until it is closed, even after its archive has been unmounted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "core/file_source.h"

namespace vantora {

struct ArchiveMember {
  std::string name;  // a bare file name
  std::int32_t offset = 0;
  std::int32_t size = 0;
  bool compressed = false;  // a ZIP local-file record rather than the file itself
};

class Archive {
 public:
  Archive() = default;
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Opens the archive file (from the disk or the web, never from another archive) and reads its directory.
  // "Not an archive file: " + name for another extension, a missing mark, or a directory that runs past the
  // file, has a negative count or a list shorter than the names.
  bool ReadDirectory(std::string_view name);

  const std::string& Name() const { return name_; }
  const std::vector<ArchiveMember>& Members() const { return members_; }
  const std::vector<std::string>& ExtractList() const { return extractList_; }
  // The member of the bare name of name (the text after the last '\' or '/'), any case.
  const ArchiveMember* FindMember(std::string_view name) const;

  // The whole member, expanded when compressed. "Cannot read file" for a member with a negative size or bytes
  // outside the archive file; the ZIP reader's messages for one that cannot be expanded.
  std::optional<WholeFile> ReadMember(std::string_view name);
  std::unique_ptr<FileStream> OpenMember(std::string_view name);
  // Only a member stored as it stands lies somewhere in a disk file.
  std::optional<ArchiveMemberExtent> LocateMember(std::string_view name) const;
  // Writes the members of the extract list into the directory, each under its file-name part, until one
  // cannot be read or written.
  void ExtractAll(std::string_view directory);

 private:
  bool ReadAt(std::int64_t offset, void* buffer, std::int64_t count);
  bool InFile(const ArchiveMember& member) const;

  std::string name_;
  FileHandle file_ = kNoFile;                 // a disk archive, open while mounted
  std::string hostFile_;                      // its name for the streams of members
  std::shared_ptr<const std::string> bytes_;  // a web archive, held whole
  std::int64_t fileSize_ = 0;
  std::vector<ArchiveMember> members_;
  std::vector<std::string> extractList_;
};

// The mounted archives as the file layer sees them: the newest first.
class MountedArchives final : public ArchiveSource {
 public:
  // "Opening archive: " + name in debug mode. A name already mounted (any case) stays mounted once.
  bool Mount(std::string_view name);
  // The oldest archive of that name, any case; nothing for a name not mounted.
  void Unmount(std::string_view name);
  void UnmountAll();
  // An archive of that name, any case, is mounted.
  bool IsMounted(std::string_view name) const;
  void ExtractAll(std::string_view directory);
  std::size_t Count() const { return archives_.size(); }

  bool MemberExists(std::string_view bareName) override;
  std::unique_ptr<FileStream> OpenMember(std::string_view bareName) override;
  std::optional<ArchiveMemberExtent> LocateMember(std::string_view bareName) override;
  std::optional<WholeFile> ReadMember(std::string_view bareName) override;

 private:
  Archive* Holding(std::string_view bareName);

  std::vector<std::unique_ptr<Archive>> archives_;  // in mounting order
};

// The program's one list, which start-up installs as the file layer's archive source.
MountedArchives& GetMountedArchives();
inline bool MountArchive(std::string_view name) { return GetMountedArchives().Mount(name); }
inline bool IsArchiveMounted(std::string_view name) { return GetMountedArchives().IsMounted(name); }
inline void UnmountArchive(std::string_view name) { GetMountedArchives().Unmount(name); }
inline void UnmountAllArchives() { GetMountedArchives().UnmountAll(); }
inline void ExtractAllArchives(std::string_view directory) { GetMountedArchives().ExtractAll(directory); }

}  // namespace vantora
