#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "classlib/app_title.h"
#include "classlib/form_font.h"
#include "classlib/tapplication.h"
#include "errors/errors.h"
#include "syslocale/qt_texts.h"
#include "ui/tform1.h"

// Points, sizes and rectangles as a failure shows them, not as bytes.
void PrintTo(const QPoint& p, std::ostream* out) {
    *out << "(" << p.x() << ", " << p.y() << ")";
}
void PrintTo(const QSize& s, std::ostream* out) {
    *out << s.width() << "x" << s.height();
}
void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}

namespace qx::ui {
namespace {

using classlib::Application;

// Answers the next modal box from inside its own event loop and records it.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool blocksEveryWindow = false;
};

QProgressDialog* VisibleProgressDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(window); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

void AnswerNextBox(BoxSeen& seen) {
    auto* poll = new QTimer(Application());
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
                box->isModal() && box->windowModality() == Qt::ApplicationModal};
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(5);
}

// A widget as a user sees it, drawn off screen.
QImage Rendering(QWidget* widget) {
    return widget->grab().toImage();
}

// What a box shows when its text is read from the first character: the same
// value in a fresh line edit of the same geometry, font and colours, its
// caret put at 0 before it was ever drawn.
QImage RenderingFromTheStart(TEdit* box) {
    QLineEdit fresh(box->parentWidget());
    fresh.setGeometry(box->geometry());
    fresh.setFont(box->font());
    fresh.setPalette(box->palette());
    fresh.setText(box->text());
    fresh.setCursorPosition(0);
    fresh.show();
    return Rendering(&fresh);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TForm1>();
        form_->UseDecimalSeparator(".");
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    void Type(TEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }

    // Types the four entries into their boxes, as a user would.
    void Enter(const EntryTexts& entries) {
        Type(form_->Edit1, QString::fromStdString(entries.exponent));
        Type(form_->Edit3, QString::fromStdString(entries.a));
        Type(form_->Edit4, QString::fromStdString(entries.b));
        Type(form_->Edit5, QString::fromStdString(entries.n));
    }

    // Clicks "Calcola" expecting an error box, which is answered with OK.
    BoxSeen ClickCalcolaAndAnswerTheBox() {
        BoxSeen seen;
        AnswerNextBox(seen);
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        return seen;
    }

    std::unique_ptr<TForm1> form_;
};

// The stored form read straight from its file, apart from the loader and the
// scaling under test: the root's and every control's class, name, rectangle,
// text and font as stored.
struct StoredWidget {
    QString className, name, text;
    QRect rect;
    QFont font;
    int fontHeight = 0;  // negative: a character height in pixels; 0: not stored
    bool parentFont = true;
    int pixelsPerInch = 0, textHeight = 0;  // the root's alone
};

struct StoredForm {
    StoredWidget root;
    std::vector<StoredWidget> controls;
};

QRect ReadStoredRect(QXmlStreamReader& in) {
    QHash<QString, int> edges;
    while (in.readNextStartElement()) edges[in.name().toString()] = in.readElementText().toInt();
    return {edges["x"], edges["y"], edges["width"], edges["height"]};
}

QFont ReadStoredFont(QXmlStreamReader& in) {
    QFont font;
    while (in.readNextStartElement()) {
        const QString field = in.name().toString();
        const QString value = in.readElementText();
        if (field == u"family") font.setFamily(value);
        else if (field == u"bold") font.setBold(value == u"true");
        else if (field == u"underline") font.setUnderline(value == u"true");
    }
    return font;
}

// At a <property>: its value into `widget`; leaves the reader at its end.
void ReadStoredProperty(QXmlStreamReader& in, StoredWidget& widget) {
    const QString name = in.attributes().value(QLatin1StringView("name")).toString();
    if (!in.readNextStartElement()) return;  // the value's element
    if (name == u"geometry") widget.rect = ReadStoredRect(in);
    else if (name == u"font") widget.font = ReadStoredFont(in);
    else if (name == u"text") widget.text = in.readElementText();
    else if (name == u"ParentFont") widget.parentFont = in.readElementText() == u"true";
    else if (name == u"FontHeight") widget.fontHeight = in.readElementText().toInt();
    else if (name == u"PixelsPerInch") widget.pixelsPerInch = in.readElementText().toInt();
    else if (name == u"TextHeight") widget.textHeight = in.readElementText().toInt();
    else in.skipCurrentElement();
    in.skipCurrentElement();  // to </property>
}

StoredForm ReadStoredForm() {
    QFile file(QString::fromUtf8(QX_FORM_FILE));
    if (!file.open(QIODevice::ReadOnly)) qFatal("%s missing", QX_FORM_FILE);
    QXmlStreamReader in(&file);
    StoredForm form;
    int depth = 0;  // of <widget>: 1 the root, 2 a control
    while (!in.atEnd()) {
        in.readNext();
        if (in.isEndElement() && in.name() == u"widget") --depth;
        if (!in.isStartElement()) continue;
        if (in.name() == u"widget") {
            StoredWidget& widget = ++depth == 1 ? form.root : form.controls.emplace_back();
            widget.className = in.attributes().value(QLatin1StringView("class")).toString();
            widget.name = in.attributes().value(QLatin1StringView("name")).toString();
        } else if (in.name() == u"property" && depth > 0) {
            ReadStoredProperty(in, depth == 1 ? form.root : form.controls.back());
        }
    }
    if (in.hasError()) qFatal("%s unreadable: %s", QX_FORM_FILE, qPrintable(in.errorString()));
    return form;
}

const StoredForm& TheStoredForm() {
    static const StoredForm form = ReadStoredForm();
    return form;
}

// The stored control of that name; an empty one, and a failure, if none.
const StoredWidget& StoredControl(const QString& name) {
    static const StoredWidget none;
    for (const StoredWidget& control : TheStoredForm().controls) {
        if (control.name == name) return control;
    }
    ADD_FAILURE() << "no stored control " << name.toStdString();
    return none;
}

// value · numerator / denominator to the nearest integer, halves upwards:
// the layout's rounding of halves away from zero, for the non-negative
// edges and heights a stored layout has.
int RoundedScale(int value, int numerator, int denominator) {
    return (2 * value * numerator + denominator) / (2 * denominator);
}

// A stored rectangle rescaled by measured / stored text height: each edge
// rounded on its own, the size the difference of the rounded edges.
QRect ExpectedPlace(const QRect& stored, int measured, int storedTextHeight) {
    const auto edge = [&](int position) { return RoundedScale(position, measured, storedTextHeight); };
    const int left = edge(stored.x()), top = edge(stored.y());
    return {left, top, edge(stored.x() + stored.width()) - left, edge(stored.y() + stored.height()) - top};
}

// The pixel size a stored font is drawn at for a character height: the
// height itself, but 14 pixels for every 13 where a face with Arial's metrics
// stands in for "MS Sans Serif", which gives it the stored face's cell.
int ExpectedPixelSize(QFont font, int characterHeight) {
    font.setPixelSize(characterHeight);
    const QString drawn = QFontInfo(font).family();
    const bool arialMetrics = drawn == u"Liberation Sans" || drawn == u"Arimo" || drawn == u"Arial";
    if (font.family() != u"MS Sans Serif" || !arialMetrics) return characterHeight;
    return RoundedScale(characterHeight, 14, 13);
}

int ScreenPixelsPerInch(const QWidget* widget) {
    return qRound(widget->screen()->logicalDotsPerInch());
}

// The form's font as the stored form and the screen define it: the stored
// character height scaled by the screen's density over the stored one.
QFont ExpectedFormFont(const StoredWidget& root, int ppi) {
    QFont font = root.font;
    font.setPixelSize(ExpectedPixelSize(font, RoundedScale(-root.fontHeight, ppi, root.pixelsPerInch)));
    return font;
}

TEST_F(WindowTest, ControlsCarryTheirStoredTexts) {
    EXPECT_EQ(form_->windowTitle(), "Quadrivex di x");
    EXPECT_EQ(form_->Label1->text(), "INTEGRALE di una POTENZA di x in[a,b]");
    EXPECT_EQ(form_->Label2->text(), "Esponente (intero)=");
    EXPECT_EQ(form_->Label3->text(), "INTEGRALE1(Rettangoli inscritti)     =");
    EXPECT_EQ(form_->Label4->text(), "VESPALIRO");
    EXPECT_EQ(form_->Label5->text(), "a=");
    EXPECT_EQ(form_->Label6->text(), "b=");
    EXPECT_EQ(form_->Label7->text(), "Numero dei passi n=");
    EXPECT_EQ(form_->Label8->text(), "Metodo dei Rettangoli");
    EXPECT_EQ(form_->Label9->text(), "INTEGRALE2(Rettangoli circoscritti)=");
    EXPECT_EQ(form_->Button1->text(), "ESCI");
    EXPECT_EQ(form_->Button2->text(), "Calcola");
    for (TEdit* e : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4, form_->Edit5, form_->Edit6}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_FALSE(e->isReadOnly());
        EXPECT_EQ(e->maxLength(), TEdit::kMaxLength);
    }
}

TEST_F(WindowTest, FontsColoursAndPointers) {
    const QColor maroon(128, 0, 0), red(255, 0, 0), blue(0, 0, 255), silver(192, 192, 192);
    EXPECT_TRUE(form_->font().bold());
    EXPECT_EQ(form_->font().pixelSize(),
              ExpectedFormFont(TheStoredForm().root, ScreenPixelsPerInch(form_.get())).pixelSize());
    EXPECT_EQ(form_->Label4->palette().color(QPalette::WindowText), maroon);  // the form's font
    EXPECT_EQ(form_->Label4->font(), form_->font());
    EXPECT_EQ(form_->Label3->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(form_->Label9->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(form_->Edit1->palette().color(QPalette::Base), silver);
    EXPECT_EQ(form_->Edit1->palette().color(QPalette::Text), blue);
    EXPECT_EQ(form_->Edit2->palette().color(QPalette::Text), red);
    EXPECT_EQ(form_->Edit2->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_TRUE(form_->Button1->font().underline());
    EXPECT_TRUE(form_->Button1->font().bold());
    EXPECT_FALSE(form_->Button2->font().underline());
    EXPECT_EQ(form_->Button1->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(form_->Button2->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_FALSE(form_->Button1->isDefault() && form_->Button2->isDefault());
    // The own fonts are the stored heights, scaled like everything else.
    EXPECT_GT(form_->Edit1->font().pixelSize(), form_->Edit3->font().pixelSize());
    EXPECT_GT(form_->Label1->font().pixelSize(), form_->Label2->font().pixelSize());
}

// The stored control `stored` as the form shows it once rescaled by
// measured / stored text height: its edges where ExpectedPlace puts them, its
// own font at its stored character height rescaled alike, or the form's
// font, a box as tall as its font plus its border, a caption as large as
// its text.
void ExpectStandsAsStored(QWidget* w, const StoredWidget& stored, const QFont& formFont, int measured,
                          int storedTextHeight) {
    const std::string name = stored.name.toStdString();
    const QRect place = ExpectedPlace(stored.rect, measured, storedTextHeight);
    EXPECT_EQ(w->pos(), place.topLeft()) << name;
    const int ownHeight = RoundedScale(-stored.fontHeight, measured, storedTextHeight);
    const int pixelSize = stored.parentFont ? formFont.pixelSize() : ExpectedPixelSize(stored.font, ownHeight);
    EXPECT_EQ(w->font().pixelSize(), pixelSize) << name;
    if (stored.className == u"TButton") {
        EXPECT_TRUE(qobject_cast<TButton*>(w)) << name;
        EXPECT_EQ(w->size(), place.size()) << name;
    } else if (stored.className == u"TEdit") {
        EXPECT_TRUE(qobject_cast<TEdit*>(w)) << name;
        EXPECT_EQ(w->width(), place.width()) << name;
        EXPECT_EQ(w->height(), QFontMetrics(w->font()).height() + 8) << name;
    } else {
        auto* l = qobject_cast<TLabel*>(w);
        ASSERT_TRUE(l) << name << " is a " << stored.className.toStdString();
        const QFontMetrics metrics(l->font());
        EXPECT_EQ(l->size(), QSize(metrics.horizontalAdvance(stored.text), metrics.height())) << name;
        EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(WindowTest, ControlsStandWhereTheStoredLayoutSays) {
    const StoredForm& stored = TheStoredForm();
    // Every control of the form is in the file, so none escapes the rows.
    const auto controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto isControl = [](QWidget* w) { return dynamic_cast<classlib::TControl*>(w) != nullptr; };
    ASSERT_EQ(std::count_if(controls.begin(), controls.end(), isControl), std::ssize(stored.controls));
    // The form's font, made here from the stored one, measured against the
    // stored text height gives the ratio every control's edges are scaled by.
    const QFont formFont = ExpectedFormFont(stored.root, ScreenPixelsPerInch(form_.get()));
    const int measured = QFontMetrics(formFont).height();
    EXPECT_EQ(form_->font().pixelSize(), formFont.pixelSize());
    EXPECT_EQ(QFontMetrics(form_->font()).height(), measured);
    for (const StoredWidget& control : stored.controls) {
        auto* w = form_->findChild<QWidget*>(control.name, Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(w) << control.name.toStdString();
        ExpectStandsAsStored(w, control, formFont, measured, stored.root.textHeight);
    }
    EXPECT_EQ(form_->StoredBounds(), stored.root.rect);
    EXPECT_EQ(form_->frameGeometry().topLeft(), stored.root.rect.topLeft());
}

// Where Debian's Liberation Sans stands in for the stored font at 96 pixels
// per inch, the form's font measures the stored text height, so nothing is
// rescaled: every control stands exactly where stored, the boxes in the
// form's font are their stored height, and the captions come within a few
// per cent of the stored label widths without reaching into a box beside
// them further than the stored label did.
TEST_F(WindowTest, AtNinetySixPixelsPerInchTheStandInKeepsTheStoredPlaces) {
    if (qRound(form_->screen()->logicalDotsPerInch()) != 96) GTEST_SKIP() << "not at 96 ppi";
    if (QFontInfo(form_->font()).family() != "Liberation Sans") GTEST_SKIP() << "Liberation Sans not installed";
    EXPECT_EQ(QFontMetrics(form_->font()).height(), 16);
    for (const StoredWidget& p : TheStoredForm().controls) {
        const std::string name = p.name.toStdString();
        auto* w = form_->findChild<QWidget*>(p.name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->pos(), p.rect.topLeft()) << name;
        if (qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(w->size(), p.rect.size()) << name;
        }
        if (qobject_cast<TEdit*>(w)) {
            EXPECT_EQ(w->width(), p.rect.width()) << name;
            if (p.rect.height() == 24) {  // the boxes in the form's font size
                EXPECT_EQ(w->height(), 24) << name;
            }
        }
    }
    const struct {
        TLabel* label;
        QWidget* boxBeside;
    } captions[] = {
        {form_->Label2, form_->Edit1}, {form_->Label3, form_->Edit2}, {form_->Label5, form_->Edit3},
        {form_->Label6, form_->Edit4}, {form_->Label7, form_->Edit5}, {form_->Label8, nullptr},
        {form_->Label9, form_->Edit6}, {form_->Label1, nullptr},
    };
    for (const auto& c : captions) {
        const std::string caption = c.label->text().toStdString();
        const int storedWidth = StoredControl(c.label->objectName()).rect.width();
        EXPECT_NEAR(c.label->width(), storedWidth, std::max(2, storedWidth * 6 / 100)) << caption;
        EXPECT_EQ(c.label->height(), c.label == form_->Label1 ? 19 : 16) << caption;
        if (c.boxBeside) {
            EXPECT_LE(c.label->x() + c.label->width(), std::max(c.boxBeside->x(), c.label->x() + storedWidth))
                << caption;
        }
    }
}

TEST(FormFont, TheStandInIsDrawnAtTheStoredFontsCellHeight) {
    QFont stored(QStringLiteral("MS Sans Serif"));
    stored.setBold(true);
    if (QFontInfo(classlib::FontOfHeight(stored, -13)).family() != "Liberation Sans") {
        GTEST_SKIP() << "Liberation Sans not installed";
    }
    const struct {
        int storedHeight, pixelSize, cellHeight;
    } rows[] = {{-13, 14, 16}, {13, 14, 16}, {-16, 17, 19}, {-8, 9, 10}};
    for (const auto& r : rows) {
        const QFont font = classlib::FontOfHeight(stored, r.storedHeight);
        EXPECT_EQ(font.pixelSize(), r.pixelSize) << r.storedHeight;
        EXPECT_EQ(QFontMetrics(font).height(), r.cellHeight) << r.storedHeight;
        EXPECT_TRUE(font.bold());
    }
    // A face the form names itself is taken at its stored height.
    EXPECT_EQ(classlib::FontOfHeight(QFont(QStringLiteral("Liberation Sans")), -13).pixelSize(), 13);
}

TEST_F(WindowTest, FontHeightFollowsThePixelDensity) {
    const int ppi = ScreenPixelsPerInch(form_.get());
    const StoredWidget& stored = TheStoredForm().root;
    EXPECT_EQ(form_->FontHeight(), -RoundedScale(-stored.fontHeight, ppi, stored.pixelsPerInch));
    if (qEnvironmentVariable("QT_FONT_DPI") == "120") {
        EXPECT_EQ(ppi, 120);
        EXPECT_EQ(form_->FontHeight(), -16);
    }
}

TEST_F(WindowTest, ResizingMovesNothing) {
    const QPoint before = form_->Edit6->pos();
    const QSize sizeBefore = form_->Edit6->size();
    form_->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(form_->Edit6->pos(), before);
    EXPECT_EQ(form_->Edit6->size(), sizeBefore);
}

TEST_F(WindowTest, ScrollBarsComeWhenTheWindowIsSmallerThanItsControls) {
    auto* horizontal = form_->findChild<QScrollBar*>("HorzScrollBar");
    auto* vertical = form_->findChild<QScrollBar*>("VertScrollBar");
    ASSERT_TRUE(horizontal && vertical);
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    const QPoint edit6 = form_->Edit6->pos(), label8 = form_->Label8->pos();
    // Farthest right: "Metodo dei Rettangoli"; lowest: ESCI.
    const int extentRight = label8.x() + form_->Label8->width();
    const int extentBottom = form_->Button1->y() + form_->Button1->height();

    form_->resize(300, 150);
    QApplication::processEvents();
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_EQ(form_->Edit6->pos(), edit6) << "shrinking moves nothing";
    EXPECT_EQ(vertical->x() + vertical->width(), 300);
    EXPECT_EQ(horizontal->y() + horizontal->height(), 150);

    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    EXPECT_EQ(form_->Label8->x() + form_->Label8->width(), vertical->x()) << "scrolled to the right edge";
    EXPECT_EQ(form_->Button1->y() + form_->Button1->height(), horizontal->y()) << "scrolled to the bottom";
    EXPECT_EQ(form_->Edit6->pos(), edit6 - QPoint(extentRight - vertical->x(), extentBottom - horizontal->y()));

    form_->resize(900, 600);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_EQ(form_->Edit6->pos(), edit6) << "back where stored once all fits";
    EXPECT_EQ(form_->Label8->pos(), label8);

    // Only as wide as the controls: no bar at all.
    form_->resize(extentRight, extentBottom);
    QApplication::processEvents();
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    // One pixel short in height: the vertical bar, which then takes width too.
    form_->resize(extentRight, extentBottom - 1);
    QApplication::processEvents();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(horizontal->isVisible());
}

// Where both bars show, the corner between them is the form's colour even
// with a control scrolled behind it.
TEST_F(WindowTest, TheCornerBetweenTheScrollBarsIsTheWindowColour) {
    auto* horizontal = form_->findChild<QScrollBar*>("HorzScrollBar");
    const int thickness = form_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, form_.get());
    // The corner over the middle of the first result box, which is white.
    const QRect box = form_->Edit2->geometry();
    form_->resize(box.center().x() + thickness / 2, box.center().y() + thickness / 2);
    QApplication::processEvents();
    ASSERT_TRUE(horizontal->isVisible());
    const QRect corner(horizontal->width(), horizontal->y(), thickness, thickness);
    ASSERT_TRUE(box.intersects(corner)) << "a control lies behind the corner";
    ASSERT_EQ(form_->Edit2->geometry(), box) << "shrinking moves nothing";

    const QImage window = Rendering(form_.get());
    const QColor windowColour = form_->palette().color(QPalette::Window);
    int otherPixels = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) otherPixels += window.pixelColor(x, y) != windowColour;
    }
    EXPECT_EQ(otherPixels, 0) << "of " << corner.width() * corner.height() << " corner pixels";
    EXPECT_NE(windowColour, form_->Edit2->palette().color(QPalette::Base));
}

TEST_F(WindowTest, TabbingToAControlOutOfSightScrollsItIntoView) {
    form_->resize(200, 100);
    QApplication::processEvents();
    form_->Edit4->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Edit4, Qt::Key_Tab);
    QTest::keyClick(form_->Edit5, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form_->Edit6);
    const QRect visible = form_->rect().adjusted(0, 0, -form_->findChild<QScrollBar*>("VertScrollBar")->width(),
                                                 -form_->findChild<QScrollBar*>("HorzScrollBar")->height());
    EXPECT_TRUE(visible.contains(form_->Edit6->geometry()))
        << "Edit6 at " << form_->Edit6->x() << "," << form_->Edit6->y();
}

// A screen reader hears each box and button by a name of its own.
TEST_F(WindowTest, EveryBoxAndButtonHasItsOwnAccessibleName) {
    const struct {
        QWidget* control;
        const char* name;
    } rows[] = {
        {form_->Edit1, "Esponente (intero)"},
        {form_->Edit3, "Estremo a"},
        {form_->Edit4, "Estremo b"},
        {form_->Edit5, "Numero dei passi n"},
        {form_->Edit2, "INTEGRALE1, rettangoli inscritti"},
        {form_->Edit6, "INTEGRALE2, rettangoli circoscritti"},
        {form_->Button2, "Calcola"},
        {form_->Button1, "Esci"},
    };
    std::set<QString> names, descriptions;
    for (const auto& r : rows) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(r.control);
        ASSERT_TRUE(accessible) << r.name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(r.name));
        const QString description = accessible->text(QAccessible::Description);
        EXPECT_FALSE(description.isEmpty()) << r.name;
        names.insert(accessible->text(QAccessible::Name));
        descriptions.insert(description);
    }
    EXPECT_EQ(names.size(), std::size(rows));
    EXPECT_EQ(descriptions.size(), std::size(rows));
}

// Qt's own texts are Italian like the program's, here under LC_ALL=C.
TEST_F(WindowTest, QtsOwnTextsAreItalian) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + "/qtbase_it.qm")) GTEST_SKIP() << "qt6-translations-l10n not installed";
    std::unique_ptr<QMenu> menu(form_->Edit1->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    EXPECT_EQ(texts.join(", ").toStdString(), "Annulla, Rifai, Taglia, Copia, Incolla, Elimina, Seleziona tutto");
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), "Sì");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), "Annulla");
}

TEST_F(WindowTest, FocusStartsInTheExponentAndTabCyclesInStoredOrder) {
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit1);
    const std::vector<QWidget*> order = {form_->Edit1, form_->Edit2, form_->Button1, form_->Button2,
                                         form_->Edit3, form_->Edit4, form_->Edit5,   form_->Edit6};
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << i;
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

TEST_F(WindowTest, EnteringAnEditByKeyboardSelectsItsText) {
    form_->Edit3->setText("1.5");
    form_->Edit1->setFocus();
    // Edit1 → Edit2 → Button1 → Button2 → Edit3
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form_->Edit3);
    EXPECT_EQ(form_->Edit3->selectedText(), "1.5");
}

TEST_F(WindowTest, ButtonsTakeEnterSpaceAndArrows) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    form_->Button2->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form_->Button2->isDefault()) << "the focused button wears the default frame";
    EXPECT_FALSE(form_->Button1->isDefault());

    QTest::keyClick(form_->Button2, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(form_->Edit2->text(), "") << "Shift+Enter clicks nothing";
    QTest::keyClick(form_->Button2, Qt::Key_Return);
    EXPECT_EQ(form_->Edit2->text(), "0.21875");

    form_->Edit2->clear();
    QTest::keyPress(form_->Button2, Qt::Key_Space);
    EXPECT_EQ(form_->Edit2->text(), "") << "Space clicks on release";
    QTest::keyRelease(form_->Button2, Qt::Key_Space);
    EXPECT_EQ(form_->Edit2->text(), "0.21875");

    QTest::keyClick(form_->Button2, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit3);
    EXPECT_FALSE(form_->Button2->isDefault());
    form_->Button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Button2, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form_->Button1);
    QTest::keyClick(form_->Button1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form_->Button2);
    QTest::keyClick(form_->Button2, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), form_->Button1);
}

TEST_F(WindowTest, EnterAndEscapeInAnEditClickNothing) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    QTest::keyClick(form_->Edit5, Qt::Key_Return);
    QTest::keyClick(form_->Edit5, Qt::Key_Escape);
    EXPECT_EQ(form_->Edit2->text(), "");
    EXPECT_TRUE(form_->isVisible());
}

// 10 MB pasted into any entry goes in cut to what fits, as one edit that
// Undo and Redo take out and put back, and a tooltip says so; the context
// menu's Paste does the same, and a paste that fits stays Qt's own.
TEST_F(WindowTest, AHugePasteIsCutToTheLimitAndSaysSo) {
    const QString huge(qsizetype{10} * 1000 * 1000, QLatin1Char('0'));
    const int kept = TEdit::kMaxLength - 2;
    const QString cut = "1" + huge.left(kept) + "5";
    const QString notice =
        QString("Incollati solo %1 caratteri di 10000000: una casella ne contiene al più %2.").arg(kept).arg(32768);
    for (TEdit* box : {form_->Edit1, form_->Edit3, form_->Edit4, form_->Edit5}) {
        box->setFocus();
        box->setText("1.5");
        box->setSelection(1, 1);  // the point
        QToolTip::hideText();
        QGuiApplication::clipboard()->setText(huge);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().size(), TEdit::kMaxLength);
        EXPECT_EQ(box->text(), cut);
        EXPECT_EQ(box->cursorPosition(), 1 + kept);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), notice);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "1.5");
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(box->text(), cut);
    }

    TEdit* box = form_->Edit3;
    const auto menuAction = [&](const char* name) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, box->rect().center(),
                                box->mapToGlobal(box->rect().center()));
        QCoreApplication::sendEvent(box, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_TRUE(menu);
        if (!menu) return;
        QAction* action = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text().section('\t', 0, 0) == QCoreApplication::translate("QLineEdit", name)) action = a;
        }
        EXPECT_TRUE(action && action->isEnabled()) << name;
        if (action) action->trigger();
        menu->close();
    };
    box->selectAll();
    menuAction("&Paste");
    EXPECT_EQ(box->text(), huge.left(TEdit::kMaxLength));
    menuAction("&Undo");
    EXPECT_EQ(box->text(), cut);

    box->setText("1.5");
    QGuiApplication::clipboard()->setText("42");
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "421.5");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "1.5");
}

TEST_F(WindowTest, ComputeByMouse) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form_->Button2) << "a press moves the focus to the button";
    EXPECT_EQ(form_->Edit2->text(), "0.21875");
    EXPECT_EQ(form_->Edit6->text(), "0.46875");
}

// A result longer than its box shows its leading digits, as a system edit
// does with a text the program sets, not the tail Qt's setter scrolls to.
TEST_F(WindowTest, AResultLongerThanItsBoxShowsItsFirstDigits) {
    Enter({.exponent = "2", .a = "0", .b = "2.75", .n = "100000"});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    ASSERT_EQ(form_->Edit2->text(), "6.93218768263827");
    for (TEdit* box : {form_->Edit2, form_->Edit6}) {
        const std::string name = box->objectName().toStdString();
        ASSERT_GT(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width()) << name;
        EXPECT_EQ(box->cursorPosition(), 0) << name;
        EXPECT_FALSE(box->hasSelectedText()) << name;
        const QImage seen = Rendering(box), expected = RenderingFromTheStart(box);
        if (seen != expected) {
            const QString prefix = QDir::temp().filePath("qx-" + box->objectName());
            seen.save(prefix + "-seen.png");
            expected.save(prefix + "-expected.png");
            ADD_FAILURE() << name << " shows otherwise than from its start; see " << prefix.toStdString()
                          << "-{seen,expected}.png";
        }
    }
    // Entries the program fills start at their first character too.
    form_->FillEntries({.exponent = "2", .a = "-123456789.123456789", .b = "1", .n = "4"});
    EXPECT_EQ(form_->Edit3->cursorPosition(), 0);
    EXPECT_TRUE(Rendering(form_->Edit3) == RenderingFromTheStart(form_->Edit3));
    // Typing goes on from the caret as ever: End, then a digit at the end.
    form_->Edit3->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form_->Edit3, Qt::Key_End);
    QTest::keyClicks(form_->Edit3, "1");
    EXPECT_EQ(form_->Edit3->text(), "-123456789.1234567891");
}

TEST_F(WindowTest, AnErrorIsShownInAModalBoxAndTheWindowWorksOn) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    form_->Edit5->setText("0");

    const BoxSeen seen = ClickCalcolaAndAnswerTheBox();
    EXPECT_EQ(seen.text, "Floating point division by zero.");
    EXPECT_EQ(seen.title, Application()->Title());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.blocksEveryWindow);
    // Results as before, entries as typed, and the window answers again.
    EXPECT_EQ(form_->Edit2->text(), "0.21875");
    EXPECT_EQ(form_->Edit6->text(), "0.46875");
    EXPECT_EQ(form_->Edit5->text(), "0");
    form_->Edit5->setText("2");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Edit2->text(), "0.125");
}

TEST_F(WindowTest, CalcolaOnTheFreshWindowReportsTheEmptyExponent) {
    const BoxSeen seen = ClickCalcolaAndAnswerTheBox();
    EXPECT_EQ(seen.text, "'' is not a valid integer value.");
    EXPECT_TRUE(form_->isEnabled());
}

TEST_F(WindowTest, MessagesShowTheTypedTextLiterally) {
    Enter({.exponent = "2", .a = "<b>x</b>", .b = "1", .n = "4"});
    const BoxSeen seen = ClickCalcolaAndAnswerTheBox();
    EXPECT_EQ(seen.text, "'<b>x</b>' is not a valid floating point value.");
}

TEST_F(WindowTest, ALocaleChangeRereadsTheSeparator) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    ASSERT_EQ(form_->Edit2->text(), "0.21875");
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "it_IT.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application(), &change);
    EXPECT_EQ(form_->Edit2->text(), "0.21875") << "texts on show stay";
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Edit2->text(), "0,21875");
    EXPECT_EQ(form_->Edit6->text(), "0,46875");
    qputenv("LC_ALL", saved);
    QCoreApplication::sendEvent(Application(), &change);
}

// Each window reads and shows numbers with the separator it was given: a
// second window on ',' changes nothing for this one, before or after.
TEST_F(WindowTest, EachWindowKeepsItsOwnSeparator) {
    TForm1 comma;
    comma.UseDecimalSeparator(",");
    comma.FillEntries({.exponent = "2", .a = "0", .b = "1,5", .n = "4"});
    form_->FillEntries({.exponent = "2", .a = "0", .b = "1.5", .n = "4"});
    comma.Button2Click(nullptr);
    form_->Button2Click(nullptr);
    EXPECT_EQ(form_->Edit2->text(), "0.73828125");
    EXPECT_EQ(comma.Edit2->text(), "0,73828125");
    comma.FillEntries({.exponent = "2", .a = "0", .b = "1.5", .n = "4"});
    EXPECT_THROW(comma.Button2Click(nullptr), EConvertError);
    form_->Button2Click(nullptr);
    EXPECT_EQ(form_->Edit6->text(), "1.58203125");
}

TEST_F(WindowTest, ALongRequestShowsProgressAndAnnullaLeavesTheResults) {
    Enter({.exponent = "2", .a = "0", .b = "1", .n = "4"});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    const NumericState before = form_->State;
    form_->Edit5->setText("2000000000");

    QString label, cancelText, barName, barValueText;
    bool inputHeld = false;
    auto* poll = new QTimer(form_.get());
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QProgressDialog* dialog = VisibleProgressDialog();
        if (!dialog) return;
        poll->stop();
        label = dialog->labelText();
        auto* cancel = dialog->findChild<QPushButton*>();
        cancelText = cancel ? cancel->text() : QString();
        if (QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar*>())) {
            barName = bar->text(QAccessible::Name);
            barValueText = bar->text(QAccessible::Value);
        }
        // The entries and "Calcola" take nothing meanwhile.
        QTest::keyClicks(form_->Edit5, "9");
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        inputHeld = form_->Edit5->text() == "2000000000" && VisibleProgressDialog() == dialog;
        if (cancel) cancel->click();
    });
    poll->start(10);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);

    EXPECT_EQ(label, "Calcolo in corso…");
    EXPECT_EQ(cancelText, "Annulla");
    EXPECT_EQ(barName, "Calcolo in corso…") << "what a screen reader calls the bar";
    EXPECT_TRUE(QRegularExpression("[0-9]+%").match(barValueText).hasMatch()) << barValueText.toStdString();
    EXPECT_TRUE(inputHeld);
    EXPECT_EQ(VisibleProgressDialog(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box after Annulla";
    EXPECT_EQ(form_->Edit2->text(), "0.21875");
    EXPECT_EQ(form_->Edit6->text(), "0.46875");
    EXPECT_EQ(form_->State.Steps, 2000000000);
    EXPECT_EQ(form_->State.Integral1, before.Integral1);
    EXPECT_EQ(form_->State.Integral2, before.Integral2);
    // Usable at once.
    form_->Edit5->setText("2");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Edit2->text(), "0.125");
}

TEST_F(WindowTest, AnErrorInALongRequestShowsTheUsualBox) {
    // Steps of 2^-25 from -0.5 reach 0 exactly, half way: a pole.
    Enter({.exponent = "-1", .a = "-0.5", .b = "0.5", .n = "33554432"});
    const BoxSeen seen = ClickCalcolaAndAnswerTheBox();
    EXPECT_EQ(seen.text, "Floating point division by zero.");
    EXPECT_EQ(form_->Edit2->text(), "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ApplicationTitle, FromTheExecutablePath) {
    EXPECT_EQ(classlib::ApplicationTitleFromPath("/usr/bin/quadrivex"), "quadrivex");
    EXPECT_EQ(classlib::ApplicationTitleFromPath("/opt/QuadriVEX.bin.old"), "Quadrivex");
    EXPECT_EQ(classlib::ApplicationTitleFromPath("/x/y.z/ÀBC"), "Àbc");
    EXPECT_EQ(classlib::ApplicationTitleFromPath(QCoreApplication::applicationFilePath()), Application()->Title());
    EXPECT_EQ(QCoreApplication::applicationName(), Application()->Title());
}

TEST(ApplicationEnd, EsciAndTheCloseBoxEndTheLoopWithZero) {
    auto* form = Application()->CreateForm<TForm1>();
    ASSERT_EQ(Application()->MainForm(), form);
    form->show();
    QTimer::singleShot(0, form->Button1, [form] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    QTimer::singleShot(0, form, [form] { form->close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(form->isVisible()) << "the window stays until the teardown";
}

// While a long run shows its progress, a click on "ESCI" and the window
// system's close request reach the form as ever: the run is cancelled (the
// results stay) and the loop ends with 0.
TEST(ApplicationEnd, EsciOrTheCloseBoxDuringALongRunCancelItAndEnd) {
    if (!Application()->MainForm()) Application()->CreateForm<TForm1>();
    auto* form = static_cast<TForm1*>(Application()->MainForm());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    for (const bool closeBox : {false, true}) {
        form->FillEntries({.exponent = "3", .a = "0", .b = "2", .n = "2000000000"});
        form->Edit2->setText("before");
        bool dialogSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!VisibleProgressDialog()) return;
            poll.stop();
            dialogSeen = true;
            QWindow* window = form->windowHandle();
            if (closeBox) {
                window->close();
            } else {
                QTest::mouseClick(window, Qt::LeftButton, {},
                                  form->Button1->mapTo(form, form->Button1->rect().center()));
            }
        });
        poll.start(10);
        QTimer guard;  // a run that went on would end the loop with 3
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(30000);
        QTimer::singleShot(0, form->Button2, [form] { form->Button2->click(); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << (closeBox ? "close box" : "ESCI");
        guard.stop();
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(VisibleProgressDialog(), nullptr);
        EXPECT_EQ(form->Edit2->text(), "before") << "the run was cancelled";
    }
}

}  // namespace
}  // namespace qx::ui

int main(int argc, char** argv) {
    // Headless unless told otherwise, test discovery at build time included.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qx::classlib::TApplication application(argc, argv);
    qx::syslocale::UseItalianQtTexts(application);  // as the program's main does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
