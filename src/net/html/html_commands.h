// The script commands that drive a displayed "HTML" element by name, the value get_url, and the site capture
// commands ("whack ...") that copy web pages and their pictures into a folder to be shown offline.
#pragma once

#include <string_view>

#include "core/string.h"

namespace vantora {

class Script;

void CmdHtmlDisplay(Script& script);
void CmdHtmlAdd(Script& script);
void CmdHtmlUpdate(Script& script);
void CmdHtmlReset(Script& script);
void CmdHtmlFragment(Script& script);
void CmdHtmlPrevious(Script& script);
void CmdHtmlNext(Script& script);
void CmdHtmlLine(Script& script);
void CmdHtmlPrint(Script& script);
void FuncGetUrl(String& out, std::string_view name);

void CmdWhackAdd(Script& script);
void CmdWhackSave(Script& script);
void CmdWhackReset(Script& script);
void CmdWhackHtml(Script& script);

}  // namespace vantora
