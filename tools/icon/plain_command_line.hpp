// The command line most runs have: icon names and the plain flags -q/--quiet,
// -r/--recursive and --json. It is read here without the full option parser, whose set-up
// of every option costs more than decoding a small icon when the tool is started once per
// icon; any other command line is left to it (parseIconOptions).
#pragma once

#include "icon_options.hpp"

#include <optional>
#include <string>
#include <vector>

namespace hierarchy_icon {

// The options of `arguments` when each is an icon name (not empty, not starting with '-')
// or one of the plain flags, each flag at most once (in either of its names); otherwise,
// nothing. The options are what the full parser gives for the same arguments, before the
// checks of their combination.
std::optional<IconOptions> readPlainCommandLine(const std::vector<std::string>& arguments);

} // namespace hierarchy_icon
