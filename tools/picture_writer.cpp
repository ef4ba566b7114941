#include "tools/picture_writer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "plot/picture_data.h"
#include "tools/picture_request.h"
#include "tools/run_request.h"

namespace qx::calc {
namespace {

std::string PictureFailure(const std::string& path, const std::string& why) {
    return "impossibile scrivere l'immagine '" + path + "': " + why;
}

// The module sits where it is installed relative to this program (in the
// build tree as well), found from the program's own resolved path and never
// from the current folder, where anyone could have put a file of that name.
std::string ModulePath(std::string& failure) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.is_absolute()) {
        failure = NoPictures("la cartella del programma non si conosce (/proc/self/exe non leggibile)");
        return {};
    }
    return (self.parent_path() / QX_PLOT_MODULE_FROM_BINDIR).lexically_normal().string();
}

// "svg", "png" or "pdf": the options have checked the extension.
std::string FormatOf(const std::string& path) {
    std::string format = path.substr(path.size() - 3);
    for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return format;
}

}  // namespace

std::string PictureWriter::Prepare(const std::string& path) {
    std::string failure;
    const std::string module = ModulePath(failure);
    if (!failure.empty()) return failure;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return NoPictures(dlerror());
    // Qt's objects live until exit, so the module stays loaded.
    entry_ = dlsym(handle, plot::kEntryPointName);
    if (!entry_) return NoPictures(module + " non ha " + plot::kEntryPointName);
    if (failure = file_.Check(path); !failure.empty()) return PictureFailure(path, failure);
    return {};
}

std::string PictureWriter::Paint(const void* picture, const std::string& path, std::string& bytes) const {
    char message[1024];
    const auto entry = reinterpret_cast<plot::EntryPoint>(entry_);
    if (entry(static_cast<const plot::Picture*>(picture), FormatOf(path).c_str(), &bytes, message, sizeof message))
        return message;
    return {};
}

std::string PictureWriter::Write(const Options& options, const NumericState&, const std::vector<Row>& rows,
                                 const std::string& separator) {
    const PictureRequest request = PictureOf(options, rows, separator);
    if (request.nothing) return request.failure;
    std::string bytes;
    if (std::string failure = Paint(&request.picture, options.picture, bytes); !failure.empty())
        return PictureFailure(options.picture, failure);
    if (StopRequested()) throw Interrupted{};
    if (std::string failure = file_.Replace(bytes); !failure.empty()) return PictureFailure(options.picture, failure);
    return {};
}

}  // namespace qx::calc
