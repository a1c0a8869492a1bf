#include "version_report.hpp"

#include "hierarchy/version.hpp"

#include <algorithm>
#include <cstring>

namespace hierarchy_icon {
namespace {

std::string fieldText(const char* record, size_t offset, size_t width) {
    const char* begin = record + offset;
    const void* nul = std::memchr(begin, 0, width);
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
    line.resize(18, ' ');
    line += value;
    line.resize(std::max(line.size() + 2, size_t(32)), ' ');
    return line + meaning + "\n";
}

} // namespace

std::string describeVersion(const VersionFields& fields) {
    std::string text = "hierarchy-icon " HIERARCHY_VERSION_STRING "\n";
    text += "version record of the libhierarchy in use (GetVersionInfo):\n";
    text += fieldLine("build time", fields.buildTime, "when the library was compiled (hh:mm:ss)");
    text += fieldLine("build date", fields.buildDate, "the day it was compiled (Mmm dd yyyy)");
    text += fieldLine("version number", fields.versionNumber,
                      "release identifier: the version of the release");
    text += fieldLine("version letter",
                      fields.versionLetter ? std::string(1, fields.versionLetter) : "(none)",
                      "release identifier: the letter of that version");
    text += fieldLine("build number", fields.buildNumber,
                      "release identifier: the build of that release");
    return text;
}

} // namespace hierarchy_icon
