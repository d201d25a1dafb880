#include "batch/JobLogWindow.h"

#include <QDir>
#include <QPlainTextEdit>

namespace kelvane {

void showJobLog(const QString& log, const QString& text)
{
    // A plain log, like the engine output window: no editing, no language.
    auto* viewer = new QPlainTextEdit;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setObjectName(QStringLiteral("frmBatchLog"));
    viewer->setWindowTitle(QDir::toNativeSeparators(log));
    viewer->setReadOnly(true);
    viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    viewer->setPlainText(text);
    viewer->resize(760, 480);
    viewer->show();
}

} // namespace kelvane
