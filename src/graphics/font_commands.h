// The font command of scripts: installing a font file that a project brings, so that its text can be drawn
// in that face.
#pragma once

namespace vantora {

class Script;

// "install font &font_filename": the name is taken in the project directory. A file without a font changes
// nothing and says nothing.
void CmdInstallFont(Script& script);

}  // namespace vantora
