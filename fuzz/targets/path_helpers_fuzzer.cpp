// Checks the path helpers of file_helper, in both widths, against direct implementations
// of their rules written here on plain standard strings (so that the runtime's token
// functions are checked too).
//
// Input: byte 0 chooses the width (bit 0) and the separator of eraseToken (bits 1-2);
// bytes 1 and 2 are the first index and the count of eraseToken (signed); the rest is the
// path. In the 16-bit form the bytes 0xF0-0xFF become code units whose low byte is '/' or
// '.', so that a helper that looks only at the low byte of a character is caught.
#include "hierarchy/helpers/file_helper.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <class C> using Text = std::basic_string<C>;

template <class C> Text<C> lit(const char* s) {
    Text<C> t;
    for (; *s; ++s)
        t.push_back(C(static_cast<unsigned char>(*s)));
    return t;
}

template <class C> std::vector<Text<C>> tokensOf(const Text<C>& s, C sep) {
    std::vector<Text<C>> tokens;
    if (s.empty())
        return tokens;
    size_t begin = 0;
    for (;;) {
        size_t at = s.find(sep, begin);
        if (at == Text<C>::npos) {
            tokens.push_back(s.substr(begin));
            return tokens;
        }
        tokens.push_back(s.substr(begin, at - begin));
        begin = at + 1;
    }
}

// Tokens [first, first + count) removed by the join loop of the rule: walking i over the
// tokens, the range is skipped at once, every token taken is followed by a separator
// unless it is the last token. A negative first removes the tokens from 0 to
// first + count - 1.
template <class C> Text<C> referenceEraseToken(const Text<C>& s, C sep, int first, int count) {
    long long from = first;
    long long n = count;
    if (from < 0) {
        long long last = from + n;
        n = last > 0 ? last : 0;
        from = 0;
    }
    std::vector<Text<C>> tokens = tokensOf(s, sep);
    const long long total = static_cast<long long>(tokens.size());
    Text<C> result;
    for (long long i = 0; i < total; ++i) {
        if (n > 0 && from <= i && i <= from + n)
            i += n;
        if (i < total)
            result += tokens[static_cast<size_t>(i)];
        if (i < total - 1)
            result.push_back(sep);
    }
    return result;
}

template <class C> Text<C> referenceNormalize(Text<C> path) {
    const C slash = C('/');
    for (size_t at; (at = path.find(lit<C>("//"))) != Text<C>::npos;)
        path.erase(at == 0 ? 0 : at, 1);
    const Text<C> dot = lit<C>(".");
    const Text<C> dotdot = lit<C>("..");
    size_t i = 0;
    for (;;) {
        std::vector<Text<C>> tokens = tokensOf(path, slash);
        if (i >= tokens.size())
            return path;
        if (tokens[i] == dot) {
            path = referenceEraseToken(path, slash, static_cast<int>(i), 1);
        } else if (tokens[i] == dotdot) {
            if (i == 0 || tokens[i - 1] == dotdot) {
                ++i; // nothing ordinary before it in a relative path: it stays
            } else if (i == 1 && tokens[0].empty()) {
                path = referenceEraseToken(path, slash, 1, 1); // dropped after the root
            } else {
                path = referenceEraseToken(path, slash, static_cast<int>(i) - 1, 2);
                --i;
            }
        } else {
            ++i;
        }
    }
}

template <class C> void referenceSplit(const Text<C>& path, Text<C>& directory, Text<C>& file) {
    std::vector<Text<C>> tokens = tokensOf(path, C('/'));
    const long long n = static_cast<long long>(tokens.size());
    directory.clear();
    file.clear();
    for (long long i = n - 1; i >= 0; --i) {
        const Text<C>& token = tokens[static_cast<size_t>(i)];
        if (token.empty())
            continue;
        file = token;
        long long prefix =
            static_cast<long long>(path.size()) - static_cast<long long>(token.size()) - (n - i);
        if (prefix > 0)
            directory = path.substr(0, static_cast<size_t>(prefix));
        return;
    }
}

template <class C> Text<C> referenceExtension(const Text<C>& path) {
    Text<C> directory, file;
    referenceSplit(path, directory, file);
    std::vector<Text<C>> parts = tokensOf(file, C('.'));
    if (parts.size() <= 1 || (parts.size() == 2 && file[0] == C('.')))
        return Text<C>();
    return parts.back();
}

template <class C> Text<C> plain(const rtl::StringT<C>& s) {
    return Text<C>(s.getStr(), s.getStr() + s.getLength());
}
template <class C> rtl::StringT<C> runtimeString(const Text<C>& s) {
    return rtl::StringT<C>(s.data(), static_cast<int32_t>(s.size()));
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "path helper mismatch: %s\n", what);
    std::abort();
}

template <class C> void check(const Text<C>& path, C separator, int first, int count) {
    const rtl::StringT<C> p = runtimeString(path);

    rtl::StringT<C> normalized = file_helper::normalizeFileName(p);
    if (plain(normalized) != referenceNormalize(path))
        fail("normalizeFileName");
    if (normalized.getLength() > p.getLength())
        fail("normalizeFileName grew the path");
    if (normalized.getStr()[normalized.getLength()] != C(0))
        fail("normalizeFileName result not terminated");

    Text<C> refDirectory, refFile;
    referenceSplit(path, refDirectory, refFile);
    rtl::StringT<C> directory, file;
    file_helper::splitfilename(p, directory, file);
    if (plain(directory) != refDirectory || plain(file) != refFile)
        fail("splitfilename");
    // The path given as one of the outputs.
    rtl::StringT<C> aliased = p;
    rtl::StringT<C> aliasedFile;
    file_helper::splitfilename(aliased, aliased, aliasedFile);
    if (plain(aliased) != refDirectory || plain(aliasedFile) != refFile)
        fail("splitfilename with the path as its own output");
    if (plain(file_helper::basename(p)) != refFile)
        fail("basename");
    if (plain(file_helper::dirname(p)) != refDirectory)
        fail("dirname");

    Text<C> extension = plain(file_helper::getExtension(p));
    if (extension != referenceExtension(path))
        fail("getExtension");
    if (extension.size() > refFile.size())
        fail("getExtension longer than the file name");

    rtl::StringT<C> erased = file_helper::eraseToken(p, separator, first, count);
    if (plain(erased) != referenceEraseToken(path, separator, first, count))
        fail("eraseToken");
    if (count <= 0 && !(erased == p))
        fail("eraseToken with nothing to remove changed the text");
}

template <class C> C widen(uint8_t byte);
template <> char widen<char>(uint8_t byte) {
    return static_cast<char>(byte);
}
template <> char16_t widen<char16_t>(uint8_t byte) {
    if (byte >= 0xF0)
        return static_cast<char16_t>(((byte - 0xEF) << 8) | ((byte & 1) ? '.' : '/'));
    return static_cast<char16_t>(byte);
}

template <class C> void run(const uint8_t* data, size_t size, uint8_t mode, int first, int count) {
    Text<C> path;
    path.reserve(size);
    for (size_t k = 0; k < size; ++k)
        path.push_back(widen<C>(data[k]));
    static const char separators[] = {'/', '.', 'a', '\0'};
    check<C>(path, C(static_cast<unsigned char>(separators[(mode >> 1) & 3])), first, count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const uint8_t mode = data[0];
    // The bytes are read as signed, so that negative positions and counts come too.
    // NOLINTBEGIN(bugprone-signed-char-misuse)
    const int first = static_cast<int8_t>(data[1]);
    const int count = static_cast<int8_t>(data[2]);
    // NOLINTEND(bugprone-signed-char-misuse)
    if (mode & 1)
        run<char16_t>(data + 3, size - 3, mode, first, count);
    else
        run<char>(data + 3, size - 3, mode, first, count);
    return 0;
}
