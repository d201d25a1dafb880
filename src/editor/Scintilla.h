#pragma once

// QScintilla's headers use Qt's signals and slots keywords, which the program's sources switch off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
