#pragma once

#include <QStringList>

namespace kelvane {

// Turns a filter string of label and pattern pairs, "All Files (*.*)|*.*|Cable Files (*.cab)|*.cab",
// into the name filters of a Qt file dialog. "*.*" matches every file, with or without an extension.
QStringList nameFilters(const QString& filter);

// The filter of the dialogs that choose a program, and its preselected entry (counted from 1). Windows
// programs end in ".exe"; elsewhere nothing in a program's name marks it, so every file is listed.
struct ProgramFilter
{
    QString filter;
    int index = 1;
};
ProgramFilter programFilter();

} // namespace kelvane
