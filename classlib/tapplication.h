// The application object: owns the forms, runs the event loop, reports
// errors that leave an event handler in a modal box, and ends the program on
// request with exit code 0.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace qx::classlib {

class TForm;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Made once from the executable's file name; the caption of error boxes
    // and the name the desktop shows for the program.
    const QString& Title() const { return title_; }

    // Creates a form owned by the application; the first becomes the main form.
    template <class Form>
    Form* CreateForm() {
        auto form = std::make_unique<Form>(nullptr);
        Form* raw = form.get();
        AdoptForm(std::move(form));
        return raw;
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the loop until Terminate; returns the
    // loop's exit code (0 after Terminate or a session end).
    int Run();
    // Posts the request to end: the loop stops once the events queued before
    // it are handled.
    void Terminate();

    // The default error report: a stop box with the message and a full stop,
    // captioned with the title, blocking every window until OK.  Aborted
    // requests are silent.
    void HandleException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void WatchTerminationSignals();

    QString title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    QSocketNotifier* signalNotifier_ = nullptr;
};

// The one application object, as created by the program.
TApplication* Application();

}  // namespace qx::classlib
