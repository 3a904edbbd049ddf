/*
 * Prints a script on numbered pages, each with a header, a title line and a footer.
 * PrintScriptText lays out a copy of the text at the printer's resolution, counts the pages and
 * then draws them one by one, each with its own slice of the text. Drawing is in printer pixels,
 * to which millimetres and the header's 600 dpi units are converted first.
 */
#include "editor/ui/script_printer.h"

#include "platform/date_time.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

#include <memory>
#include <stdexcept>

namespace editor {

namespace {

// The header's coordinates are given in the units of a 600 dpi printer canvas.
struct Canvas {
    QPainter& painter;
    double scale;
    // At 1200 dpi the scale is 2, so 120 units, a fifth of an inch, become 240 pixels.
    double x(double units) const { return units * scale; }
};

QFont HeaderFont(int points, bool bold, bool italic) {
    QFont font("Times New Roman", points);
    font.setStyleHint(QFont::Serif);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Draws the editor's own page header at the top of the paper.
void DrawPageHeader(const Canvas& canvas, double pageWidth, const QString& currentScript) {
    QPainter& painter = canvas.painter;
    const double left = canvas.x(120);
    const double ruleEnd = pageWidth - canvas.x(240);
    painter.setPen(QColor(0, 0, 255));

    painter.setFont(HeaderFont(8, true, true));
    // Measured for the painter's device, so that heights are in printer pixels. Text drawn at a
    // point stands on its baseline, hence the ascent added to each y below.
    QFontMetricsF metrics(painter.font(), painter.device());
    double y = canvas.x(2);
    painter.drawText(QPointF(left, y + metrics.ascent()), QString::fromStdString(platform::NowText()));
    const double h = y + metrics.height();
    painter.drawLine(QPointF(left, h), QPointF(ruleEnd, h));

    y = h + canvas.x(2);
    const auto labelLine = [&](const QString& label, const QString& value) {
        painter.setFont(HeaderFont(10, true, false));
        const QFontMetricsF bold(painter.font(), painter.device());
        // This sample text fixes the column where values start, whatever the label. Each label is
        // shifted left by its own width, so that all end 5 units before that column.
        const double w = bold.horizontalAdvance("_____Subject: ") + canvas.x(5);
        painter.drawText(QPointF(left + w - canvas.x(5) - bold.horizontalAdvance(label), y + bold.ascent()), label);
        painter.setFont(HeaderFont(10, false, false));
        const QFontMetricsF regular(painter.font(), painter.device());
        painter.drawText(QPointF(left + w, y + regular.ascent()), value);
        y += bold.height();
    };
    labelLine("Subject: ", "Vorlanic source");
    labelLine("Filename: ", currentScript);
    painter.drawLine(QPointF(left, y), QPointF(ruleEnd, y));
}

void DrawTitleAndFooter(QPainter& painter, const QRectF& body, const QString& title, int page) {
    QFont font("Courier New", 9);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, painter.device());
    // The title's box ends one text height above the body, which leaves an empty line between
    // them.
    painter.drawText(QRectF(body.left(), body.top() - 2 * metrics.height(), body.width(), metrics.height()),
                     Qt::AlignRight, title);
    painter.drawLine(body.bottomLeft(), body.bottomRight());
    painter.drawText(QRectF(body.left(), body.bottom() + metrics.height() / 2, body.width(), metrics.height()),
                     Qt::AlignRight, "Page " + QString::number(page));
}

}  // namespace

int PrintScriptText(QPrinter& printer, const QTextDocument& text, const QString& currentScript) {
    // Puts the origin at the paper's corner instead of the printable area's, so the margins below
    // count from the paper's edge.
    printer.setFullPage(true);
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    // An inch has 25.4 mm: 600 dpi gives about 23.6 pixels per millimetre. On A4 paper the body is
    // 170 by 242 mm.
    const double perMillimetre = printer.resolution() / 25.4;
    // Margins in millimetres: top 30, bottom 25, left 25, right 15.
    const QRectF body(paper.left() + 25 * perMillimetre, paper.top() + 30 * perMillimetre,
                      paper.width() - 40 * perMillimetre, paper.height() - 55 * perMillimetre);

    // A copy, because wrapping, paint device and page size would otherwise change the document the
    // caller passed in.
    std::unique_ptr<QTextDocument> document(text.clone());
    // The pane does not wrap; paper does, so a long line goes on over the next printed lines.
    QTextOption wrapping = document->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(wrapping);
    // The page count depends on both settings: the device decides how large the fonts measure, the
    // page size where lines wrap and pages break.
    document->documentLayout()->setPaintDevice(&printer);
    document->setPageSize(body.size());
    const int pages = document->pageCount();

    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started.");
    const Canvas canvas{painter, printer.resolution() / 600.0};
    // The header's canvas starts a quarter inch in, where a printer's printable area usually does.
    const QPointF origin(6.35 * perMillimetre, 6.35 * perMillimetre);
    const QString title = QFileInfo(currentScript).fileName();
    for (int page = 0; page < pages; ++page) {
        // Starting the painter has already opened the first page, so a new one is needed only
        // before the later pages.
        if (page > 0) printer.newPage();
        painter.save();
        painter.translate(origin);
        DrawPageHeader(canvas, paper.width() - 2 * origin.x(), currentScript);
        painter.restore();
        DrawTitleAndFooter(painter, body, title, page + 1);
        painter.save();
        // The layout is one tall strip, moved up by a body height per page. With a body 1000
        // pixels high that starts at 200, the second page shifts by -800, so strip position 1000
        // lands at 200. The rectangle passed below keeps the neighbouring pages' text out.
        painter.translate(body.left(), body.top() - page * body.height());
        document->drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
        painter.restore();
    }
    painter.end();
    return pages;
}

}  // namespace editor
