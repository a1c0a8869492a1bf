// What the tool's picture module offers the tool: one table, found by the name
// pictureModuleSymbol. The module is built from the same sources and with the same compiler
// as the tool, and its C++ library is the tool's own (the module is linked without one and
// bound to the tool's at load), so the table passes C++ objects; its version guards against
// a module left over from another build. Version 2: the module takes the C++ library from
// the tool (version 1 loaded its own).
#pragma once

#include "icon_options.hpp"
#include "icon_output.hpp"

#include <memory>
#include <string>
#include <vector>

namespace hierarchy_icon {

struct PictureModule {
    static constexpr int kCurrentVersion = 2;

    int version;
    // appendPictureOutputs (picture_outputs.hpp).
    void (*appendOutputs)(const IconOptions& options, const std::vector<std::string>& names,
                          std::vector<std::unique_ptr<IconOutput>>& outputs);
    // releaseFontCaches (sheet_renderer.hpp), so that leak checkers see no font left.
    void (*releaseFontCaches)();
};

constexpr const char* kPictureModuleSymbol = "hierarchy_icon_picture_module";
// The module's file name, in the folder pictureModuleFolder names relative to the tool's.
constexpr const char* kPictureModuleFile = "pictures.so";

} // namespace hierarchy_icon
