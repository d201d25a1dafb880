#include "core/ProblemEditor.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>

namespace kelvane {

ProblemEditor::ProblemEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("txtEdit"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(defaultFont());
}

QFont ProblemEditor::defaultFont()
{
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
    }
    return font;
}

void ProblemEditor::replaceSelection(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

QString ProblemEditor::selectedPlainText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The clipboard gets plain text only, also from the editor's own Ctrl+C and Ctrl+X and from dragging,
// with the no-break spaces the text holds (a fragment's plain text would turn them into blanks).
QMimeData* ProblemEditor::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedPlainText());
    return data;
}

bool ProblemEditor::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->modifiers() | key->key());
        if (m_reserved.contains(pressed)) {
            e->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(e);
}

void ProblemEditor::keyPressEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyPressEvent(e);
    Q_EMIT interacted();
}

void ProblemEditor::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    Q_EMIT interacted();
}

void ProblemEditor::mousePressEvent(QMouseEvent* e)
{
    QPlainTextEdit::mousePressEvent(e);
    Q_EMIT interacted();
}

void ProblemEditor::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    Q_EMIT interacted();
}

void ProblemEditor::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    Q_EMIT interacted();
}

void ProblemEditor::dropEvent(QDropEvent* e)
{
    QPlainTextEdit::dropEvent(e);
    Q_EMIT interacted();
}

} // namespace kelvane
