// The network joined to the rest of the program: "http:" and "ftp:" files for the file layer (whole files
// through the download cache, archives as cached local files, other files as the one forward-only web stream,
// sizes and existence by HEAD requests), and the script's internet commands.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_source.h"

namespace vantora {

class Script;

// The web as the file layer's source; the program installs it at start.
WebSource& GetNetWebSource();

// useCache: through the download cache, then directly when the cache gives nothing.
std::optional<std::string> DownloadUrl(std::string_view url, bool useCache);
std::unique_ptr<FileStream> OpenWebFile(std::string_view url);
std::int64_t GetWebFileSize(std::string_view url);
bool WebFileExists(std::string_view url);
// Silent: nothing after any failure.
std::optional<std::string> GetFromUrl(std::string_view url);
// Asks a web project first; nothing when refused or failed.
std::optional<std::string> PostToUrl(std::string_view url, std::string_view message);

// The internet commands and functions.
double ValueSockets();
double FuncWebServer(std::string_view url);
void CmdSetTimeout(Script& script);
void CmdUpload(Script& script);
void CmdDownload(Script& script);
void CmdEmail(Script& script);
void CmdGetUrl(Script& script);
void CmdPostUrl(Script& script);
void CmdFtp(Script& script);

}  // namespace vantora
