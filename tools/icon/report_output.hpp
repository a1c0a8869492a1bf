// The report of each icon: its line of text or JSON, and on standard error why it was not
// recognised or is damaged, in the library's words (status 1 for either).
#pragma once

#include "icon_output.hpp"

namespace hierarchy_icon {

class ReportOutput : public IconOutput {
public:
    ReportOutput(bool json, bool quiet) : m_json(json), m_quiet(quiet) {}

    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;

private:
    bool m_json;
    bool m_quiet;
};

} // namespace hierarchy_icon
