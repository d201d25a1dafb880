/*
 * Shows the full text elided in the middle to fit the label's current width, and redoes this on
 * each resize. The size hints ask for at most 40 average characters and accept 4, so with the
 * Ignored horizontal policy the layout can shrink it freely.
 */
#include "core/ElidedLabel.h"

#include <QResizeEvent>

namespace kelvane {

namespace {
// The width the label asks for at most: enough for an ordinary path, never a whole screen.
constexpr int preferredCharacters = 40;
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int wanted = metrics.horizontalAdvance(m_fullText) + 2 * margin() + 2;
    // With an average character width of 7 px, the cap is 280, so a 500-px path asks for 280.
    return {std::min(wanted, metrics.averageCharWidth() * preferredCharacters), metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // A negative contents width is clamped to 0.
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(0, contentsRect().width())));
}

} // namespace kelvane
