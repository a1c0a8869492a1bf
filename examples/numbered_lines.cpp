// Prints the lines of a file with their numbers and the stream position after each,
// read through FileInStream's line interface. Lines may end in LF, CR or CR LF.
//
//   example_numbered_lines FILE
#include <hierarchy/frame/xseekable.hpp>
#include <hierarchy/streams/file_in_stream.hpp>

#include <cstdio>

using namespace com::dax::mirl;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    uno::Reference<hierarchy::XLineInputStream> lines(new hierarchy::FileInStream(argv[1]));
    uno::Reference<io::XSeekable> position(lines, uno::QUERY_INTERFACE);
    if (position->getLength() == 0) {
        std::fprintf(stderr, "%s: cannot be read or is empty\n", argv[1]);
        return 1;
    }
    int number = 0;
    for (;;) {
        uno::Sequence<int8_t> line = lines->readLine();
        if (line.getLength() == 0)
            break;
        // The line's bytes are followed by one 0 byte.
        std::printf("%3d  %-40.*s (next line at byte %lld)\n", ++number, line.getLength() - 1,
                    reinterpret_cast<const char*>(line.getConstArray()),
                    static_cast<long long>(position->getPosition()));
    }
    return 0;
}
