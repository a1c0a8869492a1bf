/*
 * Prints each icon's report line unless quiet; an icon that is not complete also gets its problem
 * on the error channel, quiet or not, and the same status whether damaged or not recognised.
 */
#include "report_output.hpp"

namespace hierarchy_icon {

int ReportOutput::take(size_t, const DecodedIcon& icon, Channels& channels) {
    const IconSummary& summary = icon.summary;
    if (!m_quiet)
        channels.reportLine() << (m_json ? describeIconAsJson(summary) : describeIcon(summary))
                              << "\n";
    if (icon.complete())
        return AllRecognised;
    channels.error() << summary.file << (icon.recognised() ? ": damaged: " : ": not recognised: ")
                     << summary.problem << "\n";
    return SomeNotRecognised;
}

} // namespace hierarchy_icon
