// The exit statuses of hierarchy-icon.
#pragma once

namespace hierarchy_icon {

// 2 is a failed run: a usage error, an output that cannot be written, or a display asked for
// that cannot be opened (no icon is decoded then).
enum ExitStatus { AllRecognised = 0, SomeNotRecognised = 1, UsageOrOutputError = 2 };

} // namespace hierarchy_icon
