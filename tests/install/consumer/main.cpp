// A program outside the project: writes a file through FileOutStream, reads it back line
// by line through FileInStream, and checks the version record.
#include <hierarchy/frame/xseekable.hpp>
#include <hierarchy/process/version_record.hpp>
#include <hierarchy/streams/file_in_stream.hpp>
#include <hierarchy/streams/file_out_stream.hpp>

#include <cstdio>
#include <cstring>

using namespace com::dax::mirl;

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    rtl::OString path(argv[1]);
    {
        uno::Reference<io::XOutputStream> out(new hierarchy::FileOutStream(path));
        const char text[] = "first\r\nsecond\n";
        out->writeBytes(uno::Sequence<int8_t>(reinterpret_cast<const int8_t*>(text), 14));
        out->closeOutput();
    }
    uno::Reference<hierarchy::XLineInputStream> lines(new hierarchy::FileInStream(path));
    uno::Sequence<int8_t> first = lines->readLine();
    uno::Sequence<int8_t> second = lines->readLine();
    uno::Reference<io::XSeekable> seekable(lines, uno::UNO_QUERY);
    if (first.getLength() != 6 || std::memcmp(first.getConstArray(), "first", 6) != 0 ||
        second.getLength() != 7 || !seekable.is() || seekable->getPosition() != 14) {
        std::puts("stream results differ");
        return 1;
    }
    char* version = GetVersionInfo();
    bool ok = std::strlen(version + 40) <= 4 && version[50] == 0;
    ::operator delete(version);
    std::puts(ok ? "consumer ok" : "version record differs");
    return ok ? 0 : 1;
}
