// A private project directory for file layer tests, the reporter's boxes recorded, and fake sources.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file_access.h"
#include "core/file_source.h"
#include "core/status_log.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace vantora::testing {

class RecordingStatusHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override { boxes.emplace_back(text); }
  void Beep() override {}
  std::vector<std::string> boxes;
};

// A web stream over fixed bytes; the real one reads a socket. A sized one tells its length and goes forward
// only, as a download with a size header; an unsized one tells neither and cannot seek.
class WebBytesStream : public FileStream {
 public:
  WebBytesStream(std::string bytes, bool sized) : bytes_(std::move(bytes)), sized_(sized) {}
  Kind GetKind() const override { return Kind::kWeb; }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    count = std::min<std::int64_t>(count, static_cast<std::int64_t>(bytes_.size()) - position_);
    std::copy_n(bytes_.data() + position_, count, static_cast<char*>(buffer));
    position_ += count;
    return count;
  }
  std::int64_t Seek(std::int64_t offset, SeekOrigin) override {
    return !sized_ || offset < position_ ? -1 : position_ = offset;
  }
  std::int64_t Tell() const override { return position_; }
  std::int64_t Size() const override { return sized_ ? static_cast<std::int64_t>(bytes_.size()) : -1; }

 private:
  std::string bytes_;
  bool sized_;
  std::int64_t position_ = 0;
};

// Members found by bare name in any case, served from an archive file on disk.
class FakeArchive : public ArchiveSource {
 public:
  struct Member {
    std::int64_t start = 0;
    std::int64_t size = 0;
    std::string expanded;  // what ReadMember answers, as if the member were stored compressed
  };

  std::string archiveFile;
  std::map<std::string, Member> members;  // lower-case names

  bool MemberExists(std::string_view bareName) override { return Find(bareName) != nullptr; }
  std::unique_ptr<FileStream> OpenMember(std::string_view bareName) override {
    const Member* member = Find(bareName);
    return member ? OpenDiskWindow(archiveFile, member->start, member->size) : nullptr;
  }
  std::optional<ArchiveMemberExtent> LocateMember(std::string_view bareName) override {
    const Member* member = Find(bareName);
    if (!member) return std::nullopt;
    return ArchiveMemberExtent{archiveFile, member->start, member->size};
  }
  std::optional<WholeFile> ReadMember(std::string_view bareName) override {
    const Member* member = Find(bareName);
    if (!member) return std::nullopt;
    return WholeFile(member->expanded);
  }

 private:
  const Member* Find(std::string_view bareName) const {
    std::string key(bareName);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
  }
};

// Preloaded files by exact bare name.
class FakePreload : public PreloadSource {
 public:
  std::map<std::string, WholeFile, std::less<>> files;

  std::optional<WholeFile> FindPreloadedFile(std::string_view bareName) override {
    const auto found = files.find(bareName);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  bool IsPreloadedData(const void* pointer) const override {
    return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.second.Data() == pointer; });
  }
};

class FileAccessTest : public ::testing::Test {
 protected:
  FileAccessTest() : workingDirectory_(std::filesystem::current_path()) {
    GetStatusLog().Reset();
    GetStatusLog().SetHost(&status_);
    GetFileDirectories() = FileDirectories();
    SetProjectDirectory(Project());
  }
  ~FileAccessTest() override {
    InstallPreloadSource(nullptr);
    InstallArchiveSource(nullptr);
    InstallWebSource(nullptr);
    InstallFileCopyObserver(nullptr);
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
    GetFileDirectories() = FileDirectories();
    std::filesystem::current_path(workingDirectory_);
  }

  // The temporary folder in drive form, and a name below it.
  std::string Project() const { return host::ToDosPath(temp_.Path().string()); }
  std::string Dos(const std::string& relative) const { return Project() + "\\" + relative; }
  std::string Write(const std::string& relative, const std::string& contents) const {
    temp_.Write(relative, contents);
    return Dos(relative);
  }
  std::string Read(const std::string& relative) const { return temp_.Read(relative); }
  const std::vector<std::string>& Boxes() const { return status_.boxes; }
  // The one box shown since the last call, without its frame.
  std::string TakeBox() {
    std::string box;
    if (status_.boxes.size() == 1) {
      box = status_.boxes.front();
      if (box.starts_with("Error: ")) box.erase(0, 7);
      if (box.ends_with("\r\n")) box.resize(box.size() - 2);
    } else if (!status_.boxes.empty()) {
      box = "(" + std::to_string(status_.boxes.size()) + " boxes)";
    }
    status_.boxes.clear();
    return box;
  }

  TempDir temp_;
  RecordingStatusHost status_;

 private:
  std::filesystem::path workingDirectory_;
};

}  // namespace vantora::testing
