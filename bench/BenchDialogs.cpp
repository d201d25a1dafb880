/*
 * Answers a message by keeping its text and returning No when No is offered, else the first
 * button, or Ok when there are none. Input always returns nothing. The printer is made on first
 * use and then reused.
 */
#include "BenchDialogs.h"

#include <QPrinter>

namespace kelvane::bench {

BenchDialogs::BenchDialogs() = default;
BenchDialogs::~BenchDialogs() = default;

Button BenchDialogs::showMessage(QWidget*, const MessageSpec& spec)
{
    m_messages << spec.text;
    if (spec.buttons.contains(Button::No))
        return Button::No;
    return spec.buttons.isEmpty() ? Button::Ok : spec.buttons.first();
}

std::optional<QString> BenchDialogs::showInput(QWidget*, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

QPrinter& BenchDialogs::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

} // namespace kelvane::bench
