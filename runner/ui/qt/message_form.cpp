/*
 * Builds the windows that scripts open and fills them with a memo or with numbered controls.
 * QtScriptWindow is the handle a run holds: it passes each call on to its TMessageForm as long as
 * that form exists. The form places itself, centred unless a full position is given, and keeps the
 * memo stretched over its whole area. Controls are sized and placed once, when they are added, and
 * do not follow later resizing.
 */
#include "runner/ui/qt/message_form.h"

#include "runner/ui/qt/plain_text.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace runner {

TMessageForm::TMessageForm(bool withMemo, QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("TMessageForm");
    setWindowTitle("Information...");
    resize(364, 151);
    if (withMemo) {
        Memo1 = new QTextEdit(this);
        Memo1->setObjectName("Memo1");
        Memo1->setReadOnly(true);
        Memo1->setFrameShape(QFrame::NoFrame);
        QPalette palette = Memo1->palette();
        // Base is the colour behind the text; with the button colour there, the memo looks like
        // part of the window instead of an input field.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        Memo1->setPalette(palette);
        QFont font("MS Sans Serif");
        font.setPixelSize(15);
        Memo1->setFont(font);
        Memo1->setGeometry(rect());
    }
    centreOnScreen();
}

void TMessageForm::setMemoText(const std::string& text) {
    // A free-form window has no memo, so text for it is dropped.
    if (!Memo1) return;
    Memo1->setPlainText(FromBytes(text));
    // setAlignment works on the paragraphs the cursor selects, so everything is selected for it.
    // The selection is then cleared, and as textCursor() returns a copy, the changed cursor must
    // be set back or the text would stay highlighted.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignCenter);
    QTextCursor cursor = Memo1->textCursor();
    cursor.clearSelection();
    Memo1->setTextCursor(cursor);
}

void TMessageForm::setPlace(const ControlPlace& place) {
    // A size left out keeps the present one. This comes before the placing, since centring uses
    // the new size.
    resize(place.width.value_or(width()), place.height.value_or(height()));
    // Both coordinates are needed: with left = 10 and no top, the form is centred and the 10 is
    // ignored.
    if (place.left && place.top) {
        move(*place.left, *place.top);
    } else {
        centreOnScreen();
    }
}

void TMessageForm::addControl(ControlKind kind, const std::string& text, const ControlPlace& place) {
    // Each kind counts for itself from 1, so a label, a button and another label become "Label1",
    // "Button1" and "Label2". The kind's value is the index into counts_, so a new kind needs a
    // slot there as well as a case below, without which control stays null.
    const int number = ++counts_[static_cast<int>(kind)];
    QWidget* control = nullptr;
    switch (kind) {
        case ControlKind::Label: {
            QLabel* label = PlainLabel(this);
            label->setText(FromBytes(text));
            label->setObjectName(QString("Label%1").arg(number));
            label->adjustSize();
            control = label;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(PlainButtonCaption(text), this);
            button->setObjectName(QString("Button%1").arg(number));
            button->setAutoDefault(false);
            button->resize(75, 25);
            control = button;
            break;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(this);
            image->setObjectName(QString("Image%1").arg(number));
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QPixmap picture;
            // A picture that does not load leaves the pixmap null, and the control becomes an
            // empty 105 by 105 area.
            if (picture.load(FromBytes(text))) image->setPixmap(picture);
            image->resize(picture.isNull() ? QSize(105, 105) : picture.size());
            control = image;
            break;
        }
    }
    control->move(place.left.value_or(control->x()), place.top.value_or(control->y()));
    // An image without both sizes keeps its picture's size.
    if (kind != ControlKind::Image || (place.width && place.height))
        control->resize(place.width.value_or(control->width()), place.height.value_or(control->height()));
    // Qt keeps a child hidden when it is added to a window already on screen, until it is shown
    // itself.
    control->show();
}

void TMessageForm::resizeEvent(QResizeEvent* event) {
    if (Memo1) Memo1->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TMessageForm::centreOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// form_ is a QPointer, which turns null when the form is deleted elsewhere, for instance by its
// owner. That prevents a second delete here, and the other methods then do nothing.
QtScriptWindow::~QtScriptWindow() {
    if (!form_) return;
    form_->hide();
    delete form_.data();
}

void QtScriptWindow::setCaption(const std::string& caption) {
    if (form_) SetPlainCaption(*form_, caption);
}

void QtScriptWindow::show() {
    if (form_) form_->show();
}

}  // namespace runner
