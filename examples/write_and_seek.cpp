// Writes a file of fixed-size records through FileOutStream, goes back with seek to fill
// in the header once the count is known, then reads records back through FileInStream by
// seeking straight to them. A file that cannot be created is told twice over: by the
// stream's openError(), and by the message of the exception a write to it raises, printed
// as UTF-8 with toUtf8().
//
//   example_write_and_seek FILE
#include <hierarchy/frame/io_exceptions.hpp>
#include <hierarchy/streams/file_in_stream.hpp>
#include <hierarchy/streams/file_out_stream.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using namespace com::dax::mirl;

namespace {

constexpr int32_t kHeaderSize = 8;  // "RECS" and the count in 4 digits
constexpr int32_t kRecordSize = 16; // a name padded with spaces

uno::Sequence<int8_t> bytesOf(std::string_view text) {
    return uno::Sequence<int8_t>(reinterpret_cast<const int8_t*>(text.data()),
                                 static_cast<int32_t>(text.size()));
}

std::string_view textOf(const uno::Sequence<int8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeRecords(const std::string& path) {
    uno::Reference<hierarchy::FileOutStream> file(new hierarchy::FileOutStream(path));
    // A file that cannot be created gives a closed stream, which says why.
    if (const int32_t error = file->openError())
        std::fprintf(stderr, "%s: cannot be created (error %d, %s)\n", path.c_str(),
                     static_cast<int>(error), std::strerror(error));
    uno::Reference<io::XOutputStream> out(file.get());
    uno::Reference<io::XSeekable> position(out, uno::QUERY_INTERFACE);
    out->writeBytes(bytesOf("RECS????")); // the header's place, filled in below
    int count = 0;
    for (std::string name : {"arrow", "disk", "folder", "heart", "medal"}) {
        name.resize(kRecordSize, ' ');
        out->writeBytes(bytesOf(name));
        ++count;
    }
    const int64_t end = position->getPosition();
    position->seek(4);
    std::string digits = std::to_string(count);
    digits.insert(0, 4 - digits.size(), '0'); // four digits, as the header has room for
    out->writeBytes(bytesOf(digits));
    position->seek(end);
    // Written bytes may wait in the stream's buffer: closeOutput reports a write the file
    // did not take, which the destructor could not.
    out->closeOutput();
    std::printf("wrote %d records, %lld bytes\n", count, static_cast<long long>(end));
}

bool readRecords(const std::string& path) {
    uno::Reference<hierarchy::FileInStream> in(new hierarchy::FileInStream(path));
    uno::Sequence<int8_t> header;
    if (in->readBytes(header, kHeaderSize) != kHeaderSize || textOf(header).substr(0, 4) != "RECS")
        return false;
    const int count = std::stoi(std::string(textOf(header).substr(4)));

    uno::Sequence<int8_t> record;
    in->seek(kHeaderSize + (count - 1) * kRecordSize); // straight to the last record
    in->readBytes(record, kRecordSize);
    std::printf("record %d of %d: %.*s\n", count, count, static_cast<int>(record.size()),
                textOf(record).data());
    in->skipBytes(-3 * kRecordSize); // back over it and the two before it
    in->readBytes(record, kRecordSize);
    std::printf("record %d of %d: %.*s\n", count - 2, count, static_cast<int>(record.size()),
                textOf(record).data());
    std::printf("at byte %lld of %lld\n", static_cast<long long>(in->getPosition()),
                static_cast<long long>(in->getLength()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        writeRecords(argv[1]);
        if (!readRecords(argv[1])) {
            std::fprintf(stderr, "%s: not a record file\n", argv[1]);
            return 1;
        }
    } catch (const uno::Exception& error) {
        // The streams' messages name the file and the system's reason, such as
        // "/tmp/f: cannot open for writing: No such file or directory" from a closed
        // stream's io::NotConnectedException; toUtf8() makes them printable.
        std::fprintf(stderr, "%s\n", error.Message.toUtf8().c_str());
        return 1;
    }
    return 0;
}
