#include "classlib/tapplication.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "classlib/app_title.h"
#include "classlib/form_font.h"
#include "classlib/tform.h"
#include "errors/errors.h"

namespace qx::classlib {
namespace {

TApplication* theApplication = nullptr;
int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

QString MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return QString::fromStdString(own->Message());
    return QString::fromUtf8(error.what());
}

// Forms scale themselves to the screen's pixel density from their stored
// font and text height; Qt's own device-pixel scaling on top would scale
// twice, and would hide the density behind a fixed 96.  It is switched off
// in the process environment, the only place Qt reads it from, before the
// application object exists.
int& TurnOffQtScalingInEnvironment(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return argc;
}

// Without a display Qt ends the program with an abort (a core dump, and a
// note that reinstalling might help); the user is told what is missing and
// how to get a virtual display instead, and the program ends with 1.
[[noreturn]] void EndForWantOfADisplay() {
    std::fputs(
        "quadrivex: serve un display grafico, e non se ne trova uno (DISPLAY o WAYLAND_DISPLAY).\n"
        "Senza display si può usare un display virtuale: xvfb-run -s \"-screen 0 1024x768x24\" quadrivex\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

QtMessageHandler qtMessageHandler = nullptr;

// While the application object is made, Qt's fatal error is the platform
// that could not start: in practice, no display to connect to.
void WatchForAMissingDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) EndForWantOfADisplay();
    if (qtMessageHandler) qtMessageHandler(type, context, message);
}

int& CheckForADisplay(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        EndForWantOfADisplay();
    }
    qtMessageHandler = qInstallMessageHandler(WatchForAMissingDisplay);
    return argc;
}

}  // namespace

TApplication* Application() {
    return theApplication;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(CheckForADisplay(TurnOffQtScalingInEnvironment(argc)), argv) {
    qInstallMessageHandler(qtMessageHandler);
    theApplication = this;
    title_ = ApplicationTitleFromPath(applicationFilePath());
    setApplicationName(title_);
    UseStoredFontSubstitutes();
    // Nothing is ever unsaved: agree to a session end straight away.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
    WatchTerminationSignals();
}

TApplication::~TApplication() {
    forms_.clear();
    theApplication = nullptr;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) {
        mainForm_ = form.get();
        setWindowIcon(form->windowIcon());
    }
    form->setWindowIconText(title_);
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (mainForm_) mainForm_->show();
    return exec();
}

void TApplication::Terminate() {
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::HandleException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error)) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, title_, MessageOf(error) + u'.', QMessageBox::Ok);
    // The message quotes what the user typed: show it as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Controls report their handlers' errors themselves; this catches what
    // any other event handler lets escape.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
        return false;
    }
}

// A desktop session end (SIGTERM, SIGHUP) ends the program the ordinary way,
// with exit code 0.
void TApplication::WatchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace qx::classlib
