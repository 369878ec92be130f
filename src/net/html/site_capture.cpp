/*
 * Collects addresses under unique local file names and writes them to a folder as pages that refer
 * to each other by those names. Add registers a page and the files it refers to, and Save reads
 * the registered pages again, rewrites their links and copies the pictures. Both find links
 * through ExtractLinks, whose offsets point into the exact text it was given. The registry keeps
 * its entries between commands until Reset empties it.
 */
#include "net/html/site_capture.h"

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "net/html/html_commands.h"
#include "net/html/html_layout.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

bool Is(std::string_view a, std::string_view b) { return TextsEqualNoCase(a, b); }

// Characters a page could put into a file name that do not belong there.
std::string SafeFileName(std::string name) {
  for (char& c : name)
    if (c == ':' || c == '"' || c == '\'' || c == '*' || c == '<' || c == '>' || c == '|' || c == '/' || c == '\\' ||
        static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = '_';
  return name;
}

// A missing argument reads as an empty text.
std::string_view StringAt(Script& script, std::size_t index) {
  const auto& strings = script.Frame().strings;
  return index < strings.size() ? strings[index].View() : std::string_view();
}

}  // namespace

// Created on first use and kept to the end of the program, so the separate script commands work on
// the same list.
SiteCapture& GetSiteCapture() {
  static SiteCapture capture;
  return capture;
}

std::optional<std::string> SiteCapture::LocalName(std::string_view address) const {
  for (std::size_t i = 0; i < addresses_.size(); ++i)
    if (addresses_[i] == address) return names_[i];
  return std::nullopt;
}

// addresses_ and names_ run in parallel: entry i of one belongs to entry i of the other, so both
// are only extended together, once the name is final.
bool SiteCapture::RegisterUrl(std::string_view address) {
  if (LocalName(address)) return true;
  if (address.find('@') != std::string_view::npos) return false;
  FileName name(SafeFileName(FileName(address).GetFileName().Std()));
  if (name.Empty())
    name = FileName("_.htm");
  else if (name.GetExtension().Empty())
    name = FileName(name.Std() + ".htm");
  // The name is shortened before the search for duplicates, because the shortened form is what
  // gets stored. The comparison ignores case, so that two names differing only in case do not meet
  // in one file.
  name.ShortenTo83();
  const auto taken = [&](const FileName& candidate) {
    for (const std::string& existing : names_)
      if (Is(existing, candidate.View())) return true;
    return false;
  };
  // Numbered names run out, and a name without an extension never changes: such an address is not taken.
  for (int tries = 0; taken(name); ++tries) {
    const std::string before = name.Std();
    name.NextNumberedName();
    if (tries > 100000 || name.Std() == before) return false;
  }
  addresses_.emplace_back(address);
  names_.push_back(name.Std());
  return true;
}

bool SiteCapture::ExtractLinks(std::string_view text, std::string_view pageAddress, std::vector<CapturedLink>& links) {
  const auto directoryOf = [](std::string_view address) { return GetPathDirectory(address).Std(); };
  std::string base = directoryOf(pageAddress);
  const auto absolute = [&](std::string_view value) {
    // An address that already has a drive or scheme is kept. Anything else is joined to the base,
    // by URL rules when the base is a web address and as a file path otherwise.
    if (HasDriveOrScheme(value)) return std::string(value);
    if (IsHttpUrl(base)) {
      UrlName name(base);
      name.Join(value);
      name.NormalizeSeparators();
      return name.Std();
    }
    FileName name(base);
    name.AppendComponent(value);
    name.NormalizeSeparators();
    return name.Std();
  };
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    if (text.substr(pos, 4) == "<!--") {
      const std::size_t end = text.find("-->", pos + 4);
      // An unclosed comment hides the rest of the page, which counts as a normal end. Links found
      // before it stay in the list.
      if (end == std::string_view::npos) return true;
      pos = end + 3;
      continue;
    }
    HtmlTag tag;
    if (!ReadHtmlTag(text, pos, tag)) return false;
    std::string_view name = tag.name;
    if (!name.empty() && name[0] == '/') name.remove_prefix(1);
    if (Is(name, "BASE")) {
      // A BASE tag changes how the links after it are completed; those before it have already been
      // made absolute. Its own HREF is not reported as a link.
      if (const std::string* href = tag.Find("HREF")) base = *href;
      continue;
    }
    for (std::size_t i = 0; i < tag.names.size(); ++i)
      if (Is(tag.names[i], "HREF") || Is(tag.names[i], "SRC") || Is(tag.names[i], "BACKGROUND"))
        links.push_back(
            {std::string(name), tag.names[i], absolute(tag.values[i]), tag.valueOffsets[i], tag.valueLengths[i]});
  }
  return true;
}

void SiteCapture::Reset() {
  addresses_.clear();
  names_.clear();
}

void SiteCapture::Add(std::string_view url) {
  RegisterUrl(url);
  const std::optional<WholeFile> page = ReadWholeFile(url);
  // The page was registered before it was read, so it keeps its local name even when reading fails
  // here; Save tries to read it again.
  if (!page) return;
  std::vector<CapturedLink> links;
  ExtractLinks(page->View(), url, links);
  // A web page may not make the capture copy files from this machine or another kind of server.
  const bool fromWeb = IsHttpUrl(url);
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const std::string extension = GetPathExtension(GetFileNamePart(link->address)).Std();
    // Links to other pages are not followed: a page enters the capture only by its own Add.
    if (extension.empty() || Is(extension, "htm") || Is(extension, "html")) continue;
    if (fromWeb && !IsHttpUrl(link->address)) continue;
    RegisterUrl(link->address);
  }
}

void SiteCapture::Save(std::string_view directory) {
  if (!ConfirmWebAction("save to", directory)) return;
  LenientMode lenient;
  // The index is unsigned, so it is tested before it is lowered; an empty registry ends the loop
  // at once.
  for (std::size_t i = addresses_.size(); i-- > 0;) {
    const std::string address = addresses_[i];
    const std::string local = names_[i];
    FileName path(directory);
    path.AppendComponent(local);
    const std::string extension = GetPathExtension(local).Std();
    if (Is(extension, "htm")) {
      const std::optional<WholeFile> page = ReadWholeFile(address);
      if (!page) continue;
      std::string text(page->View());
      std::vector<CapturedLink> links;
      ExtractLinks(text, address, links);
      // Registered addresses become their local names. Any other link is written out in full, so that it
      // still reaches its server from the folder; a place in the page stays as it is.
      for (auto link = links.rbegin(); link != links.rend(); ++link) {
        if (link->offset + link->length > text.size()) continue;
        const std::string_view value = std::string_view(text).substr(link->offset, link->length);
        if (const auto name = LocalName(link->address))
          text.replace(link->offset, link->length, *name);
        else if (!value.starts_with('#') && value != link->address)
          text.replace(link->offset, link->length, link->address);
      }
      std::size_t at = 0;
      // A BASE tag left working would send the new local names back to the server. One character
      // is overwritten in place so that the tag is no longer recognised, and this search moves on
      // past it. The links were completed with its help above, so it is no longer needed.
      while (SkipToHtmlTag(text, at, "BASE")) {
        text[at + 1] = '~';
        ++at;
      }
      WriteWholeFile(path.View(), text, true);
    } else if (Is(extension, "gif") || Is(extension, "jpg") || Is(extension, "map")) {
      CopyAnyFile(address, path.View());
    }
  }
}

void CmdWhackAdd(Script& script) { GetSiteCapture().Add(StringAt(script, 0)); }
void CmdWhackSave(Script& script) { GetSiteCapture().Save(StringAt(script, 0)); }
void CmdWhackReset(Script& /*script*/) { GetSiteCapture().Reset(); }
void CmdWhackHtml(Script& /*script*/) {}

}  // namespace vantora
