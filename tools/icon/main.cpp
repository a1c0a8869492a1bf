// hierarchy-icon: decodes icon files with libhierarchy and reports or writes the result.
#include "icon_tool.hpp"
#include "picture_module_loader.hpp"

#include <iostream>

int main(int argc, char** argv) {
    using namespace hierarchy_icon;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Starts as the failure status, so the two general handlers below only have to print; a
    // ToolError brings its own.
    int status = UsageOrOutputError;
    try {
        status = runIconTool(arguments, std::cout, std::cerr);
    } catch (const ToolError& failure) {
        std::cerr << "hierarchy-icon: " << failure.what() << "\n";
        if (failure.isUsage())
            std::cerr << "Try 'hierarchy-icon --help' for more information.\n";
        status = failure.status();
    } catch (const std::exception& failure) {
        std::cerr << "hierarchy-icon: " << failure.what() << "\n";
    } catch (...) {
        std::cerr << "hierarchy-icon: unexpected failure\n";
    }
    // Reached after success and failure alike. The outputs were destroyed when runIconTool ended,
    // so none still uses the fonts released here.
    releasePictureModule();
    return status;
}
