#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <clocale>
#include <cstdio>

#include "core/fpu.h"
#include "plot/paint.h"

namespace qx::plot {
namespace {

enum class Format { Svg, Png, Pdf };

Format FormatOf(const QString& path) {
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return Format::Svg;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return Format::Pdf;
    return Format::Png;
}

// Painting text needs a GUI application; the offscreen platform needs no
// display, so pictures can be made over ssh and in CI.  Qt sets the C
// library's locale from the environment; numbers printed with printf stay
// in the C form.
// Qt's own notes (a missing runtime folder and the like) are no business
// of the tool's user; only its real errors are shown.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quadrivex-calc";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every picture, and the process ends
    // soon after anyway.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    std::setlocale(LC_NUMERIC, "C");
}

const QString kPictureTitle = QStringLiteral("Quadrivex: metodo dei rettangoli");

bool PaintSvg(QIODevice& out, const Picture& picture) {
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(QSize(picture.width, picture.height));
    svg.setViewBox(QRect(0, 0, picture.width, picture.height));
    svg.setResolution(96);
    svg.setTitle(kPictureTitle);
    QPainter painter(&svg);
    Paint(painter, picture);
    return painter.end();
}

bool PaintPng(QIODevice& out, const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter, picture);
    return painter.end() && image.save(&out, "PNG");
}

bool PaintPdf(QIODevice& out, const Picture& picture) {
    QPdfWriter pdf(&out);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(picture.width * 72.0 / 96, picture.height * 72.0 / 96), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(kPictureTitle);
    pdf.setCreator(QStringLiteral("quadrivex-calc"));
    QPainter painter(&pdf);
    Paint(painter, picture);
    return painter.end();
}

bool PaintInto(Format format, QIODevice& out, const Picture& picture) {
    switch (format) {
    case Format::Svg:
        return PaintSvg(out, picture);
    case Format::Pdf:
        return PaintPdf(out, picture);
    case Format::Png:
        break;
    }
    return PaintPng(out, picture);
}

std::string Failure(const std::string& path, const QString& why) {
    return "impossibile scrivere l'immagine '" + path + "': " + why.toStdString();
}

}  // namespace

std::string WritePicture(const Picture& picture, const std::string& path) {
    EnsureGuiApplication();
    const fpu::Scope environment;  // the heights are powers as the sums compute them
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
    if (!PaintInto(FormatOf(file.fileName()), file, picture)) {
        file.cancelWriting();
        const QString why = file.errorString();
        file.commit();  // removes the temporary file
        return Failure(path, why.isEmpty() ? QStringLiteral("disegno non riuscito") : why);
    }
    if (!file.commit()) return Failure(path, file.errorString());
    return {};
}

}  // namespace qx::plot
