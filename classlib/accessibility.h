// What assistive tools (screen readers, through AT-SPI) are told about the
// class library's windows beyond Qt's defaults:
// - a form standing as a window of its own is a window (a frame, named by
//   its title), not the anonymous pane Qt makes of a plain widget, so that a
//   screen reader announces it when it becomes active;
// - a progress bar's value text is the text it shows ("42%"), not its raw
//   value, whatever its range.
// Installed once, before the first form is made; safe to call again.
#pragma once

namespace qx::classlib {

void InstallAccessibility();

}  // namespace qx::classlib
