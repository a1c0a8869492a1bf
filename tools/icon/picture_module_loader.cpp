#include "picture_module_loader.hpp"

#include "tool_error.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace hierarchy_icon {
namespace {

const PictureModule* loadedModule = nullptr;

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) >= sizeof path)
        return {};
    const std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/'));
}

} // namespace

bool wantsPictureOutputs(const IconOptions& options) {
    return !options.previewOut.empty() || !options.sheetOut.empty() || !options.pngOut.empty() ||
           !options.pngFolder.empty() || !options.galleryFolder.empty();
}

std::string pictureModulePath() {
    return programFolder() + "/" PICTURE_MODULE_FOLDER "/" + kPictureModuleFile;
}

const PictureModule& loadPictureModule() {
    if (loadedModule)
        return *loadedModule;
    const std::string path = pictureModulePath();
    const std::string notThisModule =
        "cannot load the picture module: " + path + " is not the module of this hierarchy-icon";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const std::string reason = dlerror();
        // The module binds to the C++ library and the library code the tool exports; one of
        // another build may need what this tool does not hold.
        const size_t undefined = reason.find("undefined symbol");
        if (undefined != std::string::npos)
            throw ToolError(ToolError::Kind::Output,
                            notThisModule + " (" + reason.substr(undefined) + ")");
        throw ToolError(ToolError::Kind::Output, "cannot load the picture module: " + reason);
    }
    const auto* module = static_cast<const PictureModule*>(dlsym(handle, kPictureModuleSymbol));
    if (!module || module->version != PictureModule::kCurrentVersion) {
        dlclose(handle);
        throw ToolError(ToolError::Kind::Output, notThisModule);
    }
    loadedModule = module;
    return *loadedModule;
}

void releasePictureModule() {
    if (loadedModule)
        loadedModule->releaseFontCaches();
}

} // namespace hierarchy_icon
