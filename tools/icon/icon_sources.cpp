/*
 * Expands the arguments into a flat list of names before any icon is opened. Folders are listed,
 * sorted and walked depth first; a failure to list one becomes an entry of the result instead of
 * an exception, so the other sources are still read.
 */
#include "icon_sources.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hierarchy_icon {
namespace {

// False also when the path cannot be examined, so a missing file stays in the list as an ordinary
// source.
bool isFolder(const std::string& path, bool followLink) {
    struct stat status {};
    const int result = followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    return result == 0 && S_ISDIR(status.st_mode);
}

std::string joined(const std::string& folder, const std::string& entry) {
    return !folder.empty() && folder.back() == '/' ? folder + entry : folder + "/" + entry;
}

// The entries of `folder` but "." and "..", sorted; false (errno set) when it cannot be read.
bool readEntries(const std::string& folder, std::vector<std::string>& entries) {
    DIR* stream = ::opendir(folder.c_str());
    if (!stream)
        return false;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(name);
        errno = 0;
    }
    // Saved because closedir may change errno, which the caller turns into the problem text.
    const int failure = errno;
    ::closedir(stream);
    errno = failure;
    if (failure)
        return false;
    std::sort(entries.begin(), entries.end());
    return true;
}

void addFolder(const std::string& folder, bool recursive, std::vector<IconSource>& sources) {
    std::vector<std::string> entries;
    if (!readEntries(folder, entries)) {
        sources.push_back({folder, std::string("cannot read the folder: ") + std::strerror(errno)});
        return;
    }
    for (const std::string& entry : entries) {
        const std::string path = joined(folder, entry);
        // Tested without following links, so a link back to a parent folder cannot make the
        // recursion endless.
        if (isFolder(path, false)) {
            if (recursive)
                addFolder(path, recursive, sources);
        } else if (!isFolder(path, true)) {
            // Links to folders are dropped here, with or without `recursive`; a dangling link is
            // kept.
            sources.push_back({path, {}});
        }
    }
}

} // namespace

std::vector<IconSource> expandIconSources(const std::vector<std::string>& arguments,
                                          bool recursive) {
    std::vector<IconSource> sources;
    for (const std::string& argument : arguments) {
        if (argument != "-" && isFolder(argument, true))
            addFolder(argument, recursive, sources);
        else
            sources.push_back({argument, {}});
    }
    return sources;
}

} // namespace hierarchy_icon
