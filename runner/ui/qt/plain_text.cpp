/*
 * Converts between UTF-8 bytes and QString, and doubles the marks that Qt would otherwise
 * interpret in captions and on buttons.
 */
#include "runner/ui/qt/plain_text.h"

#include <QLabel>
#include <QStringDecoder>
#include <QWidget>

namespace runner {

QString FromBytes(std::string_view bytes) {
    // Without this flag the decoder would drop a leading U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToBytes(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Built with the size, so a NUL inside the text does not cut it short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Qt shows "[*][*]" as "[*]" and hides a single one.
QString PlainCaption(std::string_view bytes) {
    return FromBytes(bytes).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString PlainButtonCaption(std::string_view bytes) {
    // "Save & exit" becomes "Save && exit", which Qt shows with a single "&".
    return FromBytes(bytes).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SetPlainCaption(QWidget& window, std::string_view bytes) { window.setWindowTitle(PlainCaption(bytes)); }

QLabel* PlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // The default format guesses, and would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace runner
