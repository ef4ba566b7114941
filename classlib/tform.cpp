#include "classlib/tform.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "classlib/accessibility.h"
#include "classlib/form_font.h"
#include "classlib/form_scroller.h"
#include "classlib/scaling.h"
#include "classlib/tapplication.h"
#include "classlib/tcontrols.h"

namespace qx::classlib {
namespace {

struct StoredConnection {
    QString sender, signal, receiver, slot;
};

// The form file without its <connections>, which are returned apart: the
// form binds them to its handlers itself, so that an error leaving a
// handler reaches the error report without unwinding through Qt.
QByteArray SplitOffConnections(const QByteArray& form, QList<StoredConnection>& connections) {
    QXmlStreamReader in(form);
    QByteArray rest;
    QXmlStreamWriter out(&rest);
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement() && in.name() == u"connections") {
            while (in.readNextStartElement()) {  // <connection>
                StoredConnection c;
                while (in.readNextStartElement()) {
                    const QString field = in.name().toString();
                    const QString value = in.readElementText(QXmlStreamReader::SkipChildElements);
                    if (field == u"sender") c.sender = value;
                    else if (field == u"signal") c.signal = value;
                    else if (field == u"receiver") c.receiver = value;
                    else if (field == u"slot") c.slot = value;
                }
                connections.append(c);
            }
            continue;
        }
        out.writeCurrentToken(in);
    }
    if (in.hasError()) qFatal("Stored form unreadable: %s", qPrintable(in.errorString()));
    return rest;
}

// Builds the stored controls as our classes and the root as the form itself.
class FormLoader : public QUiLoader {
public:
    explicit FormLoader(TForm* root) : root_(root) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = nullptr;
        if (!parent && root_) {
            widget = std::exchange(root_, nullptr);
        } else if (className == u"TLabel") {
            widget = new TLabel(parent);
        } else if (className == u"TEdit") {
            widget = new TEdit(parent);
        } else if (className == u"TButton") {
            widget = new TButton(parent);
        } else {
            return QUiLoader::createWidget(className, parent, name);
        }
        widget->setObjectName(name);
        return widget;
    }

private:
    TForm* root_;
};

// The root widget's stored rectangle; the loader itself keeps only its size.
QRect ReadRootGeometry(const QByteArray& form) {
    QXmlStreamReader in(form);
    int widgetDepth = 0;
    while (in.readNextStartElement()) {
        if (in.name() == u"widget") {
            if (++widgetDepth > 1) break;
            continue;
        }
        if (widgetDepth == 1 && in.name() == u"property" &&
            in.attributes().value(QStringLiteral("name")) == u"geometry") {
            int values[4] = {};
            if (in.readNextStartElement() && in.name() == u"rect") {
                for (int i = 0; i < 4 && in.readNextStartElement(); ++i) values[i] = in.readElementText().toInt();
            }
            return QRect(values[0], values[1], values[2], values[3]);
        }
        if (widgetDepth == 0 && in.name() == u"ui") continue;
        in.skipCurrentElement();
    }
    return {};
}

QString HandlerName(const QString& slotSignature) {
    return slotSignature.left(slotSignature.indexOf(u'('));
}

}  // namespace

TForm::TForm(QWidget* owner) : QWidget(owner) {
    InstallAccessibility();
    new FormScroller(this);  // a child object: lives as long as the form
}

void TForm::Publish(const QString& name, Handler handler) {
    handlers_.insert(name, std::move(handler));
}

void TForm::LoadStoredLayout(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Stored form %s missing", qPrintable(resource));
    const QByteArray stored = file.readAll();
    QList<StoredConnection> connections;
    QByteArray form = SplitOffConnections(stored, connections);
    QBuffer buffer(&form);
    buffer.open(QIODevice::ReadOnly);
    FormLoader loader(this);
    if (loader.load(&buffer) != this)
        qFatal("Stored form %s: %s", qPrintable(resource), qPrintable(loader.errorString()));

    for (const StoredConnection& c : connections) {
        auto* button = findChild<TButton*>(c.sender);
        const auto handler = handlers_.constFind(HandlerName(c.slot));
        if (!button || c.signal != u"clicked()" || c.receiver != objectName() || handler == handlers_.cend()) {
            qFatal("Stored form %s: cannot bind %s to %s", qPrintable(resource), qPrintable(c.sender),
                   qPrintable(c.slot));
        }
        button->SetOnClick(*handler);
    }

    // The stored geometry is the outer window: frame position and size.
    storedBounds_ = ReadRootGeometry(stored);
    ApplyScaling();
    move(storedBounds_.topLeft());
    resize(storedBounds_.size());
}

void TForm::MissingControl(const QString& name) const {
    qFatal("Stored form of %s has no control %s", metaObject()->className(), qPrintable(name));
}

// Fonts follow the screen's pixel density; if the form's font then measures
// otherwise than the stored text height, every control is rescaled by the
// ratio.  The form's own position and size stay as stored.
void TForm::ApplyScaling() {
    const QScreen* screen = this->screen();
    const int ppi = screen ? qRound(screen->logicalDotsPerInch()) : pixelsPerInch_;
    if (ppi != pixelsPerInch_) fontHeight_ = MulDiv(fontHeight_, ppi, pixelsPerInch_);
    const QFont formFont = fontHeight_ != 0 ? FontOfHeight(font(), fontHeight_) : font();
    setFont(formFont);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, fontColor_);
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);

    const int measured = QFontMetrics(formFont).height();
    const bool rescale = textHeight_ != 0 && measured != textHeight_;
    for (QObject* child : children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control) continue;
        if (rescale) {
            QWidget* widget = control->Widget();
            widget->setGeometry(ScaleByEdges(widget->geometry(), measured, textHeight_));
            if (!control->ParentFont()) control->SetFontHeight(MulDiv(control->FontHeight(), measured, textHeight_));
        }
        control->ApplyStyle(fontColor_);
    }
}

// Once the window manager tells how large its frame is, the client area
// shrinks so that the outer size is the stored one.
void TForm::FitOuterSize() {
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    outerSizeFitted_ = true;
    resize(storedBounds_.size() - frame);
}

void TForm::FocusFirstControl() {
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

bool TForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!shownOnce_) {
            shownOnce_ = true;
            FocusFirstControl();
        }
        FitOuterSize();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        FitOuterSize();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Closing the main form ends the program, without a question; the window
// stays up until the application tears it down.
void TForm::closeEvent(QCloseEvent* event) {
    if (Application() && Application()->MainForm() == this) {
        event->ignore();
        Application()->Terminate();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace qx::classlib
