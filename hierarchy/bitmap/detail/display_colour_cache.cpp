#include "hierarchy/bitmap/detail/display_colour_cache.hpp"

#include "hierarchy/process/x11_mutex.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <X11/Xlib.h>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// A display holds at most this many texts; past it the display's entries start afresh,
// so a file of endless distinct names cannot grow the cache without bound.
constexpr size_t kTextsPerDisplay = 4096;

struct DisplayEntries {
    // The close notice on the display's extension list; null while the first lookup is
    // still putting it there.
    XExtData* notice = nullptr;
    std::unordered_map<std::string, std::optional<Rgb16>> byText;
};

XExtData** extensionListOf(Display* display) {
    XEDataObject object;
    object.display = display;
    return XEHeadOfExtensionList(object);
}

// Unlinks `notice` from the display's extension list and frees it, so that closing the
// display no longer calls into this library. Make the call with the X11 mutex held.
void takeOffExtensionList(Display* display, XExtData* notice) {
    for (XExtData** link = extensionListOf(display); *link; link = &(*link)->next) {
        if (*link == notice) {
            *link = notice->next;
            std::free(notice);
            return;
        }
    }
}

struct Cache {
    // The X11 mutex is made first, so that it is destroyed after the cache, whose
    // destructor needs it.
    Cache() { x11protector::getX11Mutex(); }

    ~Cache() {
        osl::MutexGuard x11(x11protector::getX11Mutex());
        std::lock_guard<std::mutex> guard(lock);
        for (auto& [display, entries] : displays) {
            if (entries.notice)
                takeOffExtensionList(static_cast<Display*>(display), entries.notice);
        }
    }

    std::mutex lock;
    std::unordered_map<void*, DisplayEntries> displays;
};

Cache& cache() {
    static Cache c;
    return c;
}

// The free routine of the close notice, run by XCloseDisplay; Xlib frees the record itself
// afterwards.
int forgetDisplay(XExtData* notice) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.displays.erase(notice->private_data);
    return 0;
}

// Puts the close notice on the display's extension list under a number of its own, so that
// no extension that looks up its data by number finds it. Null when Xlib has no memory for
// it. Make the call with the X11 mutex held.
XExtData* addCloseNotice(Display* display) {
    XExtCodes* codes = XAddExtension(display);
    if (codes == nullptr)
        return nullptr;
    // Xlib frees the record with XFree, that is with free.
    auto* notice = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (notice == nullptr)
        return nullptr;
    notice->number = codes->extension;
    notice->free_private = forgetDisplay;
    notice->private_data = reinterpret_cast<XPointer>(display);
    XAddToExtensionList(extensionListOf(display), notice);
    return notice;
}

// The X11 bracket: one XParseColor call on the default colormap of the default screen,
// with a cleared colour record, after the close notice when `notice` asks for it.
std::optional<Rgb16> askServer(Display* display, const std::string& text, XExtData** notice) {
    XColor colour{};
    colour.flags = DoRed | DoGreen | DoBlue;
    Status status;
    {
        osl::MutexGuard guard(x11protector::getX11Mutex());
        if (notice)
            *notice = addCloseNotice(display);
        const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
        status = XParseColor(display, colormap, text.c_str(), &colour);
    }
    if (!status)
        return std::nullopt;
    return Rgb16{colour.red, colour.green, colour.blue};
}

} // namespace

std::optional<Rgb16> parseDisplayColour(void* display, const std::string& text) {
    Cache& c = cache();
    bool putNotice = false;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        const auto [d, added] = c.displays.try_emplace(display);
        if (d->second.notice) {
            const auto e = d->second.byText.find(text);
            if (e != d->second.byText.end())
                return e->second;
        } else {
            // The first lookup puts the notice there; until it is there, lookups on other
            // threads ask the server and remember nothing.
            putNotice = added;
        }
    }
    XExtData* notice = nullptr;
    const std::optional<Rgb16> colour =
        askServer(static_cast<Display*>(display), text, putNotice ? &notice : nullptr);

    std::lock_guard<std::mutex> guard(c.lock);
    const auto d = c.displays.find(display);
    if (d == c.displays.end())
        return colour; // closed in the meantime: its notice has dropped it
    if (putNotice) {
        if (notice == nullptr) {
            c.displays.erase(d); // nothing is remembered; the next lookup tries again
            return colour;
        }
        d->second.notice = notice;
    }
    if (d->second.notice == nullptr)
        return colour;
    std::unordered_map<std::string, std::optional<Rgb16>>& texts = d->second.byText;
    if (texts.size() >= kTextsPerDisplay)
        texts.clear();
    texts.emplace(text, colour);
    return colour;
}

} // namespace com::dax::mirl::hierarchy::detail
