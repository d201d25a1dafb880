#pragma once

// qcustomplot.h spells Qt's keywords (signals, slots, emit, foreach); where the code is built without
// them (QT_NO_KEYWORDS), they stand for the macros here, and only here.
#ifdef QT_NO_KEYWORDS
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach
#else
#include <qcustomplot.h>
#endif
