// Takes paths apart and puts them back together with file_helper, in the 8-bit form
// (rtl::OString, here made from std::string) and the 16-bit form (rtl::OUString, from
// std::u16string), which behave identically; then folds the whitespace of text lines
// with string_helper. Paths given on the command line are shown too.
//
//   example_path_and_text_helpers [PATH...]
#include <hierarchy/helpers/file_helper.hpp>
#include <hierarchy/helpers/string_helper.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void showPath(const std::string& path) {
    std::printf("%s\n", path.c_str());
    rtl::OString directory, file;
    file_helper::splitfilename(path, directory, file);
    std::printf("  normalised     %s\n", file_helper::normalizeFileName(path).getStr());
    std::printf("  split          \"%s\" and \"%s\"\n", directory.getStr(), file.getStr());
    std::printf("  extension      \"%s\"\n", file_helper::getExtension(path).getStr());
    // Components are the tokens between '/', numbered from 0; a leading '/' gives an
    // empty component 0.
    std::printf("  component 1 cut %s\n", file_helper::eraseToken(path, '/', 1, 1).getStr());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths = {"/usr/share//doc/./hierarchy/../README.md",
                                      "../icons/medal.pm", "archive.tar.gz", "/usr/lib/"};
    paths.insert(paths.end(), argv + 1, argv + argc);
    for (const std::string& path : paths)
        showPath(path);

    // The same functions on 16-bit paths, printed as UTF-8 by toUtf8().
    const std::u16string wide = u"/home/j\u00f6rg/Bilder/../Fotos//Sommer \U0001F31E.jpeg";
    std::printf("%s\n", rtl::OUString(wide).toUtf8().c_str());
    std::printf("  normalised     %s\n", file_helper::normalizeFileName(wide).toUtf8().c_str());
    std::printf("  dirname        %s\n", file_helper::dirname(wide).toUtf8().c_str());
    std::printf("  basename       %s\n", file_helper::basename(wide).toUtf8().c_str());
    std::printf("  extension      \"%s\"\n", file_helper::getExtension(wide).toUtf8().c_str());

    // Whitespace folded to single spaces and trimmed; with `quotation` set, quoted text
    // (in ", ' or `) stays as it is.
    const std::string line = "  colour\t \"dark  blue\"   and   'light \t grey'  ";
    std::printf("[%s]\n", line.c_str());
    std::printf("  folded         [%s]\n",
                string_helper::normalizeWhitespace(line, false).getStr());
    std::printf("  quotes kept    [%s]\n", string_helper::normalizeWhitespace(line, true).getStr());
    return 0;
}
