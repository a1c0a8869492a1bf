/*
 * Moves and measures a stdio file with fseek and ftell, cutting the offsets to 32 bits, and closes
 * it at most once.
 */
#include "hierarchy/streams/detail/file_stream_state.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

// The low 32 bits of `value` as a signed offset.
int32_t low32(int64_t value) noexcept {
    // An offset of 2147483648 comes out as -2147483648, and the -1 of a failed ftell stays -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

FileStreamState::FileStreamState(const rtl::OString& path, const char* mode)
    : m_file(std::fopen(path.getStr(), mode)) {}

FileStreamState::~FileStreamState() {
    close();
    m_predecessor.clear();
    m_successor.clear();
}

void FileStreamState::moveTo(int64_t offset) noexcept {
    std::fseek(m_file, static_cast<long>(offset), SEEK_SET);
    m_position = low32(std::ftell(m_file));
}

int32_t FileStreamState::measureLength(int64_t resumeAt) noexcept {
    std::fseek(m_file, 0, SEEK_END);
    const long end = std::ftell(m_file);
    std::fseek(m_file, static_cast<long>(resumeAt), SEEK_SET);
    return low32(end);
}

int FileStreamState::close() noexcept {
    if (!m_file)
        return 0;
    // The member is cleared first, so a second close() returns 0 and never hands fclose the same
    // FILE again.
    FILE* file = m_file;
    m_file = nullptr;
    return std::fclose(file);
}

} // namespace com::dax::mirl::hierarchy::detail
