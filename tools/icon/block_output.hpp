// --image and --mask: a block of the icon written byte for byte, to a file or to standard
// output. An empty block writes nothing: no file is made and one already there is left alone.
#pragma once

#include "icon_output.hpp"

#include <string>

namespace hierarchy_icon {

class BlockOutput : public IconOutput {
public:
    enum class Block { Image, Mask };

    BlockOutput(Block block, std::string path) : m_block(block), m_path(std::move(path)) {}

    // Writes the block; an empty one is said on standard error and counts as an icon that
    // could not be shown. A file that cannot be written throws ToolError.
    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;

private:
    Block m_block;
    std::string m_path;
};

// Writes `length` bytes to `path` ("-": `standardOutput`), replacing the file. Throws ToolError
// (an output error) naming the path and the reason.
void writeBytes(const char* bytes, size_t length, const std::string& path,
                std::ostream& standardOutput);

} // namespace hierarchy_icon
