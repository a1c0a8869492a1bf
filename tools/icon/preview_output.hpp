// --preview: the picture of the first icon, enlarged over the checkerboard, written at the
// end of the run.
#pragma once

#include "cairo_handles.hpp"
#include "icon_output.hpp"

#include <string>

namespace hierarchy_icon {

class PreviewOutput : public IconOutput {
public:
    explicit PreviewOutput(std::string path) : m_path(std::move(path)) {}

    // Keeps the preview of the first icon; later ones are passed over.
    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;
    // Writes the preview, or says that the first icon cannot be shown (status 1).
    int finish(Channels& channels) override;

private:
    std::string m_path;
    bool m_taken = false;
    Surface m_preview;
    std::string m_file;
};

} // namespace hierarchy_icon
