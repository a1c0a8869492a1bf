// Decodes the generated icon files with the library and its peers in paired rounds and
// prints one line per comparison (see support/paired_rounds.hpp). The display
// connection is opened before any timing starts.
//   usage: icon_bench DIRECTORY [ROUNDS [PREFIX]]
// DIRECTORY holds what icon_bench_generate wrote there; with PREFIX only the comparisons
// whose names begin with it are run. The bitmaps of the xbitmaps package are read from
// its installed folder; without it their comparisons are left out with a notice.
#include "icon_decoder.hpp"
#include "support/paired_rounds.hpp"

#include <X11/Xlib.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                files.push_back(directory + "/" + entry->d_name);
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The files named in `listFile`, one a line; none when it does not exist.
std::vector<std::string> filesListedIn(const std::string& listFile) {
    std::vector<std::string> files;
    if (FILE* list = std::fopen(listFile.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, list)) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (!name.empty())
                files.push_back(name);
        }
        std::fclose(list);
    }
    return files;
}

// The folder where the xbitmaps package installs its bitmaps.
const char* const kPackagedBitmaps = "/usr/include/X11/bitmaps";

// Whether the library and the peer make the same block of every bitmap, so that both do
// the same work; tells the first file where they differ.
bool sameBitmapBlocks(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (bitmapBlockWithHierarchy(file) != bitmapBlockWithLibX11(file)) {
            std::fprintf(stderr, "icon_bench: %s decodes unlike libX11\n", file.c_str());
            return false;
        }
    return true;
}

// Work that decodes every file `passes` times with `decode`; a file that fails to decode
// stops the benchmark, so that no figure is made of skipped work.
std::function<void()> decoding(const std::vector<std::string>& files, int passes,
                               std::function<uint64_t(const std::string&)> decode) {
    return [files, passes, decodeOne = std::move(decode)] {
        for (int pass = 0; pass < passes; ++pass)
            for (const std::string& file : files)
                if (decodeOne(file) == 0) {
                    std::fprintf(stderr, "icon_bench: cannot decode %s\n", file.c_str());
                    std::exit(1);
                }
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY [ROUNDS [FILTER]]\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const int rounds =
        argc > 2 ? std::max(1, static_cast<int>(std::strtol(argv[2], nullptr, 10))) : 9;
    const std::string only = argc > 3 ? argv[3] : "";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    using Decode = std::function<uint64_t(const std::string&)>;
    const Decode ours = [display](const std::string& f) { return decodeWithHierarchy(display, f); };
    const Decode oursWithoutDisplay = [](const std::string& f) {
        return decodeWithHierarchy(nullptr, f);
    };
    const Decode libXpm = [display](const std::string& f) { return decodeWithLibXpm(display, f); };
    const Decode gdkPixbuf = decodeWithGdkPixbuf;
    const Decode limit = decodeAtLimit;
    const std::string xpmPeer = "libXpm+XParseColor";

    std::vector<bench::PairedRatios> results;
    auto wanted = [&only](const std::string& name) {
        return name.compare(0, only.size(), only) == 0;
    };
    auto compare = [&](const std::string& name, const std::string& peer,
                       const std::function<void()>& mine, const std::function<void()>& theirs) {
        if (!wanted(name))
            return;
        results.push_back(bench::compareInRounds(name, peer, mine, theirs, rounds));
        results.back().print();
        std::fflush(stdout);
    };
    for (const char* form : {"2cpp", "1cpp"}) {
        const std::vector<std::string> file{directory + "/large-" + form + ".xpm"};
        const std::string name = std::string("icon-1024-") + form;
        compare(name, xpmPeer, decoding(file, 4, ours), decoding(file, 4, libXpm));
        compare(name + "-limit", xpmPeer, decoding(file, 4, limit), decoding(file, 4, libXpm));
        compare(name + "-gdk-pixbuf", "gdk-pixbuf", decoding(file, 4, ours),
                decoding(file, 4, gdkPixbuf));
    }
    // Keys as pixmap writers draw them ('/' and '*' included), every pixel varying.
    for (const char* form : {"2cpp", "1cpp"}) {
        const std::vector<std::string> file{directory + "/writers-" + form + ".xpm"};
        const std::string name = std::string("icon-1024-") + form + "-writers";
        compare(name, xpmPeer, decoding(file, 4, ours), decoding(file, 4, libXpm));
        compare(name + "-limit", xpmPeer, decoding(file, 4, limit), decoding(file, 4, libXpm));
    }
    const std::vector<std::string> large{directory + "/large-2cpp.xpm"};
    const std::vector<std::string> huge{directory + "/huge-2cpp.xpm"};
    compare("icon-4096-2cpp", xpmPeer, decoding(huge, 1, ours), decoding(huge, 1, libXpm));
    compare("icon-4096-2cpp-limit", xpmPeer, decoding(huge, 1, limit), decoding(huge, 1, libXpm));
    compare("icon-4096-2cpp-linear", "16 icon-1024-2cpp", decoding(huge, 1, ours),
            decoding(large, 16, ours));
    // The same growth for the least work: what memory alone adds for a block that no
    // longer fits in the caches.
    compare("icon-4096-2cpp-linear-limit", "16 icon-1024-2cpp-limit", decoding(huge, 1, limit),
            decoding(large, 16, limit));

    const std::vector<std::string> small = filesIn(directory + "/small");
    compare("icons-small-display", xpmPeer, decoding(small, 1, ours), decoding(small, 1, libXpm));
    compare("icons-small-null", xpmPeer, decoding(small, 1, oursWithoutDisplay),
            decoding(small, 1, libXpm));
    compare("icons-small-gdk-pixbuf", "gdk-pixbuf", decoding(small, 1, oursWithoutDisplay),
            decoding(small, 1, gdkPixbuf));

    // Real pixmaps of Debian packages, decoded as one list; files that either side cannot
    // decode (another format under the .xpm name, say) are left out, and counted.
    const std::vector<std::string> listed = filesListedIn(directory + "/real-pixmaps.txt");
    if (!listed.empty() && (wanted("icons-real-display") || wanted("icons-real-null") ||
                            wanted("icons-real-limit") || wanted("icons-real-limit-looked"))) {
        std::vector<std::string> real;
        for (const std::string& file : listed)
            if (ours(file) != 0 && libXpm(file) != 0)
                real.push_back(file);
        std::fprintf(stderr, "# icons-real: %zu of %zu listed files decode on both sides\n",
                     real.size(), listed.size());
        compare("icons-real-display", xpmPeer, decoding(real, 1, ours), decoding(real, 1, libXpm));
        compare("icons-real-null", xpmPeer, decoding(real, 1, oursWithoutDisplay),
                decoding(real, 1, libXpm));
        compare("icons-real-limit", xpmPeer, decoding(real, 1, readAtLimit),
                decoding(real, 1, libXpm));
        // The same with the look at each file that the library takes before reading it.
        compare("icons-real-limit-looked", xpmPeer, decoding(real, 1, readLookedAtLimit),
                decoding(real, 1, libXpm));
    }

    // Bitmaps: whole lists of small files, as a program loads its icons.
    const Decode libX11 = decodeWithLibX11;
    const Decode bitmapLimit = decodeBitmapAtLimit;
    const std::string x11Peer = "XReadBitmapFileData+block";
    const std::vector<std::string> packaged = filesIn(kPackagedBitmaps);
    const std::vector<std::string> generatedBitmaps = filesIn(directory + "/small-xbm");
    if (!sameBitmapBlocks(generatedBitmaps))
        return 1;
    compare("bitmaps-small", x11Peer, decoding(generatedBitmaps, 4, ours),
            decoding(generatedBitmaps, 4, libX11));
    compare("bitmaps-small-limit", x11Peer, decoding(generatedBitmaps, 4, bitmapLimit),
            decoding(generatedBitmaps, 4, libX11));
    const Decode lookedBitmapLimit = decodeLookedBitmapAtLimit;
    compare("bitmaps-small-limit-looked", x11Peer, decoding(generatedBitmaps, 4, lookedBitmapLimit),
            decoding(generatedBitmaps, 4, libX11));
    if (packaged.empty()) {
        std::printf("bitmaps-xbitmaps: left out, %s is empty (install xbitmaps)\n",
                    kPackagedBitmaps);
    } else if (sameBitmapBlocks(packaged)) {
        compare("bitmaps-xbitmaps", x11Peer, decoding(packaged, 20, ours),
                decoding(packaged, 20, libX11));
        compare("bitmaps-xbitmaps-limit", x11Peer, decoding(packaged, 20, bitmapLimit),
                decoding(packaged, 20, libX11));
        compare("bitmaps-xbitmaps-limit-looked", x11Peer, decoding(packaged, 20, lookedBitmapLimit),
                decoding(packaged, 20, libX11));
    } else {
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
