// hierarchy-icon: decodes icon files with libhierarchy and reports or writes the result.
#include "icon_tool.hpp"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        return hierarchy_icon::runIconTool(arguments, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cerr << "hierarchy-icon: " << failure.what() << "\n";
    } catch (...) {
        std::cerr << "hierarchy-icon: unexpected failure\n";
    }
    return hierarchy_icon::usageOrOutputError;
}
