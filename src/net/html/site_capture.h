// Site capture: pages named one by one, with the pictures they show, are registered under short local names
// and later written into a folder with their links rewritten to those names, so that the HTML element can
// show them without the server.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

struct CapturedLink {
  std::string tag;
  std::string attribute;
  std::string address;  // absolute
  std::size_t offset = 0;
  std::size_t length = 0;
};

class SiteCapture {
 public:
  // Gives the address a local name unless it has one. False when it was not registered: a mail address, or
  // a name that cannot be made unique.
  bool RegisterUrl(std::string_view address);
  // The links of a page (HREF, SRC, BACKGROUND), absolute; false when a tag had no '>'.
  static bool ExtractLinks(std::string_view text, std::string_view pageAddress, std::vector<CapturedLink>& links);
  std::optional<std::string> LocalName(std::string_view address) const;
  void Reset();
  // The commands.
  void Add(std::string_view url);
  void Save(std::string_view directory);

  const std::vector<std::string>& Addresses() const { return addresses_; }
  const std::vector<std::string>& LocalNames() const { return names_; }

 private:
  std::vector<std::string> addresses_;
  std::vector<std::string> names_;
};

// The program's one registry.
SiteCapture& GetSiteCapture();

}  // namespace vantora
