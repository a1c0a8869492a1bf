// The exit statuses of hierarchy-icon.
#pragma once

namespace hierarchy_icon {

enum ExitStatus { allRecognised = 0, someNotRecognised = 1, usageOrOutputError = 2 };

} // namespace hierarchy_icon
