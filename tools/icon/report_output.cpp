#include "report_output.hpp"

namespace hierarchy_icon {

int ReportOutput::take(size_t, const DecodedIcon& icon, Channels& channels) {
    const IconSummary& summary = icon.summary;
    if (!m_quiet)
        channels.reportLine() << (m_json ? describeIconAsJson(summary) : describeIcon(summary))
                              << "\n";
    if (!icon.recognised()) {
        channels.error() << summary.file << ": not recognised: " << summary.reason << "\n";
        return someNotRecognised;
    }
    if (!icon.image.hasElements())
        channels.warn(summary.file + ": header found (" + std::to_string(summary.width) + "x" +
                      std::to_string(summary.height) + ") but no pixel data");
    return allRecognised;
}

} // namespace hierarchy_icon
