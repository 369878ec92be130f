#include "core/archive.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "core/file_name.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "core/string.h"
#include "core/zip_member.h"

namespace vantora {

namespace {

constexpr std::int32_t kArchiveMark = 0x0000258A;
// What a text of negative length is read as.
constexpr std::int32_t kNegativeTextLength = 16383;
constexpr std::string_view kNotAnArchive = "Not an archive file: ";
constexpr std::string_view kCannotRead = "Cannot read file";

std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The directory's integers, texts and lists, read from position to end; every read is tested against end
// first, so a damaged count cannot make it allocate or read beyond the file.
class DirectoryReader {
 public:
  using ReadAt = std::function<bool(std::int64_t, void*, std::int64_t)>;
  DirectoryReader(ReadAt read, std::int64_t position, std::int64_t end)
      : read_(std::move(read)), position_(position), end_(end) {}

  bool Ok() const { return ok_; }

  std::int32_t Long() {
    std::uint8_t bytes[4] = {};
    return Take(bytes, 4) ? Le32(bytes) : 0;
  }

  std::string Text() {
    std::int32_t length = Long();
    if (length < 0) length = kNegativeTextLength;
    std::string text;
    if (!ok_ || !Fits(length) || !ResizeBlock(text, length) || !Take(text.data(), length)) ok_ = false;
    return text;
  }

  std::vector<std::string> TextList() {
    const std::int32_t count = Count();
    std::vector<std::string> texts;
    if (!ok_) return texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && ok_; ++i) texts.push_back(Text());
    return texts;
  }

  std::vector<std::int32_t> NumberList() {
    const std::int32_t count = Count();
    std::vector<std::int32_t> numbers;
    std::vector<std::uint8_t> bytes;
    if (!ok_ || !ResizeBlock(bytes, std::int64_t{count} * 4) || !Take(bytes.data(), std::int64_t{count} * 4)) {
      ok_ = false;
      return numbers;
    }
    numbers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) numbers.push_back(Le32(bytes.data() + 4 * i));
    return numbers;
  }

 private:
  // A list count; each entry takes at least 4 bytes of what is left.
  std::int32_t Count() {
    const std::int32_t count = Long();
    if (count < 0 || !Fits(std::int64_t{count} * 4)) ok_ = false;
    return ok_ ? count : 0;
  }
  bool Fits(std::int64_t count) const { return count >= 0 && count <= end_ - position_; }
  bool Take(void* buffer, std::int64_t count) {
    if (!ok_ || !Fits(count) || !read_(position_, buffer, count)) return ok_ = false;
    position_ += count;
    return true;
  }

  ReadAt read_;
  std::int64_t position_;
  std::int64_t end_;
  bool ok_ = true;
};

// A member held in memory: the expanded bytes of a compressed one, or a window of a web archive.
class MemberBytesStream final : public FileStream {
 public:
  MemberBytesStream(std::shared_ptr<const std::string> bytes, std::int64_t start, std::int64_t size)
      : bytes_(std::move(bytes)), start_(start), size_(size) {}
  Kind GetKind() const override { return Kind::kMember; }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    count = std::min(count, size_ - position_);
    if (count <= 0) return 0;
    std::memcpy(buffer, bytes_->data() + start_ + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
  }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    const std::int64_t base = origin == SeekOrigin::kStart ? 0 : origin == SeekOrigin::kCurrent ? position_ : size_;
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    return position_ = target;
  }
  std::int64_t Tell() const override { return position_; }
  std::int64_t Size() const override { return size_; }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::int64_t start_;
  std::int64_t size_;
  std::int64_t position_ = 0;
};

void ReportNotAnArchive(std::string_view name) {
  BeginError(kNotAnArchive);
  AppendAndShow(name);
}

}  // namespace

Archive::~Archive() { CloseFile(file_); }

bool Archive::ReadAt(std::int64_t offset, void* buffer, std::int64_t count) {
  if (offset < 0 || count < 0 || count > fileSize_ - offset) return false;
  if (bytes_) {
    std::memcpy(buffer, bytes_->data() + offset, static_cast<std::size_t>(count));
    return true;
  }
  if (count > std::numeric_limits<std::int32_t>::max()) return false;
  return SeekFile(file_, offset, SeekOrigin::kStart) == offset &&
         ReadFileBytes(static_cast<std::int32_t>(count), buffer, file_) == count;
}

bool Archive::ReadDirectory(std::string_view name) {
  name_ = name;
  const String extension = GetPathExtension(name);
  const bool appended = TextsEqualNoCase(extension.View(), "exe");
  const bool plain = TextsEqualNoCase(extension.View(), "vta");
  const bool packed = TextsEqualNoCase(extension.View(), "vtz");
  if (!appended && !plain && !packed) {
    ReportNotAnArchive(name);
    return false;
  }
  const std::string resolved = ResolveProjectPath(name);
  std::int64_t size = 0;
  file_ = OpenInputFileWithSize(resolved, size, false);
  if (file_ == kNoFile) return false;
  if (IsWebFile(file_)) {
    // The web streams one file at a time, so an archive from there is held whole.
    std::string bytes;
    char buffer[65536];
    for (std::int32_t got; (got = ReadFileBytes(sizeof buffer, buffer, file_)) > 0;) bytes.append(buffer, got);
    CloseFile(file_);
    file_ = kNoFile;
    size = static_cast<std::int64_t>(bytes.size());
    bytes_ = std::make_shared<const std::string>(std::move(bytes));
  } else {
    hostFile_ = GetFileDirectories().MakeHostName(resolved);
  }
  fileSize_ = size;

  const auto readAt = [this](std::int64_t offset, void* buffer, std::int64_t count) {
    return ReadAt(offset, buffer, count);
  };
  const auto longAt = [&](std::int64_t offset) {
    std::uint8_t bytes[4] = {};
    return ReadAt(offset, bytes, 4) ? std::optional(Le32(bytes)) : std::nullopt;
  };
  std::vector<std::string> names;
  std::vector<std::int32_t> offsets;
  std::vector<std::int32_t> sizes;
  std::vector<std::int32_t> flags;
  bool ok = false;
  if (plain) {
    DirectoryReader in(readAt, 0, fileSize_);
    names = in.TextList();
    offsets = in.NumberList();
    sizes = in.NumberList();
    flags.assign(names.size(), 0);
    ok = in.Ok();
  } else if (appended) {
    const std::optional<std::int32_t> mark = longAt(fileSize_ - 4);
    const std::optional<std::int32_t> start = longAt(fileSize_ - 8);
    if (mark == kArchiveMark && start) {
      DirectoryReader in(readAt, *start, fileSize_ - 8);
      in.Text();
      in.Text();
      in.TextList();
      extractList_ = in.TextList();
      names = in.TextList();
      offsets = in.NumberList();
      sizes = in.NumberList();
      flags = in.NumberList();
      in.Text();
      ok = in.Ok();
    }
  } else {
    const std::optional<std::int32_t> mark = longAt(0);
    const std::optional<std::int32_t> start = longAt(fileSize_ - 4);
    if (mark == kArchiveMark && start) {
      // The password record is passed over: the player opens every archive.
      DirectoryReader password(readAt, 4, fileSize_ - 4);
      password.Text();
      DirectoryReader in(readAt, *start, fileSize_ - 4);
      names = in.TextList();
      offsets = in.NumberList();
      sizes = in.NumberList();
      flags = in.NumberList();
      ok = password.Ok() && in.Ok();
    }
  }
  if (!ok || offsets.size() < names.size() || sizes.size() < names.size() || flags.size() < names.size()) {
    CloseFile(file_);
    file_ = kNoFile;
    bytes_.reset();
    ReportNotAnArchive(name);
    return false;
  }
  members_.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    members_.push_back({std::move(names[i]), offsets[i], sizes[i], flags[i] != 0});
  return true;
}

const ArchiveMember* Archive::FindMember(std::string_view name) const {
  const std::string bare = GetFileNamePart(name);
  const auto found = std::find_if(members_.begin(), members_.end(),
                                  [&](const ArchiveMember& member) { return TextsEqualNoCase(member.name, bare); });
  return found == members_.end() ? nullptr : &*found;
}

bool Archive::InFile(const ArchiveMember& member) const {
  return member.offset >= 0 && member.size >= 0 && std::int64_t{member.offset} + member.size <= fileSize_;
}

std::optional<WholeFile> Archive::ReadMember(std::string_view name) {
  const ArchiveMember* member = FindMember(name);
  if (!member) return std::nullopt;
  if (!InFile(*member)) {
    ReportError(kCannotRead);
    return std::nullopt;
  }
  std::string bytes;
  if (!ResizeBlock(bytes, member->size)) return std::nullopt;
  if (!ReadAt(member->offset, bytes.data(), member->size)) {
    ReportError(kCannotRead);
    return std::nullopt;
  }
  if (!member->compressed) return WholeFile(std::move(bytes));
  std::optional<std::string> expanded =
      ExtractZipMember({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!expanded) return std::nullopt;
  return WholeFile(std::move(*expanded));
}

std::unique_ptr<FileStream> Archive::OpenMember(std::string_view name) {
  const ArchiveMember* member = FindMember(name);
  if (!member) return nullptr;
  if (member->compressed) {
    std::optional<WholeFile> expanded = ReadMember(name);
    if (!expanded) return nullptr;
    return std::make_unique<MemberBytesStream>(expanded->Shared(), 0, static_cast<std::int64_t>(expanded->Size()));
  }
  if (!InFile(*member)) {
    ReportError(kCannotRead);
    return nullptr;
  }
  if (bytes_) return std::make_unique<MemberBytesStream>(bytes_, member->offset, member->size);
  std::unique_ptr<FileStream> stream = OpenDiskWindow(hostFile_, member->offset, member->size);
  if (!stream) ReportError(kCannotRead);
  return stream;
}

std::optional<ArchiveMemberExtent> Archive::LocateMember(std::string_view name) const {
  const ArchiveMember* member = FindMember(name);
  if (!member || member->compressed || bytes_ || !InFile(*member)) return std::nullopt;
  return ArchiveMemberExtent{hostFile_, member->offset, member->size};
}

void Archive::ExtractAll(std::string_view directory) {
  for (const std::string& name : extractList_) {
    const std::optional<WholeFile> bytes = ReadMember(name);
    if (!bytes) return;
    // A name from the archive may climb out of the directory ("..\"); only its file-name part is used.
    FileName target(directory);
    target.AppendComponent(GetFileNamePart(name));
    if (!WriteWholeFile(target.View(), bytes->Bytes(), true)) return;
  }
}

bool MountedArchives::IsMounted(std::string_view name) const {
  return std::any_of(archives_.begin(), archives_.end(),
                     [&](const auto& archive) { return TextsEqualNoCase(archive->Name(), name); });
}

bool MountedArchives::Mount(std::string_view name) {
  if (GetStatusLog().IsDebugMode()) {
    BeginMessage("Opening archive: ");
    ReportMessage(name);
  }
  if (std::any_of(archives_.begin(), archives_.end(),
                  [&](const auto& archive) { return TextsEqualNoCase(archive->Name(), name); }))
    return true;
  auto archive = std::make_unique<Archive>();
  if (!archive->ReadDirectory(name)) return false;
  archives_.push_back(std::move(archive));
  return true;
}

void MountedArchives::Unmount(std::string_view name) {
  const auto found = std::find_if(archives_.begin(), archives_.end(),
                                  [&](const auto& archive) { return TextsEqualNoCase(archive->Name(), name); });
  if (found != archives_.end()) archives_.erase(found);
}

void MountedArchives::UnmountAll() { archives_.clear(); }

void MountedArchives::ExtractAll(std::string_view directory) {
  for (const auto& archive : archives_) archive->ExtractAll(directory);
}

Archive* MountedArchives::Holding(std::string_view bareName) {
  for (auto archive = archives_.rbegin(); archive != archives_.rend(); ++archive)
    if ((*archive)->FindMember(bareName)) return archive->get();
  return nullptr;
}

bool MountedArchives::MemberExists(std::string_view bareName) { return Holding(bareName) != nullptr; }

std::unique_ptr<FileStream> MountedArchives::OpenMember(std::string_view bareName) {
  Archive* archive = Holding(bareName);
  return archive ? archive->OpenMember(bareName) : nullptr;
}

std::optional<ArchiveMemberExtent> MountedArchives::LocateMember(std::string_view bareName) {
  Archive* archive = Holding(bareName);
  return archive ? archive->LocateMember(bareName) : std::nullopt;
}

std::optional<WholeFile> MountedArchives::ReadMember(std::string_view bareName) {
  Archive* archive = Holding(bareName);
  return archive ? archive->ReadMember(bareName) : std::nullopt;
}

MountedArchives& GetMountedArchives() {
  // Never destroyed: archives still mounted at exit would close their files in a stream table already gone.
  static MountedArchives* const archives = new MountedArchives;
  return *archives;
}

}  // namespace vantora
