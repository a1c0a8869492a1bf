// A program outside the project, written the way a user writes one against the installed
// library: it holds every public class through each interface it offers (made with new,
// assigned, returned from functions and passed to them), asks for interfaces with
// QUERY_INTERFACE, catches the exceptions the streams raise by their own type and by their
// bases, prints the message of one as UTF-8 and learns why its stream did not open,
// decodes an icon and reads its pixels, decodes a damaged one and prints its report,
// calls path, text and tree helpers, takes the X11 mutex, and reads
// and frees the version record. It also uses the standard-library forms: paths as
// std::string, byte sequences through range-for and the standard algorithms.
//
//   consumer SCRATCH_DIR ICON.xbm
#include <hierarchy/bitmap/bitmap_holder.hpp>
#include <hierarchy/bitmap/decode_report.hpp>
#include <hierarchy/bitmap/icon_pixels.hpp>
#include <hierarchy/frame/io_exceptions.hpp>
#include <hierarchy/helpers/file_helper.hpp>
#include <hierarchy/helpers/file_system.hpp>
#include <hierarchy/helpers/string_helper.hpp>
#include <hierarchy/process/version_record.hpp>
#include <hierarchy/process/x11_mutex.hpp>
#include <hierarchy/streams/file_in_stream.hpp>
#include <hierarchy/streams/file_out_stream.hpp>
#include <hierarchy/version.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>

// Both release assertions work at compile time, so headers of another major release stop the build
// before anything runs.
static_assert(HIERARCHY_VERSION_MAJOR == 1, "the consumer is written for release 1");
// sizeof counts the closing NUL, so the shortest three-number string, such as "1.0.0", gives 6 and
// passes, while "1.0" gives 4 and is refused.
static_assert(sizeof(HIERARCHY_VERSION_STRING) > 5, "the release string names three numbers");
#ifdef EXPECTED_CXX_STANDARD
// Checked only when the build defines EXPECTED_CXX_STANDARD. It catches a compiler that silently
// runs in an older mode than the one asked for.
static_assert(__cplusplus >= EXPECTED_CXX_STANDARD, "the consumer's own standard is in force");
#endif

using namespace com::dax::mirl;

namespace {

// Raised only by check(); main turns it into the exit status.
int failures = 0;

// A failed check is printed and counted but does not end the run, so one run reports several
// failures. Code after a check must not rely on its condition having held.
void check(bool condition, const char* what) {
    if (!condition) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// The length comes from strlen, so the terminating NUL is left out and a text with a NUL inside
// would be cut there. "first\r\n" gives 7 bytes.
uno::Sequence<int8_t> bytes(const char* text) {
    return uno::Sequence<int8_t>(reinterpret_cast<const int8_t*>(text),
                                 static_cast<int32_t>(std::strlen(text)));
}

// A line as readLine gives it: the text without its terminator, then one zero byte.
bool isLine(const uno::Sequence<int8_t>& data, const char* text) {
    // The length is compared first so that memcmp cannot read past a shorter sequence. For "first"
    // both sides must be 6 bytes, and the sixth compared is the zero byte.
    return data.getLength() == static_cast<int32_t>(std::strlen(text)) + 1 &&
           std::memcmp(data.getConstArray(), text, std::strlen(text) + 1) == 0;
}

// Every class is also an XInterface; the cast through OWeakObject picks that one base out
// of the several that each interface brings.
template <class C> uno::Reference<uno::XInterface> asInterface(C* object) {
    return uno::Reference<uno::XInterface>(static_cast<cppu::OWeakObject*>(object));
}

// Objects returned from functions, as a user's factory returns them.
uno::Reference<hierarchy::FileOutStream> openOutput(const std::string& path) {
    // Returns a reference to the class itself, so callers reach class members such as openError()
    // as well as the interfaces.
    return uno::Reference<hierarchy::FileOutStream>(
        new hierarchy::FileOutStream(rtl::OString(path.c_str())));
}
uno::Reference<io::XOutputStream> openOutputInterface(const std::string& path) {
    // The raw pointer converts to the interface's reference in the return statement, a form that
    // compiles only while that constructor is implicit.
    return new hierarchy::FileOutStream(rtl::OString(path.c_str()));
}
uno::Reference<hierarchy::FileInStream> openInput(const std::string& path) {
    return uno::Reference<hierarchy::FileInStream>(
        new hierarchy::FileInStream(rtl::OString(path.c_str())));
}
uno::Reference<io::XInputStream> openInputInterface(const std::string& path) {
    return new hierarchy::FileInStream(rtl::OString(path.c_str()));
}
uno::Reference<hierarchy::XLineInputStream> openLines(const std::string& path) {
    return new hierarchy::FileInStream(rtl::OString(path.c_str()));
}
uno::Reference<hierarchy::VOVArurevIdorav> openIcon(const char* path) {
    return new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(path));
}
uno::Reference<awt::XBitmap> openIconInterface(const char* path) {
    return new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(path));
}

// Interfaces passed as arguments.
void writeText(const uno::Reference<io::XOutputStream>& out, const char* text) {
    // The temporary sequence lives until writeBytes returns. Exceptions from the stream pass
    // through to the caller, which catchExceptions relies on.
    out->writeBytes(bytes(text));
}
// These helpers take interface references, so a call with a class reference also tests the
// conversion between the two.
int64_t lengthOf(const uno::Reference<io::XSeekable>& seekable) {
    return seekable->getLength();
}
// The bytes read are dropped; only the returned count matters to the callers.
int32_t readCount(const uno::Reference<io::XInputStream>& in, int32_t count) {
    uno::Sequence<int8_t> data;
    return in->readBytes(data, count);
}
uno::Sequence<int8_t> nextLine(const uno::Reference<hierarchy::XLineInputStream>& lines) {
    return lines->readLine();
}
bool hasNoNeighbours(const uno::Reference<io::XConnectable>& link) {
    return !link->getPredecessor().is() && !link->getSuccessor().is();
}
awt::Size sizeOf(const uno::Reference<awt::XBitmap>& bitmap) {
    return bitmap->getSize();
}
bool answers(const uno::Reference<uno::XInterface>& object) {
    // The query starts from the raw pointer, and the temporary reference it fills gives up its
    // count at the end of the statement.
    return uno::Reference<uno::XInterface>(object.get(), uno::QUERY_INTERFACE).is();
}

// Leaves a file of 14 bytes at path, which useInputStream reads and useHelpers copies. A change to
// the two texts changes the numbers checked in both stream functions.
void useOutputStream(const std::string& path) {
    uno::Reference<hierarchy::FileOutStream> stream = openOutput(path);
    uno::Reference<io::XOutputStream> out(stream.get());
    uno::Reference<io::XSeekable> seekable(stream.get());
    uno::Reference<io::XConnectable> link;
    // Starts empty and is then assigned a raw pointer, so the assignment operator is used here and
    // not the constructor.
    link = stream.get();
    uno::Reference<uno::XInterface> object = asInterface(stream.get());
    check(answers(object), "FileOutStream answers as XInterface");

    writeText(out, "first\r\n");
    writeText(stream, "second\n"); // the class reference converts to the interface's
    // "first\r\n" and "second\n" are 7 bytes each. The length is asked before flush(), so it has
    // to include bytes that were only just written.
    check(lengthOf(seekable) == 14, "FileOutStream length through XSeekable");
    check(hasNoNeighbours(link), "FileOutStream starts without neighbours");

    uno::Reference<io::XOutputStream> queried(object, uno::QUERY_INTERFACE);
    uno::Reference<io::XSeekable> queriedSeekable(object, uno::QUERY_INTERFACE);
    // Asked through out rather than object: one interface must lead to its siblings as well as
    // XInterface does.
    uno::Reference<io::XConnectable> queriedLink(out, uno::QUERY_INTERFACE);
    // An interface the object lacks leaves the reference empty and throws nothing, so the result
    // has to be tested with is().
    uno::Reference<io::XInputStream> notOffered(object, uno::QUERY_INTERFACE);
    // Equality here means the same object, reached once by query and once by construction.
    check(queried.is() && queried == out, "FileOutStream gives XOutputStream on query");
    check(queriedSeekable.is() && queriedLink.is(), "FileOutStream gives its other interfaces");
    check(!notOffered.is(), "FileOutStream is no input stream");

    out->flush();
    // The file is complete from here on; the closed stream is used below only as an object to
    // assign and compare.
    out->closeOutput();
    uno::Reference<io::XOutputStream> second = openOutputInterface(path + ".copy");
    second = out; // assignment releases the other stream
    check(second == out, "assigned reference holds the new object");
}

// Needs the file as useOutputStream left it: "first" ended by CR LF, "second" by LF alone, so both
// kinds of line end are read.
void useInputStream(const std::string& path) {
    uno::Reference<hierarchy::FileInStream> stream = openInput(path);
    uno::Reference<io::XInputStream> in(stream.get());
    uno::Reference<io::XSeekable> seekable(stream.get());
    uno::Reference<io::XConnectable> link(stream.get());
    uno::Reference<hierarchy::XLineInputStream> lines;
    lines = stream.get();
    uno::Reference<uno::XInterface> object = asInterface(stream.get());

    // The carriage return must go together with the line feed. If it stayed, the line would have 7
    // bytes instead of 6 and isLine would fail.
    check(isLine(nextLine(lines), "first"), "FileInStream reads the first line");
    // The second stream on the same file has its own position, so reading from it does not move
    // lines, which still gives "second" next.
    check(isLine(nextLine(openLines(path)), "first"), "a new stream starts at the beginning");
    check(isLine(lines->readLine(), "second"), "FileInStream reads the second line");
    // Two lines of 7 bytes put the position at 14, the end of the file: the terminators count
    // although readLine leaves them out.
    check(seekable->getPosition() == 14 && lengthOf(seekable) == 14, "FileInStream position");
    seekable->seek(0);
    // The && fixes the order: the 5 bytes are read first, and available() then sees 14 - 5 = 9.
    check(readCount(in, 5) == 5 && in->available() == 9, "FileInStream reads bytes");
    check(hasNoNeighbours(link), "FileInStream starts without neighbours");
    // A count of 0 reads nothing and must not be taken as an error.
    check(readCount(stream, 0) == 0 && lengthOf(stream) == 14, "the class reference as argument");

    uno::Reference<hierarchy::XLineInputStream> queriedLines(object, uno::QUERY_INTERFACE);
    // The queries start from different references (object, lines, in), so the answer must not
    // depend on which interface is asked.
    uno::Reference<io::XInputStream> queriedIn(lines, uno::QUERY_INTERFACE);
    uno::Reference<io::XSeekable> queriedSeekable(in, uno::QUERY_INTERFACE);
    uno::Reference<io::XConnectable> queriedLink(object, uno::QUERY_INTERFACE);
    uno::Reference<io::XOutputStream> notOffered(object, uno::QUERY_INTERFACE);
    uno::Reference<io::XSeekable> fromClass(stream, uno::QUERY_INTERFACE);
    check(queriedLines.is() && queriedIn.is() && queriedSeekable.is() && queriedLink.is(),
          "FileInStream gives each of its interfaces on query");
    check(fromClass.is() && fromClass->getLength() == 14,
          "a class reference is asked for an interface");
    check(!notOffered.is(), "FileInStream is no output stream");

    // Chaining: each stream holds a counted reference to its neighbour.
    uno::Reference<io::XConnectable> other(new hierarchy::FileInStream(rtl::OString(path.c_str())));
    // The two streams now hold each other, so neither count can reach zero until the links are
    // cleared again below.
    link->setSuccessor(other);
    other->setPredecessor(link);
    check(link->getSuccessor() == other && other->getPredecessor() == link, "streams chain");
    // Breaks the ring. Without these two calls both streams would outlive their last outside
    // reference and stay in memory.
    link->setSuccessor(uno::Reference<io::XConnectable>());
    other->setPredecessor(uno::Reference<io::XConnectable>());

    uno::Reference<io::XInputStream> plain = openInputInterface(path);
    check(plain->available() == 14, "FileInStream made through its interface");
    // Closes only this stream; plain and other have opened the file for themselves.
    in->closeInput();
    check(in->available() == 0, "a closed stream has nothing available");
}

void catchExceptions(const std::string& directory) {
    // Writing to a closed stream: NotConnectedException, caught by each of its types.
    uno::Reference<io::XOutputStream> closed = openOutputInterface(directory + "/closed");
    // The stream object stays alive after the close, so each write below reaches it and is
    // refused.
    closed->closeOutput();
    int caught = 0;
    // One throw ends in one handler, so the write is repeated for each type. A write that does not
    // throw leaves caught too low, and a type that no handler matches would end the program.
    try {
        writeText(closed, "x");
    } catch (const io::NotConnectedException&) {
        ++caught;
    }
    try {
        writeText(closed, "x");
    } catch (const io::IOException&) {
        ++caught;
    }
    try {
        writeText(closed, "x");
    } catch (const uno::Exception&) {
        ++caught;
    }
    check(caught == 3, "NotConnectedException caught by its type and its bases");

    // The other exceptions of the interfaces, raised here: their type information comes
    // from the libraries, so each is caught by its own type and by its bases.
    caught = 0;
    try {
        throw io::BufferSizeExceededException(rtl::OUString(u"too big"),
                                              uno::Reference<uno::XInterface>());
    } catch (const io::BufferSizeExceededException& error) {
        // Adds 1 only if the message arrives unchanged, so a handler that is reached with an empty
        // or wrong text does not count.
        caught += error.Message == rtl::OUString(u"too big");
    }
    try {
        throw io::BufferSizeExceededException();
    } catch (const io::IOException&) {
        ++caught;
    }
    try {
        lang::IllegalArgumentException error;
        error.ArgumentPosition = 2;
        throw error;
    } catch (const lang::IllegalArgumentException& error) {
        // The position is set on a named object that is then thrown, so this also shows that the
        // field survives the copy into the exception.
        caught += error.ArgumentPosition == 2;
    }
    try {
        throw lang::IllegalArgumentException();
    } catch (const uno::Exception&) {
        ++caught;
    }
    try {
        throw uno::RuntimeException();
    } catch (const uno::RuntimeException&) {
        ++caught;
    }
    try {
        throw uno::RuntimeException();
    } catch (const uno::Exception&) {
        ++caught;
    }
    // Three exception types, each thrown twice and caught once by its own type and once by a base,
    // make 6.
    check(caught == 6, "each exception caught by its own type and by its base");

    // A file that may not grow (a file-size limit): IOException, by its type and by its
    // base, with the system's text.
    rlimit limit{};
    // Keeps the present limits so that they can be put back once the two writes have failed.
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops to 16 bytes. The hard limit stays, because a process without
    // privileges could not raise it again.
    const rlimit smaller{16, limit.rlim_max};
    // The default action of SIGXFSZ ends the process. Ignored, it lets the system call fail with
    // an error that the stream can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &smaller);
    // 64 bytes against a limit of 16, so the text cannot fit whole.
    const std::string big = std::string(64, 'x');
    caught = 0;
    try {
        uno::Reference<io::XOutputStream> full = openOutputInterface(directory + "/limited");
        writeText(full, big.c_str());
        // The error may come from the write or only from the flush, depending on when the bytes
        // reach the system, so both stand inside the try.
        full->flush();
    } catch (const io::NotConnectedException&) {
        check(false, "a full file is not a closed stream");
    } catch (const io::IOException& error) {
        caught += error.Message.getLength() > 0;
    }
    // The same failure again with a new stream, this time caught by the root type, which must
    // still carry the message.
    try {
        uno::Reference<io::XOutputStream> full = openOutputInterface(directory + "/limited");
        writeText(full, big.c_str());
        full->flush();
    } catch (const uno::Exception& error) {
        caught += error.Message.getLength() > 0;
    }
    // Has to happen before the later steps, since the limit holds for the whole process and they
    // write files longer than 16 bytes, such as cut.xpm.
    setrlimit(RLIMIT_FSIZE, &limit);
    check(caught == 2, "IOException caught by its type and its base, with a message");
}

// A stream whose file cannot be created says why: openError() gives the system's error
// number, and the exception of a write names the file and the reason, which toUtf8()
// turns into text printf can print.
void explainFailedOpen(const std::string& directory) {
    // Opening a file for writing does not create missing folders, so the system answers ENOENT for
    // both streams.
    const std::string path = directory + "/no such folder/f";
    // The constructor does not throw when the open fails; the error number is kept, and the
    // exception comes only with the first write.
    uno::Reference<hierarchy::FileOutStream> out(new hierarchy::FileOutStream(path));
    check(out->openError() == ENOENT, "openError() tells why the file was not created");
    uno::Reference<hierarchy::FileInStream> in(new hierarchy::FileInStream(path));
    check(in->openError() == ENOENT, "openError() tells why the file was not opened");
    // Stays empty if the write does not throw, and the comparison below then fails, so a missing
    // exception is noticed too.
    std::string message;
    try {
        writeText(uno::Reference<io::XOutputStream>(out.get()), "x");
    } catch (const io::NotConnectedException& error) {
        message = error.Message.toUtf8();
        std::printf("expected failure: %s\n", message.c_str());
    }
    // Compares the whole text: path, fixed words and the system's reason. A change of wording in
    // the library shows up here.
    check(message == path + ": cannot open for writing: " + std::strerror(ENOENT),
          "the message names the file and the reason");
    const std::string umlauts = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";
    const rtl::OUString wide = rtl::OUString::fromUtf8(umlauts);
    // The 11 UTF-8 bytes become 7 UTF-16 units: five for "gr", the two umlaut-row letters and the
    // space, and two for the last character, which needs a surrogate pair.
    check(wide.getLength() == 7 && wide.toUtf8() == umlauts, "UTF-8 to UTF-16 and back");
}

void decodeIcon(const char* path) {
    uno::Reference<hierarchy::VOVArurevIdorav> icon = openIcon(path);
    uno::Reference<awt::XBitmap> bitmap;
    bitmap = icon.get();
    uno::Reference<uno::XInterface> object = asInterface(icon.get());
    uno::Reference<awt::XBitmap> queried(object, uno::QUERY_INTERFACE);
    uno::Reference<io::XInputStream> notOffered(object, uno::QUERY_INTERFACE);
    const awt::Size size = sizeOf(queried);
    // Both calls ask the same object, once through the queried interface and once by converting
    // the class reference.
    check(sizeOf(icon).Width == size.Width, "the class reference as argument");
    check(size.Width > 0 && size.Height > 0, "the icon is decoded");
    check(icon->getDIB().getLength() > 54, "the icon has its image block");
    check(bitmap->getMaskDIB().getLength() >= 0, "the mask block can be read");
    check(!notOffered.is(), "a bitmap is no stream");
    // A file that cannot be found still gives an object, not an empty reference or an exception;
    // its size of 0 is the sign of failure.
    check(sizeOf(openIconInterface("/nonexistent.xpm")).Width == 0, "a missing icon is 0 x 0");
    std::printf("icon %d x %d\n", static_cast<int>(size.Width), static_cast<int>(size.Height));

    check(icon->getDecodeReport().complete(), "the icon is complete");
    const hierarchy::IconPixels pixels =
        hierarchy::readIconPixels(icon->getDIB(), icon->getMaskDIB());
    // Four bytes for each pixel: a 16 x 16 icon needs 1024. The cast comes before the
    // multiplication so that the product is formed in size_t and not in a 32-bit integer.
    check(pixels.width == size.Width && pixels.height == size.Height &&
              pixels.rgba.size() == 4 * static_cast<size_t>(size.Width) * size.Height,
          "the icon's pixels");
    // Alpha is the last of each four bytes, at 3, 7, 11 and so on. The icon passed on the command
    // line must therefore have no transparent pixels.
    bool opaque = true;
    for (size_t alpha = 3; alpha < pixels.rgba.size(); alpha += 4)
        opaque = opaque && pixels.rgba[alpha] == 255;
    check(opaque, "a bitmap's pixels are opaque");
    check(hierarchy::readIconPixels(uno::Sequence<int8_t>(), uno::Sequence<int8_t>()).width == 0,
          "no pixels of an empty block");
}

// A pixmap cut after its colours: its size, blocks that hold nothing, and a report.
void decodeDamagedIcon(const std::string& directory) {
    // The header promises 32 columns, 32 rows, 2 colours and 1 character for each pixel. Both
    // colours follow but no row does, hence 32 expected and 0 found.
    const std::string path = directory + "/cut.xpm";
    uno::Reference<io::XOutputStream> out = openOutputInterface(path);
    writeText(out, "/* XPM */\nstatic char *cut[] = {\n\"32 32 2 1\",\n\"  c None\",\n"
                   "\". c black\",\n");
    // Closed before the icon is opened, so the decoder finds the whole text in the file.
    out->closeOutput();
    // The report is copied into a local because the icon's only reference is a temporary that ends
    // with this statement.
    const hierarchy::DecodeReport report = openIcon(path.c_str())->getDecodeReport();
    check(report.problem == hierarchy::DecodeProblem::RowsMissing && report.expected == 32 &&
              report.found == 0,
          "a damaged icon's report");
    std::printf("damaged icon: %s\n", hierarchy::describeDecodeReport(report).c_str());
}

void useHelpers(const std::string& directory, const std::string& sample) {
    // The "." is dropped and "b/.." cancels out, which leaves "a/c".
    check(file_helper::normalizeFileName(rtl::OString("a/./b/../c")) == rtl::OString("a/c"),
          "normalizeFileName");
    check(file_helper::basename(rtl::OString("/x/y.txt")) == rtl::OString("y.txt"), "basename");
    check(file_helper::normalizeFileName(rtl::OUString(u"a//b")) == rtl::OUString(u"a/b"),
          "normalizeFileName in 16 bits");
    check(string_helper::normalizeWhitespace(rtl::OString("  a \t b "), false).getLength() > 0,
          "normalizeWhitespace");

    // The steps build on one another: a file is copied into tree/sub, tree is copied to
    // copy/of/tree, the copy is listed and then deleted.
    const std::string tree = directory + "/tree";
    const std::string copy = directory + "/copy/of/tree";
    // The destination is the first argument and the source the second. Swapping them would make
    // the missing tree the source.
    check(file_helper::copyPath(rtl::OString((tree + "/sub/file").c_str()),
                                rtl::OString(sample.c_str()), true) == 0,
          "copyPath of a file into new folders");
    const long status =
        file_helper::copyPath(rtl::OString(copy.c_str()), rtl::OString(tree.c_str()), true);
    check(status == 0, "copyPath of a tree");
    std::list<rtl::OString> names;
    // Exactly one name is expected, the copied "file", so the entries "." and ".." must not be
    // listed.
    check(file_helper::readDirectory(rtl::OString((copy + "/sub").c_str()), names) == 0 &&
              names.size() == 1,
          "readDirectory of the copy");
    // Deletes from the top folder "copy", so "of/tree" below it must go as well. The && makes the
    // existence test run after the deletion.
    check(file_helper::deletePath(rtl::OString((directory + "/copy").c_str())) == 0 &&
              !file_helper::pathExists(rtl::OString(copy.c_str())),
          "deletePath of the copy");
    check(file_helper::copyPath(rtl::OString(copy.c_str()),
                                rtl::OString((directory + "/missing").c_str()), true) != 0,
          "copyPath reports a missing source by its status");
}

void useStandardLibrary(const std::string& directory) {
    const std::string path = directory + "/standard.bin";
    uno::Reference<io::XOutputStream> out(new hierarchy::FileOutStream(path));
    uno::Sequence<int8_t> data = bytes("dcba");
    // Taken before the sort, this copy shows whether writing through data's iterators can reach
    // another sequence.
    const uno::Sequence<int8_t> unsorted = data;
    std::sort(data.begin(), data.end());
    check(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()) == "abcd",
          "std::sort on a byte sequence");
    check(unsorted[0] == 'd', "sorting a copy leaves the other copy alone");
    out->writeBytes(data);
    out->closeOutput();

    uno::Reference<io::XInputStream> in(new hierarchy::FileInStream(path));
    uno::Sequence<int8_t> read;
    in->readBytes(read, 16);
    int sum = 0;
    // as_const picks the read-only iterators, so the loop asks for no write access to the bytes.
    for (int8_t b : std::as_const(read))
        sum += b;
    // 97 + 98 + 99 + 100 = 394. The sum ignores order, so it proves which bytes came back but not
    // their sequence.
    check(sum == 'a' + 'b' + 'c' + 'd', "range-for over the bytes read");
    check(file_helper::copyPath(path + ".copy", path, false) == 0, "copyPath of std::string");
    // The length 2 is needed: built from the literal alone, the std::string would stop at the NUL
    // and the path would be an ordinary one. EINVAL shows that the path is refused and not cut
    // short.
    check(file_helper::copyPath(path + ".nul", path + std::string("\0x", 2), false) == EINVAL,
          "a std::string path holding a NUL is refused");
    check(file_helper::basename(std::u16string(u"/a/b.txt")).view() == u"b.txt",
          "a 16-bit path from std::u16string");
}

void useProcessServices() {
    // Bound as a reference so that the guard locks the shared mutex itself; the inner braces
    // release it before the version record is read.
    osl::Mutex& x11 = x11protector::getX11Mutex();
    { osl::MutexGuard guard(x11); }
    // The caller owns the block and gives it back with ::operator delete, not with free() or
    // delete[].
    char* record = GetVersionInfo();
    check(record != nullptr && std::strlen(record + version_record::kVersionNumberOffset) <= 4 &&
              record[version_record::kSize - 1] == 0,
          "the version record");
    ::operator delete(record);
}

} // namespace

int main(int argc, char** argv) {
    // The program's name and two arguments make 3. Status 2 keeps a wrong call apart from failed
    // checks, which give 1.
    if (argc != 3) {
        std::fputs("usage: consumer SCRATCH_DIR ICON.xbm\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    const std::string sample = directory + "/sample.txt";
    // Order matters: this call writes sample.txt, which useInputStream reads next and useHelpers
    // later uses as the source of its copy.
    useOutputStream(sample);
    useInputStream(sample);
    catchExceptions(directory);
    explainFailedOpen(directory);
    decodeIcon(argv[2]);
    decodeDamagedIcon(directory);
    useHelpers(directory, sample);
    useStandardLibrary(directory);
    useProcessServices();
    std::printf("hierarchy %s: %s\n", HIERARCHY_VERSION_STRING,
                failures == 0 ? "consumer ok" : "consumer FAILED");
    return failures == 0 ? 0 : 1;
}
