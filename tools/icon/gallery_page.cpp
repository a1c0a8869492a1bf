/*
 * Builds the gallery as one HTML page with its style and script inside, and puts it in the folder
 * by renaming a finished temporary file. writeGalleryPage gets the text from galleryPageHtml,
 * which adds one list item per entry, and passes it to replaceFile. The ids and class names in the
 * markup are also used by the style and the script, so a change to one of them has to be made in
 * all three places.
 */
#include "gallery_page.hpp"

#include "html_text.hpp"
#include "tool_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hierarchy_icon {
namespace {

// The rule for #filter[hidden] is needed because display: flex on #filter would otherwise override
// the browser's own hiding. Pictures lie on a checkerboard so that transparent pixels show, and
// pixelated rendering keeps enlarged ones sharp.
const char* const kPageStyle = R"(
:root { color-scheme: light; font-family: "DejaVu Sans", sans-serif; font-size: 14px; }
body { margin: 0; background: #f4f4f2; color: #1c1c1c; }
header { position: sticky; top: 0; z-index: 1; padding: 12px 20px; background: #263238;
  color: #fff; display: flex; flex-wrap: wrap; align-items: baseline; gap: 8px 28px; }
h1 { margin: 0; font-size: 20px; font-weight: bold; overflow-wrap: anywhere; }
#filter { display: flex; flex-wrap: wrap; align-items: center; gap: 6px 18px; }
#filter[hidden] { display: none; }
#filter input[type=search] { font: inherit; padding: 3px 6px; min-width: 14em; }
#count { margin: 0; }
main { padding: 16px 20px; }
.grid { list-style: none; margin: 0; padding: 0; display: grid;
  grid-template-columns: repeat(auto-fill, minmax(190px, 1fr)); gap: 14px; }
.icon[hidden] { display: none; }
.icon figure { margin: 0; height: 100%; box-sizing: border-box; padding: 10px;
  background: #fff; border: 3px solid #d6d6d2; border-radius: 6px; overflow: auto; }
.icon.damaged figure { border-color: #c62828; background: #fff3f1; }
.pictures { display: flex; flex-wrap: wrap; align-items: flex-end; gap: 12px;
  min-height: 40px; margin-bottom: 8px; }
.pictures img { image-rendering: pixelated; display: block; outline: 1px solid #bbb;
  background: repeating-conic-gradient(#ddd 0% 25%, #fff 0% 50%) 0 0 / 8px 8px; }
.pictures.none, .missing { color: #8a1c1c; font-style: italic; }
.name { display: block; font-weight: bold; overflow-wrap: anywhere; margin-bottom: 4px; }
dl { display: grid; grid-template-columns: auto 1fr; gap: 1px 8px; margin: 0; }
dt { color: #555; }
dd { margin: 0; overflow-wrap: anywhere; }
.damaged .problem { color: #b71c1c; font-weight: bold; }
#nothing { font-style: italic; }
)";

// Shows the controls, applies the filter from the URL and keeps the URL's fragment in step
// with the controls. Everything it changes is in the document, so the filtered state is
// what a dump of the document shows.
const char* const kPageScript = R"(
(function () {
  'use strict';
  var form = document.getElementById('filter');
  var nameField = document.getElementById('name-filter');
  var damagedBox = document.getElementById('damaged-only');
  var shown = document.getElementById('shown');
  var nothing = document.getElementById('nothing');
  var icons = Array.prototype.slice.call(document.querySelectorAll('#icons > li'));

  function paramsOf(part) {
    return new URLSearchParams(part.replace(/^[?#]/, ''));
  }
  function isOn(value) {
    return value !== '0' && value !== 'false' && value !== 'no';
  }
  // The query first, then the fragment, so that the fragment wins.
  function readUrl() {
    var q = '', damaged = false;
    [location.search, location.hash].forEach(function (part) {
      var params = paramsOf(part);
      if (params.has('q')) q = params.get('q');
      if (params.has('damaged')) damaged = isOn(params.get('damaged'));
    });
    nameField.value = q;
    damagedBox.checked = damaged;
  }
  function writeUrl() {
    var query = paramsOf(location.search), parts = [];
    if (nameField.value || query.has('q'))
      parts.push('q=' + encodeURIComponent(nameField.value));
    if (damagedBox.checked)
      parts.push('damaged');
    else if (query.has('damaged'))
      parts.push('damaged=0');
    var url = location.pathname + location.search + (parts.length ? '#' + parts.join('&') : '');
    try { history.replaceState(null, '', url); } catch (e) { /* a browser may refuse it */ }
  }
  function apply() {
    var needle = nameField.value.toLowerCase(), damagedOnly = damagedBox.checked, count = 0;
    icons.forEach(function (icon) {
      var name = icon.querySelector('.name').textContent.toLowerCase();
      var visible = name.indexOf(needle) !== -1 &&
        (!damagedOnly || icon.classList.contains('damaged'));
      icon.hidden = !visible;
      if (visible) count++;
    });
    shown.textContent = String(count);
    nothing.hidden = count !== 0;
  }
  function markMissing(picture) {
    var box = picture.parentNode;
    if (box.querySelector('.missing')) return;
    var note = document.createElement('span');
    note.className = 'missing';
    note.textContent = 'picture missing';
    box.appendChild(note);
  }
  Array.prototype.forEach.call(document.querySelectorAll('.pictures img'), function (picture) {
    picture.addEventListener('error', function () { markMissing(picture); });
    if (picture.complete && picture.naturalWidth === 0) markMissing(picture);
  });
  form.hidden = false;
  form.addEventListener('submit', function (event) { event.preventDefault(); });
  nameField.addEventListener('input', function () { apply(); writeUrl(); });
  damagedBox.addEventListener('change', function () { apply(); writeUrl(); });
  window.addEventListener('hashchange', function () { readUrl(); apply(); });
  readUrl();
  apply();
})();
)";

std::string number(long long value) {
    return std::to_string(value);
}

// `name` must already be escaped for HTML, since it goes straight into the alt attribute;
// entryHtml passes its escaped copy.
std::string picturesOf(const GalleryEntry& entry, const std::string& name) {
    if (entry.pngFile.empty() || entry.width <= 0 || entry.height <= 0)
        return "<div class=\"pictures none\">no picture</div>\n";
    // The order matters: a browser undoes the HTML escaping of an attribute first and reads the
    // result as a URL, so the URL form is made first and escaped second.
    const std::string source = htmlText(urlPathOf(entry.pngFile));
    const int zoom = galleryZoomOf(entry.width, entry.height);
    std::string html = "<div class=\"pictures\">";
    html += "<img class=\"actual\" src=\"" + source + "\" width=\"" + number(entry.width) +
            "\" height=\"" + number(entry.height) + "\" alt=\"" + name + "\">";
    // The enlarged picture is the same file scaled by the browser. Its alt text is empty so that a
    // screen reader does not read the name twice. At zoom 1 it would equal the first picture and
    // is left out.
    if (zoom > 1)
        html += "<img class=\"enlarged\" src=\"" + source + "\" width=\"" +
                number(static_cast<long long>(entry.width) * zoom) + "\" height=\"" +
                number(static_cast<long long>(entry.height) * zoom) + "\" alt=\"\" title=\"" +
                number(zoom) + " times enlarged\">";
    return html + "</div>\n";
}

std::string entryHtml(const GalleryEntry& entry) {
    const std::string name = htmlText(entry.name);
    const std::string state = entry.complete ? "complete" : entry.problem;
    // The damaged class gives the item its red frame and is what the script's "Damaged only"
    // filter looks for.
    std::string html = entry.complete ? "<li class=\"icon\">" : "<li class=\"icon damaged\">";
    html += "<figure>\n" + picturesOf(entry, name);
    // The script matches the name filter against the text of this span, compared in lower case, so
    // the span must be present in every item.
    html += "<figcaption><span class=\"name\">" + name + "</span>\n<dl>";
    html += "<dt>Form</dt><dd class=\"form\">" + htmlText(entry.form) + "</dd>";
    html += "<dt>Size</dt><dd class=\"size\">" + number(entry.width) + "\u00D7" +
            number(entry.height) + "</dd>";
    html += "<dt>Transparent</dt><dd class=\"transparent\">" +
            std::string(entry.transparent ? "yes" : "no") + "</dd>";
    // An incomplete entry without a reason reads "damaged", so the state is not left blank.
    html += "<dt>State</dt><dd class=\"problem\">" + htmlText(state.empty() ? "damaged" : state) +
            "</dd></dl></figcaption>\n</figure></li>\n";
    return html;
}

// Writes all of `text` to `descriptor`; returns 0 or the error number.
int writeAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        // write may accept fewer bytes than asked for, so each step carries on from where the last
        // one stopped.
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
        if (step < 0) {
            // A signal arrived before anything was written; the same step is tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += size_t(step);
    }
    return 0;
}

// A new file beside `path` with a name of its own, opened for writing (the process's umask
// applies to its mode, as for any file the tool writes); -1 with errno set when none can be
// made.
int openTemporaryBeside(const std::string& path, std::string& temporaryPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For index.html and process 1234 the first name is index.html.1234.0.tmp, and the next
        // attempt, if that one exists, is index.html.1234.1.tmp.
        temporaryPath = path + "." + number(::getpid()) + "." + number(attempt) + ".tmp";
        const int descriptor =
            ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail with EEXIST on a name already taken, which is the one failure
        // worth another attempt. Others, such as a missing folder, are returned at once.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    // errno is still EEXIST from the last attempt, and replaceFile reports that.
    return -1;
}

// Writes `text` as the file `path`, by way of a temporary file renamed into place; returns 0
// or the error number.
int replaceFile(const std::string& path, const std::string& text) {
    std::string temporaryPath;
    // The temporary file lies in the same folder as the page because rename cannot move a file to
    // another file system.
    const int descriptor = openTemporaryBeside(path, temporaryPath);
    if (descriptor < 0)
        return errno;
    // `error` keeps the first failure. Later steps are skipped or leave it alone once it is set,
    // so the caller learns the original cause.
    int error = writeAll(descriptor, text);
    // Synced before the rename, so that the name never stands for a page the disk lacks.
    if (!error && ::fsync(descriptor) != 0)
        error = errno;
    // The descriptor is closed even after a failure. EINTR is not counted, because the contents
    // have already been synced by then.
    if (::close(descriptor) != 0 && !error && errno != EINTR)
        error = errno;
    // rename replaces an existing page in one step, so a reader finds either the old page or the
    // complete new one.
    if (!error && ::rename(temporaryPath.c_str(), path.c_str()) != 0)
        error = errno;
    // The reason was saved in `error` beforehand, so a failing unlink cannot change what is
    // returned.
    if (error)
        ::unlink(temporaryPath.c_str());
    return error;
}

// The page's path in `directory`: "index.html" for the current directory (an empty name),
// and without a doubled slash for a directory named with a trailing one.
std::string pagePathIn(const std::string& directory) {
    std::string path = directory;
    // "icons//" becomes "icons". Stopping at one character keeps "/" from turning into the empty
    // name, which stands for the current directory.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return "index.html";
    // The root is handled apart, since appending to it would give "//index.html".
    return path == "/" ? "/index.html" : path + "/index.html";
}

} // namespace

// Finds the whole number by which the longer side can be multiplied without passing
// kGalleryEnlargedSide, limited to kGalleryLargestZoom. A side longer than kGalleryEnlargedSide
// divides to 0, which is raised to 1, and picturesOf then shows no enlarged copy.
int galleryZoomOf(int width, int height) {
    const long long side = std::max(width, height);
    // Keeps the division below from dividing by zero for an icon without a size.
    if (side <= 0)
        return 1;
    return int(
        std::max(1LL, std::min<long long>(kGalleryLargestZoom, kGalleryEnlargedSide / side)));
}

std::string galleryPageHtml(const std::string& title, const std::vector<GalleryEntry>& entries) {
    // Escaped once here, as it appears both in the title element and in the heading.
    const std::string heading = htmlText(title);
    const auto damaged = std::count_if(entries.begin(), entries.end(),
                                       [](const GalleryEntry& entry) { return !entry.complete; });
    const std::string total = number(static_cast<long long>(entries.size()));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // Nothing but the pictures beside the page may load: no network, no other files.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "img-src 'self' file:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n";
    html += "<title>" + heading + "</title>\n<style>" + kPageStyle + "</style>\n</head>\n<body>\n";
    html += "<header>\n<h1>" + heading + "</h1>\n";
    // The form starts hidden and the script reveals it, so a browser that runs no scripts shows no
    // controls that do nothing.
    html += "<form id=\"filter\" role=\"search\" hidden>\n"
            "<label for=\"name-filter\">Name contains</label>\n"
            "<input type=\"search\" id=\"name-filter\" name=\"q\" autocomplete=\"off\">\n"
            "<label><input type=\"checkbox\" id=\"damaged-only\" name=\"damaged\"> "
            "Damaged only</label>\n</form>\n";
    // The shown count starts equal to the total, which is right for the unfiltered page. The
    // script then rewrites the text of #shown at each change of the filter, while the total and
    // the damaged count stay as written here.
    html += "<p id=\"count\" aria-live=\"polite\"><span id=\"shown\">" + total +
            "</span> of <span id=\"total\">" + total + "</span> icons shown, " + number(damaged) +
            " damaged</p>\n</header>\n";
    html += "<main>\n<ul id=\"icons\" class=\"grid\">\n";
    for (const GalleryEntry& entry : entries)
        html += entryHtml(entry);
    // The note starts hidden, and the script shows it when no icon passes the filter.
    html += "</ul>\n<p id=\"nothing\" hidden>No icon matches the filter.</p>\n</main>\n";
    // The script comes last in the body because it looks its elements up at once, and they must
    // exist by then. It reads the query and then the fragment, so ?damaged#damaged=0 leaves the
    // box unticked. That is why unticking the box under such a query writes damaged=0: without it,
    // a reload would tick the box again. Pictures that failed to load before the script ran are
    // found by their natural width of 0.
    html += std::string("<script>") + kPageScript + "</script>\n</body>\n</html>\n";
    return html;
}

void writeGalleryPage(const std::string& directory, const std::string& title,
                      const std::vector<GalleryEntry>& entries) {
    const std::string path = pagePathIn(directory);
    // The whole page is built in memory before any file is opened. If replaceFile fails, a page
    // already at this path is left as it was, and the error names the path and the system's
    // reason.
    if (const int error = replaceFile(path, galleryPageHtml(title, entries)))
        throw ToolError(ToolError::Kind::Output,
                        "cannot write " + path + ": " + std::strerror(error));
}

} // namespace hierarchy_icon
