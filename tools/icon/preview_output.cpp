/*
 * Renders the first icon handed to take and holds the result in m_preview until finish writes it;
 * when that icon gives no surface, m_preview stays null and m_file keeps its name for the message
 * there.
 */
#include "preview_output.hpp"

#include "icon_drawing.hpp"
#include "png_output.hpp"
#include "preview_renderer.hpp"

namespace hierarchy_icon {

int PreviewOutput::take(size_t, const DecodedIcon& icon, Channels& channels) {
    if (m_taken)
        return AllRecognised;
    m_taken = true;
    const IconDrawing picture = drawingOf(icon);
    // The two tests are independent: a drawing with a problem text is still previewed if it has a
    // surface.
    if (!picture.problem.empty())
        channels.error() << icon.summary.file << ": " << picture.problem << "\n";
    if (picture.surface)
        m_preview = renderPreview(picture.surface.get());
    else
        m_file = icon.summary.file;
    return AllRecognised;
}

int PreviewOutput::finish(Channels& channels) {
    if (!m_preview) {
        channels.error() << "no preview written to " << m_path << ": " << m_file
                         << " cannot be shown\n";
        return SomeNotRecognised;
    }
    writePng(m_preview.get(), m_path, channels.data);
    return AllRecognised;
}

} // namespace hierarchy_icon
