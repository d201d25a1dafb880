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

// The name a save dialog settles on: a name that ends in none of the filter string's extensions gets the
// extension of the chosen entry (counted from 1), none for "*.*". "fig" with "*.png" chosen gives
// "fig.png"; "fig.svg" stays when an entry offers "*.svg".
QString withFilterSuffix(const QString& name, const QString& filter, int filterIndex);

} // namespace kelvane
