// The main window: four entry boxes (k, a, b, n), two result boxes, "Calcola"
// and "ESCI".  Its layout is the stored form TForm1.ui.
#pragma once

#include <string>
#include <utility>

#include "classlib/tcontrols.h"
#include "classlib/tform.h"
#include "core/numeric_state.h"
#include "request/compute_request.h"

namespace qx::ui {

using classlib::TButton;
using classlib::TEdit;
using classlib::TLabel;

class TForm1 : public classlib::TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit1;      // exponent k
    TEdit* Edit2;      // inscribed sum
    TButton* Button1;  // "ESCI"
    TLabel* Label3;
    TButton* Button2;  // "Calcola"
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TEdit* Edit3;  // a
    TEdit* Edit4;  // b
    TLabel* Label7;
    TEdit* Edit5;  // n
    TLabel* Label8;
    TLabel* Label9;
    TEdit* Edit6;  // circumscribed sum

    // Puts the four entry texts into their boxes (k, a, b, n), as a user
    // would before pressing "Calcola".
    void FillEntries(const EntryTexts& entries);

    // "ESCI": asks the application to end.
    void Button1Click(QObject* sender);
    // "Calcola": the compute request on the four entries, read and shown
    // with this window's decimal separator.  Errors are left to the
    // application's error report.
    void Button2Click(QObject* sender);

    // The window's own decimal separator, '.' until the program gives it the
    // system's.  A change of the locale settings makes the window read the
    // system's afresh for the next "Calcola"; the texts on show stay.
    const std::string& DecimalSeparator() const { return separator_; }
    void UseDecimalSeparator(std::string separator) { separator_ = std::move(separator); }

    NumericState State;

protected:
    void changeEvent(QEvent* event) override;

private:
    void NameControlsForAssistiveTools();

    std::string separator_ = ".";
};

}  // namespace qx::ui
