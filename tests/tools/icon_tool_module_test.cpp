// hierarchy-icon's picture module: a run that asks for no picture output needs neither the
// module nor cairo, and one that asks for a picture without the module, or with a file
// that is not the module, fails with a message that names it and writes nothing. The tool
// holds the C++ library and libhierarchy itself, and the module takes them from the tool.
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::readFile;
using test_support::ScratchDir;

const std::string kHeart = std::string(ICON_EXAMPLES_DIR) + "/heart.xbm";

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the tool at `program` with `arguments` (shell words), finding the library through
// LD_LIBRARY_PATH, as a copy of the tool away from the build tree must.
Outcome runCopy(const ScratchDir& scratch, const std::string& program,
                const std::string& arguments) {
    const std::string errFile = scratch.pathOf("stderr");
    const std::string command = "LD_LIBRARY_PATH='" ICON_LIBRARY_PATH "' '" + program + "' " +
                                arguments + " >/dev/null 2>'" + errFile + "'";
    const int result = std::system(command.c_str());
    Outcome outcome;
    if (result != -1 && WIFEXITED(result))
        outcome.status = WEXITSTATUS(result);
    outcome.err = readFile(errFile);
    return outcome;
}

// A copy of the tool in `scratch`, with no module beside it.
std::string copyOfTheTool(const ScratchDir& scratch) {
    std::string program = scratch.pathOf("bin/hierarchy-icon");
    std::filesystem::create_directories(scratch.pathOf("bin"));
    std::filesystem::copy_file(ICON_TOOL, program);
    chmod(program.c_str(), 0755);
    return program;
}

TEST(IconToolModule, ReportsAndBlocksNeedNoModule) {
    ScratchDir scratch;
    const std::string program = copyOfTheTool(scratch);
    const std::string image = scratch.pathOf("image.bmp");
    EXPECT_EQ(runCopy(scratch, program, "-q '" + kHeart + "'").status, 0);
    const Outcome blocks = runCopy(scratch, program, "--image '" + image + "' '" + kHeart + "'");
    EXPECT_EQ(blocks.status, 0) << blocks.err;
    EXPECT_FALSE(readFile(image).empty());
}

TEST(IconToolModule, APictureWithoutTheModuleFailsAndNamesIt) {
    ScratchDir scratch;
    const std::string program = copyOfTheTool(scratch);
    const struct {
        const char* option;
        const char* written;
    } outputs[] = {{"--preview", "out.png"},
                   {"--sheet", "out.png"},
                   {"--png", "out.png"},
                   {"--png-dir", "folder"},
                   {"--gallery", "folder"}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.option);
        const std::string written = scratch.pathOf(output.written);
        const Outcome run = runCopy(
            scratch, program, std::string(output.option) + " '" + written + "' '" + kHeart + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("hierarchy-icon: cannot load the picture module: "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("pictures.so"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(written));
    }
}

TEST(IconToolModule, AFileThatIsNotTheModuleIsRefused) {
    const struct {
        const char* what;
        const char* file;
        const char* detail;
    } cases[] = {{"a shared object that loads but offers no table", ICON_OTHER_SHARED_OBJECT, ""},
                 {"the module of another build", ICON_OTHER_BUILD_MODULE, ""},
                 {"a module that needs what this tool does not export", ICON_OTHER_TOOL_MODULE,
                  "(undefined symbol: hierarchy_icon_other_build_only"}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        ScratchDir scratch;
        const std::string program = copyOfTheTool(scratch);
        // The module's folder relative to the tool's, as the build placed it.
        const std::filesystem::path module =
            scratch.pathOf("bin") /
            std::filesystem::path(ICON_PICTURE_MODULE)
                .lexically_relative(std::filesystem::path(ICON_TOOL).parent_path());
        std::filesystem::create_directories(module.parent_path());
        std::filesystem::copy_file(refused.file, module);
        const Outcome run = runCopy(scratch, program,
                                    "--sheet '" + scratch.pathOf("out.png") + "' '" + kHeart + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("pictures.so is not the module of this hierarchy-icon"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(refused.detail), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(scratch.pathOf("out.png")));
    }
}

// The libraries `binary` names as needed, as readelf prints them; empty when readelf is
// not available.
std::string neededLibraries(const std::string& binary) {
    FILE* pipe = popen(("readelf -d '" + binary + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return {};
    std::string dynamic;
    char buffer[4096];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        dynamic.append(buffer, got);
    if (pclose(pipe) != 0)
        return {};
    std::string needed;
    for (size_t at = dynamic.find("(NEEDED)"); at != std::string::npos;
         at = dynamic.find("(NEEDED)", at + 1))
        needed += dynamic.substr(at, dynamic.find('\n', at) - at) + "\n";
    return needed.empty() ? "(none)" : needed;
}

// The tool starts without the picture libraries, the C++ library and libhierarchy's shared
// objects (it holds its own copies of the last two); the module loads the picture
// libraries but no C++ library nor libhierarchy, whose symbols it takes from the tool.
TEST(IconToolModule, TheToolAndItsModuleLoadOneCopyOfEachLibrary) {
    const struct {
        const char* binary;
        std::vector<const char*> absent;
        std::vector<const char*> present;
    } cases[] = {{ICON_TOOL,
                  {"libcairo", "libfontconfig", "libpng", "libfreetype", "libstdc++", "libgcc_s",
                   "libhierarchy", "libacl", "libattr"},
                  {"libX11", "libc.so"}},
                 {ICON_PICTURE_MODULE,
                  {"libstdc++", "libgcc_s", "libhierarchy"},
                  {"libcairo", "libpng", "libc.so"}}};
    for (const auto& binary : cases) {
        SCOPED_TRACE(binary.binary);
        const std::string needed = neededLibraries(binary.binary);
        if (needed.empty())
            GTEST_SKIP() << "readelf is not available";
        for (const char* library : binary.absent)
            EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
        for (const char* library : binary.present)
            EXPECT_NE(needed.find(library), std::string::npos) << library << " in\n" << needed;
    }
}

} // namespace
