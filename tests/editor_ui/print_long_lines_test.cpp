// Lines wider than the paper wrap onto the next printed lines and pages: every character of the
// text is printed. The printed text is read from a printer whose paint engine records each text
// item it is given (no PDF text extractor is installed to read it back from a PDF file).
#include "editor/ui/script_printer.h"
#include "editor/ui/s_rich_edit.h"
#include "ui/offscreen_app.h"

#include <QPaintEngine>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDpi = 600;

struct PrintedItem {
    int page;
    QRectF box;  // in device pixels
    QString text;
};

// An A4 page without margins at 600 dpi whose paint engine keeps the text it is given.
class RecordingEngine : public QPaintEngine, public QPrintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PrintedItem> items;

    bool begin(QPaintDevice*) override { return active_ = true; }
    bool end() override { return !(active_ = false); }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        items.push_back({page_, state->transform().mapRect(logical), item.text()});
    }
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { properties_[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override {
        if (key == PPK_QPageLayout) return QVariant::fromValue(Layout());
        if (key == PPK_Resolution) return kDpi;
        return properties_.value(key);
    }
    bool newPage() override { return ++page_, true; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override {
        const QRect pixels = Layout().fullRectPixels(kDpi);
        switch (metric) {
        case QPaintDevice::PdmWidth: return pixels.width();
        case QPaintDevice::PdmHeight: return pixels.height();
        case QPaintDevice::PdmWidthMM: return 210;
        case QPaintDevice::PdmHeightMM: return 297;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return kDpi;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return active_ ? QPrinter::Active : QPrinter::Idle; }

private:
    static QPageLayout Layout() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }

    bool active_ = false;
    int page_ = 0;
    QHash<PrintEnginePropertyKey, QVariant> properties_;
};

class RecordingPrinter : public QPrinter {
public:
    RecordingPrinter() { setEngines(&engine, &engine); }
    RecordingEngine engine;
};

// What the pages carry between the margins (top 30 mm, bottom 25 mm, left 25 mm, right 15 mm).
QRectF Body() {
    const double mm = kDpi / 25.4;
    const QRectF paper = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()).fullRectPixels(kDpi);
    return QRectF(25 * mm, 30 * mm, paper.width() - 40 * mm, paper.height() - 55 * mm);
}

QString WithoutBlanks(QString text) { return text.remove(' '); }

struct LongLineRow {
    const char* rule;
    QString text;
    int minPages;
};

std::vector<LongLineRow> Rows() {
    QString words;
    for (int i = 0; i < 26; ++i) words += QString("word%1__ ").arg(i, 2, 10, QChar('0'));
    words += "TAILEND";  // 241 characters
    const QString unbroken = QString("x").repeated(20000) + "TAILEND";
    return {
        {"a line of words wraps at its blanks", "GET a b\n" + words + "\nDISCONNECT", 1},
        {"a line without blanks wraps anywhere and onto later pages", "; start\n" + unbroken, 3},
        {"non-ASCII letters wrap as characters", QString::fromUtf8("MESSAGE \"") +
                                                     QString::fromUtf8("Привет Ärger ").repeated(30) + "TAILEND\"",
         1},
    };
}

TEST(PrintLongLines, EveryCharacterIsPrintedInsideTheMargins) {
    uitest::App();
    const QRectF body = Body();
    for (const auto& row : Rows()) {
        editor::TSRichEdit edit;  // no wrap, as in the editor window
        edit.setPlainText(row.text);
        RecordingPrinter printer;
        const int pages = editor::PrintScriptText(printer, *edit.document(), "/scripts/long.ftp");
        EXPECT_GE(pages, row.minPages) << row.rule;

        QString printed;
        QStringList beyondTheMargins;  // clipped away, or off the paper
        int lastPage = 0;
        for (const auto& item : printer.engine.items) {
            // The header above the body and the footer below it are not the text.
            if (item.box.center().y() < body.top() || item.box.center().y() > body.bottom()) continue;
            if (item.box.left() < body.left() - 1 || item.box.right() > body.right() + 1) {
                beyondTheMargins += item.text;
                continue;
            }
            printed += item.text;
            lastPage = item.page;
        }
        EXPECT_EQ(beyondTheMargins.join("|").toStdString(), "") << row.rule;
        EXPECT_EQ(WithoutBlanks(printed).toStdString(), WithoutBlanks(row.text.split('\n').join("")).toStdString())
            << row.rule;
        EXPECT_EQ(lastPage, pages - 1) << row.rule << ": the text ends on the last page";
    }
}

}  // namespace
