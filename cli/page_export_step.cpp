#include "cli/page_export_step.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>

#include "platform/qt/page_export_module.h"
#include "platform/quoted.h"
#include "res/version.h"
#include "view/page_file.h"

namespace {

bool ParseSide(const std::string& text, int& side) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    return ec == std::errc() && end == text.data() + text.size() && side >= 1 &&
           side <= kMaxPageSide;
}

// The drawing module's path: SIVRAK_PAGE_EXPORT_MODULE taken from the program's own folder,
// which /proc/self/exe names with every symbolic link resolved, so that ".." is its parent.
bool PageExportModulePath(std::string& path, std::string& error) {
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof exe) {
        error = std::string("cannot find the program's own folder: ") +
                std::strerror(length < 0 ? errno : ENAMETOOLONG);
        return false;
    }
    std::string folder(exe, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/'));
    std::string relative = SIVRAK_PAGE_EXPORT_MODULE;
    while (relative.starts_with("../")) {
        folder.erase(std::min(folder.size(), folder.rfind('/')));
        relative.erase(0, 3);
    }
    path = folder + "/" + relative;
    return true;
}

// Opens the drawing module and returns what it offers, or nullptr with the reason. Each export
// opens it anew, which costs little: the dynamic linker hands back the module it has loaded.
// It stays loaded until the program ends, since Qt is not made to be unloaded.
const PageExportModule* OpenPageExportModule(std::string& error) {
    const auto refuse = [&error](const std::string& reason) {
        error = "cannot load the drawing module: " + reason;
        return nullptr;
    };
    std::string path;
    if (!PageExportModulePath(path, error)) return refuse(error);
    // Every symbol is bound now, so that a module that lacks one is refused here rather than
    // ending the program in the middle of a drawing.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? ::dlsym(handle, kPageExportEntry) : nullptr;
    if (!entry) return refuse(Escaped(::dlerror()));
    const PageExportModule* module = reinterpret_cast<PageExportEntry>(entry)();
    if (std::strcmp(module->version, SIVRAK_VERSION) != 0) {
        return refuse(Escaped(path) + " is of version " + Escaped(module->version) +
                      ", sivrak-cli of " + SIVRAK_VERSION);
    }
    return module;
}

}  // namespace

bool ParsePageSize(const std::string& text, PageSize& size) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    PageSize parsed;
    if (!ParseSide(text.substr(0, x), parsed.width) ||
        !ParseSide(text.substr(x + 1), parsed.height)) {
        return false;
    }
    size = parsed;
    return true;
}

bool CheckExport(const std::string& path, std::string& error) {
    PageFile kind;
    return path == "-" || (PageFileOf(path, kind, error) &&
                           (kind == PageFile::kCsv || OpenPageExportModule(error)));
}

bool PageExportBytes(CSivrakView& view, PageSize size, const std::string& path, std::string& bytes,
                     std::string& error) {
    PageFile kind = PageFile::kCsv;
    if (path != "-" && !PageFileOf(path, kind, error)) return false;
    const PageRenderer render = [](PageFormat format, int width, int height,
                                   const std::string& title, const std::function<void(CDC*)>& draw,
                                   std::string& out, std::string& reason) {
        const PageExportModule* module = OpenPageExportModule(reason);
        return module && module->renderPage(format, width, height, title, draw, out, reason);
    };
    FixedViewHost host(size);
    view.SetHost(&host);
    const bool written = PageFileBytes(view, kind, render, bytes, error);
    view.SetHost(nullptr);
    return written;
}
