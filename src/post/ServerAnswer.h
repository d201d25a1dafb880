#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane {

// The fields of the viewer's answer file: a field ends at a comma or at a line end, leading blanks are
// skipped, and a field in double quotes is taken whole, commas included, without its quotes.
QStringList answerFields(const QString& text);

// The fields of an answer file's bytes (UTF-8, or Latin-1 when they are not valid UTF-8).
QStringList answerFields(const QByteArray& bytes);

// The DISPLAY a host name gives: lower case, without surrounding blanks, followed by ":0.0". Empty when
// that names no host (":0.0" or "default:0.0"), so DISPLAY is left unset.
QString displayForHost(const QString& hostName);

} // namespace kelvane
