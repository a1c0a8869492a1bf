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
// A walk may carry, for each directory, a directory of the visitor's that mirrors it (a
// copy's destination). The walker keeps that one in the same window and goes back up
// through its ".." too, with the same check.
#pragma once

#include "hierarchy/helpers/detail/disk/directory_stream.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace helpers_detail {

// One directory of the walk.
struct WalkLevel {
    DirectoryStream directory;           // closed while the level is outside the open window
    struct stat status;                  // of the directory as opened: identity, mode, times
    std::string name;                    // the name in its parent; the path given, for the root
    hierarchy_system::Descriptor mirror; // the visitor's directory for this one, if it has one
    struct stat mirrorStatus;            // recorded by the visitor when it opens `mirror`
    std::vector<DirectoryEntry> entries;
    size_t next = 0; // the entry the walk goes on with
};

// A visitor is a class with these four members, called by TreeWalk::run:
//
//   long enter(WalkLevel& level, const WalkLevel* parent);
//     `level` is open and listed; `parent` is the level above it, null for the root. A
//     visitor with mirror directories opens this level's into `level.mirror` and records
//     its status in `level.mirrorStatus`.
//   long visit(WalkLevel& level, const DirectoryEntry& entry, bool& descend);
//     One entry of `level`; `descend` set has the walker enter it as a directory
//     (without following a link).
//   long notEntered(WalkLevel& level, const DirectoryEntry& entry, int error);
//     The entry to be entered could not be opened and listed as a directory, for
//     `error`. Returning 0 goes on with the next entry.
//   long leave(WalkLevel& level, const WalkLevel* parent);
//     All entries of `level` are done. Its own directory is closed by now, its mirror is
//     still open, and `parent` (null for the root) is open again.
//
// Each returns 0 to go on, or the error that ends the walk.
//
// Only the levels from `firstOpen_` to the top of the stack hold descriptors, so the
// depth of a tree is bounded by neither the descriptor limit nor the call stack.
class TreeWalk {
public:
    // `descriptorsPerLevel`: 1, or 2 for a walk with mirror directories; `reserve`: the
    // descriptors the visitor needs at the same time besides them.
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
    long prepareLeave();
    long reopenParent();
    void closeOldLevels(size_t adding);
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
            if (long error = prepareLeave())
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
        if (int error = openChild(entry)) { // `level` is not used past here
            if (long status = visitor.notEntered(m_stack.back(), entry, error))
                return status;
            continue;
        }
        if (long error = visitor.enter(m_stack.back(), parentOfTop()))
            return error;
        closeOldLevels(0);
    }
}

} // namespace helpers_detail
