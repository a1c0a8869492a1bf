// Reads several files as one: their input streams are chained through XConnectable, each
// told its successor and its predecessor, and the reader walks the chain from the first
// link to an output stream at its end, which takes all the bytes. The chain is taken
// apart before it is let go (see the end of main).
//
//   example_chained_streams OUTPUT INPUT...
#include <hierarchy/streams/file_in_stream.hpp>
#include <hierarchy/streams/file_out_stream.hpp>

#include <cstdio>

using namespace com::dax::mirl;

namespace {

// Links `next` after `link`. The streams keep the two references apart: each side is
// told of the other.
void chain(const uno::Reference<io::XConnectable>& link,
           const uno::Reference<io::XConnectable>& next) {
    link->setSuccessor(next);
    next->setPredecessor(link);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT INPUT...\n", argv[0]);
        return 2;
    }
    uno::Reference<io::XConnectable> first;
    uno::Reference<io::XConnectable> last;
    for (int i = 2; i < argc; ++i) {
        uno::Reference<io::XConnectable> input(new hierarchy::FileInStream(argv[i]));
        if (last.is())
            chain(last, input);
        else
            first = input;
        last = input;
    }
    const uno::Reference<io::XConnectable> output(new hierarchy::FileOutStream(argv[1]));
    chain(last, output);

    // Each link is asked for what it is: an input stream to read, or the output.
    const uno::Reference<io::XOutputStream> out(output, uno::QUERY_INTERFACE);
    int64_t total = 0;
    for (auto link = first; link.is(); link = link->getSuccessor()) {
        const uno::Reference<io::XInputStream> in(link, uno::QUERY_INTERFACE);
        if (!in.is())
            break; // the output stream at the end
        uno::Sequence<int8_t> block;
        while (in->readBytes(block, 4096) > 0) {
            out->writeBytes(block);
            total += static_cast<int64_t>(block.size());
        }
        in->closeInput();
    }
    out->closeOutput();

    // Backwards from the output through the predecessors.
    int inputs = 0;
    for (auto link = output->getPredecessor(); link.is(); link = link->getPredecessor())
        ++inputs;
    std::printf("wrote %lld bytes from %d chained files to %s\n", static_cast<long long>(total),
                inputs, argv[1]);

    // Neighbours that know each other hold counted references to each other: a cycle,
    // which would keep every stream of the chain alive. Unlink before letting go.
    for (auto link = first; link.is();) {
        const uno::Reference<io::XConnectable> next = link->getSuccessor();
        link->setSuccessor({});
        if (next.is())
            next->setPredecessor({});
        link = next;
    }
    return 0;
}
