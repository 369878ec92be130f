// The script commands of the "Hypertext" element: go to a page or follow a link, search, and print. Each finds
// the displayed view by the element's name, warning outside player mode when there is none.
#pragma once

namespace vantora {

class Script;

// "display hypertext &element link &link" and "display hypertext &element page #number": a page when the
// command has a number, the link otherwise.
void CmdDisplayHypertext(Script& script);
void CmdSearchHypertext(Script& script);
void CmdPrintHypertext(Script& script);

}  // namespace vantora
