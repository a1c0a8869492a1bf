// One thing the tool makes of the icons it decodes: the report, the raw blocks, a preview, a
// sheet. The run hands every icon to each output in turn, then lets each finish.
#pragma once

#include "decoded_icon.hpp"
#include "exit_status.hpp"
#include "tool_channels.hpp"

namespace hierarchy_icon {

class IconOutput {
public:
    virtual ~IconOutput() = default;

    // Takes the icon at `index` of the run. Returns its part of the exit status.
    virtual int take(size_t index, const DecodedIcon& icon, Channels& channels) = 0;
    // Writes what the output keeps until every icon is in. Returns its part of the status.
    virtual int finish(Channels&) { return AllRecognised; }
};

} // namespace hierarchy_icon
