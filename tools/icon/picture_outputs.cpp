/*
 * Turns the picture options into output objects, appended in a fixed order: preview, sheet, PNG,
 * PNG folder, gallery. An option left as empty text adds nothing. If a check or a constructor
 * throws, the outputs appended before it stay in the caller's vector.
 */
#include "picture_outputs.hpp"

#include "gallery_output.hpp"
#include "output_folder.hpp"
#include "png_file_output.hpp"
#include "preview_output.hpp"
#include "sheet_output.hpp"

namespace hierarchy_icon {

void appendPictureOutputs(const IconOptions& options, const std::vector<std::string>& names,
                          std::vector<std::unique_ptr<IconOutput>>& outputs) {
    if (!options.previewOut.empty())
        outputs.push_back(std::make_unique<PreviewOutput>(options.previewOut));
    if (!options.sheetOut.empty())
        outputs.push_back(std::make_unique<SheetOutput>(
            options.sheetOut, names, options.cell, options.columns, !options.previewOut.empty()));
    if (!options.pngOut.empty()) {
        // PngOutput's constructor only stores its path, so the comparison with the input names has
        // to be made here, before the object exists.
        refuseOverwritingInputs({options.pngOut}, names);
        outputs.push_back(std::make_unique<PngOutput>(options.pngOut));
    }
    // The folders are made last, once every other output has been accepted.
    if (!options.pngFolder.empty())
        outputs.push_back(std::make_unique<PngFolderOutput>(options.pngFolder, names));
    if (!options.galleryFolder.empty())
        outputs.push_back(
            std::make_unique<GalleryOutput>(options.galleryFolder, options.icons, names));
}

} // namespace hierarchy_icon
