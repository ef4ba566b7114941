#include "ui/tform1.h"

#include <QEvent>
#include <QIcon>

#include "classlib/tapplication.h"
#include "request/compute_request.h"
#include "request/texts.h"
#include "syslocale/system_locale.h"
#include "ui/progress_waiter.h"

// The form file and icon are compiled into this library; a static library
// needs its resources registered by hand.
static void RegisterFormResources() {
    Q_INIT_RESOURCE(resources);
}

// The stored 32-pixel icon with the same picture drawn for 16, 24 and 48
// pixels beside it: title bars and task switchers take the size they show
// instead of the 32 scaled.
static QIcon WithDrawnSizes(QIcon icon) {
    for (const int size : {16, 24, 48}) {
        icon.addFile(QStringLiteral(":/icons/quadrivex-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

namespace qx::ui {

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    RegisterFormResources();
    Publish(QStringLiteral("Button1Click"), [this](QObject* sender) { Button1Click(sender); });
    Publish(QStringLiteral("Button2Click"), [this](QObject* sender) { Button2Click(sender); });
    LoadStoredLayout(QStringLiteral(":/forms/TForm1.ui"));
    setWindowIcon(WithDrawnSizes(windowIcon()));
    Label1 = FindControl<TLabel>(QStringLiteral("Label1"));
    Label2 = FindControl<TLabel>(QStringLiteral("Label2"));
    Edit1 = FindControl<TEdit>(QStringLiteral("Edit1"));
    Edit2 = FindControl<TEdit>(QStringLiteral("Edit2"));
    Button1 = FindControl<TButton>(QStringLiteral("Button1"));
    Label3 = FindControl<TLabel>(QStringLiteral("Label3"));
    Button2 = FindControl<TButton>(QStringLiteral("Button2"));
    Label4 = FindControl<TLabel>(QStringLiteral("Label4"));
    Label5 = FindControl<TLabel>(QStringLiteral("Label5"));
    Label6 = FindControl<TLabel>(QStringLiteral("Label6"));
    Edit3 = FindControl<TEdit>(QStringLiteral("Edit3"));
    Edit4 = FindControl<TEdit>(QStringLiteral("Edit4"));
    Label7 = FindControl<TLabel>(QStringLiteral("Label7"));
    Edit5 = FindControl<TEdit>(QStringLiteral("Edit5"));
    Label8 = FindControl<TLabel>(QStringLiteral("Label8"));
    Label9 = FindControl<TLabel>(QStringLiteral("Label9"));
    Edit6 = FindControl<TEdit>(QStringLiteral("Edit6"));
    NameControlsForAssistiveTools();
}

// What a screen reader says for each box and button: the neighbouring
// label's words, since the boxes themselves carry none, and for each box
// the caption beside it as its label (the "labelled by" relation).  Kept out
// of the stored form, which stays exactly as designed.
void TForm1::NameControlsForAssistiveTools() {
    struct Naming {
        QWidget* control;
        TLabel* caption;
        const char* name;
        const char* description;
    };
    const Naming namings[] = {
        {Edit1, Label2, "Esponente (intero)", "L'esponente intero k della potenza x^k"},
        {Edit3, Label5, texts::kEntryNameA.data(), "L'estremo sinistro a dell'intervallo [a,b]"},
        {Edit4, Label6, texts::kEntryNameB.data(), "L'estremo destro b dell'intervallo [a,b]"},
        {Edit5, Label7, texts::kEntryNameN.data(), "In quanti passi uguali si divide l'intervallo"},
        {Edit2, Label3, "INTEGRALE1, rettangoli inscritti",
         "Risultato: la somma dei rettangoli con l'altezza presa "
         "all'estremo sinistro di ogni passo"},
        {Edit6, Label9, "INTEGRALE2, rettangoli circoscritti",
         "Risultato: la somma dei rettangoli con l'altezza presa "
         "all'estremo destro di ogni passo"},
        {Button2, nullptr, "Calcola", "Calcola i due integrali con i valori inseriti"},
        {Button1, nullptr, "Esci", "Chiude il programma"},
    };
    for (const Naming& n : namings) {
        n.control->setAccessibleName(QString::fromUtf8(n.name));
        n.control->setAccessibleDescription(QString::fromUtf8(n.description));
        // The captions carry no '&', so a buddy adds no shortcut.
        if (n.caption) n.caption->setBuddy(n.control);
    }
}

void TForm1::FillEntries(const EntryTexts& entries) {
    Edit1->setText(QString::fromStdString(entries.exponent));
    Edit3->setText(QString::fromStdString(entries.a));
    Edit4->setText(QString::fromStdString(entries.b));
    Edit5->setText(QString::fromStdString(entries.n));
}

void TForm1::Button1Click(QObject*) {
    classlib::Application()->Terminate();
}

void TForm1::Button2Click(QObject*) {
    ProgressWaiter waiter(this, Button1);
    const EntryTexts entries{.exponent = Edit1->text().toStdString(),
                             .a = Edit3->text().toStdString(),
                             .b = Edit4->text().toStdString(),
                             .n = Edit5->text().toStdString(),
                             .separator = separator_};
    const ResultTexts results = ComputeRequest(State, entries, &waiter);
    Edit2->SetText(QString::fromStdString(results.inscribed));
    Edit6->SetText(QString::fromStdString(results.circumscribed));
}

// Qt passes the application's locale change on to each window.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) separator_ = syslocale::RereadSystemDecimalSeparator();
    TForm::changeEvent(event);
}

}  // namespace qx::ui
