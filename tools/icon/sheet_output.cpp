/*
 * Gathers the icons of a run on one in-memory contact sheet, which becomes a PNG only at the end.
 * The constructor settles labels and grid from the complete list of names, take() fills the cell
 * of its index, and finish() encodes the surface, so it belongs after the last take().
 */
#include "sheet_output.hpp"

#include "icon_drawing.hpp"
#include "png_output.hpp"
#include "sheet_labels.hpp"

namespace hierarchy_icon {

SheetOutput::SheetOutput(std::string path, const std::vector<std::string>& names, int cell,
                         std::optional<int> columns, bool firstProblemSaid)
    : m_path(std::move(path)), m_labels(distinctLabels(names)),
      m_sheet(layOutSheet(int(names.size()), cell, columns)), m_firstProblemSaid(firstProblemSaid) {
}

int SheetOutput::take(size_t index, const DecodedIcon& icon, Channels& channels) {
    const IconDrawing picture = drawingOf(icon);
    // An index beyond the names throws std::out_of_range here, before anything is drawn.
    const std::string& label = m_labels.at(index);
    if (picture.surface && !icon.complete())
        m_sheet.drawDamaged(int(index), picture.surface.get(), label);
    else if (picture.surface)
        m_sheet.drawIcon(int(index), picture.surface.get(), label);
    else
        m_sheet.drawMark(int(index), picture.mark, label);
    if (!picture.problem.empty() && !(index == 0 && m_firstProblemSaid))
        channels.warn(icon.summary.file + ": " + picture.problem +
                      (picture.surface ? "" : "; marked in the sheet"));
    return AllRecognised;
}

int SheetOutput::finish(Channels& channels) {
    writePng(m_sheet.surface(), m_path, channels.data);
    return AllRecognised;
}

} // namespace hierarchy_icon
