// The browser commands: open an address in the user's web browser, bring it to the front, make it quit. Each is
// one DDE conversation with the browser's service "NETSCAPE" (5 seconds at most); when nothing owns that
// service, opening an address hands it to the desktop's default browser instead (after asking a web project),
// and the other two do nothing.
//
// Here too: the link areas of the hypertext reader, invisible "Hot Area" elements that run a link's action.
#pragma once

#include <string_view>

#include "script/objects/object.h"
#include "script/objects/ref.h"

namespace vantora {

class Element;
class ElementView;
class Script;

// The schemes handed to the desktop's browser.
bool IsBrowserAddress(std::string_view address);
// Opens the address in the browser; false when nothing took it.
bool OpenInBrowser(std::string_view address);

void CmdNetscapeUrl(Script& script);
void CmdNetscapeActivate(Script& script);
void CmdNetscapeExit(Script& script);

// A "Hot Area" over the rectangle, named for the owner view's element, displayed for that view and carrying the
// action. The reference returned keeps it: the display's own references come and go, the area stays until its
// holder lets it go.
Ref<Element> CreateHotAreaObject(ElementView* owner, const ObjectRect& rectangle, std::string_view action);

}  // namespace vantora
