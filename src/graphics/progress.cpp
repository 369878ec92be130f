/*
 * Holds the one reporter shared by all picture operations, unowned and null until set.
 */
#include "graphics/progress.h"

namespace vantora {

namespace {
ProgressReporter* reporter = nullptr;
}  // namespace

ProgressReporter* GetProgressReporter() { return reporter; }
void SetProgressReporter(ProgressReporter* newReporter) { reporter = newReporter; }

}  // namespace vantora
