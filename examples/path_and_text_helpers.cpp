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

// UTF-8 for printing a 16-bit string (surrogate pairs joined).
std::string utf8(const rtl::OUString& text) {
    std::string out;
    const std::u16string_view units = text.view();
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        static const uint32_t lead[] = {0x00, 0xC0, 0xE0, 0xF0}; // by continuation bytes
        const int extra = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        out += static_cast<char>(lead[extra] | (c >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k)
            out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return out;
}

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

    // The same functions on 16-bit paths.
    const std::u16string wide = u"/home/j\u00f6rg/Bilder/../Fotos//Sommer \U0001F31E.jpeg";
    std::printf("%s\n", utf8(wide).c_str());
    std::printf("  normalised     %s\n", utf8(file_helper::normalizeFileName(wide)).c_str());
    std::printf("  dirname        %s\n", utf8(file_helper::dirname(wide)).c_str());
    std::printf("  basename       %s\n", utf8(file_helper::basename(wide)).c_str());
    std::printf("  extension      \"%s\"\n", utf8(file_helper::getExtension(wide)).c_str());

    // Whitespace folded to single spaces and trimmed; with `quotation` set, quoted text
    // (in ", ' or `) stays as it is.
    const std::string line = "  colour\t \"dark  blue\"   and   'light \t grey'  ";
    std::printf("[%s]\n", line.c_str());
    std::printf("  folded         [%s]\n",
                string_helper::normalizeWhitespace(line, false).getStr());
    std::printf("  quotes kept    [%s]\n", string_helper::normalizeWhitespace(line, true).getStr());
    return 0;
}
