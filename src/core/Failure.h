#pragma once

#include <QString>
#include <stdexcept>

namespace kelvane {

// A run-time failure of a file, process or dialog operation: a numeric code and a description.
// Command handlers catch it and report it in one of the forms of ErrorReport.h.
struct Failure
{
    int code = 0;
    QString description;
};

class FailureError : public std::runtime_error
{
public:
    explicit FailureError(Failure failure)
        : std::runtime_error(failure.description.toStdString()), m_failure(std::move(failure))
    {
    }
    FailureError(int code, const QString& description) : FailureError(Failure{code, description}) {}

    const Failure& failure() const { return m_failure; }

private:
    Failure m_failure;
};

} // namespace kelvane
