// Writes a file of fixed-size records through FileOutStream, goes back with seek to fill
// in the header once the count is known, then reads records back through FileInStream by
// seeking straight to them.
//
//   example_write_and_seek FILE
#include <hierarchy/frame/io_exceptions.hpp>
#include <hierarchy/streams/file_in_stream.hpp>
#include <hierarchy/streams/file_out_stream.hpp>

#include <cstdio>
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

// The streams fill the message from the system's error text.
std::string messageOf(const uno::Exception& error) {
    std::string text;
    for (char16_t c : error.Message.view())
        text += c < 0x80 ? static_cast<char>(c) : '?';
    return text;
}

void writeRecords(const std::string& path) {
    uno::Reference<io::XOutputStream> out(new hierarchy::FileOutStream(path));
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
    } catch (const io::NotConnectedException&) {
        // A file that cannot be created gives a closed stream, which refuses to write.
        std::fprintf(stderr, "%s: cannot be created\n", argv[1]);
        return 1;
    } catch (const uno::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], messageOf(error).c_str());
        return 1;
    }
    return 0;
}
