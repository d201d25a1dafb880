#pragma once

#include <QString>

namespace kelvane {

// Gives a new control its object name (the name tests and the end-to-end driver find it by) and returns
// it, so a control is made and named in one line.
template <typename T> T* named(T* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

template <typename T> T* named(T* object, const char* name)
{
    return named(object, QString(QLatin1String(name)));
}

} // namespace kelvane
