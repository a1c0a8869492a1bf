// The text printed by hierarchy-icon --help.
#pragma once

namespace hierarchy_icon {

const char* iconHelpText();

} // namespace hierarchy_icon
