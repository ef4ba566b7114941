#include "tools/picture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "plot/picture.h"
#include "tools/picture_request.h"

namespace qx::calc {
namespace {

// The module sits where it is installed relative to this program, in the
// build tree as well.
std::string ModulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / QX_PLOT_MODULE_FROM_BINDIR).lexically_normal().string();
}

std::string CallModule(const plot::Picture& picture, const std::string& path) {
    const std::string module = ModulePath();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::string("immagini non disponibili: ") + dlerror();
    const auto entry = reinterpret_cast<plot::EntryPoint>(dlsym(handle, plot::kEntryPointName));
    if (!entry) return "immagini non disponibili: " + module + " non ha " + plot::kEntryPointName;
    char message[1024];
    const int failed = entry(&picture, path.c_str(), message, sizeof message);
    // Qt's objects live until exit, so the module stays loaded.
    return failed ? message : "";
}

}  // namespace

bool PicturesAvailable() {
    return true;
}

std::string WritePictureOf(const Options& options, const NumericState&, const std::vector<Row>& rows,
                           const std::string& separator) {
    const PictureRequest request = PictureOf(options, rows, separator);
    if (request.nothing) return request.failure;
    return CallModule(request.picture, options.picture);
}

}  // namespace qx::calc
