/*
 * Shows the product's name, version and contact details, with clickable links and an animation
 * that covers the contact text from time to time. The constructor builds the widgets and connects
 * the repeating timer but does not start it; showEvent() fills in the text and starts the cycle,
 * and hideEvent() stops it. showAnimation() then runs one round in steps, using a second,
 * single-shot timer for the pauses, and starts the repeating timer again at its end.
 */
#include "editor/ui/about_window.h"

#include "editor/core/product_info.h"
#include "editor/ui/animation_label.h"
#include "editor/ui/screen_centre.h"

#include <QLabel>
#include <QRadialGradient>
#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace editor {

namespace {

// Passes the length along because a string_view need not end in a null.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The empty entries become blank lines between the groups once showEvent() joins the list.
QStringList ContactLines() {
    const ProductInfo& p = Product;
    return {Text(p.maker), Text(p.address[0]), Text(p.address[1]), Text(p.country), "",
            "URL: " + Text(p.webAddress), "", "Phone: " + Text(p.phone), "Fax: " + Text(p.fax), "",
            Text(p.email), Text(p.salesEmail)};
}

// The label is created without a parent; adding it to the window's layout makes the window its
// owner.
QLabel* BigLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    QFont font("Times New Roman", 28);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QUrl target, const EditorServices& services, QWidget* parent)
    : QLabel(text, parent), target_(std::move(target)), services_(services) {
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    setLook(Qt::black, false);
}

// Changes copies of the current font and palette, so that size, family and the other colours stay
// as they are. The text colour also serves as the hover state that enterEvent() and leaveEvent()
// test.
void LinkLabel::setLook(const QColor& colour, bool underline) {
    QFont font = this->font();
    font.setBold(true);
    font.setUnderline(underline);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

// Acts on the press itself, whichever mouse button it is, and does not wait for the release.
void LinkLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    services_.openUrl(target_);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // Blue means the hover look is already on, so a repeated enter changes nothing. The colour
    // must be the same here and in leaveEvent(), or the link would stay blue.
    if (palette().color(QPalette::WindowText) != QColor(0, 0, 255)) setLook(QColor(0, 0, 255), true);
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (palette().color(QPalette::WindowText) == QColor(0, 0, 255)) setLook(Qt::black, false);
}

AboutWindow::AboutWindow(const EditorFolders& folders, const EditorServices& services, QWidget* parent)
    : QDialog(parent) {
    setObjectName("FTPabout");
    setWindowTitle("Vorlane - About...");
    setFixedSize(255, 385);
    setAutoFillBackground(true);
    // White in the middle to grey at the edges, with dark text whatever colours the desktop uses.
    QRadialGradient fill(0.5, 0.5, 0.75);
    // Makes the centre and radius fractions of the window's size instead of pixels. The middle of
    // an edge is 0.5 from the centre, 0.5 / 0.75 or two thirds of the way to the grey; a corner,
    // at about 0.71, gets to about 94 percent.
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(160, 160, 160));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel("<b><i><font color=\"#6fa8ff\">Vorlane</font></i></b> - About...");
    caption->setObjectName("RxGradientCaption1");
    caption->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #202060, stop:1 #9090c0);"
                           " color: white; padding: 2px;");
    layout->addWidget(caption);
    layout->addWidget(BigLabel("FTP", "LMDLabelFill2"));
    layout->addWidget(BigLabel("Vorlane", "LMDLabelFill4"));
    auto* version = new QLabel(Text(Product.version));
    version->setObjectName("RzLabel4");
    version->setStyleSheet("color: red;");
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto* credit = new QLabel(Text(Product.credit));
    credit->setObjectName("RzLabel2");
    credit->setAlignment(Qt::AlignCenter);
    layout->addWidget(credit);
    auto* mail = new LinkLabel(Text(Product.email), QUrl("mailto:" + Text(Product.email)), services);
    mail->setObjectName("RzLabel3");
    layout->addWidget(mail);
    auto* web = new LinkLabel(Text(Product.webAddress), QUrl(Text(Product.webAddress)), services);
    web->setObjectName("RzLabel5");
    layout->addWidget(web);

    // The memo and the animation panel share one grid cell. The panel is added later and so lies
    // on top: showing it covers the contact text, hiding it uncovers the text again, and the
    // layout does not move.
    auto* memoArea = new QWidget;
    auto* stack = new QGridLayout(memoArea);
    stack->setContentsMargins(0, 0, 0, 0);
    memo_ = new QTextEdit;
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    memo_->setStyleSheet("background: black; color: yellow;");
    stack->addWidget(memo_, 0, 0);
    panel_ = new QWidget;
    panel_->setObjectName("Panel2");
    panel_->setStyleSheet("background: black;");
    auto* panelLayout = new QVBoxLayout(panel_);
    animation_ = new AnimationLabel(QString::fromStdString(folders.programFolder), "lightng2", panel_);
    animation_->setObjectName("Animate1");
    panelLayout->addWidget(animation_, 0, Qt::AlignCenter);
    panel_->hide();
    stack->addWidget(panel_, 0, 0);
    layout->addWidget(memoArea, 1);

    auto* ok = new QPushButton("OK");
    ok->setObjectName("Button1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);

    timer_.setObjectName("Timer1");
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &AboutWindow::showAnimation);
    // Each pause has to end once; a repeating timer would run its step again every second.
    step_.setSingleShot(true);
    CentreOnScreen(*this);
}

// Runs at each showing, so a reopened window starts with the text visible and the short first
// delay, even if it was closed in the middle of a round or during the long wait.
void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    memo_->setPlainText(ContactLines().join('\n'));
    QTextCursor cursor(memo_->document());
    // The alignment belongs to the text blocks, so it is merged over the whole document after the
    // text has been set.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    memo_->moveCursor(QTextCursor::Start);
    panel_->hide();
    timer_.setInterval(200);
    timer_.start();
}

// Both timers have to stop, since a round may be waiting in either one: timer_ between rounds,
// step_ during a pause.
void AboutWindow::hideEvent(QHideEvent* event) {
    animation_->stop();
    timer_.stop();
    step_.stop();
    QDialog::hideEvent(event);
}

// Panel shown, a second's pause, frames 1 to 9 once, a second's pause, panel hidden; the
// pauses run on timers so the window keeps answering.
void AboutWindow::showAnimation() {
    // Stopped for the whole round, so that no second round can begin while this one is running;
    // the last step starts it again.
    timer_.stop();
    panel_->show();
    // step_ serves both pauses with different handlers. Without dropping the old connection, the
    // handler left from the previous round would run as well.
    step_.disconnect();
    connect(&step_, &QTimer::timeout, this, [this] {
        animation_->playOnce(1, 9, [this] {
            step_.disconnect();
            connect(&step_, &QTimer::timeout, this, [this] {
                panel_->hide();
                // The first round comes 200 ms after the window is shown, each later one 20
                // seconds after the panel was hidden.
                timer_.setInterval(20000);
                timer_.start();
            });
            step_.start(1000);
        });
    });
    step_.start(1000);
}

}  // namespace editor
