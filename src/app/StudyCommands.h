#pragma once

#include "app/AppContext.h"

#include <QObject>
#include <QPointer>

namespace kelvane {

class ProblemDocument;
class SolvingCommands;
class StudyWindow;

// Solutions > Parameter Study...: a study of the saved problem, run with the Batch Solve window's choices.
class StudyCommands : public QObject
{
    Q_OBJECT

public:
    StudyCommands(AppContext& context, SolvingCommands& solving, ProblemDocument& document,
                  QObject* parent = nullptr);

    // The command: unsaved changes are asked about first, as Solve asks; the problem must have a file.
    void openStudy();
    // Created hidden on first use.
    StudyWindow& studyWindow();
    // Before the program ends: asks whether a running study may stop, and ends it. False keeps it running.
    bool stopStudy();
    // Stops a running study without asking (the program ends on a signal).
    void abandonStudy();

private:
    AppContext& m_context;
    SolvingCommands& m_solving;
    ProblemDocument& m_document;
    QPointer<StudyWindow> m_window;
};

} // namespace kelvane
