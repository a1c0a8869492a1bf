// A depth-first walk of a directory tree through directory descriptors, with an explicit
// stack, for the operations on whole trees (a removal, a copy). The walker opens and
// lists each directory, holds a bounded window of them open and goes back up through
// "..", checking that it comes back to the directory it left; a visitor decides what
// happens to each entry and to each directory on the way down and up.
//
// A symbolic link inside the tree is never followed. Each directory's entries are read in
// full before the visitor sees any of them, so what the visitor changes in a directory
// cannot change its listing; a listing that fails ends the walk with its error.
//
// A visitor that holds descriptors of its own for each level (a copy's destination
// directories) keeps them in the same window: the walker tells it when a level leaves
// the window and when it comes back, reopened through "..".
#pragma once

#include "hierarchy/helpers/detail/disk/directory_stream.hpp"

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

// One directory of the walk.
struct WalkLevel {
    DirectoryStream directory; // closed while the level is outside the open window
    struct stat status;        // of the directory as opened: identity, mode, times
    std::string name;          // the name in its parent; the path given, for the root
    size_t depth = 0;          // 0 for the root, one more for each level down
    std::vector<DirectoryEntry> entries;
    size_t next = 0; // the entry the walk goes on with
};

// A visitor is a class with these members, called by TreeWalk::run:
//
//   long enter(WalkLevel& level, const WalkLevel* parent);
//     `level` is open and listed; `parent` is the level above it, null for the root.
//   long visit(WalkLevel& level, const DirectoryEntry& entry, bool& descend);
//     One entry of `level`; `descend` set has the walker enter it as a directory
//     (without following a link).
//   long notEntered(WalkLevel& level, const DirectoryEntry& entry, int error);
//     The entry to be entered could not be opened and listed as a directory, for
//     `error`. Returning 0 goes on with the next entry.
//   long leave(WalkLevel& level, const WalkLevel* parent);
//     All entries of `level` are done. Its own directory is closed by now, what the
//     visitor holds for it is still open, and `parent` (null for the root) is open again.
//   void closing(WalkLevel& level);
//     `level` leaves the window of open levels (its directory is closed): the visitor
//     closes what it holds for it.
//   long reopened(WalkLevel& level, const WalkLevel& child);
//     `level` is back in the window, reopened through the ".." of `child`, the level
//     below it, and found to be the very directory it was. A visitor that holds a
//     directory for each level reopens its own the same way, through the ".." of the one
//     it holds for `child`, and checks it too (ENOENT when it is another).
//
// Those returning long return 0 to go on, or the error that ends the walk.
//
// Only the levels from `m_firstOpen` to the top of the stack hold descriptors, so the
// depth of a tree is bounded by neither the descriptor limit nor the call stack.
class TreeWalk {
public:
    // `descriptorsPerLevel`: 1, or 2 for a visitor that holds a directory for each level;
    // `reserve`: the descriptors the visitor needs at the same time besides them.
    TreeWalk(size_t descriptorsPerLevel, size_t reserve);

    // Walks the directory `path` (a link there is not followed). Returns 0 when every
    // level was entered and left, or the error that ended the walk: the visitor's, that
    // of opening or listing a directory, or ENOENT when the way back up no longer leads to
    // the directories the walk came down through (the tree was moved meanwhile).
    template <class Visitor> long run(Visitor& visitor, const char* path);

private:
    int openRoot(const char* path);
    // Opens and lists the directory `entry` of the top level as a new top level.
    int openChild(const DirectoryEntry& entry);
    // Makes the level below the top open again if it is closed, then closes the top's
    // own directory, so that the visitor may leave it.
    template <class Visitor> long prepareLeave(Visitor& visitor);
    long reopenParent();
    // Closes the lowest open levels until `adding` more would fit; the top stays open.
    template <class Visitor> void closeOldLevels(Visitor& visitor, size_t adding);
    const WalkLevel* parentOfTop() const {
        return m_stack.size() > 1 ? &m_stack[m_stack.size() - 2] : nullptr;
    }

    const size_t m_maxOpen; // levels with open descriptors
    size_t m_firstOpen = 0;
    std::vector<WalkLevel> m_stack;
};

template <class Visitor> long TreeWalk::run(Visitor& visitor, const char* path) {
    if (int error = openRoot(path))
        return error;
    if (long error = visitor.enter(m_stack.back(), nullptr))
        return error;
    for (;;) {
        WalkLevel& level = m_stack.back();
        if (level.next == level.entries.size()) {
            if (long error = prepareLeave(visitor))
                return error;
            const long status = visitor.leave(level, parentOfTop());
            m_stack.pop_back();
            if (status != 0 || m_stack.empty())
                return status;
            continue;
        }
        // The entries of a level stay where they are when the stack grows.
        const DirectoryEntry& entry = level.entries[level.next++];
        bool descend = false;
        if (long error = visitor.visit(level, entry, descend))
            return error;
        if (!descend)
            continue;
        closeOldLevels(visitor, 1);
        if (int error = openChild(entry)) { // `level` is not used past here
            if (long status = visitor.notEntered(m_stack.back(), entry, error))
                return status;
            continue;
        }
        if (long error = visitor.enter(m_stack.back(), parentOfTop()))
            return error;
        closeOldLevels(visitor, 0);
    }
}

template <class Visitor> long TreeWalk::prepareLeave(Visitor& visitor) {
    const size_t top = m_stack.size() - 1;
    if (top > 0 && m_firstOpen == top) {
        if (long error = reopenParent())
            return error;
        if (long error = visitor.reopened(m_stack[top - 1], m_stack[top]))
            return error;
    }
    m_stack.back().directory.close();
    return 0;
}

template <class Visitor> void TreeWalk::closeOldLevels(Visitor& visitor, size_t adding) {
    while (m_stack.size() - m_firstOpen + adding > m_maxOpen && m_firstOpen + 1 < m_stack.size()) {
        WalkLevel& old = m_stack[m_firstOpen++];
        old.directory.close();
        visitor.closing(old);
    }
}

} // namespace com::dax::mirl::hierarchy::detail
