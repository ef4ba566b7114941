#include "tools/picture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "numtext/display.h"
#include "plot/picture.h"
#include "tools/number_text.h"
#include "tools/rule_names.h"
#include "tools/run_request.h"

namespace qx::calc {
namespace {

std::string PictureFailure(const std::string& path, const std::string& why) {
    return "impossibile scrivere l'immagine '" + path + "': " + why;
}

std::string Entries(const NumericState& s, const std::string& separator) {
    return "k = " + std::to_string(s.Exponent) + ";  a = " + numtext::FormatGeneral(s.A, separator) +
           ";  b = " + numtext::FormatGeneral(s.B, separator);
}

// Both end sums are computed whenever a picture is asked for.
const RuleRow& Sum(const Row& row, Rule rule) {
    return *row.Find(rule);
}

plot::Picture RectanglesOf(const Options& o, const NumericState& s, const Row& row, const std::string& sep) {
    plot::Picture picture;
    plot::RectanglePicture& p = picture.rectanglePicture;
    p.exponent = s.Exponent;
    p.a = s.A;
    p.b = s.B;
    p.steps = s.Steps;
    p.title = "y = x^k,  " + Entries(s, sep) + ";  n = " + std::to_string(s.Steps);
    p.inscribed =
        RuleLabel(Rule::Left, s.Exponent, s.A, s.B) + " = " + ValueText(*Sum(row, Rule::Left).value, o.digits, sep);
    p.circumscribed =
        RuleLabel(Rule::Right, s.Exponent, s.A, s.B) + " = " + ValueText(*Sum(row, Rule::Right).value, o.digits, sep);
    p.common = "parte comune ai rettangoli delle due somme";
    if (o.exact) p.exact = "integrale esatto = " + ExactText(row.integral, o.digits, sep);
    return picture;
}

bool Plottable(const exact::Outcome& e) {
    return e.status == exact::Status::Finite && e.value != 0;
}

Extended PlottedError(const Row& row, Rule rule) {
    const exact::Outcome& total = Sum(row, rule).split.total;
    return Plottable(total) ? std::fabs(total.value) : 0;
}

plot::Picture ErrorsOf(const NumericState& s, const std::vector<Row>& rows, const std::string& sep) {
    plot::Picture picture;
    picture.rectangles = false;
    plot::ErrorPicture& p = picture.errorPicture;
    for (const Row& row : rows) {
        if (!row.error.empty() || !Sum(row, Rule::Left).value || !Sum(row, Rule::Right).value) continue;
        const plot::ErrorPoint point{row.n, PlottedError(row, Rule::Left), PlottedError(row, Rule::Right)};
        if (point.error1 != 0 || point.error2 != 0) p.points.push_back(point);
    }
    p.title = "Errori in funzione di n (assi logaritmici):  " + Entries(s, sep);
    p.error1 = "|" + RuleLabel(Rule::Left, s.Exponent, s.A, s.B) + " - esatto|";
    p.error2 = "|" + RuleLabel(Rule::Right, s.Exponent, s.A, s.B) + " - esatto|";
    p.slope = "pendenza -1: errore proporzionale a 1/n";
    return picture;
}

// Why the rectangles cannot be drawn: an end sum that failed.
std::string FailedSum(const Row& row) {
    for (Rule rule : {Rule::Left, Rule::Right})
        if (!Sum(row, rule).value) return "nessuna immagine: " + Sum(row, rule).error;
    return {};
}

// The module sits where it is installed relative to this program (in the
// build tree as well), found from the program's own resolved path and never
// from the current folder, where anyone could have put a file of that name.
std::string ModulePath(std::string& failure) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.is_absolute()) {
        failure = "immagini non disponibili: la cartella del programma non si conosce (/proc/self/exe non leggibile)";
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
    if (!handle) return std::string("immagini non disponibili: ") + dlerror();
    // Qt's objects live until exit, so the module stays loaded.
    entry_ = dlsym(handle, plot::kEntryPointName);
    if (!entry_) return "immagini non disponibili: " + module + " non ha " + plot::kEntryPointName;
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

std::string PictureWriter::Write(const Options& options, const NumericState& entries, const std::vector<Row>& rows,
                                 const std::string& separator) {
    plot::Picture picture;
    if (rows.size() == 1) {
        if (!rows.front().RowError(options).empty()) return {};  // reported with the request
        if (const std::string failure = FailedSum(rows.front()); !failure.empty()) return failure;
        picture = RectanglesOf(options, entries, rows.front(), separator);
    } else {
        picture = ErrorsOf(entries, rows, separator);
        if (picture.errorPicture.points.empty()) return "nessun errore da disegnare: nessuna riga ne ha uno";
    }
    picture.separator = separator;
    std::string bytes;
    if (std::string failure = Paint(&picture, options.picture, bytes); !failure.empty())
        return PictureFailure(options.picture, failure);
    if (StopRequested()) throw Interrupted{};
    if (std::string failure = file_.Replace(bytes); !failure.empty()) return PictureFailure(options.picture, failure);
    return {};
}

}  // namespace qx::calc
