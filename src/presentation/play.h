// Play: a loaded project from start to end. PlayProject prepares the project's archive, script and preloads,
// opens the presentation window, runs the start action, then runs the project script or shows the screens one
// after another, and tears everything down again. The navigation operations (go to a screen, display or overlay
// one, function-key screens, going back) are members of Project and only set its fields; the screen loop reads
// them when the screen returns.
#pragma once

namespace vantora {

class Project;

// Plays the project; returns when play is over.
void PlayProject(Project& project);

}  // namespace vantora
