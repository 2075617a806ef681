/*
 * Supplies small helpers to dialogs: a row of OK and Cancel buttons, colour and font choice
 * through Qt's own dialogs, and number text for coordinate fields. The two choosers convert the
 * stored form to Qt's and back, and return nothing when the user cancels.
 */
#include "dialogs/dialog_controls.h"

#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QFont>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/scene_text.h"

namespace kaln {

// The buttons belong to the dialog; the returned OK button lets the caller adjust it but must not
// be deleted separately.
QPushButton* addOkCancel(QDialog* dialog, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(qtext(TXT_OK), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(qtext(TXT_CANCEL), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

// Fields that a QFont does not supply here keep their values from `base`.
FontRecord recordFromFont(const QFont& font, const FontRecord& base) {
    FontRecord r = base;
    int pixels = font.pixelSize();
    // A font sized in points reports no pixel size, so it is converted at 96 dots per inch: 12
    // points give 16 pixels, stored as height -16.
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    r.height = -std::max(1, pixels);
    r.width = 0;
    r.weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    r.italic = font.italic() ? 1 : 0;
    r.underline = font.underline() ? 1 : 0;
    r.strikeOut = font.strikeOut() ? 1 : 0;
    r.faceName.fill('\0');
    const QByteArray face = font.family().toLatin1();
    // The array was zeroed first, so a shorter name leaves nothing of the old one behind.
    std::copy_n(face.constData(), std::min<qsizetype>(face.size(), 31), r.faceName.begin());
    return r;
}

std::optional<uint32_t> chooseColourWithQt(uint32_t current, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(qcolourOf(current), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return colourOfQColor(chosen);
}

std::optional<FontRecord> chooseFontWithQt(const FontRecord& start, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, fontFromRecord(start), parent);
    if (!ok)
        return std::nullopt;
    return recordFromFont(chosen, start);
}

std::string coordinateText(double value) {
    if (!std::isfinite(value))
        return "0";
    if (value == 0.0)
        return "0";
    // Fixed notation, so that the text reads back through the expression evaluator.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Five significant digits are kept: 3.14159 has magnitude 0 and gets 4 decimals, "3.1416". For
    // 123456 no decimals remain, so it is rounded to tens, "123460".
    const int decimals = std::max(0, 4 - magnitude);
    if (decimals == 0) {
        const double unit = std::pow(10.0, magnitude - 4);
        value = std::round(value / unit) * unit;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::min(decimals, 40), value);
    std::string s = buffer;
    // Zeros are stripped only after a decimal point, so "1.5000" becomes "1.5" while "123460"
    // keeps its last digit.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A tiny negative value prints as zeros within the 40 decimals and would be left as "-0".
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace kaln
