/*
 * Turns the library's fixed-offset version record into an aligned text report. The record is
 * fetched, its fields are copied into strings, and those are laid out one per line. The release
 * numbers in the heading come from a macro compiled into the tool, not from the record.
 */
#include "version_report.hpp"

#include "hierarchy/process/version_record.hpp"
#include "hierarchy/version.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace hierarchy_icon {
namespace {

std::string fieldText(const char* record, size_t offset, size_t width) {
    const char* begin = record + offset;
    const void* nul = std::memchr(begin, 0, width);
    // With "12:03:32" in a 20-byte field the NUL is at 8, so 8 bytes are copied.
    return std::string(begin, nul ? static_cast<const char*>(nul) - begin : width);
}

} // namespace

VersionFields readVersionRecord(const char* record) {
    VersionFields fields;
    fields.buildTime = fieldText(record, 0, 20);
    fields.buildDate = fieldText(record, 20, 20);
    fields.versionNumber = fieldText(record, 40, 5);
    fields.versionLetter = record[45];
    fields.buildNumber = fieldText(record, 46, 5);
    return fields;
}

namespace {

// "  build time:     12:03:32     when the library was compiled", the values in one column.
std::string fieldLine(const char* label, const std::string& value, const char* meaning) {
    std::string line = std::string("  ") + label + ":";
    // "  build time:" is 13 characters and gets 5 spaces; a label over 15 characters would be cut
    // here.
    line.resize(18, ' ');
    line += value;
    // An 8-character value ends at 26 and is padded to 32; a 20-character one ends at 38 and grows
    // to 40, so two spaces always remain.
    line.resize(std::max(line.size() + 2, size_t(32)), ' ');
    return line + meaning + "\n";
}

} // namespace

std::string describeVersion(const VersionFields& fields) {
    std::string text = "hierarchy-icon " HIERARCHY_VERSION_STRING
                       ", built with libhierarchy release " HIERARCHY_VERSION_STRING "\n";
    text += "version record of the libhierarchy in use (GetVersionInfo), set when it was built:\n";
    text += fieldLine("build time", fields.buildTime, "when the library was compiled (hh:mm:ss)");
    text += fieldLine("build date", fields.buildDate, "the day it was compiled (Mmm dd yyyy)");
    text += fieldLine("version number", fields.versionNumber,
                      "the builder's identifier of the library, not its release number");
    // A NUL letter is shown as "(none)".
    text += fieldLine("version letter",
                      fields.versionLetter ? std::string(1, fields.versionLetter) : "(none)",
                      "a letter the builder adds to that identifier");
    text += fieldLine("build number", fields.buildNumber, "the builder's number for this build");
    return text;
}

std::string versionOfTheLibraryInUse() {
    // The block is owned here and freed with plain operator delete, after its fields have been
    // copied out.
    std::unique_ptr<char, void (*)(char*)> record(GetVersionInfo(),
                                                  [](char* block) { ::operator delete(block); });
    return describeVersion(readVersionRecord(record.get()));
}

} // namespace hierarchy_icon
